#pragma once
// Drawing primitives on surfaces (pixels, width, height; the width is also
// the row stride): clipped pixels, spans, boxes, discs, the anti-aliased line
// with a solid core, the segment clipper, 4-bit coverage pictures and images
// drawn through a rotation-and-scale transform with bilinear sampling.
#include <cstdint>

#include "graphics/frame.h"

void gfx_put_pixel(Color* pixels, int width, int height, int x, int y, Color color);
void gfx_put_pixel_fast(Color* pixels, int stride, int height, int x, int y, Color color);
// The pixel, or 0 outside the surface.
Color gfx_get_pixel(const Color* pixels, int width, int height, int x, int y);
// Clamps x0, x1 to 0..319 and y to 0..239 (an off-screen row lands on the
// nearest edge row), then fills x0..x1 of row y. On a surface smaller than
// the screen the clamp keeps to that surface.
void gfx_hspan(Color* pixels, int stride, int height, int x0, int x1, int y, Color color);
// Far edges exclusive; each corner pair is ordered first.
void gfx_fill_box(Color* pixels, int width, int height, int x0, int y0, int x1, int y1,
                  Color color);
void gfx_fill_disc(Color* pixels, int width, int height, int cx, int cy, int r, Color color);

// Anti-aliased line about two pixels wide: per column a solid core pixel
// and two mixed neighbours, the end columns scaled by their coverage. Ends
// off the surface are pulled in along the line; NaN or far-off ends draw
// nothing.
void gfx_line_aa(Color* pixels, int width, int height, float x0, float y0, float x1, float y1,
                 Color color);
// Liang-Barsky: clips to left <= x <= right, top <= y <= bottom in place;
// 1 when some part is inside.
int gfx_clip_segment(float* x0, float* y0, float* x1, float* y1, int left, int right, int bottom,
                     int top);
int gfx_square_visible(float cx, float cy, int left, int right, int top, int bottom, int size);

// 4-bit coverage pictures: rows of width/2 bytes, left pixel in the high
// nibble, stored bottom row first. Both drawers write (not blend) every
// pixel, stored row k landing on row y + height - k (as glyphs do), so the
// picture occupies rows y + 1 .. y + height. Grey: color_mix(0, grey n, 16n/255);
// tinted: color_scale(colour, n/15).
void gfx_draw_coverage_grey(Color* pixels, int width, int height, const uint8_t* picture,
                            int picture_width, int picture_height, int x, int y);
void gfx_draw_coverage_tinted(Color* pixels, int width, int height, const uint8_t* picture,
                              int picture_width, int picture_height, int x, int y, Color color);

// Maps picture axes to screen axes; inv_scale^2 is 1 / determinant.
struct Transform2D {
  float m00 = 1.0f, m01 = 0.0f, m10 = 0.0f, m11 = 1.0f;
  float inv_scale = 1.0f;
};
void transform_rotate(Transform2D* t, float angle_radians);
// Draws src (w x h) mapped by t with its origin at (x, y); mix > 0 mixes
// with the destination by that fraction, otherwise the sample replaces it
// (transparent samples included). Only the box of int(max(w, h) x 1.415)
// pixels about the origin is visited, so a picture scaled up beyond that is
// cut.
void gfx_draw_transformed(Color* dest, int width, int height, const Color* src, int src_width,
                          int src_height, float x, float y, const Transform2D& t, float mix);
// The same with (x, y) the centre of the image.
void gfx_draw_rotated_centered(Color* dest, int width, int height, const Color* src, int src_width,
                               int src_height, float x, float y, const Transform2D& t, float mix);
Color gfx_sample_bilinear(const Color* src, int src_width, int src_height, float u, float v);
