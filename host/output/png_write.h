#pragma once
// Writes 0xAARRGGBB pixels as an 8-bit RGBA (or opaque RGB) PNG file.
#include <string>

#include "graphics/frame.h"

// Returns false and sets *error (one line) when the file cannot be written.
bool png_write(const char* path, const Color* pixels, int width, int height, bool keep_alpha,
               std::string* error);
