/*
 * Checks that the contact sheet writer produces a PNG showing the loaded images unscaled, and that
 * an unwritable path fails with a one-line message. read_png decodes the written file into Color
 * pixels, and contains searches it for each image's exact pixels. Each test calls images_load
 * before anything else.
 */
#include "host/output/contact_sheet.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/images.h"
#include "support/temp_path.h"

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<Color> px;  // 0xFFRRGGBB
};

Picture read_png(const std::string& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On an open or decode failure an empty 0 by 0 Picture comes back, so the size assertions fail
  // instead of reading garbage.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_BGRA;
  p.w = static_cast<int>(image.width);
  p.h = static_cast<int>(image.height);
  p.px.resize(static_cast<size_t>(p.w) * p.h);
  if (!png_image_finish_read(&image, nullptr, p.px.data(), 0, nullptr)) return Picture{};
  return p;
}

// Whether the opaque image appears verbatim somewhere on the sheet.
bool contains(const Picture& sheet, int index) {
  const Color* img = image_pixels(index);
  const int w = image_width(index), h = image_height(index);
  // Only offsets where the whole image still fits are tried; each compare stops at the first
  // differing pixel.
  for (int y = 0; y + h <= sheet.h; ++y)
    for (int x = 0; x + w <= sheet.w; ++x) {
      bool same = true;
      for (int j = 0; j < h && same; ++j)
        for (int i = 0; i < w && same; ++i)
          same = sheet.px[static_cast<size_t>((y + j) * sheet.w + x + i)] == img[j * w + i];
      if (same) return true;
    }
  return false;
}

TEST(ContactSheet, WritesEveryImageAtSize) {
  images_load();
  const std::string path = temp_path("contact_sheet.png");
  std::string error;
  ASSERT_TRUE(contact_sheet_write(path.c_str(), &error)) << error;
  const Picture sheet = read_png(path);
  ASSERT_GT(sheet.w, 320);
  // Ten fonts and 68 images make a tall sheet.
  EXPECT_GT(sheet.h, 1000);
  // The opaque pictures land pixel for pixel: nothing is scaled or tinted.
  EXPECT_TRUE(contains(sheet, 57));
  EXPECT_TRUE(contains(sheet, 31));
  EXPECT_TRUE(contains(sheet, 56));
  std::remove(path.c_str());
}

TEST(ContactSheet, UnwritablePathIsAOneLineError) {
  images_load();
  std::string error;
  EXPECT_FALSE(contact_sheet_write("/nonexistent-directory/sheet.png", &error));
  EXPECT_FALSE(error.empty());
  // A newline anywhere in the message fails the one-line rule.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
