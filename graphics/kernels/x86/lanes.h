#pragma once
// What the x86 kernels share: the lanes chosen, and the integer mix of the
// sub-pixel family (aa_blend_coverage, aa_blend_alpha) in SSE2 registers.
#include <emmintrin.h>

#include "graphics/kernels/kernels.h"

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
