// The sub-pixel family's kernels: a point's four pixels mixed at once, and
// the rows of a rotated sprite sampled and blended four columns at a time
// in SSE2 registers, or eight in AVX2 registers where the processor has
// them. Each lane computes exactly what graphics/aa.cpp computes for one
// pixel: the same float operations, the same exact integer arithmetic per
// lane and per channel.
#include <immintrin.h>

#include "graphics/aa_lanes.h"
#include "graphics/kernels/x86/lanes.h"

namespace {

// The bilinear sum of aa_sample_alpha, floor((top (65536 - y) + bottom y)
// / 2^32) with top = a00 (65536 - x) + a10 x and bottom likewise, for four
// lanes of neighbours (a00 | a10 << 8 | a01 << 16 | a11 << 24) and 16.16
// weights, in 32-bit lanes and exactly:
// - top = a00 2^16 + (a10 - a00) x, bottom likewise, both in [0, 255 x 2^16];
// - with D = bottom - top split as Dh 2^16 + Dl (0 <= Dl < 2^16), the sum
//   over 2^32 is floor((top + Dh y + floor(Dl y / 2^16)) / 2^16), since the
//   part dropped inside is a fraction below one added to an integer;
// - a small signed d times a weight w below 2^16 is one multiply-add of the
//   16-bit pairs (d, 2d) and (w - 2^15, 2^14).
// A weight of exactly 2^16 comes only with a negative whole coordinate,
// where both neighbours along it lie in the clear border and d is 0.
inline __m128i bilinear4(__m128i q, __m128i wx, __m128i wy) {
  const __m128i byte = _mm_set1_epi32(0xFF), low16 = _mm_set1_epi32(0xFFFF);
  const __m128i a00 = _mm_and_si128(q, byte), a10 = _mm_and_si128(_mm_srli_epi32(q, 8), byte);
  const __m128i a01 = _mm_and_si128(_mm_srli_epi32(q, 16), byte), a11 = _mm_srli_epi32(q, 24);
  auto times = [&](__m128i d, __m128i w) {
    const __m128i pair = _mm_or_si128(_mm_and_si128(d, low16), _mm_slli_epi32(d, 17));
    const __m128i weight =
        _mm_or_si128(_mm_xor_si128(w, _mm_set1_epi32(0x8000)), _mm_set1_epi32(0x4000 << 16));
    return _mm_madd_epi16(pair, weight);
  };
  const __m128i top = _mm_add_epi32(_mm_slli_epi32(a00, 16), times(_mm_sub_epi32(a10, a00), wx));
  const __m128i bottom = _mm_add_epi32(_mm_slli_epi32(a01, 16), times(_mm_sub_epi32(a11, a01), wx));
  const __m128i d = _mm_sub_epi32(bottom, top);
  const __m128i high = times(_mm_srai_epi32(d, 16), wy);
  const __m128i low = _mm_mulhi_epu16(_mm_and_si128(d, low16), _mm_and_si128(wy, low16));
  return _mm_srai_epi32(_mm_add_epi32(top, _mm_add_epi32(high, low)), 16);
}

// Each lane's four neighbours as one word.
inline __m128i gather4(const AaSprite& plane, const I4& at) {
  return _mm_set_epi32(static_cast<int>(plane.cells[at[3]]), static_cast<int>(plane.cells[at[2]]),
                       static_cast<int>(plane.cells[at[1]]), static_cast<int>(plane.cells[at[0]]));
}

inline __m128i as_m128i(const I4& v) { return reinterpret_cast<__m128i>(v); }

// aa_blend_alpha of four pixels at the weights in w.
inline __m128i blend4(__m128i w, Color color, __m128i pixels) {
  const __m128i zero = _mm_setzero_si128();
  // A clear pixel under a non-empty sample takes the colour at the weight.
  const __m128i clear =
      _mm_andnot_si128(_mm_cmpeq_epi32(w, zero), _mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero));
  const __m128i taken =
      _mm_or_si128(_mm_set1_epi32(static_cast<int>(color & 0x00FFFFFFu)), _mm_slli_epi32(w, 24));
  return _mm_or_si128(_mm_and_si128(clear, taken), _mm_andnot_si128(clear, mix4(w, color, pixels)));
}

int draw_row_four(const AaSprite& plane, const float* hu, const float* hv, float spy, float cpy,
                  int first, int last, int cols, Color* row, Color color) {
  const Limits lim = limits(plane);
  int i = first;
  for (; i <= last; i += 4) {
    const Group g = locate(lim, hu, hv, i, spy, cpy);
    const __m128i q = gather4(plane, g.at);
    // All sixteen neighbours clear: every lane samples 0.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(q, _mm_setzero_si128())) == 0xFFFF) continue;
    __m128i w = bilinear4(q, as_m128i(g.wx), as_m128i(g.wy));
    // Lanes up to the box's edge are the rule's samples (past `last` they
    // are 0); the lanes beyond are not pixels of the box.
    Color* p = row + i;
    const int n = cols - i;
    if (n >= 4) {
      __m128i* at = reinterpret_cast<__m128i*>(p);
      _mm_storeu_si128(at, blend4(w, color, _mm_loadu_si128(at)));
      continue;
    }
    static const int32_t INSIDE[4][4] = {
        {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};
    w = _mm_and_si128(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(INSIDE[n])));
    const __m128i first_two = n >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                                     : _mm_cvtsi32_si128(static_cast<int>(p[0]));
    const __m128i third = _mm_cvtsi32_si128(n == 3 ? static_cast<int>(p[2]) : 0);
    const __m128i out = blend4(w, color, _mm_unpacklo_epi64(first_two, third));
    if (n >= 2)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), out);
    else
      p[0] = static_cast<Color>(_mm_cvtsi128_si32(out));
    if (n == 3) p[2] = static_cast<Color>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
  }
  return i;
}

// The same eight columns at a time. Each 128-bit half of a register holds
// what the four-lane path holds, so the unpacking and packing (which work
// within halves) line the weights up with their pixels as there.
#define AA_WIDE __attribute__((target("avx2")))

AA_WIDE inline __m256i times8(__m256i d, __m256i w) {
  const __m256i pair =
      _mm256_or_si256(_mm256_and_si256(d, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(d, 17));
  const __m256i weight = _mm256_or_si256(_mm256_xor_si256(w, _mm256_set1_epi32(0x8000)),
                                         _mm256_set1_epi32(0x4000 << 16));
  return _mm256_madd_epi16(pair, weight);
}

// bilinear4 of eight lanes.
AA_WIDE inline __m256i bilinear8(__m256i q, __m256i wx, __m256i wy) {
  const __m256i byte = _mm256_set1_epi32(0xFF), low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i a00 = _mm256_and_si256(q, byte);
  const __m256i a10 = _mm256_and_si256(_mm256_srli_epi32(q, 8), byte);
  const __m256i a01 = _mm256_and_si256(_mm256_srli_epi32(q, 16), byte);
  const __m256i a11 = _mm256_srli_epi32(q, 24);
  const __m256i top =
      _mm256_add_epi32(_mm256_slli_epi32(a00, 16), times8(_mm256_sub_epi32(a10, a00), wx));
  const __m256i bottom =
      _mm256_add_epi32(_mm256_slli_epi32(a01, 16), times8(_mm256_sub_epi32(a11, a01), wx));
  const __m256i d = _mm256_sub_epi32(bottom, top);
  const __m256i high = times8(_mm256_srai_epi32(d, 16), wy);
  const __m256i low = _mm256_mulhi_epu16(_mm256_and_si256(d, low16), _mm256_and_si256(wy, low16));
  return _mm256_srai_epi32(_mm256_add_epi32(top, _mm256_add_epi32(high, low)), 16);
}

// mix_lanes of four pixels' channels.
AA_WIDE inline __m256i mix_lanes8(__m256i w, __m256i n, __m256i o) {
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), w);
  __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(o, keep), _mm256_mullo_epi16(n, w));
  sum = _mm256_add_epi16(sum, _mm256_and_si256(_mm256_cmpgt_epi16(o, n), _mm256_set1_epi16(254)));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<short>(32897))),
                           7);
}

// blend4 of eight pixels.
AA_WIDE inline __m256i blend8(__m256i w, Color color, __m256i pixels) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i w16 = _mm256_packs_epi32(w, w);
  w16 = _mm256_unpacklo_epi16(w16, w16);
  const __m256i w_lo = _mm256_unpacklo_epi32(w16, w16), w_hi = _mm256_unpackhi_epi32(w16, w16);
  const __m256i rgb32 = _mm256_set1_epi32(static_cast<int>(color & 0x00FFFFFFu));
  const __m256i rgb = _mm256_unpacklo_epi8(rgb32, zero);
  const __m256i alpha_lanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  const __m256i lo = mix_lanes8(w_lo, _mm256_or_si256(rgb, _mm256_and_si256(w_lo, alpha_lanes)),
                                _mm256_unpacklo_epi8(pixels, zero));
  const __m256i hi = mix_lanes8(w_hi, _mm256_or_si256(rgb, _mm256_and_si256(w_hi, alpha_lanes)),
                                _mm256_unpackhi_epi8(pixels, zero));
  const __m256i mixed = _mm256_packus_epi16(lo, hi);
  const __m256i clear = _mm256_andnot_si256(
      _mm256_cmpeq_epi32(w, zero), _mm256_cmpeq_epi32(_mm256_srli_epi32(pixels, 24), zero));
  const __m256i taken = _mm256_or_si256(rgb32, _mm256_slli_epi32(w, 24));
  return _mm256_or_si256(_mm256_and_si256(clear, taken), _mm256_andnot_si256(clear, mixed));
}

AA_WIDE int draw_row_eight(const AaSprite& plane, const float* hu, const float* hv, float spy,
                           float cpy, int first, int last, int cols, Color* row, Color color) {
  const Limits lim = limits(plane);
  const __m256 low = _mm256_set1_ps(lim.low), zero = _mm256_setzero_ps();
  const __m256 high_u = _mm256_set1_ps(lim.high_u), high_v = _mm256_set1_ps(lim.high_v);
  const __m256i origin = _mm256_set1_epi32(AA_PLANE_BORDER * AA_PLANE_STRIDE + AA_PLANE_BORDER);
  const __m256i stride = _mm256_set1_epi32(AA_PLANE_STRIDE);
  const __m256i lane = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256 scale = _mm256_set1_ps(65536.0f);
  const int* cells = reinterpret_cast<const int*>(plane.cells);
  int i = first;
  for (; i <= last; i += 8) {
    // locate, lane by lane the same operations.
    __m256 u = _mm256_sub_ps(_mm256_loadu_ps(hu + i), _mm256_set1_ps(spy));
    __m256 v = _mm256_add_ps(_mm256_loadu_ps(hv + i), _mm256_set1_ps(cpy));
    u = _mm256_min_ps(_mm256_max_ps(u, low), high_u);
    v = _mm256_min_ps(_mm256_max_ps(v, low), high_v);
    const __m256i fx = _mm256_add_epi32(_mm256_cvttps_epi32(u),
                                        _mm256_castps_si256(_mm256_cmp_ps(u, zero, _CMP_LT_OQ)));
    const __m256i fy = _mm256_add_epi32(_mm256_cvttps_epi32(v),
                                        _mm256_castps_si256(_mm256_cmp_ps(v, zero, _CMP_LT_OQ)));
    const __m256i wx =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(u, _mm256_cvtepi32_ps(fx)), scale));
    const __m256i wy =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(v, _mm256_cvtepi32_ps(fy)), scale));
    const __m256i at =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(fy, stride), fx), origin);
    const __m256i q = _mm256_i32gather_epi32(cells, at, 4);
    if (_mm256_testz_si256(q, q)) continue;
    __m256i w = bilinear8(q, wx, wy);
    Color* p = row + i;
    if (cols - i >= 8) {
      __m256i* at_p = reinterpret_cast<__m256i*>(p);
      _mm256_storeu_si256(at_p, blend8(w, color, _mm256_loadu_si256(at_p)));
      continue;
    }
    // The lanes up to the box's edge only: the rest are not its pixels.
    const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(cols - i), lane);
    w = _mm256_and_si256(w, inside);
    int* words = reinterpret_cast<int*>(p);
    const __m256i out = blend8(w, color, _mm256_maskload_epi32(words, inside));
    _mm256_maskstore_epi32(words, inside, out);
  }
  return i;
}

}  // namespace

bool kernel_splat_2x2(Color* top, int stride, const int32_t coverage[4], Color color) {
  if (kernels_off()) return false;
  Color* bottom = top + stride;
  // coverage_weight in float lanes: the coverage (0..65536) times the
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

int kernel_sample_row(const AaSprite& plane, const float* hu, const float* hv, float spy, float cpy,
                      int first, int last, int* alpha) {
  if (kernels_off()) return first;
  const Limits lim = limits(plane);
  int i = first;
  for (; i <= last; i += 4) {
    const Group g = locate(lim, hu, hv, i, spy, cpy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i),
                     bilinear4(gather4(plane, g.at), as_m128i(g.wx), as_m128i(g.wy)));
  }
  return i;
}

int kernel_draw_row_in_place(const AaSprite& plane, const float* hu, const float* hv, float spy,
                             float cpy, int first, int last, int cols, Color* row, Color color) {
  switch (g_x86.lanes) {
    case KernelLanes::PLAIN: return first;
    case KernelLanes::FOUR:
      return draw_row_four(plane, hu, hv, spy, cpy, first, last, cols, row, color);
    case KernelLanes::EIGHT: break;
  }
  return draw_row_eight(plane, hu, hv, spy, cpy, first, last, cols, row, color);
}
