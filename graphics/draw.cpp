#include "graphics/draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/fmath.h"

namespace {

// A float coordinate that cannot name a pixel (NaN, infinite, or far beyond
// any surface) is refused before it reaches an int conversion.
constexpr float COORD_LIMIT = 1.0e8f;

bool usable(float v) { return v > -COORD_LIMIT && v < COORD_LIMIT; }

// Mixing with t = 0 or t = 1 gives the underlay or the colour exactly, so
// these shortcuts leave the result bit-identical to color_mix.
// A weight outside 0..1 (a minor position just above row 0 makes one) would
// mix with a negative share and darken the edge row; it is held to 0..1.
inline void mix_pixel(Color* pixels, int width, int height, int x, int y, Color color, float t) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  Color& p = pixels[y * width + x];
  if (!(t > 0.0f)) return;
  p = (t >= 1.0f) ? color : color_mix(p, color, t);
}

}  // namespace

void gfx_put_pixel(Color* pixels, int width, int height, int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[y * width + x] = color;
}

void gfx_put_pixel_fast(Color* pixels, int stride, int /*height*/, int x, int y, Color color) {
  pixels[y * stride + x] = color;
}

Color gfx_get_pixel(const Color* pixels, int width, int height, int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[y * width + x];
}

void gfx_hspan(Color* pixels, int stride, int height, int x0, int x1, int y, Color color) {
  // Spans are clamped to the screen, an off-screen row landing on the nearest
  // edge row. On a surface smaller than the screen the clamp also keeps to
  // that surface, so a span never writes past its rows or its buffer.
  const int max_x = (stride < SCREEN_W ? stride : SCREEN_W) - 1;
  const int max_y = (height > 0 && height < SCREEN_H ? height : SCREEN_H) - 1;
  if (max_x < 0 || height <= 0) return;
  if (x0 < 0) x0 = 0;
  if (x0 > max_x) x0 = max_x;
  if (x1 < 0) x1 = 0;
  if (x1 > max_x) x1 = max_x;
  if (y < 0) y = 0;
  if (y > max_y) y = max_y;
  gfx_fill_row(pixels + y * stride + x0, x1 - x0 + 1, color);
}

void gfx_fill_box(Color* pixels, int width, int height, int x0, int y0, int x1, int y1,
                  Color color) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Same pixels as writing every (x, y) through gfx_put_pixel, clipped once.
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > width) x1 = width;
  if (y1 > height) y1 = height;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels[y * width + x] = color;
}

void gfx_fill_disc(Color* pixels, int width, int height, int cx, int cy, int r, Color color) {
  if (r < 0) return;
  const long long rr = static_cast<long long>(r) * r;
  // Only offsets that land on the surface can write anything.
  const long long j_lo = std::max<long long>(-r, -static_cast<long long>(cy));
  const long long j_hi = std::min<long long>(r, static_cast<long long>(height) - 1 - cy);
  const long long i_lo = std::max<long long>(-r, -static_cast<long long>(cx));
  const long long i_hi = std::min<long long>(r, static_cast<long long>(width) - 1 - cx);
  for (long long j = j_lo; j <= j_hi; ++j)
    for (long long i = i_lo; i <= i_hi; ++i)
      if (i * i + j * j <= rr) pixels[(cy + j) * width + (cx + i)] = color;
}

void gfx_line_aa(Color* pixels, int width, int height, float x0, float y0, float x1, float y1,
                 Color color) {
  if (!usable(x0) || !usable(y0) || !usable(x1) || !usable(y1)) return;

  // Step along the major axis; "a" is the major coordinate, "b" the minor.
  const bool steep = std::fabs(x1 - x0) < std::fabs(y1 - y0);
  float a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
  float a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int major_size = steep ? height : width;
  const int minor_size = steep ? width : height;
  // A line of no length has no direction; it is drawn as a level stroke.
  const float slope = (a1 == a0) ? 0.0f : (b1 - b0) / (a1 - a0);

  // A line lying wholly three pixels or more off one side of the surface
  // shows nothing there: every column's three pixels miss it. Pulling its
  // ends in would extrapolate it towards the edge row and leave a stray
  // mark, so it is dropped first.
  const float far_side = static_cast<float>(minor_size) + 3.0f;
  if ((b0 <= -3.0f && b1 <= -3.0f) || (b0 >= far_side && b1 >= far_side)) return;

  // Pull each end back to one pixel outside the surface so the loop only
  // walks columns that can show.
  auto pull_in = [&](float& a, float& b) {
    if (a < 0.0f) {
      b += slope * (-1.0f - a);
      a = -1.0f;
    } else if (a > static_cast<float>(major_size)) {
      const float to = static_cast<float>(major_size + 1);
      b -= slope * (a - to);
      a = to;
    }
    if (std::fabs(slope) > 0.01f) {
      if (b < 0.0f) {
        a += (-1.0f - b) / slope;
        b = -1.0f;
      } else if (b > static_cast<float>(minor_size)) {
        const float to = static_cast<float>(minor_size + 1);
        a -= (b - to) / slope;
        b = to;
      }
    }
  };
  pull_in(a0, b0);
  pull_in(a1, b1);
  // Pulling an end to the minor edge moves it outwards along the major axis
  // by less than 100 columns (|slope| > 0.01) when that end lies within a
  // pixel of the edge; further only when the whole line lies beyond the edge,
  // where nothing of it shows. Such lines are dropped, which keeps the column
  // walk short whatever the end points.
  constexpr float REACH = 102.0f;
  if (!(a0 >= -REACH) || !(a1 <= static_cast<float>(major_size) + REACH)) return;

  auto put = [&](int a, int b, float t) {
    if (steep)
      mix_pixel(pixels, width, height, b, a, color, t);
    else
      mix_pixel(pixels, width, height, a, b, color, t);
  };
  // One column: c - 1 gets f, c the core, c + 1 gets 1 - f, all scaled by
  // the end coverage w (1 inside the line, where the core is written).
  auto column = [&](int a, float m, float w) {
    // Columns whose three pixels all lie off the surface are skipped before
    // the minor position is converted (it may be far out of range).
    if (m < -2.0f || m > static_cast<float>(minor_size) + 2.0f) return;
    const int c = static_cast<int>(m);
    const float f = static_cast<float>(c + 1) - m;
    put(a, c - 1, w * f);
    put(a, c, w);
    put(a, c + 1, w * (1.0f - f));
  };

  const int first = static_cast<int>(a0);
  float m = static_cast<float>(static_cast<int>(b0)) - slope * (a0 - static_cast<float>(first));
  column(first, m, 1.0f - (a0 - static_cast<float>(first)));
  int a = first + 1;
  for (; static_cast<float>(a) <= a1; ++a) {
    m += slope;
    column(a, m, 1.0f);
  }
  m += slope;
  column(a, m, a1 - static_cast<float>(static_cast<int>(a1)));
}

int gfx_clip_segment(float* x0, float* y0, float* x1, float* y1, int left, int right, int bottom,
                     int top) {
  const float sx = *x0, sy = *y0;
  const float dx = *x1 - sx, dy = *y1 - sy;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return 0;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {sx - static_cast<float>(left), static_cast<float>(right) - sx,
                      sy - static_cast<float>(top), static_cast<float>(bottom) - sy};
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0f) {
      if (q[k] < 0.0f) return 0;  // parallel to this edge and outside it
      continue;
    }
    const float r = q[k] / p[k];
    if (p[k] < 0.0f) {
      if (r > t1) return 0;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return 0;
      if (r < t1) t1 = r;
    }
  }
  *x0 = sx + t0 * dx;
  *y0 = sy + t0 * dy;
  *x1 = sx + t1 * dx;
  *y1 = sy + t1 * dy;
  return 1;
}

int gfx_square_visible(float cx, float cy, int left, int right, int top, int bottom, int size) {
  const int h = size / 2;
  const float fx = cx - static_cast<float>(h), fy = cy - static_cast<float>(h);
  if (!usable(fx) || !usable(fy)) return 0;
  const long long x = static_cast<int>(fx), y = static_cast<int>(fy);
  return x + size >= left && x <= right && y <= bottom && y + size >= top;
}

// The nibble of pixel (c, k) of a 4-bit picture whose rows are width/2 bytes.
static inline int nibble(const uint8_t* picture, int picture_width, int c, int k) {
  const uint8_t b = picture[(k * picture_width + c) / 2];
  return (c & 1) ? (b & 0x0F) : (b >> 4);
}

// Storage row k of a coverage picture (bottom row first) lands on row
// y + height - k, the same placement as a glyph of a font.
void gfx_draw_coverage_grey(Color* pixels, int width, int height, const uint8_t* picture,
                            int picture_width, int picture_height, int x, int y) {
  for (int k = 0; k < picture_height; ++k) {
    const int ty = y + picture_height - k;
    if (ty < 0 || ty >= height) continue;
    for (int c = 0; c < picture_width; ++c) {
      const int n = nibble(picture, picture_width, c, k);
      const Color level = 0xFF000000u + static_cast<Color>(n) * 0x101010u;
      gfx_put_pixel(pixels, width, height, x + c, ty,
                    color_mix(0, level, static_cast<float>(16 * n) / 255.0f));
    }
  }
}

void gfx_draw_coverage_tinted(Color* pixels, int width, int height, const uint8_t* picture,
                              int picture_width, int picture_height, int x, int y, Color color) {
  for (int k = 0; k < picture_height; ++k) {
    const int ty = y + picture_height - k;
    if (ty < 0 || ty >= height) continue;
    for (int c = 0; c < picture_width; ++c) {
      const int n = nibble(picture, picture_width, c, k);
      gfx_put_pixel(pixels, width, height, x + c, ty,
                    color_scale(color, static_cast<float>(n) / 15.0f));
    }
  }
}

void transform_rotate(Transform2D* t, float angle_radians) {
  const float c = num_cosf(angle_radians), s = num_sinf(angle_radians);
  const float m00 = t->m00, m01 = t->m01, m10 = t->m10, m11 = t->m11;
  t->m00 = c * m00 - s * m01;
  t->m01 = s * m00 + c * m01;
  t->m10 = c * m10 - s * m11;
  t->m11 = s * m10 + c * m11;
}

Color gfx_sample_bilinear(const Color* src, int src_width, int src_height, float u, float v) {
  if (!usable(u) || !usable(v)) return 0;
  const int x = static_cast<int>(u), y = static_cast<int>(v);
  auto at = [&](int px, int py) { return gfx_get_pixel(src, src_width, src_height, px, py); };
  const float fy = v - static_cast<float>(y), fx = u - static_cast<float>(x);
  const Color left = color_mix(at(x, y), at(x, y + 1), fy);
  const Color right = color_mix(at(x + 1, y), at(x + 1, y + 1), fy);
  return color_mix(left, right, fx);
}

// Truncates toward zero like int(v), with v first held within lo..hi so that
// a far-off origin cannot overflow the conversion; callers clamp the result
// to the same range anyway.
static int trunc_within(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;
  if (!(v < static_cast<float>(hi))) return hi;
  return static_cast<int>(v);
}

// Narrows [lo, hi], offsets from the origin along a row, to where
// 0 <= a * dx + b <= limit. The bounds are solved in double precision and
// widened by two pixels plus a share far above any single-precision rounding
// of u and v, so every column whose computed sample position lies inside is
// kept (the exact test still decides each one). A coefficient too small to
// solve for, or a bound that is not finite, leaves the range as it is.
static void narrow_to_inside(double a, double b, float limit, double reach, double* lo,
                             double* hi) {
  if (!(std::fabs(a) >= 1e-3)) return;
  double t0 = -b / a, t1 = (static_cast<double>(limit) - b) / a;
  if (!std::isfinite(t0) || !std::isfinite(t1)) return;
  if (t0 > t1) std::swap(t0, t1);
  const double margin = 2.0 + 1e-4 * (reach + std::fabs(t0) + std::fabs(t1));
  *lo = std::max(*lo, t0 - margin);
  *hi = std::min(*hi, t1 + margin);
}

void gfx_draw_transformed(Color* dest, int width, int height, const Color* src, int src_width,
                          int src_height, float x, float y, const Transform2D& t, float mix) {
  if (!usable(x) || !usable(y) || src_width <= 0 || src_height <= 0) return;
  const float span = static_cast<float>(src_width > src_height ? src_width : src_height) * 1.415f;
  const int r = static_cast<int>(span);
  const float fr = static_cast<float>(r);
  const int col0 = std::max(0, trunc_within(x - fr, -1, width + 1));
  const int col1 = std::min(width, trunc_within(x + fr, -1, width + 1));
  const int row0 = std::max(0, trunc_within(y - fr, -1, height + 1));
  const int row1 = std::min(height, trunc_within(fr + y, -1, height + 1));
  const float q = t.inv_scale * t.inv_scale;
  const float w = static_cast<float>(src_width), h = static_cast<float>(src_height);
  const double reach = static_cast<double>(fr) + 2.0;
  for (int i = row0; i < row1; ++i) {
    const float dy = static_cast<float>(i) - y;
    Color* row = dest + i * width;
    // Most of the box lies outside the rotated picture: visit only the
    // columns of this row where (u, v) can fall inside it.
    double lo = -reach, hi = reach;
    narrow_to_inside(static_cast<double>(q) * t.m11, -static_cast<double>(q) * t.m01 * dy, w, reach,
                     &lo, &hi);
    narrow_to_inside(-static_cast<double>(q) * t.m10, static_cast<double>(q) * t.m00 * dy, h, reach,
                     &lo, &hi);
    if (lo > hi) continue;
    const int first = std::max(col0, static_cast<int>(std::ceil(static_cast<double>(x) + lo)));
    const int last = std::min(col1, static_cast<int>(std::floor(static_cast<double>(x) + hi)) + 1);
    for (int j = first; j < last; ++j) {
      const float dx = static_cast<float>(j) - x;
      const float u = q * (t.m11 * dx - t.m01 * dy);
      const float v = q * (t.m00 * dy - t.m10 * dx);
      if (!(u >= 0.0f && u <= w && v >= 0.0f && v <= h)) continue;
      const Color s = gfx_sample_bilinear(src, src_width, src_height, u, v);
      row[j] = (mix > 0.0f) ? color_mix(row[j], s, mix) : s;
    }
  }
}

void gfx_draw_rotated_centered(Color* dest, int width, int height, const Color* src, int src_width,
                               int src_height, float x, float y, const Transform2D& t, float mix) {
  const float hw = static_cast<float>(src_width / 2), hh = static_cast<float>(src_height / 2);
  const float ox = x - (hh * t.m01 + hw * t.m00);
  const float oy = y - (hw * t.m10 + hh * t.m11);
  gfx_draw_transformed(dest, width, height, src, src_width, src_height, ox, oy, t, mix);
}
