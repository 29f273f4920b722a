#pragma once
// Frame-buffer layers and the bulk pixel operations (clear, fill, copy,
// blend) that stand in for the instrument's 2D accelerator, plus the colour
// arithmetic the drawing primitives share.
#include <cstdint>

// 0xAARRGGBB; alpha 255 is opaque.
using Color = uint32_t;

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr int SCREEN_PIXELS = SCREEN_W * SCREEN_H;

// A 320 x 240 layer, row-major, row 0 at the top: pixel (x, y) is [y * 320 + x].
using FrameLayer = Color[SCREEN_PIXELS];

extern FrameLayer layer_overlay;  // symbols, texts, soft keys; mostly transparent
extern FrameLayer layer_base;     // full-screen backgrounds
extern FrameLayer layer_scratch;  // pre-rendered pictures of any w x h <= 76800

void gfx_clear(Color* layer);
// row[0 .. count - 1] = color (nothing for count <= 0).
void gfx_fill_row(Color* row, int count, Color color);
// Columns x..x+width-1 of rows y..y+height-1 (stride 320); no clipping.
void gfx_fill_rect(Color* layer, int x, int y, int width, int height, Color color);
// Copies a packed width x height image with its top-left at (x, y); no alpha,
// no clipping. The destination height is not used.
void gfx_copy(Color* dest, const Color* src, int stride, int height, int x, int y, int width,
              int height_src);
// dest(x+i, y+j) = color_mix(underlay(x+i, y+j), s, alpha(s) / 255) for every
// source pixel s; the underlay shares the destination's stride and may be the
// destination itself. The destination height is not used.
void gfx_blend(Color* dest, const Color* src, const Color* underlay, int stride, int height, int x,
               int y, int width, int height_src);
// The attitude display's layer sequence in one pass over the screen: the
// overlay is blended over the base; a full-screen shade is blended over the
// overlay `passes` times (0 to MERGE_SHADE_PASSES_MAX); the shaded overlay is
// blended over the base again. Pixel for pixel the same as those full-screen
// gfx_blend calls in that order, except that the overlay is left clear
// (every pixel 0, as gfx_clear leaves it) instead of shaded: the composer
// draws the next pictures into a clear overlay, and clearing each group of
// pixels right after reading it spares a separate pass over the layer (groups
// that are already 0 are not written at all). Without a shade (null) the
// overlay is simply blended over the base twice.
constexpr int MERGE_SHADE_PASSES_MAX = 2;
void gfx_merge_shaded(Color* base, Color* overlay, const Color* shade, int passes);
// Waits for the previous bulk operation (immediate in software).
void gfx_wait();

// Per channel: trunc(under * (1 - t) + over * t), single precision, capped at 255.
Color color_mix(Color under, Color over, float t);
// Per channel: trunc(channel * k); callers keep 0 <= k <= 1.
Color color_scale(Color color, float k);
// Per channel: a + b capped at 255.
Color color_add(Color a, Color b);
