#include "graphics/aa.h"

#include <cmath>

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

inline int channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// The pixel below the point: trunc(v), one less for negative coordinates.
inline int cell(float v) {
  const int t = static_cast<int>(v);
  return v < 0.0f ? t - 1 : t;
}

inline void splat(Canvas* canvas, int x, int y, int32_t coverage, Color color) {
  if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return;
  Color* p = canvas->pixels + y * canvas->width + x;
  *p = aa_blend_coverage(p, coverage, color);
}

}  // namespace

Color aa_blend_coverage(const Color* pixel, int32_t coverage, Color color) {
  const int a = static_cast<int>(((static_cast<int64_t>(color >> 24) * coverage) >> 16) & 0xFF);
  if (a == 255) return color | 0xFF000000u;
  if (a == 0) return *pixel;
  const Color old = *pixel;
  Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int o = channel(old, shift), n = channel(color, shift);
    out |= static_cast<Color>(o + (n - o) * a / 255) << shift;
  }
  const int oa = channel(old, 24);
  out |= static_cast<Color>(oa + (a - oa) * a / 255) << 24;
  return out;
}

Color aa_blend_alpha(uint8_t alpha, Color color, Color pixel) {
  const int a = alpha;
  if (a == 0) return pixel;
  if (a == 255 || (pixel >> 24) == 0) return (color & 0x00FFFFFFu) | (static_cast<Color>(a) << 24);
  Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int o = channel(pixel, shift), n = channel(color, shift);
    out |= static_cast<Color>(o + a * (n - o) / 255) << shift;
  }
  const int oa = channel(pixel, 24);
  out |= static_cast<Color>(oa + a * (a - oa) / 255) << 24;
  return out;
}

void aa_plot(Canvas* canvas, float x, float y, Color color) {
  if (!usable(x) || !usable(y)) return;
  const int fx = cell(x), fy = cell(y);
  const float dx = x - static_cast<float>(fx), dy = y - static_cast<float>(fy);
  auto fixed = [](float w) { return static_cast<int32_t>(w * 65536.0f); };
  splat(canvas, fx, fy, fixed((1.0f - dx) * (1.0f - dy)), color);
  splat(canvas, fx + 1, fy, fixed(dx * (1.0f - dy)), color);
  splat(canvas, fx, fy + 1, fixed((1.0f - dx) * dy), color);
  splat(canvas, fx + 1, fy + 1, fixed(dx * dy), color);
}

void aa_circle(Canvas* canvas, Color color, int cx, int cy, float radius) {
  if (!(radius > 0.0f) || radius > MAX_RADIUS) return;
  const float step = 1.0f / (2.0f * radius);
  const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
  auto pair = [&](float theta) {
    const float px = fcx + radius * std::cos(theta);
    const float s = radius * std::sin(theta);
    aa_plot(canvas, px, fcy + s, color);
    aa_plot(canvas, px, fcy - s, color);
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
    aa_plot(canvas, x0, y0, color);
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
    aa_plot(canvas, x, y, color);
    x += ux;
    y += uy;
  }
  return false;
}

uint8_t aa_sample_alpha(const Canvas* sprite, float x, float y) {
  if (!usable(x) || !usable(y)) return 0;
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

// Sprites up to this size are sampled from a bordered copy of their alpha
// plane: the four neighbours of a sample need no bounds tests, and a sample
// wholly off the sprite costs nothing. The arithmetic is aa_sample_alpha's.
constexpr int PLANE_MAX = 64;
struct AlphaPlane {
  int width, height, stride;
  uint8_t alpha[(PLANE_MAX + 2) * (PLANE_MAX + 2)];
};

void plane_fill(const Canvas* sprite, AlphaPlane* plane) {
  plane->width = sprite->width;
  plane->height = sprite->height;
  plane->stride = sprite->width + 2;
  const int rows = sprite->height + 2;
  for (int i = 0; i < plane->stride * rows; ++i) plane->alpha[i] = 0;
  for (int y = 0; y < sprite->height; ++y)
    for (int x = 0; x < sprite->width; ++x)
      plane->alpha[(y + 1) * plane->stride + x + 1] =
          static_cast<uint8_t>(sprite->pixels[y * sprite->width + x] >> 24);
}

inline uint8_t plane_sample(const AlphaPlane& plane, float x, float y) {
  // Beyond one pixel outside the sprite all four neighbours read 0.
  if (!(x > -1.0f && y > -1.0f && x < static_cast<float>(plane.width) &&
        y < static_cast<float>(plane.height)))
    return 0;
  const int fx = cell(x), fy = cell(y);
  const uint8_t* p = plane.alpha + (fy + 1) * plane.stride + (fx + 1);
  const int64_t a00 = p[0], a10 = p[1], a01 = p[plane.stride], a11 = p[plane.stride + 1];
  if ((a00 | a10 | a01 | a11) == 0) return 0;
  const int64_t wx = static_cast<int64_t>((x - static_cast<float>(fx)) * 65536.0f);
  const int64_t wy = static_cast<int64_t>((y - static_cast<float>(fy)) * 65536.0f);
  const int64_t top = a00 * (65536 - wx) + a10 * wx;
  const int64_t bottom = a01 * (65536 - wx) + a11 * wx;
  const int64_t v = (top * (65536 - wy) + bottom * wy) >> 32;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

bool aa_draw_sprite_rotated(Canvas* dest, const Canvas* background, const Canvas* sprite,
                            Color color, float cx, float cy, int angle_degrees) {
  if (!usable(cx) || !usable(cy)) return false;
  const float a = -static_cast<float>(angle_degrees) * PI_F / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
  const float bw = std::fabs(c * w) + std::fabs(s * h);
  const float bh = std::fabs(s * w) + std::fabs(c * h);
  // All or nothing: a symbol that would be cut by the edge is not drawn.
  if (bw / 2.0f > cx || cx + bw / 2.0f >= static_cast<float>(dest->width) || bh / 2.0f > cy ||
      cy + bh / 2.0f >= static_cast<float>(dest->height))
    return false;
  const int x0 = static_cast<int>(cx - bw / 2.0f), y0 = static_cast<int>(cy - bh / 2.0f);
  const int cols = static_cast<int>(std::ceil(bw)) + 1, rows = static_cast<int>(std::ceil(bh)) + 1;
  const float hw = w / 2.0f, hh = h / 2.0f;
  AlphaPlane plane;
  const bool planar = sprite->pixels && sprite->width > 0 && sprite->height > 0 &&
                      sprite->width <= PLANE_MAX && sprite->height <= PLANE_MAX;
  if (planar) plane_fill(sprite, &plane);
  const bool in_place = dest == background;
  for (int j = 0; j < rows; ++j) {
    const int ty = y0 + j;
    // The box's rounded-up size can reach one pixel past the fit test.
    if (ty >= dest->height) break;
    const float py = static_cast<float>(ty) - cy;
    for (int i = 0; i < cols; ++i) {
      const int tx = x0 + i;
      if (tx >= dest->width) break;
      const float px = static_cast<float>(tx) - cx;
      const float u = hw + c * px - s * py, v = hh + s * px + c * py;
      const uint8_t alpha = planar ? plane_sample(plane, u, v) : aa_sample_alpha(sprite, u, v);
      // Drawing over itself, an empty sample leaves the pixel as it is.
      if (alpha == 0 && in_place) continue;
      Color under = 0;
      if (tx < background->width && ty < background->height)
        under = background->pixels[ty * background->width + tx];
      dest->pixels[ty * dest->width + tx] = aa_blend_alpha(alpha, color, under);
    }
  }
  return true;
}
