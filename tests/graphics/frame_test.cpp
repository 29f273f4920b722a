#include "graphics/frame.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "kernel_lanes.h"

namespace {

struct MixCase {
  Color under, over;
  float t;
  Color expected;
};

class ColorMix : public testing::TestWithParam<MixCase> {};

TEST_P(ColorMix, TruncatesEachChannel) {
  const MixCase& c = GetParam();
  EXPECT_EQ(color_mix(c.under, c.over, c.t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorMix,
    testing::Values(MixCase{0xFF000000, 0xFFFFFFFF, 0.5f, 0xFF7F7F7F},  // 127.5 truncates to 127
                    MixCase{0x12345678, 0xFFFFFFFF, 0.0f, 0x12345678},  // t = 0 keeps the underlay
                    MixCase{0x12345678, 0x9ABCDEF0, 1.0f, 0x9ABCDEF0},  // t = 1 gives the overlay
                    MixCase{0xFF000000, 0x80FF0000, 128.0f / 255.0f, 0xBF800000}));

TEST(ColorArithmetic, AddCapsAt255) {
  EXPECT_EQ(color_add(0xFF808080, 0xFF808080), 0xFFFFFFFFu);
  EXPECT_EQ(color_add(0x01020304, 0x10203040), 0x11223344u);
}

TEST(ColorArithmetic, ScaleTruncates) {
  EXPECT_EQ(color_scale(0xFFFFFFFF, 0.5f), 0x7F7F7F7Fu);
  EXPECT_EQ(color_scale(0xFF102030, 0.0f), 0u);
  EXPECT_EQ(color_scale(0xFF102030, 1.0f), 0xFF102030u);
}

TEST(ColorArithmetic, MixNeverWrapsOnBadFractions) {
  // A fraction outside 0..1 (or NaN) keeps each channel within 0..255.
  EXPECT_EQ(color_mix(0xFF000000, 0xFFFFFFFF, 2.0f) & 0x00FFFFFF, 0x00FFFFFFu);
  EXPECT_EQ(color_mix(0xFFFFFFFF, 0xFF000000, 2.0f) & 0x00FFFFFF, 0u);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  (void)color_mix(0xFFFFFFFF, 0xFF000000, nan);  // must not trap under UBSan
}

// The mix as its definition reads, channel by channel in single precision.
Color reference_mix(Color under, Color over, float t) {
  Color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float sum = static_cast<float>((under >> shift) & 0xFF) * (1.0f - t) +
                      static_cast<float>((over >> shift) & 0xFF) * t;
    const unsigned v = sum >= 255.0f ? 255u : (sum > 0.0f ? static_cast<unsigned>(sum) : 0u);
    out |= v << shift;
  }
  return out;
}

// The shortcuts for t = 0, t = 1 and two transparent blacks give exactly
// what the arithmetic gives.
// The mix runs with the plain loops and with each set of kernels.
class ColorMixPaths : public EachKernel {};
INSTANTIATE_EACH_KERNEL(ColorMixPaths);

TEST_P(ColorMixPaths, MixShortcutsAreBitIdentical) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Color colours[] = {0, 0xFFFFFFFF, 0x12345678, 0x80FF0000, 0x01010101, 0xFE7F0180};
  for (Color u : colours)
    for (Color o : colours)
      for (float t : {0.0f, 1.0f, 0.5f, 0.3f, 1e-7f, 0.9999999f, 2.0f, -1.0f, nan, inf, -inf})
        EXPECT_EQ(color_mix(u, o, t), reference_mix(u, o, t))
            << std::hex << u << " " << o << " " << t;
}

// Every blend weight a source alpha can give, over a spread of colour
// pairs: the four channels mixed side by side give exactly what each
// channel's own arithmetic gives.
TEST_P(ColorMixPaths, MixMatchesTheChannelArithmeticForEveryAlpha) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  for (int a = 0; a < 256; ++a) {
    const float t = static_cast<float>(a) / 255.0f;
    for (int n = 0; n < 400; ++n) {
      const Color u = next(), o = next();
      ASSERT_EQ(color_mix(u, o, t), reference_mix(u, o, t))
          << std::hex << u << " " << o << " " << t;
    }
  }
}

// Fractions that are no alpha's (the coverage of a line's edge, a sample
// between pixels), down to the smallest and up to the largest below 1.
TEST(ColorArithmetic, MixMatchesTheChannelArithmeticForAnyFraction) {
  uint32_t state = 777;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  std::vector<float> fractions = {std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::min(), 0.99999994f};
  for (int n = 0; n < 2000; ++n) fractions.push_back(static_cast<float>(next() >> 8) / 16777216.0f);
  for (float t : fractions)
    for (int n = 0; n < 20; ++n) {
      const Color u = next(), o = next();
      ASSERT_EQ(color_mix(u, o, t), reference_mix(u, o, t)) << std::hex << u << " " << o << " " << t;
    }
}

// Clear runs at the start, middle and end of a row take the underlay,
// whether the blend writes into another layer or into the underlay itself.
TEST(Blend, ClearRunsTakeTheUnderlay) {
  const int w = 12, h = 3;
  std::vector<Color> src(w * h, 0);
  for (int j = 0; j < h; ++j) {
    src[j * w + 3] = 0xFFFF0000;
    src[j * w + 4] = 0x8000FF00;
    src[j * w + 8] = 0x01000000;
  }
  std::vector<Color> under(SCREEN_PIXELS), dest(SCREEN_PIXELS, 0xDEADBEEF);
  for (int i = 0; i < SCREEN_PIXELS; ++i)
    under[i] = 0xFF000000u | static_cast<Color>(i * 2654435761u >> 8);
  std::vector<Color> in_place = under;
  gfx_blend(dest.data(), src.data(), under.data(), SCREEN_W, SCREEN_H, 5, 7, w, h);
  gfx_blend(in_place.data(), src.data(), in_place.data(), SCREEN_W, SCREEN_H, 5, 7, w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int at = (7 + j) * SCREEN_W + 5 + i;
      const Color s = src[j * w + i];
      const Color want = (s >> 24) == 0
                             ? under[at]
                             : color_mix(under[at], s, static_cast<float>(s >> 24) / 255.0f);
      EXPECT_EQ(dest[at], want) << i << ", " << j;
      EXPECT_EQ(in_place[at], want) << i << ", " << j;
    }
  // Outside the blended box the destination is untouched.
  EXPECT_EQ(dest[7 * SCREEN_W + 4], 0xDEADBEEFu);
  EXPECT_EQ(dest[7 * SCREEN_W + 5 + w], 0xDEADBEEFu);
}

TEST(Blend, HalfTransparentRedOverOpaqueBlack) {
  std::vector<Color> base(SCREEN_PIXELS, 0xFF000000);
  const Color src = 0x80FF0000;
  gfx_blend(base.data(), &src, base.data(), SCREEN_W, SCREEN_H, 5, 7, 1, 1);
  EXPECT_EQ(base[7 * SCREEN_W + 5], 0xBF800000u);
  EXPECT_EQ(base[7 * SCREEN_W + 6], 0xFF000000u);
}

TEST(Blend, OverlayOverBaseIntoSeparateOutput) {
  gfx_clear(layer_overlay);
  gfx_fill_rect(layer_base, 0, 0, SCREEN_W, SCREEN_H, 0xFF204060);
  layer_overlay[0] = 0xFFFFFFFF;  // opaque wins
  layer_overlay[1] = 0x00FFFFFF;  // alpha 0 leaves the base
  std::vector<Color> out(SCREEN_PIXELS, 0x12345678);
  gfx_blend(out.data(), layer_overlay, layer_base, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  EXPECT_EQ(out[0], 0xFFFFFFFFu);
  EXPECT_EQ(out[1], 0xFF204060u);
  EXPECT_EQ(out[SCREEN_PIXELS - 1], 0xFF204060u);
}

TEST(Blend, FastPathsMatchTheMix) {
  // Alpha 0 and 255 are shortcuts; they must equal the arithmetic exactly.
  for (Color under : {0x00000000u, 0xFF000000u, 0x80FF7F01u, 0xFFFFFFFFu})
    for (Color rgb : {0x000000u, 0xFFFFFFu, 0x7F8081u}) {
      for (Color a : {0u, 255u}) {
        const Color src = (a << 24) | rgb;
        Color dst = under;
        gfx_blend(&dst, &src, &under, 1, 1, 0, 0, 1, 1);
        EXPECT_EQ(dst, color_mix(under, src, static_cast<float>(a) / 255.0f));
      }
    }
}

TEST(FillRect, ZeroSizeChangesNothing) {
  gfx_clear(layer_base);
  gfx_fill_rect(layer_base, 10, 10, 0, 5, 0xFFFFFFFF);
  gfx_fill_rect(layer_base, 10, 10, 5, 0, 0xFFFFFFFF);
  gfx_fill_rect(layer_base, 10, 10, -3, 5, 0xFFFFFFFF);
  for (Color c : layer_base) ASSERT_EQ(c, 0u);
}

// Rows are filled four pixels at a time and the rest one by one: every
// length and starting column around a group of four must cover exactly its
// pixels, with the neighbours on both sides untouched.
TEST(FillRect, RowsOfEveryLengthAroundAGroupOfFour) {
  for (int x = 0; x < 4; ++x)
    for (int width = -1; width <= 13; ++width) {
      std::vector<Color> row(24, 0x11223344u);
      gfx_fill_row(row.data() + 2 + x, width, 0xFF00FF00u);
      for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        const bool inside = i >= 2 + x && i < 2 + x + width;
        ASSERT_EQ(row[i], inside ? 0xFF00FF00u : 0x11223344u)
            << "x " << x << " width " << width << " at " << i;
      }
    }
}

TEST(FillRect, CoversExactlyTheRectangle) {
  gfx_clear(layer_base);
  gfx_fill_rect(layer_base, 3, 4, 2, 3, 0xFF00FF00);
  int count = 0;
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      const bool inside = x >= 3 && x < 5 && y >= 4 && y < 7;
      EXPECT_EQ(layer_base[y * SCREEN_W + x], inside ? 0xFF00FF00u : 0u);
      count += inside;
    }
  EXPECT_EQ(count, 6);
}

TEST(Copy, PlacesPackedImage) {
  gfx_clear(layer_overlay);
  const Color img[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  gfx_copy(layer_overlay, img, SCREEN_W, SCREEN_H, 10, 20, 3, 2);
  EXPECT_EQ(layer_overlay[20 * SCREEN_W + 10], 1u);
  EXPECT_EQ(layer_overlay[20 * SCREEN_W + 12], 3u);
  EXPECT_EQ(layer_overlay[21 * SCREEN_W + 10], 4u);
  EXPECT_EQ(layer_overlay[21 * SCREEN_W + 13], 0u);
}

TEST(Clear, EveryPixelZero) {
  gfx_fill_rect(layer_scratch, 0, 0, SCREEN_W, SCREEN_H, 0xFFFFFFFF);
  gfx_clear(layer_scratch);
  for (Color c : layer_scratch) ASSERT_EQ(c, 0u);
}

}  // namespace
