// The rotated-sprite drawing against the rule written out plainly: every
// pixel of the box sampled with aa_sample_alpha and blended with the plain
// formula. The drawing skips columns that cannot sample anything, reads a
// prepared alpha plane and blends over black from a table; none of that may
// change a single pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/aa.h"
#include "graphics/images.h"
#include "kernel_lanes.h"
#include "numeric/fmath.h"

namespace {

// aa_blend_alpha's rule with plain divisions.
Color plain_blend(int a, Color color, Color pixel) {
  if (a == 0) return pixel;
  if (a == 255 || (pixel >> 24) == 0) return (color & 0x00FFFFFFu) | (static_cast<Color>(a) << 24);
  Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int o = static_cast<int>((pixel >> shift) & 0xFF);
    const int n = static_cast<int>((color >> shift) & 0xFF);
    out |= static_cast<Color>(o + a * (n - o) / 255) << shift;
  }
  const int oa = static_cast<int>(pixel >> 24);
  return out | static_cast<Color>(oa + a * (a - oa) / 255) << 24;
}

// The drawing rule: turn by -angle about (cx, cy), fit test on the box,
// then every pixel of the ceil(bh) + 1 rows and ceil(bw) + 1 columns
// sampled and blended over the background. Columns and rows the rounded-up
// box puts past the destination are left alone.
bool plain_draw(Canvas* dest, const Canvas* background, const Canvas* sprite, Color color, float cx,
                float cy, int angle) {
  if (!(std::fabs(cx) < 1.0e8f) || !(std::fabs(cy) < 1.0e8f)) return false;
  const float a = -static_cast<float>(angle) * 3.1415927f / 180.0f;
  const float c = num_cosf(a), s = num_sinf(a);
  const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
  const float bw = std::fabs(c * w) + std::fabs(s * h);
  const float bh = std::fabs(s * w) + std::fabs(c * h);
  if (bw / 2.0f > cx || cx + bw / 2.0f >= static_cast<float>(dest->width) || bh / 2.0f > cy ||
      cy + bh / 2.0f >= static_cast<float>(dest->height))
    return false;
  const int x0 = static_cast<int>(cx - bw / 2.0f), y0 = static_cast<int>(cy - bh / 2.0f);
  const int cols = static_cast<int>(std::ceil(bw)) + 1, rows = static_cast<int>(std::ceil(bh)) + 1;
  // Read the whole background first, so that drawing in place reads what
  // was there before this sprite.
  const std::vector<Color> under(background->pixels,
                                 background->pixels + background->width * background->height);
  for (int j = 0; j < rows && y0 + j < dest->height; ++j) {
    for (int i = 0; i < cols && x0 + i < dest->width; ++i) {
      const int tx = x0 + i, ty = y0 + j;
      const float px = static_cast<float>(tx) - cx, py = static_cast<float>(ty) - cy;
      const uint8_t alpha =
          aa_sample_alpha(sprite, w / 2.0f + c * px - s * py, h / 2.0f + s * px + c * py);
      const Color below = tx < background->width && ty < background->height
                              ? under[static_cast<size_t>(ty * background->width + tx)]
                              : 0;
      dest->pixels[ty * dest->width + tx] = plain_blend(alpha, color, below);
    }
  }
  return true;
}

// A small deterministic generator for fixtures.
struct Noise {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Backgrounds with every kind of pixel the blend distinguishes: clear,
// opaque black (the traffic picture), opaque colours and part-transparent.
std::vector<Color> background(int w, int h, uint32_t seed) {
  Noise n{seed};
  std::vector<Color> px(static_cast<size_t>(w * h));
  for (Color& p : px) {
    const uint32_t r = n.next();
    switch (r % 5) {
      case 0: p = 0; break;
      case 1:
      case 2: p = 0xFF000000u; break;
      case 3: p = 0xFF000000u | (n.next() & 0xFFFFFF); break;
      default: p = n.next() | (n.next() << 16);
    }
  }
  return px;
}

struct SpriteImage {
  std::string name;
  std::vector<Color> px;
  Canvas canvas;
};

// The traffic symbols as the instrument draws them, and two made-up masks:
// an odd-sized one with every alpha level, and a solid one (alpha 255).
std::vector<SpriteImage> sprites() {
  images_load();
  std::vector<SpriteImage> out;
  for (int index : {22, 23, 24}) {
    const Canvas* c = image_canvas(index);
    out.push_back({"image " + std::to_string(index),
                   std::vector<Color>(c->pixels, c->pixels + c->width * c->height),
                   {nullptr, c->width, c->height}});
  }
  Noise n{77};
  std::vector<Color> levels(7 * 13);
  for (Color& p : levels) p = (n.next() & 0xFF) << 24 | 0xFFFFFF;
  out.push_back({"7 x 13 of every level", levels, {nullptr, 7, 13}});
  out.push_back({"solid 5 x 3", std::vector<Color>(15, 0xFFFFFFFF), {nullptr, 5, 3}});
  for (SpriteImage& s : out) s.canvas.pixels = s.px.data();
  return out;
}

constexpr int W = 48, H = 40;
constexpr Color COLORS[] = {0xFF00FDFD, 0x80EEC187};

// Draws with the instrument's function and the plain rule on identical
// canvases and compares every pixel and the answer.
void expect_same(const Canvas& sprite, const AaSprite* plane, float cx, float cy, int angle,
                 bool in_place, Color color, const std::string& what) {
  std::vector<Color> fast = background(W, H, 5), plain = fast;
  std::vector<Color> bg_px = background(W - 3, H - 2, 9);  // smaller: clear beyond it
  Canvas fast_c{fast.data(), W, H}, plain_c{plain.data(), W, H};
  Canvas bg{bg_px.data(), W - 3, H - 2};
  const bool drew = plane ? aa_draw_prepared_rotated(&fast_c, in_place ? &fast_c : &bg, plane,
                                                     color, cx, cy, angle)
                          : aa_draw_sprite_rotated(&fast_c, in_place ? &fast_c : &bg, &sprite,
                                                   color, cx, cy, angle);
  const bool plain_drew =
      plain_draw(&plain_c, in_place ? &plain_c : &bg, &sprite, color, cx, cy, angle);
  ASSERT_EQ(drew, plain_drew) << what;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(fast[static_cast<size_t>(y * W + x)], plain[static_cast<size_t>(y * W + x)])
          << what << " at pixel (" << x << ", " << y << ")";
}

std::string describe(const std::string& sprite, float cx, float cy, int angle, bool in_place,
                     bool prepared) {
  return sprite + (prepared ? " prepared" : " from its canvas") + " at (" + std::to_string(cx) +
         ", " + std::to_string(cy) + ") turned " + std::to_string(angle) +
         (in_place ? " in place" : " over another background");
}

// Every identity check runs with the plain rows and with each set of
// kernels: four lanes and, where the processor has them, eight.
class SpriteIdentity : public EachKernel {};
INSTANTIATE_EACH_KERNEL(SpriteIdentity);

TEST_P(SpriteIdentity, EveryWholeDegreeAtSubPixelCentres) {
  // Centres with fractions from none to just below a whole pixel.
  const float fractions[][2] = {
      {0.0f, 0.0f}, {0.5f, 0.5f}, {0.25f, 0.8125f}, {0.999f, 0.0001f}, {0.3711f, 0.6289f}};
  for (const SpriteImage& s : sprites()) {
    AaSprite plane;
    ASSERT_TRUE(aa_sprite_prepare(&s.canvas, &plane)) << s.name;
    for (int angle = 0; angle < 360; ++angle) {
      const auto& f = fractions[angle % 5];
      const float cx = 20.0f + f[0], cy = 17.0f + f[1];
      const bool in_place = (angle / 5) % 2 == 0;
      const Color color = COLORS[angle % 2];
      expect_same(s.canvas, &plane, cx, cy, angle, in_place, color,
                  describe(s.name, cx, cy, angle, in_place, true));
      expect_same(s.canvas, &plane, cx, cy, angle, !in_place, color,
                  describe(s.name, cx, cy, angle, !in_place, true));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST_P(SpriteIdentity, AnglesOutsideOneTurn) {
  const int angles[] = {-1, -45, -90, -180, -359, -360, 360, 361, 450, 719, 3601, -100000, 1 << 24};
  for (const SpriteImage& s : sprites()) {
    AaSprite plane;
    aa_sprite_prepare(&s.canvas, &plane);
    for (int angle : angles)
      for (bool in_place : {true, false}) {
        expect_same(s.canvas, &plane, 21.3f, 18.7f, angle, in_place, COLORS[0],
                    describe(s.name, 21.3f, 18.7f, angle, in_place, true));
        if (::testing::Test::HasFatalFailure()) return;
      }
  }
}

TEST_P(SpriteIdentity, CentresSweptAcrossTheCanvasEdges) {
  // Boxes that just fit, that reach the last column or row with their
  // rounded-up size, and that do not fit at all.
  for (const SpriteImage& s : sprites()) {
    AaSprite plane;
    aa_sprite_prepare(&s.canvas, &plane);
    for (int angle : {0, 30, 90, 135, 180, 271}) {
      for (float cx = 0.0f; cx < W; cx += 1.37f) {
        const float cy = H - 2.0f - cx * 0.61f;
        for (bool prepared : {true, false}) {
          expect_same(s.canvas, prepared ? &plane : nullptr, cx, cy, angle, true, COLORS[1],
                      describe(s.name, cx, cy, angle, true, prepared));
          expect_same(s.canvas, prepared ? &plane : nullptr, cy, cx * 0.8f, angle, false, COLORS[0],
                      describe(s.name, cy, cx * 0.8f, angle, false, prepared));
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST_P(SpriteIdentity, DrawingFromTheCanvasMatchesToo) {
  for (const SpriteImage& s : sprites())
    for (int angle = 0; angle < 360; angle += 7) {
      expect_same(s.canvas, nullptr, 19.6f, 21.1f, angle, angle % 2 == 0, COLORS[0],
                  describe(s.name, 19.6f, 21.1f, angle, angle % 2 == 0, false));
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(SpriteIdentity, TooLargeForAPlaneStillFollowsTheRule) {
  // 65 x 65 cannot be prepared and is drawn by sampling the canvas.
  Noise n{3};
  std::vector<Color> px(65 * 65);
  for (Color& p : px) p = (n.next() % 3 == 0 ? 0u : (n.next() & 0xFF) << 24);
  const Canvas big{px.data(), 65, 65};
  AaSprite plane;
  EXPECT_FALSE(aa_sprite_prepare(&big, &plane));
  EXPECT_EQ(plane.width, 0);
  std::vector<Color> fast(160 * 160, 0xFF000000u), plain = fast;
  Canvas fast_c{fast.data(), 160, 160}, plain_c{plain.data(), 160, 160};
  for (int angle : {0, 33, 90, 211}) {
    ASSERT_TRUE(aa_draw_sprite_rotated(&fast_c, &fast_c, &big, COLORS[0], 80.4f, 79.6f, angle));
    ASSERT_TRUE(plain_draw(&plain_c, &plain_c, &big, COLORS[0], 80.4f, 79.6f, angle));
    ASSERT_EQ(fast, plain) << angle;
  }
}

// aa_blend_coverage's rule with plain divisions.
Color plain_coverage(Color pixel, int32_t coverage, Color color) {
  const int a = static_cast<int>(((static_cast<int64_t>(color >> 24) * coverage) >> 16) & 0xFF);
  if (a == 255) return color | 0xFF000000u;
  if (a == 0) return pixel;
  Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int o = static_cast<int>((pixel >> shift) & 0xFF);
    const int n = static_cast<int>((color >> shift) & 0xFF);
    out |= static_cast<Color>(o + (n - o) * a / 255) << shift;
  }
  const int oa = static_cast<int>(pixel >> 24);
  return out | static_cast<Color>(oa + (a - oa) * a / 255) << 24;
}

// Every weight, old and new channel value: the integer arithmetic that
// replaces the divisions by 255 gives the plain quotient, truncated toward
// zero, whichever way the channel moves.
TEST(BlendExhaustive, EveryWeightAndChannelPair) {
  for (int a = 0; a < 256; ++a) {
    for (int o = 0; o < 256; ++o) {
      for (int n = 0; n < 256; ++n) {
        const Color pixel = 0x010101u * static_cast<Color>(o) | static_cast<Color>(n) << 24;
        const Color color = 0x010101u * static_cast<Color>(n) | static_cast<Color>(a) << 24;
        const Color want_alpha = plain_blend(a, color, pixel);
        const Color got_alpha = aa_blend_alpha(static_cast<uint8_t>(a), color, pixel);
        // Full coverage makes the weight the colour's alpha, a.
        const Color want_cover = plain_coverage(pixel, 65536, color);
        const Color got_cover = aa_blend_coverage(&pixel, 65536, color);
        if (got_alpha != want_alpha || got_cover != want_cover) {
          ADD_FAILURE() << "a " << a << " old " << o << " new " << n << std::hex << ": alpha blend "
                        << got_alpha << " want " << want_alpha << ", coverage blend " << got_cover
                        << " want " << want_cover;
          return;
        }
      }
    }
  }
}

// aa_plot's rule with the plain blend: four cells, 16.16 weights.
void plain_plot(Canvas* c, float x, float y, Color color) {
  if (!(std::fabs(x) < 1.0e8f) || !(std::fabs(y) < 1.0e8f)) return;
  const int fx = x < 0.0f ? static_cast<int>(x) - 1 : static_cast<int>(x);
  const int fy = y < 0.0f ? static_cast<int>(y) - 1 : static_cast<int>(y);
  const float dx = x - static_cast<float>(fx), dy = y - static_cast<float>(fy);
  const float weights[4] = {(1.0f - dx) * (1.0f - dy), dx * (1.0f - dy), (1.0f - dx) * dy, dx * dy};
  for (int k = 0; k < 4; ++k) {
    const int px = fx + (k & 1), py = fy + (k >> 1);
    if (px < 0 || py < 0 || px >= c->width || py >= c->height) continue;
    Color& p = c->pixels[py * c->width + px];
    p = plain_coverage(p, static_cast<int32_t>(weights[k] * 65536.0f), color);
  }
}

class PlotIdentity : public EachKernel {};
INSTANTIATE_EACH_KERNEL(PlotIdentity);

TEST_P(PlotIdentity, PointsAndCirclesOverEveryGround) {
  // More colours in turn than are kept ready over black, some translucent.
  Noise n{11};
  std::vector<Color> fast = background(W, H, 21), plain = fast;
  Canvas f{fast.data(), W, H}, p{plain.data(), W, H};
  for (int k = 0; k < 4000; ++k) {
    const Color color = k % 13 == 0 ? 0x80FF8040u : 0xFF000000u | (k % 11) * 0x171321u;
    const float x = static_cast<float>(n.next() % 5200) / 100.0f - 2.0f;
    const float y = static_cast<float>(n.next() % 4400) / 100.0f - 2.0f;
    aa_plot(&f, x, y, color);
    plain_plot(&p, x, y, color);
  }
  ASSERT_EQ(fast, plain);
  // A circle is its points, theta from 0 in steps of 1 / (2 r), then pi.
  std::vector<Color> ring(W * H, 0xFF000000u), plain_ring = ring;
  Canvas r{ring.data(), W, H}, pr{plain_ring.data(), W, H};
  aa_circle(&r, 0xFF404040, 24, 20, 15.0f);
  const float step = 1.0f / 30.0f;
  auto pair = [&](float theta) {
    const float px = 24.0f + 15.0f * num_cosf(theta), s = 15.0f * num_sinf(theta);
    plain_plot(&pr, px, 20.0f + s, 0xFF404040);
    plain_plot(&pr, px, 20.0f - s, 0xFF404040);
  };
  for (float theta = 0.0f; theta < 3.1415927f; theta += step) pair(theta);
  pair(3.1415927f);
  EXPECT_EQ(ring, plain_ring);
}

TEST(SpritePrepare, RefusesWhatItCannotHold) {
  std::vector<Color> px(4, 0xFFFFFFFF);
  const Canvas none{nullptr, 2, 2}, empty{px.data(), 0, 2}, fine{px.data(), 2, 2};
  AaSprite plane;
  EXPECT_FALSE(aa_sprite_prepare(&none, &plane));
  EXPECT_FALSE(aa_sprite_prepare(&empty, &plane));
  EXPECT_EQ(plane.width, 0);
  EXPECT_TRUE(aa_sprite_prepare(&fine, &plane));
  EXPECT_EQ(plane.width, 2);
  EXPECT_EQ(plane.height, 2);
  // A sprite without pixels draws as a clear mask: only the background.
  std::vector<Color> dest(20 * 20, 0xFF000000u), bg(20 * 20, 0xFF123456u);
  Canvas d{dest.data(), 20, 20}, b{bg.data(), 20, 20};
  EXPECT_TRUE(aa_draw_sprite_rotated(&d, &b, &none, 0xFFFFFFFF, 10.0f, 10.0f, 45));
  for (Color p : dest) EXPECT_TRUE(p == 0xFF000000u || p == 0xFF123456u);
}

}  // namespace
