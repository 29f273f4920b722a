#pragma once
// The 68 embedded images, decoded once at start-up.
#include "graphics/frame.h"

constexpr int IMAGE_COUNT = 68;

// Decodes every embedded PNG into packed 0xAARRGGBB pixels.
void images_load();
const Color* image_pixels(int index);
int image_width(int index);
int image_height(int index);
