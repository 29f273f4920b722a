#pragma once
// The sub-pixel drawing family used by the traffic picture: points splatted
// over four pixels with 16.16 weights, circles, lines and rotated alpha-mask
// sprites on a Canvas.
#include <cstdint>

#include "graphics/frame.h"

// A surface or an alpha-mask sprite (only its alpha bytes are used).
struct Canvas {
  Color* pixels;
  int width;
  int height;
};

// coverage in 16.16 (65536 = full).
Color aa_blend_coverage(const Color* pixel, int32_t coverage, Color color);
Color aa_blend_alpha(uint8_t alpha, Color color, Color pixel);
void aa_plot(Canvas* canvas, float x, float y, Color color);
void aa_circle(Canvas* canvas, Color color, int cx, int cy, float radius);
bool aa_line(Canvas* canvas, float x0, float y0, float x1, float y1, Color color);
uint8_t aa_sample_alpha(const Canvas* sprite, float x, float y);
// False, drawing nothing, unless the rotated box lies wholly inside dest.
bool aa_draw_sprite_rotated(Canvas* dest, const Canvas* background, const Canvas* sprite,
                            Color color, float cx, float cy, int angle_degrees);
