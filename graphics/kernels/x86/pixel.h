#pragma once
// The x86 kernels' state and the one-pixel kernels, inline because the
// plain code calls them for every pixel. Part of graphics/kernels/kernels.h
// (which defines KernelLanes before including this); the row kernels in
// this folder share the register helpers below.
#include <emmintrin.h>

#include <cstdint>

#include "graphics/frame.h"

#if !defined(__SSE2__)
#error "the x86 kernels need SSE2 (every x86-64 processor has it)"
#endif

// The lanes in use, set by kernels_select.
struct X86Kernels {
  KernelLanes lanes;
  bool avx2;  // whether the processor has eight-lane integer registers
};
extern X86Kernels g_x86;

inline bool kernels_off() { return g_x86.lanes == KernelLanes::PLAIN; }

// The sub-pixel family's mix, per channel floor((old (255 - a) + new a +
// bias) / 255) with the bias 254 where the channel falls and the division
// as a product with 32897 / 2^23 (see graphics/aa.cpp). Every sum stays
// below 2^16, so the channels of two pixels are mixed in 16-bit lanes:
// the same products, bias and quotient per channel.
// Two pixels' channels (B G R A B G R A) at weights w, towards n, from o.
inline __m128i mix_lanes(__m128i w, __m128i n, __m128i o) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), w);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(o, keep), _mm_mullo_epi16(n, w));
  sum = _mm_add_epi16(sum, _mm_and_si128(_mm_cmpgt_epi16(o, n), _mm_set1_epi16(254)));
  return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(32897))), 7);
}

// Four pixels covered by colour at the weights in the four 32-bit lanes of w.
inline __m128i mix4(__m128i w, Color color, __m128i pixels) {
  const __m128i zero = _mm_setzero_si128();
  // Each weight over its pixel's four channels.
  __m128i w16 = _mm_packs_epi32(w, w);
  w16 = _mm_unpacklo_epi16(w16, w16);
  const __m128i w_lo = _mm_unpacklo_epi32(w16, w16), w_hi = _mm_unpackhi_epi32(w16, w16);
  // The colour's channels, the weight in place of its alpha.
  const __m128i rgb =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color & 0x00FFFFFFu)), zero);
  const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i n_lo = _mm_or_si128(rgb, _mm_and_si128(w_lo, alpha_lanes));
  const __m128i n_hi = _mm_or_si128(rgb, _mm_and_si128(w_hi, alpha_lanes));
  const __m128i lo = mix_lanes(w_lo, n_lo, _mm_unpacklo_epi8(pixels, zero));
  const __m128i hi = mix_lanes(w_hi, n_hi, _mm_unpackhi_epi8(pixels, zero));
  return _mm_packus_epi16(lo, hi);
}

// color_mix's channel arithmetic (graphics/frame.cpp) for 0 < t < 1, where
// the sum is finite and the register cap equals the lane-wise one: the
// channels widened to floats, the two products, their sum, the cap and the
// truncation, narrowed back. False when not done.
inline bool kernel_mix(Color under, Color over, float keep, float t, Color* out) {
  if (kernels_off()) return false;
  const __m128i zero = _mm_setzero_si128();
  const __m128i u =
      _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(under)), zero), zero);
  const __m128i o =
      _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(over)), zero), zero);
  const __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(u), _mm_set1_ps(keep)),
                                _mm_mul_ps(_mm_cvtepi32_ps(o), _mm_set1_ps(t)));
  const __m128 capped = _mm_max_ps(_mm_min_ps(sum, _mm_set1_ps(255.0f)), _mm_setzero_ps());
  const __m128i words = _mm_cvttps_epi32(capped);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, zero), zero);
  *out = static_cast<Color>(_mm_cvtsi128_si32(bytes));
  return true;
}

// The sub-pixel family's mix of one pixel at weight a (graphics/aa.cpp).
// False when not done.
inline bool kernel_aa_mix(int a, Color color, Color pixel, Color* out) {
  if (kernels_off()) return false;
  *out = static_cast<Color>(_mm_cvtsi128_si32(
      mix4(_mm_cvtsi32_si128(a), color, _mm_cvtsi32_si128(static_cast<int>(pixel)))));
  return true;
}

// aa_plot's four pixels (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1) from
// top (rows `stride` apart, all on the canvas) at the 16.16 coverages in
// that order. False when not done.
inline bool kernel_splat_2x2(Color* top, int stride, const int32_t coverage[4], Color color) {
  if (kernels_off()) return false;
  Color* bottom = top + stride;
  // The coverage weight in float lanes: the coverage (0..65536) times the
  // colour's alpha is below 2^24, so the product and the scaling by 2^-16
  // are exact and the truncation is the shift.
  const __m128 cover = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage)));
  const __m128 scaled = _mm_mul_ps(_mm_mul_ps(cover, _mm_set1_ps(static_cast<float>(color >> 24))),
                                   _mm_set1_ps(1.0f / 65536.0f));
  const __m128i weight = _mm_and_si128(_mm_cvttps_epi32(scaled), _mm_set1_epi32(0xFF));
  const __m128i pixels =
      _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)));
  const __m128i out = mix4(weight, color, pixels);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(top), out);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bottom), _mm_srli_si128(out, 8));
  return true;
}
