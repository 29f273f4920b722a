#pragma once
// The 68 embedded images, decoded once at start-up.
#include <cstddef>

#include "graphics/aa.h"
#include "graphics/frame.h"

constexpr int IMAGE_COUNT = 68;
// Largest picture the decoder accepts (either side); the instrument's own are
// at most the screen's size.
constexpr int IMAGE_MAX_SIDE = 1024;

// Decodes every embedded PNG into packed 0xAARRGGBB pixels. Runs once; later
// calls keep the images already decoded.
void images_load();
// Decoded tables; an index outside 0..67 (or an image that failed to decode)
// reads as an empty image: no pixels, width and height 0.
const Color* image_pixels(int index);
int image_width(int index);
int image_height(int index);
// The image's record {pixels, width, height}, for the sub-pixel primitives.
const Canvas* image_canvas(int index);

// Blend (over the layer's own content) or copy an image into a screen-sized
// layer with its top-left corner at (x, y). An image that is missing or would
// not fit the screen there is skipped rather than written past the layer.
void image_blend(Color* layer, int index, int x, int y);
void image_copy(Color* layer, int index, int x, int y);

// Decodes one complete PNG file with the instrument's transformations
// (palette, grey and transparency expanded, 16-bit stripped, gamma for a 2.2
// screen, opaque filler, blue-green-red order). The pixels come from
// alloc(width * height * 4). A damaged file, or one larger than
// IMAGE_MAX_SIDE, gives false and leaves *out empty (an allocation already
// made is then handed back through *wasted, when given).
bool image_decode(const unsigned char* data, std::size_t size, void* (*alloc)(std::size_t),
                  Canvas* out, void** wasted = nullptr);
