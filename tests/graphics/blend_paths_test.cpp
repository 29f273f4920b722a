// The quick paths of the bulk blend, the attitude display's merged layer
// sequence and the transformed picture drawing, each against the plain rule
// pixel by pixel on layers built to hit every path: long and short clear
// runs, runs ending at odd places, the same pair repeated, the same alpha
// with different colours, opaque pixels, and transforms of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/draw.h"
#include "graphics/frame.h"
#include "kernel_lanes.h"

namespace {

uint32_t g_seed = 1;
uint32_t next_random() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return g_seed;
}

// The blend of one pixel as its definition reads: alpha / 255 as the
// fraction, the mix per channel (color_mix is checked against the channel
// arithmetic for every alpha elsewhere).
Color rule_blend(Color under, Color over) {
  return color_mix(under, over, static_cast<float>(over >> 24) / 255.0f);
}

// A layer of the kind the pages draw: mostly clear, with stretches of a
// few repeated colours, scattered translucent pixels and opaque spans.
std::vector<Color> sparse_layer(int pixels, int clear_percent) {
  std::vector<Color> v(pixels, 0);
  const Color palette[] = {0x40FFFFFF, 0x80102030, 0x80405060, 0xC0FF0000, 0x01000000, 0xFE00FF00};
  int i = 0;
  while (i < pixels) {
    const uint32_t r = next_random();
    const int run = 1 + static_cast<int>((r >> 8) % 23);
    const bool clear = static_cast<int>(r % 100) < clear_percent;
    for (int k = 0; k < run && i < pixels; ++k, ++i) {
      if (clear) continue;
      const uint32_t q = next_random();
      switch (q % 4) {
        case 0: v[i] = palette[(q >> 8) % 6]; break;          // repeated pairs
        case 1: v[i] = (q & 0x00FFFFFF) | 0x80000000; break;  // same alpha, other colour
        case 2: v[i] = q | 0xFF000000; break;                 // opaque
        default: v[i] = q; break;                             // anything
      }
    }
  }
  return v;
}

std::vector<Color> solid_and_noise(int pixels) {
  std::vector<Color> v(pixels);
  for (int i = 0; i < pixels; ++i) v[i] = (i / 700) % 2 ? 0xFF3A6EA5 : (next_random() | 0xFF000000);
  return v;
}

// The blends run with the plain loops and with each set of kernels.
class BlendPaths : public EachKernel {};
INSTANTIATE_EACH_KERNEL(BlendPaths);

TEST_P(BlendPaths, EveryPixelFollowsTheRule) {
  for (int clear : {0, 50, 90, 99}) {
    g_seed = 77u + static_cast<uint32_t>(clear);
    // Odd sizes put the eight-pixel steps across row ends.
    for (const int w : {1, 7, 8, 9, 17, 320}) {
      const int h = w == 320 ? 240 : 5;
      const std::vector<Color> src = sparse_layer(w * h, clear);
      const std::vector<Color> under = solid_and_noise(SCREEN_PIXELS);
      std::vector<Color> dest(SCREEN_PIXELS, 0xDEADBEEF), in_place = under;
      const int x = w == 320 ? 0 : 3, y = w == 320 ? 0 : 11;
      gfx_blend(dest.data(), src.data(), under.data(), SCREEN_W, SCREEN_H, x, y, w, h);
      gfx_blend(in_place.data(), src.data(), in_place.data(), SCREEN_W, SCREEN_H, x, y, w, h);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          const int at = (y + j) * SCREEN_W + x + i;
          const Color want = rule_blend(under[at], src[j * w + i]);
          ASSERT_EQ(dest[at], want) << "clear " << clear << " w " << w << " at " << i << "," << j;
          ASSERT_EQ(in_place[at], want) << "in place, clear " << clear << " w " << w;
        }
    }
  }
}

// Alternating pairs with the same source alpha, and the same source over
// changing underlays: a kept result must never stand in for another pair.
TEST_P(BlendPaths, RepeatedAlphaWithOtherPairsIsMixedAfresh) {
  std::vector<Color> src(SCREEN_PIXELS), under(SCREEN_PIXELS), out(SCREEN_PIXELS);
  for (int i = 0; i < SCREEN_PIXELS; ++i) {
    src[i] = (i % 3 == 0) ? 0x80FF0000 : (i % 3 == 1 ? 0x8000FF00 : 0x80FF0000);
    under[i] = (i % 5 < 2) ? 0xFF000000 : 0xFF000000u | static_cast<Color>(i);
  }
  gfx_blend(out.data(), src.data(), under.data(), SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(out[i], rule_blend(under[i], src[i])) << i;
}

// The merged sequence against the separate full-screen blends it stands for.
TEST_P(BlendPaths, MergedShadeEqualsTheBlendSequence) {
  for (int passes = 0; passes <= MERGE_SHADE_PASSES_MAX; ++passes)
    for (int clear : {60, 95}) {
      g_seed = 1000u + static_cast<uint32_t>(passes * 100 + clear);
      std::vector<Color> overlay = sparse_layer(SCREEN_PIXELS, clear);
      // Colour left under a zero alpha (as a faded mark leaves it) shows
      // nowhere, but the merge must still clear it from the overlay.
      for (int i = 5; i < SCREEN_PIXELS; i += 97)
        if ((overlay[i] >> 24) == 0) overlay[i] = 0x00123456u;
      std::vector<Color> shade = sparse_layer(SCREEN_PIXELS, 80);
      // A shade whose colour goes with its alpha, as the picture's does.
      for (Color& c : shade)
        if (c >> 24) c = (c & 0xFF000000) | ((c >> 24) * 0x010101u);
      // Opaque black across the top rows, as in the corners outside the
      // glass, under drawn and empty overlay alike; it ends mid-group.
      for (int i = 0; i < 10 * SCREEN_W + 3; ++i) shade[i] = 0xFF000000u;
      const std::vector<Color> base = solid_and_noise(SCREEN_PIXELS);

      std::vector<Color> want_base = base, want_overlay = overlay;
      gfx_blend(want_base.data(), want_overlay.data(), want_base.data(), SCREEN_W, SCREEN_H, 0, 0,
                SCREEN_W, SCREEN_H);
      for (int k = 0; k < passes; ++k)
        gfx_blend(want_overlay.data(), shade.data(), want_overlay.data(), SCREEN_W, SCREEN_H, 0, 0,
                  SCREEN_W, SCREEN_H);
      gfx_blend(want_base.data(), want_overlay.data(), want_base.data(), SCREEN_W, SCREEN_H, 0, 0,
                SCREEN_W, SCREEN_H);

      // The overlay comes back exactly as gfx_clear leaves a layer.
      const std::vector<Color> cleared(SCREEN_PIXELS, 0);
      std::vector<Color> got = base, drawn = overlay;
      gfx_merge_shaded(got.data(), drawn.data(), shade.data(), passes);
      for (int i = 0; i < SCREEN_PIXELS; ++i)
        ASSERT_EQ(got[i], want_base[i]) << "passes " << passes << " clear " << clear << " at " << i;
      ASSERT_EQ(drawn, cleared) << "passes " << passes << " clear " << clear;
      if (passes == 0) {
        // Without a shade picture: the overlay over the base twice.
        std::vector<Color> unshaded = base;
        drawn = overlay;
        gfx_merge_shaded(unshaded.data(), drawn.data(), nullptr, 2);
        ASSERT_EQ(unshaded, want_base) << "no shade, clear " << clear;
        ASSERT_EQ(drawn, cleared) << "no shade, clear " << clear;
      }
    }
}

// Recent mixes are looked up by both pixels: a few hundred translucent
// colours over a few hundred underlays, in an order that makes them meet
// again and again and crowd each other out, must still come out by the rule,
// and a merge with one shading pass must not be answered by a two-pass one
// on the same pixels (or the other way round).
TEST_P(BlendPaths, RepeatedPairsAmongManyFollowTheRule) {
  g_seed = 4242u;
  std::vector<Color> colours(300), underlays(300);
  for (Color& c : colours) c = (next_random() & 0x7FFFFFFF) | 0x01000000;  // alpha 1..127
  for (Color& c : underlays) c = next_random() | 0xFF000000;
  std::vector<Color> src(SCREEN_PIXELS), under(SCREEN_PIXELS), out(SCREEN_PIXELS);
  for (int i = 0; i < SCREEN_PIXELS; ++i) {
    src[i] = colours[next_random() % colours.size()];
    under[i] = underlays[next_random() % underlays.size()];
  }
  gfx_blend(out.data(), src.data(), under.data(), SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(out[i], rule_blend(under[i], src[i])) << i;

  std::vector<Color> shade(SCREEN_PIXELS);
  for (int i = 0; i < SCREEN_PIXELS; ++i) shade[i] = colours[(i * 7) % colours.size()];
  for (int passes : {1, 2, 1, 2}) {
    std::vector<Color> got = under, drawn = src;
    gfx_merge_shaded(got.data(), drawn.data(), shade.data(), passes);
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
      Color over = src[i];
      const Color b = rule_blend(under[i], over);
      for (int k = 0; k < passes; ++k) over = rule_blend(over, shade[i]);
      ASSERT_EQ(got[i], rule_blend(b, over)) << "passes " << passes << " at " << i;
    }
  }
}

// The transformed drawing as its definition reads: every pixel of the box
// about the origin is tested, none skipped.
void reference_transformed(Color* dest, int width, int height, const Color* src, int sw, int sh,
                           float x, float y, const Transform2D& t, float mix) {
  const int r = static_cast<int>(static_cast<float>(sw > sh ? sw : sh) * 1.415f);
  const float fr = static_cast<float>(r);
  auto clamp_trunc = [](float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int>(v);
  };
  const int col0 = std::max(0, clamp_trunc(x - fr, -1, width + 1));
  const int col1 = std::min(width, clamp_trunc(x + fr, -1, width + 1));
  const int row0 = std::max(0, clamp_trunc(y - fr, -1, height + 1));
  const int row1 = std::min(height, clamp_trunc(fr + y, -1, height + 1));
  const float q = t.inv_scale * t.inv_scale;
  const float w = static_cast<float>(sw), h = static_cast<float>(sh);
  for (int i = row0; i < row1; ++i) {
    const float dy = static_cast<float>(i) - y;
    for (int j = col0; j < col1; ++j) {
      const float dx = static_cast<float>(j) - x;
      const float u = q * (t.m11 * dx - t.m01 * dy);
      const float v = q * (t.m00 * dy - t.m10 * dx);
      if (!(u >= 0.0f && u <= w && v >= 0.0f && v <= h)) continue;
      const Color s = gfx_sample_bilinear(src, sw, sh, u, v);
      dest[i * width + j] = (mix > 0.0f) ? color_mix(dest[i * width + j], s, mix) : s;
    }
  }
}

TEST(TransformedPaths, EveryPixelOfTheBoxFollowsTheRule) {
  const int W = 96, H = 80;
  g_seed = 4242;
  const int sw = 13, sh = 9;
  std::vector<Color> picture(sw * sh);
  for (Color& c : picture) c = next_random();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Shape {
    float angle, inv_scale;
  };
  const Shape shapes[] = {{0.0f, 1.0f},  {0.3f, 1.0f},   {1.5707964f, 1.0f}, {3.1415927f, 0.7f},
                          {-2.2f, 1.3f}, {0.001f, 1.0f}, {1.5697964f, 1.0f}, {0.785f, 0.25f},
                          {5.0f, 3.0f},  {nan, 1.0f},    {0.4f, nan},        {0.0f, 1e-4f},
                          {2.0f, 40.0f}};
  for (const Shape& shape : shapes)
    for (float x : {-20.0f, 0.0f, 10.5f, 47.25f, 90.9f, 120.0f})
      for (float y : {-15.0f, 0.0f, 33.7f, 79.0f, 100.0f})
        for (float mix : {0.0f, 0.6f}) {
          Transform2D t;
          transform_rotate(&t, shape.angle);
          t.inv_scale = shape.inv_scale;
          std::vector<Color> want(W * H), got(W * H);
          for (int i = 0; i < W * H; ++i) want[i] = got[i] = 0xFF000000u | static_cast<Color>(i);
          reference_transformed(want.data(), W, H, picture.data(), sw, sh, x, y, t, mix);
          gfx_draw_transformed(got.data(), W, H, picture.data(), sw, sh, x, y, t, mix);
          ASSERT_EQ(got, want) << "angle " << shape.angle << " scale " << shape.inv_scale << " at "
                               << x << "," << y << " mix " << mix;
        }
}

// A transform written directly, not from an angle: sheared and mirrored.
TEST(TransformedPaths, ShearedAndMirroredTransforms) {
  const int W = 64, H = 64;
  std::vector<Color> picture(10 * 6);
  g_seed = 9;
  for (Color& c : picture) c = next_random() | 0xFF000000;
  const Transform2D shapes[] = {{1.0f, 0.5f, 0.0f, 1.0f, 1.0f},
                                {-1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                                {0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
                                {0.0005f, 1.0f, -1.0f, 0.0005f, 1.0f},
                                {2.0f, -0.3f, 0.7f, 0.01f, 0.8f}};
  for (const Transform2D& t : shapes)
    for (float x : {5.0f, 31.5f, 60.0f}) {
      std::vector<Color> want(W * H, 0xFF101010), got(W * H, 0xFF101010);
      reference_transformed(want.data(), W, H, picture.data(), 10, 6, x, 30.25f, t, 0.0f);
      gfx_draw_transformed(got.data(), W, H, picture.data(), 10, 6, x, 30.25f, t, 0.0f);
      ASSERT_EQ(got, want) << t.m00 << " " << t.m01 << " " << t.m10 << " " << t.m11 << " at " << x;
    }
}

}  // namespace
