// gfx_blend's rows and gfx_merge_shaded's loop four pixels at a time in
// SSE2 registers. Each channel goes through exactly the single-precision
// arithmetic of the one-pixel mix in graphics/frame.cpp: the fraction
// a / 255 (a correctly rounded division, as in its table), 1 - t, the two
// products, their sum, the cap and the truncation. Alpha 0 and 255 need no
// special case: t = 0 gives under x 1 + over x 0 = under and t = 1 gives
// over, exactly.
#include <cstring>

#include "graphics/kernels/kernels.h"

namespace {

template <int K>
inline __m128i mix_lane(__m128i under, __m128i over, __m128 keep, __m128 t) {
  const __m128 k = _mm_shuffle_ps(keep, keep, _MM_SHUFFLE(K, K, K, K));
  const __m128 f = _mm_shuffle_ps(t, t, _MM_SHUFFLE(K, K, K, K));
  const __m128 sum =
      _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(under), k), _mm_mul_ps(_mm_cvtepi32_ps(over), f));
  return _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(sum, _mm_set1_ps(255.0f)), _mm_setzero_ps()));
}

inline __m128i blend4(__m128i under, __m128i over) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 t = _mm_div_ps(_mm_cvtepi32_ps(_mm_srli_epi32(over, 24)), _mm_set1_ps(255.0f));
  const __m128 keep = _mm_sub_ps(_mm_set1_ps(1.0f), t);
  const __m128i ulo = _mm_unpacklo_epi8(under, zero), uhi = _mm_unpackhi_epi8(under, zero);
  const __m128i olo = _mm_unpacklo_epi8(over, zero), ohi = _mm_unpackhi_epi8(over, zero);
  const __m128i p0 =
      mix_lane<0>(_mm_unpacklo_epi16(ulo, zero), _mm_unpacklo_epi16(olo, zero), keep, t);
  const __m128i p1 =
      mix_lane<1>(_mm_unpackhi_epi16(ulo, zero), _mm_unpackhi_epi16(olo, zero), keep, t);
  const __m128i p2 =
      mix_lane<2>(_mm_unpacklo_epi16(uhi, zero), _mm_unpacklo_epi16(ohi, zero), keep, t);
  const __m128i p3 =
      mix_lane<3>(_mm_unpackhi_epi16(uhi, zero), _mm_unpackhi_epi16(ohi, zero), keep, t);
  return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

inline __m128i load4(const Color* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(Color* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline bool clear4(__m128i v) {
  const __m128i alpha = _mm_srli_epi32(v, 24);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

// Whether all four pixels have alpha 255.
inline bool opaque4(__m128i v) {
  const __m128i alpha = _mm_srli_epi32(v, 24);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF;
}

// Whether none of the eight pixels from p (and from q, when given) has any
// alpha.
inline bool clear8(const Color* p, const Color* q) {
  const __m128i* a = reinterpret_cast<const __m128i*>(p);
  __m128i m = _mm_or_si128(_mm_loadu_si128(a), _mm_loadu_si128(a + 1));
  if (q) {
    const __m128i* b = reinterpret_cast<const __m128i*>(q);
    m = _mm_or_si128(m, _mm_or_si128(_mm_loadu_si128(b), _mm_loadu_si128(b + 1)));
  }
  const __m128i alpha = _mm_and_si128(m, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

// The first pixel at or after i whose alpha is not 0.
inline int clear_run_end(const Color* s, int i, int width) {
  while (i + 8 <= width && clear8(s + i, nullptr)) i += 8;
  while (i < width && (s[i] >> 24) == 0) ++i;
  return i;
}

}  // namespace

int kernel_blend_row(Color* d, const Color* u, const Color* s, int width) {
  if (kernels_off()) return 0;
  const bool in_place = d == u;
  int i = 0;
  while (i + 4 <= width) {
    const __m128i over = load4(s + i);
    if (clear4(over)) {
      const int end = clear_run_end(s, i + 4, width);
      if (!in_place) std::memmove(d + i, u + i, sizeof(Color) * static_cast<size_t>(end - i));
      i = end;
      continue;
    }
    store4(d + i, blend4(load4(u + i), over));
    i += 4;
  }
  return i;
}

int kernel_merge_shaded(Color* base, Color* overlay, const Color* shade, int passes, int count) {
  if (kernels_off()) return 0;
  const __m128i zero = _mm_setzero_si128();
  int p = 0;
  while (p + 4 <= count) {
    if (p + 8 <= count && clear8(overlay + p, shade ? shade + p : nullptr)) {
      // Clear as far as the blend goes; written only if some colour is left
      // under the zero alpha.
      const __m128i any = _mm_or_si128(load4(overlay + p), load4(overlay + p + 4));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) != 0xFFFF) {
        store4(overlay + p, zero);
        store4(overlay + p + 4, zero);
      }
      p += 8;
      continue;
    }
    __m128i over = load4(overlay + p);
    const bool drawn = _mm_movemask_epi8(_mm_cmpeq_epi32(over, zero)) != 0xFFFF;
    if (drawn) store4(overlay + p, zero);
    __m128i h = zero;
    if (passes > 0) {
      h = load4(shade + p);
      // Opaque shade (the corners outside the glass): each pass and the last
      // blend give the shade itself (t = 1 gives the source exactly).
      if (opaque4(h)) {
        store4(base + p, h);
        p += 4;
        continue;
      }
    }
    // Under the shading ring the overlay is mostly empty, and an empty
    // overlay leaves the base as it is (t = 0 gives the underlay exactly).
    __m128i b = load4(base + p);
    if (drawn) b = blend4(b, over);
    for (int k = 0; k < passes; ++k) over = blend4(over, h);
    store4(base + p, blend4(b, over));
    p += 4;
  }
  return p;
}
