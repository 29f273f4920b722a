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

// The pixel covered by colour at coverage (16.16, 65536 = full) times the
// colour's alpha, in integer arithmetic.
Color aa_blend_coverage(const Color* pixel, int32_t coverage, Color color);
// The pixel covered by colour at alpha.
Color aa_blend_alpha(uint8_t alpha, Color color, Color pixel);
// Splats a point over the 2 x 2 pixels around it; pixels off the canvas
// are skipped.
void aa_plot(Canvas* canvas, float x, float y, Color color);
// Splats a circle in steps of 1 / (2 radius) radians, closing it at pi.
// Nothing for a radius <= 0 (or NaN, or beyond 65536).
void aa_circle(Canvas* canvas, Color color, int cx, int cy, float radius);
// Splats points one pixel apart from (x0, y0) towards (x1, y1) until past
// the end or off the canvas (x < 0, x >= width, y >= height). Returns false.
bool aa_line(Canvas* canvas, float x0, float y0, float x1, float y1, Color color);
// Bilinear alpha of a sprite; neighbours outside it count as 0.
uint8_t aa_sample_alpha(const Canvas* sprite, float x, float y);
// Draws the sprite's alpha mask in colour, turned by -angle about its centre
// placed at (cx, cy), over the background canvas's pixels. False, drawing
// nothing, unless the rotated box lies wholly inside dest.
bool aa_draw_sprite_rotated(Canvas* dest, const Canvas* background, const Canvas* sprite,
                            Color color, float cx, float cy, int angle_degrees);

// The largest sprite side a prepared alpha plane holds (the traffic symbols
// are 16 x 16 and smaller).
constexpr int AA_SPRITE_MAX = 64;
// A prepared plane's rows are AA_PLANE_STRIDE bytes; the sprite's pixel
// (x, y) sits at [(y + AA_PLANE_BORDER) * AA_PLANE_STRIDE + x + AA_PLANE_BORDER]
// with clear alpha all round it.
constexpr int AA_PLANE_BORDER = 3;
constexpr int AA_PLANE_STRIDE = 128;
static_assert(AA_SPRITE_MAX + 2 * AA_PLANE_BORDER <= AA_PLANE_STRIDE);
// A fixed sprite's alpha bytes inside a clear border, copied once so that
// each draw samples it without bounds tests or a fresh copy; and for every
// cell the four bytes a bilinear sample reads there, (x, y), (x + 1, y),
// (x, y + 1) and (x + 1, y + 1) from the low byte up, at the same index.
struct AaSprite {
  int width;  // 0 when nothing usable was prepared
  int height;
  uint8_t alpha[AA_PLANE_STRIDE * (AA_SPRITE_MAX + 2 * AA_PLANE_BORDER)];
  uint32_t cells[AA_PLANE_STRIDE * (AA_SPRITE_MAX + 2 * AA_PLANE_BORDER)];
};
// Copies the sprite's alpha plane. False, leaving an empty plane, when the
// sprite has no pixels, a side below 1 or a side above AA_SPRITE_MAX.
bool aa_sprite_prepare(const Canvas* sprite, AaSprite* plane);
// aa_draw_sprite_rotated of the sprite the plane was prepared from: the same
// pixels, the same answer. An empty plane draws as a sprite of size 0.
bool aa_draw_prepared_rotated(Canvas* dest, const Canvas* background, const AaSprite* sprite,
                              Color color, float cx, float cy, int angle_degrees);
