#pragma once
// Reads a PNG file back as 0xAARRGGBB pixels (for checking what the
// simulator wrote).
#include <string>
#include <vector>

#include "graphics/frame.h"

struct PngPicture {
  int width = 0, height = 0;
  std::vector<Color> pixels;
  Color at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False when the file is missing or not a PNG.
bool png_read(const std::string& path, PngPicture* out);
