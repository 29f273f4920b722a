/*
 * Encodes a buffer of packed Color pixels as an 8-bit RGB or RGBA PNG through libpng. Pixels are
 * read in row-major order, width to a row. Each row is unpacked into one reused row buffer before
 * png_write_row hands it to the encoder.
 */
#include "host/output/png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

bool png_write(const char* path, const Color* pixels, int width, int height, bool keep_alpha,
               std::string* error) {
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    if (error) *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const int channels = keep_alpha ? 4 : 3;
  std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
  // libpng reports an error by jumping back to this setjmp, so a failure in any later libpng call
  // lands in this branch. The branch frees the structs and closes the file.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (error) *error = std::string("cannot encode ") + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, keep_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color c = pixels[y * width + x];
      unsigned char* p = &row[static_cast<size_t>(x) * channels];
      // The top byte holds alpha, followed by red, green and blue. 0x80FF2010 gives R 0xFF, G
      // 0x20, B 0x10 and A 0x80. Without keep_alpha the top byte is dropped.
      p[0] = (c >> 16) & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = c & 0xFF;
      if (keep_alpha) p[3] = c >> 24;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A failed close can lose buffered bytes, so it is reported with errno.
  if (std::fclose(file) != 0) {
    if (error) *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
