/*
 * Decodes a PNG file into a PngPicture using libpng's simplified API.
 */
#include "png_read.h"

#include <png.h>

#include <cstring>

bool png_read(const std::string& path, PngPicture* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The output format has to be set between begin_read and finish_read, and libpng converts to it.
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian host
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
  // A row stride of 0 means rows are packed width pixels apart; on failure the image is released
  // here.
  if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}
