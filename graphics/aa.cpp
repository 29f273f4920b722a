#include "graphics/aa.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/aa_lanes.h"
#include "graphics/kernels/kernels.h"
#include "numeric/fmath.h"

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
  // The four pixels are distinct; away from the edges a kernel may mix
  // them at once.
  if (fx >= 0 && fy >= 0 && fx + 1 < canvas->width && fy + 1 < canvas->height) {
    int32_t weights[4];
    std::memcpy(weights, &coverage, sizeof weights);
    if (kernel_splat_2x2(canvas->pixels + fy * canvas->width + fx, canvas->width, weights, color))
      return;
  }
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
    const float px = fcx + radius * num_cosf(theta);
    const float s = radius * num_sinf(theta);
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
  const float c = num_cosf(a), s = num_sinf(a);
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

// aa_sample_alpha on a prepared plane for the columns first..last of a box
// row, four at a time, into alpha[] (which has room for the last group's
// spare lanes): the same cell, the same 16.16 weights and the same bilinear
// sum.
void sample_row(const AaSprite& plane, const float* hu, const float* hv, float spy, float cpy,
                int first, int last, int* alpha) {
  const Limits lim = limits(plane);
  for (int i = kernel_sample_row(plane, hu, hv, spy, cpy, first, last, alpha); i <= last; i += 4) {
    const Group g = locate(lim, hu, hv, i, spy, cpy);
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

// The columns first..last of a box row of `cols` drawn over themselves:
// each pixel blended at its sample, an empty sample leaving it as it is.
void draw_row_in_place(const AaSprite& plane, const float* hu, const float* hv, float spy,
                       float cpy, int first, int last, int cols, Color* row, Color color) {
  first = kernel_draw_row_in_place(plane, hu, hv, spy, cpy, first, last, cols, row, color);
  if (first > last) return;
  int alpha[BOX_MAX];
  sample_row(plane, hu, hv, spy, cpy, first, last, alpha);
  for (int i = first; i <= last; ++i) row[i] = blend_alpha(alpha[i], color, row[i]);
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
