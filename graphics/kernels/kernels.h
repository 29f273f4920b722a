#pragma once
// Processor-specific kernels of the drawing loops, behind one narrow entry.
//
// The plain loops in graphics/ are the rule and the only code a board
// without kernels runs. Where kernels are built (QD50_KERNELS on an x86-64
// processor: graphics/kernels/x86/), a plain loop first hands its kernel the
// stretch the kernel can take and carries on from where the kernel stopped.
// A kernel gives exactly the plain loop's pixels: the same products, sums,
// truncations and quotients, only several lanes at a time. Without kernels
// every entry below takes nothing and returns where it was asked to start.
#include <cstdint>

#include "graphics/aa.h"
#include "graphics/frame.h"
#include "graphics/kernels/kernels_config.h"  // generated: QD50_KERNELS_X86

// How many lanes the kernels use: none (the plain loops alone), four
// (SSE2), or eight where the processor has them (AVX2, for the sprite rows;
// the rest stays at four).
enum class KernelLanes { PLAIN = 0, FOUR = 4, EIGHT = 8 };

#if QD50_KERNELS_X86

// The one-pixel kernels, inline: kernel_mix (color_mix for 0 < t < 1),
// kernel_aa_mix (the sub-pixel family's mix at a weight) and
// kernel_splat_2x2 (aa_plot's four pixels away from the edges).
#include "graphics/kernels/x86/pixel.h"

// Uses the widest lanes up to `widest` that this build and processor have
// (all of them at start); returns what is used from now on.
KernelLanes kernels_select(KernelLanes widest);

// gfx_blend's row: d[i] = blend of s[i] over u[i] for i = 0 .. width - 1,
// clear runs copied (or left alone when d == u). Returns the first column
// not done.
int kernel_blend_row(Color* d, const Color* u, const Color* s, int width);
// gfx_merge_shaded's loop over pixels 0 .. count - 1 (passes already
// limited, shade given when passes > 0), the overlay cleared behind it.
// Returns the first pixel not done.
int kernel_merge_shaded(Color* base, Color* overlay, const Color* shade, int passes, int count);
// The prepared plane's bilinear samples of box-row columns first..last (in
// groups of four from first, spare lanes written past last). Returns the
// first column not done.
int kernel_sample_row(const AaSprite& plane, const float* hu, const float* hv, float spy, float cpy,
                      int first, int last, int* alpha);
// A box row drawn over itself: columns first..last of a row of `cols`
// pixels blended at their samples. Returns the first column not done.
int kernel_draw_row_in_place(const AaSprite& plane, const float* hu, const float* hv, float spy,
                             float cpy, int first, int last, int cols, Color* row, Color color);

#else

inline KernelLanes kernels_select(KernelLanes) { return KernelLanes::PLAIN; }
inline int kernel_blend_row(Color*, const Color*, const Color*, int) { return 0; }
inline int kernel_merge_shaded(Color*, Color*, const Color*, int, int) { return 0; }
inline bool kernel_mix(Color, Color, float, float, Color*) { return false; }
inline bool kernel_aa_mix(int, Color, Color, Color*) { return false; }
inline bool kernel_splat_2x2(Color*, int, const int32_t*, Color) { return false; }
inline int kernel_sample_row(const AaSprite&, const float*, const float*, float, float, int first,
                             int, int*) {
  return first;
}
inline int kernel_draw_row_in_place(const AaSprite&, const float*, const float*, float, float,
                                    int first, int, int, Color*, Color) {
  return first;
}

#endif
