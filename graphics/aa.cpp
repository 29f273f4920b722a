#include "graphics/aa.h"

#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AA_WIDE_LANES 1
#endif

namespace {

constexpr float PI_F = 3.1415927f;
// Coordinates beyond this cannot touch any canvas and are refused before an
// int conversion could overflow.
constexpr float COORD_LIMIT = 1.0e8f;
// A circle with a larger radius would take more steps than the angle can
// resolve in single precision; none of the instrument's circles comes close.
constexpr float MAX_RADIUS = 65536.0f;
// The longest line walk; far more than any canvas diagonal.
constexpr int MAX_LINE_STEPS = 1 << 20;

// Four lanes of single-precision floats and of 32-bit integers: each lane
// computes exactly what the same scalar operation would.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

inline F4 load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool usable(float v) { return v > -COORD_LIMIT && v < COORD_LIMIT; }

// The pixel below the point: trunc(v), one less for negative coordinates.
inline int cell(float v) {
  const int t = static_cast<int>(v);
  return v < 0.0f ? t - 1 : t;
}

// The pixel covered by colour at weight a (0..255): per channel
// old + (new - old) x a / 255 truncated toward zero, the alpha likewise
// towards a. Computed as floor((old (255 - a) + new a + bias) / 255), the
// bias 254 turning the floor into truncation where the channel falls, and
// the division as a product with 32897 / 2^23, which is 1/255 closely enough
// that no quotient changes below 255 x 256 (a test checks every input).
// Weight 0 gives the pixel back and weight 255 the colour, opaque.
//
// Every sum stays below 2^16, so with SSE2 the channels of four pixels are
// mixed in 16-bit lanes: the same products, bias and quotient per channel.
#if defined(__SSE2__)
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

inline Color mix(int a, Color color, Color pixel) {
  return static_cast<Color>(_mm_cvtsi128_si32(
      mix4(_mm_cvtsi32_si128(a), color, _mm_cvtsi32_si128(static_cast<int>(pixel)))));
}
#else
inline int channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

inline int toward(int a, int o, int n) {
  return ((o * (255 - a) + n * a + (n < o ? 254 : 0)) * 32897) >> 23;
}

inline Color mix(int a, Color color, Color pixel) {
  Color out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<Color>(toward(a, channel(pixel, shift), channel(color, shift))) << shift;
  return out | static_cast<Color>(toward(a, channel(pixel, 24), a)) << 24;
}
#endif

// aa_blend_alpha, inlined into the sprite loops: a clear pixel takes the
// colour at the weight as its alpha.
inline Color blend_alpha(int a, Color color, Color pixel) {
  if (a == 0) return pixel;
  if ((pixel >> 24) == 0) return (color & 0x00FFFFFFu) | (static_cast<Color>(a) << 24);
  return mix(a, color, pixel);
}

// The weight aa_blend_coverage applies: the colour's alpha times the
// coverage, of which the low 8 bits count.
inline int coverage_weight(int32_t coverage, Color color) {
  return static_cast<int>(((static_cast<int64_t>(color >> 24) * coverage) >> 16) & 0xFF);
}

inline void splat(Canvas* canvas, int x, int y, int32_t coverage, Color color) {
  if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return;
  Color* p = canvas->pixels + y * canvas->width + x;
  *p = mix(coverage_weight(coverage, color), color, *p);
}

void plot(Canvas* canvas, float x, float y, Color color) {
  if (!usable(x) || !usable(y)) return;
  const int fx = cell(x), fy = cell(y);
  const float dx = x - static_cast<float>(fx), dy = y - static_cast<float>(fy);
  // The weights of the cells (fx, fy), (fx + 1, fy), (fx, fy + 1) and
  // (fx + 1, fy + 1), in 16.16.
  const F4 across = {1.0f - dx, dx, 1.0f - dx, dx}, down = {1.0f - dy, 1.0f - dy, dy, dy};
  const I4 coverage = __builtin_convertvector(across * down * 65536.0f, I4);
#if defined(__SSE2__)
  // The four pixels are distinct, so away from the edges they are mixed at
  // once: two from each of the two rows.
  if (fx >= 0 && fy >= 0 && fx + 1 < canvas->width && fy + 1 < canvas->height) {
    Color* top = canvas->pixels + fy * canvas->width + fx;
    Color* bottom = top + canvas->width;
    // coverage_weight in float lanes: the coverage (0..65536) times the
    // colour's alpha is below 2^24, so the product and the scaling by 2^-16
    // are exact and the truncation is the shift.
    const F4 alpha = F4{} + static_cast<float>(color >> 24);
    const I4 weight = __builtin_convertvector(
                          __builtin_convertvector(coverage, F4) * alpha * (1.0f / 65536.0f), I4) &
                      0xFF;
    const __m128i pixels =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)));
    const __m128i out = mix4(reinterpret_cast<__m128i>(weight), color, pixels);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(top), out);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bottom), _mm_srli_si128(out, 8));
    return;
  }
#endif
  splat(canvas, fx, fy, coverage[0], color);
  splat(canvas, fx + 1, fy, coverage[1], color);
  splat(canvas, fx, fy + 1, coverage[2], color);
  splat(canvas, fx + 1, fy + 1, coverage[3], color);
}

}  // namespace

Color aa_blend_coverage(const Color* pixel, int32_t coverage, Color color) {
  return mix(coverage_weight(coverage, color), color, *pixel);
}

Color aa_blend_alpha(uint8_t alpha, Color color, Color pixel) {
  return blend_alpha(alpha, color, pixel);
}

void aa_plot(Canvas* canvas, float x, float y, Color color) { plot(canvas, x, y, color); }

void aa_circle(Canvas* canvas, Color color, int cx, int cy, float radius) {
  if (!(radius > 0.0f) || radius > MAX_RADIUS) return;
  const float step = 1.0f / (2.0f * radius);
  const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
  auto pair = [&](float theta) {
    const float px = fcx + radius * std::cos(theta);
    const float s = radius * std::sin(theta);
    plot(canvas, px, fcy + s, color);
    plot(canvas, px, fcy - s, color);
  };
  for (float theta = 0.0f; theta < PI_F; theta += step) pair(theta);
  // The last step stops short of pi; close the circle on its far side.
  pair(PI_F);
}

bool aa_line(Canvas* canvas, float x0, float y0, float x1, float y1, Color color) {
  if (!usable(x0) || !usable(y0) || !usable(x1) || !usable(y1)) return false;
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0f) {
    plot(canvas, x0, y0, color);
    return false;
  }
  const float ux = dx / length, uy = dy / length;
  const float w = static_cast<float>(canvas->width), h = static_cast<float>(canvas->height);
  float x = x0, y = y0;
  for (int n = 0; n < MAX_LINE_STEPS; ++n) {
    const bool passed_x = (dx > 0.0f && x > x1) || (dx < 0.0f && x < x1);
    const bool passed_y = (dy > 0.0f && y > y1) || (dy < 0.0f && y < y1);
    if (passed_x || passed_y) break;
    if (x < 0.0f || x >= w || y >= h) break;
    plot(canvas, x, y, color);
    x += ux;
    y += uy;
  }
  return false;
}

uint8_t aa_sample_alpha(const Canvas* sprite, float x, float y) {
  if (!sprite->pixels || !usable(x) || !usable(y)) return 0;
  const int fx = cell(x), fy = cell(y);
  const int64_t wx = static_cast<int64_t>((x - static_cast<float>(fx)) * 65536.0f);
  const int64_t wy = static_cast<int64_t>((y - static_cast<float>(fy)) * 65536.0f);
  auto alpha = [&](int px, int py) -> int64_t {
    if (px < 0 || py < 0 || px >= sprite->width || py >= sprite->height) return 0;
    return sprite->pixels[py * sprite->width + px] >> 24;
  };
  const int64_t top = alpha(fx, fy) * (65536 - wx) + alpha(fx + 1, fy) * wx;
  const int64_t bottom = alpha(fx, fy + 1) * (65536 - wx) + alpha(fx + 1, fy + 1) * wx;
  const int64_t v = (top * (65536 - wy) + bottom * wy) >> 32;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

namespace {

// Where a rotated sprite lands: its turn, the top-left of its bounding box
// and the box's columns and rows that lie on the destination.
struct SpriteBox {
  float c, s;    // cos and sin of -angle
  float hw, hh;  // half the sprite's width and height
  int x0, y0;
  int cols, rows;
};

// The fit test and box of a w x h sprite turned by -angle about (cx, cy).
// False when the box does not lie wholly inside dest.
bool sprite_box(const Canvas* dest, int width, int height, float cx, float cy, int angle_degrees,
                SpriteBox* box) {
  if (!usable(cx) || !usable(cy)) return false;
  const float a = -static_cast<float>(angle_degrees) * PI_F / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float bw = std::fabs(c * w) + std::fabs(s * h);
  const float bh = std::fabs(s * w) + std::fabs(c * h);
  // All or nothing: a symbol that would be cut by the edge is not drawn.
  if (bw / 2.0f > cx || cx + bw / 2.0f >= static_cast<float>(dest->width) || bh / 2.0f > cy ||
      cy + bh / 2.0f >= static_cast<float>(dest->height))
    return false;
  box->c = c;
  box->s = s;
  box->hw = w / 2.0f;
  box->hh = h / 2.0f;
  box->x0 = static_cast<int>(cx - bw / 2.0f);
  box->y0 = static_cast<int>(cy - bh / 2.0f);
  // The box's rounded-up size can reach one pixel past the fit test; that
  // pixel is left alone rather than written on the next row or past the end.
  const int cols = static_cast<int>(std::ceil(bw)) + 1, rows = static_cast<int>(std::ceil(bh)) + 1;
  box->cols = cols < dest->width - box->x0 ? cols : dest->width - box->x0;
  box->rows = rows < dest->height - box->y0 ? rows : dest->height - box->y0;
  return true;
}

// The background pixel under (x, y); a background smaller than the
// destination reads as clear there.
inline Color under(const Canvas* background, int x, int y) {
  if (x < background->width && y < background->height)
    return background->pixels[y * background->width + x];
  return 0;
}

// The drawing rule itself, sampling each pixel with aa_sample_alpha: used for
// sprites too large for a prepared plane.
void draw_sampled(Canvas* dest, const Canvas* background, const Canvas* sprite, Color color,
                  float cx, float cy, const SpriteBox& b) {
  const bool in_place = dest == background;
  for (int j = 0; j < b.rows; ++j) {
    const int ty = b.y0 + j;
    const float py = static_cast<float>(ty) - cy;
    for (int i = 0; i < b.cols; ++i) {
      const int tx = b.x0 + i;
      const float px = static_cast<float>(tx) - cx;
      const uint8_t alpha =
          aa_sample_alpha(sprite, b.hw + b.c * px - b.s * py, b.hh + b.s * px + b.c * py);
      // Drawing over itself, an empty sample leaves the pixel as it is.
      if (alpha == 0 && in_place) continue;
      dest->pixels[ty * dest->width + tx] = aa_blend_alpha(alpha, color, under(background, tx, ty));
    }
  }
}

// The most columns a sprite's box can have: ceil(64 * sqrt 2) + 1 = 92;
// seven more for the spare lanes of the last group.
constexpr int BOX_SPARE = 7;
constexpr int BOX_MAX = AA_SPRITE_MAX * 3 / 2 + 4 + BOX_SPARE;

#if defined(__SSE2__)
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
#endif

// Where the columns i..i+3 of a box row sample a prepared plane: the point
// (hu[i] - spy, hv[i] + cpy), its cell as an index into the plane and its
// 16.16 weights, as aa_sample_alpha finds them. Points beyond (-1, size)
// sample 0 by the rule; clamped to within the plane's clear border they
// still do, and no read leaves the plane.
struct Group {
  I4 at;
  I4 wx, wy;
};

// The clamp of the sample points, per plane.
struct Limits {
  float low, high_u, high_v;
};

inline Limits limits(const AaSprite& plane) {
  return Limits{-2.5f, static_cast<float>(plane.width) + 1.5f,
                static_cast<float>(plane.height) + 1.5f};
}

inline F4 clamp4(F4 v, float low, float high) {
#if defined(__SSE2__)
  // The points are never NaN, where max and min are the comparisons below.
  return reinterpret_cast<F4>(
      _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_set1_ps(low)), _mm_set1_ps(high)));
#else
  const F4 lo = F4{} + low, hi = F4{} + high;
  v = v < lo ? lo : v;
  return v > hi ? hi : v;
#endif
}

inline Group locate(const Limits& lim, const float* hu, const float* hv, int i, float spy,
                    float cpy) {
  const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  constexpr int ORIGIN = AA_PLANE_BORDER * AA_PLANE_STRIDE + AA_PLANE_BORDER;
  const F4 u = clamp4(load4(hu + i) - spy, lim.low, lim.high_u);
  const F4 v = clamp4(load4(hv + i) + cpy, lim.low, lim.high_v);
  // The cell below the point: trunc, one less for negative coordinates
  // (a true comparison is -1 in its lane).
  const I4 fx = __builtin_convertvector(u, I4) + (u < zero);
  const I4 fy = __builtin_convertvector(v, I4) + (v < zero);
  Group g;
  g.wx = __builtin_convertvector((u - __builtin_convertvector(fx, F4)) * 65536.0f, I4);
  g.wy = __builtin_convertvector((v - __builtin_convertvector(fy, F4)) * 65536.0f, I4);
  g.at = fy * AA_PLANE_STRIDE + fx + ORIGIN;
  return g;
}

#if defined(__SSE2__)
// Each lane's four neighbours as one word.
inline __m128i gather4(const AaSprite& plane, const I4& at) {
  return _mm_set_epi32(static_cast<int>(plane.cells[at[3]]), static_cast<int>(plane.cells[at[2]]),
                       static_cast<int>(plane.cells[at[1]]), static_cast<int>(plane.cells[at[0]]));
}

inline __m128i as_m128i(const I4& v) { return reinterpret_cast<__m128i>(v); }
#endif

// aa_sample_alpha on a prepared plane for the columns first..last of a box
// row, four at a time, into alpha[] (which has room for the last group's
// spare lanes): the same cell, the same 16.16 weights and the same bilinear
// sum.
void sample_row(const AaSprite& plane, const float* hu, const float* hv, float spy, float cpy,
                int first, int last, int* alpha) {
  const Limits lim = limits(plane);
  for (int i = first; i <= last; i += 4) {
    const Group g = locate(lim, hu, hv, i, spy, cpy);
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i),
                     bilinear4(gather4(plane, g.at), as_m128i(g.wx), as_m128i(g.wy)));
#else
    const int lanes = last - i + 1 < 4 ? last - i + 1 : 4;
    for (int k = 0; k < lanes; ++k) {
      const uint8_t* p = plane.alpha + g.at[k];
      const int64_t a00 = p[0], a10 = p[1];
      const int64_t a01 = p[AA_PLANE_STRIDE], a11 = p[AA_PLANE_STRIDE + 1];
      const int64_t x = g.wx[k], y = g.wy[k];
      const int64_t top = a00 * (65536 - x) + a10 * x;
      const int64_t bottom = a01 * (65536 - x) + a11 * x;
      alpha[i + k] = static_cast<int>((top * (65536 - y) + bottom * y) >> 32);
    }
#endif
  }
}

// One coordinate of the sample point along a box row is start + slope * i
// at column i (i = 0 .. cols - 1), and the sample can only be non-zero where
// it lies strictly between -1 and the sprite's size: beyond, all four
// neighbours are outside the sprite.
//
// The float coordinate the sampler computes differs from the exact one by
// under 2^-16 (every operand is a box-local offset below 128 in size) and
// the double arithmetic here by far less, so with the limits widened by
// 1/64 and the ends rounded outwards no column that could sample non-zero is
// left out. Along a row where the coordinate hardly moves the row is either
// wholly beyond (both ends past the same widened limit) or kept whole.
struct Axis {
  double lo, hi;  // the widened limits
  double slope;
  double inv;  // 1 / slope, or 0 for a flat axis
};

Axis axis(double slope, double size) {
  constexpr double MARGIN = 1.0 / 64.0;
  const bool flat = std::fabs(slope) < 1.0e-4;
  return Axis{-1.0 - MARGIN, size + MARGIN, slope, flat ? 0.0 : 1.0 / slope};
}

// Narrows [*first, *last] to the columns where the coordinate can lie
// within the limits.
inline void narrow(double start, const Axis& ax, int cols, int* first, int* last) {
  if (ax.inv == 0.0) {
    const double end = start + ax.slope * (cols - 1);
    if ((start <= ax.lo && end <= ax.lo) || (start >= ax.hi && end >= ax.hi)) *last = *first - 1;
    return;
  }
  double a = (ax.lo - start) * ax.inv, z = (ax.hi - start) * ax.inv;
  if (ax.inv < 0.0) std::swap(a, z);
  // Clamped before the int conversion: far-off ends mean "no limit".
  a = a < -2.0 ? -2.0 : (a > cols + 2.0 ? cols + 2.0 : a);
  z = z < -2.0 ? -2.0 : (z > cols + 2.0 ? cols + 2.0 : z);
  // Columns below floor(a) or above ceil(z) are beyond by a whole column
  // less the rounding of a and z, which is far below one.
  int f = static_cast<int>(a), l = static_cast<int>(z);
  if (static_cast<double>(f) > a) --f;
  if (static_cast<double>(l) < z) ++l;
  if (f > *first) *first = f;
  if (l < *last) *last = l;
}

#if defined(__SSE2__)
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
#endif

// The columns first..last of a box row of `cols` drawn over themselves:
// each pixel blended at its sample, an empty sample leaving it as it is.
void draw_row_in_place(const AaSprite& plane, const float* hu, const float* hv, float spy,
                       float cpy, int first, int last, int cols, Color* row, Color color) {
#if defined(__SSE2__)
  const Limits lim = limits(plane);
  for (int i = first; i <= last; i += 4) {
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
#else
  (void)cols;
  int alpha[BOX_MAX];
  sample_row(plane, hu, hv, spy, cpy, first, last, alpha);
  for (int i = first; i <= last; ++i) row[i] = blend_alpha(alpha[i], color, row[i]);
#endif
}

// A sprite's box row by row. Down the box only py changes: the column
// products c px and s px are the same on every row, and the sample point is
// (hw + c px) - s py and (hh + s px) + c py, exactly the order of the
// drawing rule.
struct BoxRows {
  SpriteBox b;
  float cx, cy;
  float hu[BOX_MAX], hv[BOX_MAX];
  Axis along_u, along_v;
  double dx0;
  // Pixel coordinates convert to float exactly on any real surface; the
  // bound of narrow holds only then.
  bool narrowable;

  BoxRows(const SpriteBox& box, const Canvas* dest, const AaSprite& sprite, float x, float y)
      : b(box),
        cx(x),
        cy(y),
        along_u(axis(box.c, sprite.width)),
        along_v(axis(box.s, sprite.height)),
        dx0(static_cast<double>(box.x0) - static_cast<double>(x)),
        narrowable(dest->width <= (1 << 22) && dest->height <= (1 << 22)) {
    for (int i = 0; i < b.cols; ++i) {
      const float px = static_cast<float>(b.x0 + i) - cx;
      hu[i] = b.hw + b.c * px;
      hv[i] = b.hh + b.s * px;
    }
    for (int i = b.cols; i < b.cols + BOX_SPARE; ++i) hu[i] = hv[i] = 0.0f;  // spare lanes
  }

  // Row j's s py and c py, and the columns whose sample can be non-zero
  // (every other one samples 0); false when there are none.
  bool span(int j, float* spy, float* cpy, int* first, int* last) const {
    const int ty = b.y0 + j;
    const float py = static_cast<float>(ty) - cy;
    *spy = b.s * py;
    *cpy = b.c * py;
    const double dy = static_cast<double>(ty) - static_cast<double>(cy);
    *first = 0;
    *last = b.cols - 1;
    if (narrowable) {
      narrow(b.hw + b.c * dx0 - b.s * dy, along_u, b.cols, first, last);
      narrow(b.hh + b.s * dx0 + b.c * dy, along_v, b.cols, first, last);
    }
    if (*first < 0) *first = 0;
    if (*last > b.cols - 1) *last = b.cols - 1;
    return *first <= *last;
  }
};

#if defined(AA_WIDE_LANES)
// draw_row_in_place eight columns at a time in AVX2 registers, on processors
// that have them: the same float operations per lane, the same exact integer
// arithmetic per lane and per channel. Each 128-bit half of a register
// holds what the four-lane path holds, so the unpacking and packing (which
// work within halves) line the weights up with their pixels as there.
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

AA_WIDE void draw_box_in_place_wide(const AaSprite& plane, const BoxRows& box, Canvas* dest,
                                    Color color) {
  const Limits lim = limits(plane);
  const __m256 low = _mm256_set1_ps(lim.low), zero = _mm256_setzero_ps();
  const __m256 high_u = _mm256_set1_ps(lim.high_u), high_v = _mm256_set1_ps(lim.high_v);
  const __m256i origin = _mm256_set1_epi32(AA_PLANE_BORDER * AA_PLANE_STRIDE + AA_PLANE_BORDER);
  const __m256i stride = _mm256_set1_epi32(AA_PLANE_STRIDE);
  const __m256i lane = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const int* cells = reinterpret_cast<const int*>(plane.cells);
  const float* hu = box.hu;
  const float* hv = box.hv;
  const int cols = box.b.cols;
  for (int j = 0; j < box.b.rows; ++j) {
    float spy, cpy;
    int first, last;
    if (!box.span(j, &spy, &cpy, &first, &last)) continue;
    Color* row = dest->pixels + (box.b.y0 + j) * dest->width + box.b.x0;
    for (int i = first; i <= last; i += 8) {
      // locate, lane by lane the same operations.
      __m256 u = _mm256_sub_ps(_mm256_loadu_ps(hu + i), _mm256_set1_ps(spy));
      __m256 v = _mm256_add_ps(_mm256_loadu_ps(hv + i), _mm256_set1_ps(cpy));
      u = _mm256_min_ps(_mm256_max_ps(u, low), high_u);
      v = _mm256_min_ps(_mm256_max_ps(v, low), high_v);
      const __m256i fx = _mm256_add_epi32(_mm256_cvttps_epi32(u),
                                          _mm256_castps_si256(_mm256_cmp_ps(u, zero, _CMP_LT_OQ)));
      const __m256i fy = _mm256_add_epi32(_mm256_cvttps_epi32(v),
                                          _mm256_castps_si256(_mm256_cmp_ps(v, zero, _CMP_LT_OQ)));
      const __m256 scale = _mm256_set1_ps(65536.0f);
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
  }
}

bool g_wide_allowed = true;

bool wide_lanes() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available && g_wide_allowed;
}
#else
bool wide_lanes() { return false; }
#endif

// The cells' neighbour words over the cleared rows and the given columns:
// every cell a clamped sample point can fall in, whose neighbours all lie in
// the cleared rows.
void fill_cells(AaSprite* plane, int rows, int cols) {
  for (int y = 0; y + 1 < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const uint8_t* p = plane->alpha + y * AA_PLANE_STRIDE + x;
      plane->cells[y * AA_PLANE_STRIDE + x] = static_cast<uint32_t>(p[0]) |
                                              static_cast<uint32_t>(p[1]) << 8 |
                                              static_cast<uint32_t>(p[AA_PLANE_STRIDE]) << 16 |
                                              static_cast<uint32_t>(p[AA_PLANE_STRIDE + 1]) << 24;
    }
}

}  // namespace

bool aa_sprite_prepare(const Canvas* sprite, AaSprite* plane) {
  plane->width = 0;
  plane->height = 0;
  const bool usable_sprite = sprite && sprite->pixels && sprite->width >= 1 &&
                             sprite->height >= 1 && sprite->width <= AA_SPRITE_MAX &&
                             sprite->height <= AA_SPRITE_MAX;
  // Clear every row a sample can read: the sprite's and the border's.
  const int rows = (usable_sprite ? sprite->height : 0) + 2 * AA_PLANE_BORDER;
  std::memset(plane->alpha, 0, static_cast<size_t>(rows) * AA_PLANE_STRIDE);
  if (!usable_sprite) {
    fill_cells(plane, rows, 2 * AA_PLANE_BORDER);
    return false;
  }
  for (int y = 0; y < sprite->height; ++y)
    for (int x = 0; x < sprite->width; ++x)
      plane->alpha[(y + AA_PLANE_BORDER) * AA_PLANE_STRIDE + x + AA_PLANE_BORDER] =
          static_cast<uint8_t>(sprite->pixels[y * sprite->width + x] >> 24);
  fill_cells(plane, rows, sprite->width + 2 * AA_PLANE_BORDER);
  plane->width = sprite->width;
  plane->height = sprite->height;
  return true;
}

bool aa_draw_prepared_rotated(Canvas* dest, const Canvas* background, const AaSprite* sprite,
                              Color color, float cx, float cy, int angle_degrees) {
  SpriteBox b;
  if (!sprite_box(dest, sprite->width, sprite->height, cx, cy, angle_degrees, &b)) return false;
  const BoxRows box(b, dest, *sprite, cx, cy);
  const bool in_place = dest == background;
#if defined(AA_WIDE_LANES)
  if (in_place && wide_lanes()) {
    draw_box_in_place_wide(*sprite, box, dest, color);
    return true;
  }
#endif
  int alpha[BOX_MAX];
  for (int j = 0; j < b.rows; ++j) {
    float spy, cpy;
    int first, last;
    const bool any = box.span(j, &spy, &cpy, &first, &last);
    const int ty = b.y0 + j;
    Color* row = dest->pixels + ty * dest->width + b.x0;
    if (in_place) {
      if (any)
        draw_row_in_place(*sprite, box.hu, box.hv, spy, cpy, first, last, b.cols, row, color);
      continue;
    }
    if (any) sample_row(*sprite, box.hu, box.hv, spy, cpy, first, last, alpha);
    for (int i = 0; i < b.cols; ++i) {
      const int a = any && i >= first && i <= last ? alpha[i] : 0;
      row[i] = blend_alpha(a, color, under(background, b.x0 + i, ty));
    }
  }
  return true;
}

bool aa_draw_sprite_rotated(Canvas* dest, const Canvas* background, const Canvas* sprite,
                            Color color, float cx, float cy, int angle_degrees) {
  AaSprite plane;
  if (aa_sprite_prepare(sprite, &plane))
    return aa_draw_prepared_rotated(dest, background, &plane, color, cx, cy, angle_degrees);
  SpriteBox b;
  if (!sprite_box(dest, sprite->width, sprite->height, cx, cy, angle_degrees, &b)) return false;
  draw_sampled(dest, background, sprite, color, cx, cy, b);
  return true;
}

bool aa_use_wide_lanes(bool allow) {
#if defined(AA_WIDE_LANES)
  g_wide_allowed = allow;
#else
  (void)allow;
#endif
  return wide_lanes();
}
