#include "graphics/aa.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr Color BG = 0xFF000000;
constexpr Color WHITE = 0xFFFFFFFF;

struct Board {
  std::vector<Color> px;
  Canvas c;
  Board(int w, int h, Color fill = BG) : px(static_cast<size_t>(w * h), fill), c{px.data(), w, h} {}
  Color at(int x, int y) const { return px[static_cast<size_t>(y * c.width + x)]; }
  int changed(Color fill) const {
    int n = 0;
    for (Color p : px) n += (p != fill);
    return n;
  }
};

// ---------------------------------------------------------------------------
// Blending.

struct CoverageCase {
  Color pixel;
  int32_t coverage;
  Color color;
  Color expected;
};
void PrintTo(const CoverageCase& c, std::ostream* os) {
  *os << std::hex << c.pixel << "+" << c.color << "@" << std::dec << c.coverage;
}

class BlendCoverage : public testing::TestWithParam<CoverageCase> {};

TEST_P(BlendCoverage, IntegerArithmetic) {
  const CoverageCase& c = GetParam();
  EXPECT_EQ(aa_blend_coverage(&c.pixel, c.coverage, c.color), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendCoverage,
    testing::Values(
        // Full coverage of an opaque colour: the colour itself, opaque.
        CoverageCase{0xFF123456, 65536, 0xFFFFFFFF, 0xFFFFFFFF},
        // a = 255 from a weaker colour alpha is impossible; a = 0 keeps the pixel.
        CoverageCase{0xFF123456, 0, 0xFFFFFFFF, 0xFF123456},
        CoverageCase{0xFF123456, 65536, 0x00FFFFFF, 0xFF123456},
        // Half: a = 127; R, G, B = 0 + 255 x 127 / 255 = 127; alpha
        // 255 + (127 - 255) x 127 / 255 = 255 - 63 = 192.
        CoverageCase{0xFF000000, 32768, 0xFFFFFFFF, 0xC07F7F7F},
        // Channels falling: 200 + (0 - 200) x 127 / 255 = 200 - 99 = 101.
        CoverageCase{0xFFC8C8C8, 32768, 0xFF000000, 0xC0656565},
        // Twice full coverage: a = 510, of which the low 8 bits (254) count.
        CoverageCase{0xFF000000, 131072, 0xFFFFFFFF, 0xFFFEFEFE}));

struct AlphaCase {
  uint8_t a;
  Color color, pixel, expected;
};
void PrintTo(const AlphaCase& c, std::ostream* os) {
  *os << std::hex << c.pixel << "+" << c.color << "@" << std::dec << int{c.a};
}

class BlendAlpha : public testing::TestWithParam<AlphaCase> {};

TEST_P(BlendAlpha, IntegerArithmetic) {
  const AlphaCase& c = GetParam();
  EXPECT_EQ(aa_blend_alpha(c.a, c.color, c.pixel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendAlpha,
    testing::Values(AlphaCase{0, 0xFFFF0000, 0xFF102030, 0xFF102030},    // a = 0: the pixel
                    AlphaCase{255, 0x10FF0000, 0xFF102030, 0xFFFF0000},  // a = 255: colour, opaque
                    AlphaCase{100, 0xFFFF0000, 0x00102030, 0x64FF0000},  // clear pixel: colour at a
                    // 0 + 128 x 255 / 255 = 128; alpha 255 + 128 x (128 - 255) / 255 = 192.
                    AlphaCase{128, 0xFFFFFFFF, 0xFF000000, 0xC0808080}));

// ---------------------------------------------------------------------------
// Points, circles, lines.

TEST(Plot, WholePixelGoesToOnePixel) {
  Board b(8, 8);
  aa_plot(&b.c, 3.0f, 4.0f, WHITE);
  EXPECT_EQ(b.at(3, 4), WHITE);
  EXPECT_EQ(b.changed(BG), 1);
}

TEST(Plot, HalfPixelSplitsBetweenTwo) {
  Board b(8, 8);
  aa_plot(&b.c, 3.5f, 4.0f, WHITE);
  const Color half = aa_blend_coverage(&BG, 32768, WHITE);
  EXPECT_EQ(b.at(3, 4), half);
  EXPECT_EQ(b.at(4, 4), half);
  EXPECT_EQ(b.changed(BG), 2);
}

TEST(Plot, QuarterWeightsOverFourPixels) {
  Board b(8, 8);
  aa_plot(&b.c, 2.5f, 2.5f, WHITE);
  const Color quarter = aa_blend_coverage(&BG, 16384, WHITE);
  for (int y = 2; y <= 3; ++y)
    for (int x = 2; x <= 3; ++x) EXPECT_EQ(b.at(x, y), quarter);
}

TEST(Plot, NegativeCoordinatesUseThePixelBelow) {
  // x = -0.5: fx = -1, dx = 0.5, so column 0 takes half.
  Board b(4, 4);
  aa_plot(&b.c, -0.5f, 1.0f, WHITE);
  EXPECT_EQ(b.at(0, 1), aa_blend_coverage(&BG, 32768, WHITE));
  EXPECT_EQ(b.changed(BG), 1);
}

TEST(Plot, OffCanvasAndUnusableCoordinatesAreSkipped) {
  Board b(4, 4);
  aa_plot(&b.c, 10.0f, 1.0f, WHITE);
  aa_plot(&b.c, -3.0f, -3.0f, WHITE);
  aa_plot(&b.c, std::numeric_limits<float>::quiet_NaN(), 1.0f, WHITE);
  aa_plot(&b.c, 1.0f, std::numeric_limits<float>::infinity(), WHITE);
  aa_plot(&b.c, 3.0e9f, 1.0f, WHITE);
  EXPECT_EQ(b.changed(BG), 0);
}

TEST(Circle, NothingForNoRadius) {
  Board b(40, 40);
  aa_circle(&b.c, WHITE, 20, 20, 0.0f);
  aa_circle(&b.c, WHITE, 20, 20, -4.0f);
  aa_circle(&b.c, WHITE, 20, 20, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(b.changed(BG), 0);
}

TEST(Circle, ClosedRingOfTheRadius) {
  Board b(40, 40);
  aa_circle(&b.c, WHITE, 20, 20, 10.0f);
  // Every touched pixel lies on the ring, and every direction finds one:
  // the half-circle walk and its mirror close at both ends (theta 0 and pi).
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (b.at(x, y) != BG) {
        const double d = std::hypot(x - 20.0, y - 20.0);
        EXPECT_GT(d, 8.5) << x << "," << y;
        EXPECT_LT(d, 11.5) << x << "," << y;
      }
  for (int deg = 0; deg < 360; deg += 3) {
    const double a = deg * 3.14159265 / 180.0;
    const int x = static_cast<int>(std::lround(20 + 10 * std::cos(a)));
    const int y = static_cast<int>(std::lround(20 + 10 * std::sin(a)));
    bool near = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) near |= b.at(x + dx, y + dy) != BG;
    EXPECT_TRUE(near) << deg;
  }
  EXPECT_NE(b.at(10, 20), BG);  // theta = pi
  EXPECT_NE(b.at(30, 20), BG);  // theta = 0
}

TEST(Circle, HugeRadiusReturnsAtOnce) {
  Board b(40, 40);
  aa_circle(&b.c, WHITE, 20, 20, 1.0e9f);
  EXPECT_EQ(b.changed(BG), 0);
}

TEST(Line, StepsOnePixelAndStopsPastTheEnd) {
  Board b(20, 10);
  EXPECT_FALSE(aa_line(&b.c, 2.0f, 5.0f, 9.0f, 5.0f, WHITE));
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(b.at(x, 5), WHITE) << x;
  EXPECT_EQ(b.changed(BG), 8);
}

TEST(Line, StopsAtTheCanvasEdge) {
  Board b(10, 10);
  aa_line(&b.c, 5.0f, 5.0f, 50.0f, 5.0f, WHITE);
  for (int x = 5; x < 10; ++x) EXPECT_EQ(b.at(x, 5), WHITE) << x;
  EXPECT_EQ(b.changed(BG), 5);
  Board c(10, 10);
  aa_line(&c.c, 5.0f, 5.0f, 5.0f, 50.0f, WHITE);
  EXPECT_EQ(c.changed(BG), 5);
}

TEST(Line, KeepsWalkingAboveTheTopEdge) {
  // Only x < 0, x >= width and y >= height end the walk; a line starting
  // above the canvas walks down into it.
  Board b(10, 10);
  aa_line(&b.c, 4.0f, -3.0f, 4.0f, 2.0f, WHITE);
  EXPECT_EQ(b.at(4, 0), WHITE);
  EXPECT_EQ(b.at(4, 2), WHITE);
  EXPECT_EQ(b.changed(BG), 3);
}

TEST(Line, DegenerateAndFarLinesEnd) {
  Board b(10, 10);
  aa_line(&b.c, 3.0f, 3.0f, 3.0f, 3.0f, WHITE);  // a single point
  EXPECT_EQ(b.changed(BG), 1);
  // A walk that single precision cannot advance still ends.
  Board c(10, 10);
  aa_line(&c.c, 4.0f, -9.0e7f, 4.0f, 9.0e7f, WHITE);
  EXPECT_EQ(c.changed(BG), 0);
  aa_line(&c.c, std::numeric_limits<float>::quiet_NaN(), 0.0f, 4.0f, 4.0f, WHITE);
  EXPECT_EQ(c.changed(BG), 0);
}

// ---------------------------------------------------------------------------
// Sprites.

TEST(SampleAlpha, BilinearInSixteenSixteen) {
  std::vector<Color> px = {0xFF000000, 0x00000000, 0x80000000, 0x40000000};  // 2 x 2 alphas
  Canvas s{px.data(), 2, 2};
  EXPECT_EQ(aa_sample_alpha(&s, 0.0f, 0.0f), 255);
  EXPECT_EQ(aa_sample_alpha(&s, 1.0f, 1.0f), 0x40);
  EXPECT_EQ(aa_sample_alpha(&s, 0.5f, 0.0f), 127);   // (255 + 0) / 2
  EXPECT_EQ(aa_sample_alpha(&s, 0.0f, 0.5f), 191);   // (255 + 128) / 2
  EXPECT_EQ(aa_sample_alpha(&s, 0.5f, 0.5f), 111);   // (255 + 0 + 128 + 64) / 4
  EXPECT_EQ(aa_sample_alpha(&s, 1.5f, 1.0f), 0x20);  // right neighbour outside counts 0
  EXPECT_EQ(aa_sample_alpha(&s, -1.0f, 0.0f), 0);
  EXPECT_EQ(aa_sample_alpha(&s, 9.0f, 9.0f), 0);
}

// A 6 x 4 solid sprite.
struct Sprite {
  std::vector<Color> px = std::vector<Color>(24, 0xFFFFFFFF);
  Canvas c{px.data(), 6, 4};
};

struct FitCase {
  float cx, cy;
  int angle;
  bool fits;
};
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << "(" << c.cx << "," << c.cy << ")" << c.angle << "deg";
}

class SpriteFit : public testing::TestWithParam<FitCase> {};

TEST_P(SpriteFit, AllOrNothing) {
  const FitCase& f = GetParam();
  Board dest(20, 16, BG);
  Board bg(20, 16, 0xFF202020);
  Sprite sp;
  EXPECT_EQ(aa_draw_sprite_rotated(&dest.c, &bg.c, &sp.c, 0xFF00FF00, f.cx, f.cy, f.angle), f.fits);
  if (!f.fits)
    EXPECT_EQ(dest.changed(BG), 0);  // nothing at all, not a clipped symbol
  else
    EXPECT_GT(dest.changed(BG), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFit,
    testing::Values(FitCase{10, 8, 0, true}, FitCase{3, 8, 0, true},  // bw / 2 = 3 is not beyond cx
                    FitCase{2.9f, 8, 0, false},                       // left edge
                    FitCase{16.9f, 8, 0, true},
                    FitCase{17, 8, 0, false},  // cx + 3 reaches the width
                    FitCase{10, 2, 0, true}, FitCase{10, 1.9f, 0, false},  // top edge
                    FitCase{10, 14, 0, false},                             // bottom: 14 + 2 = 16
                    FitCase{2.5f, 8, 90, true},  // turned: the box is 4 x 6
                    FitCase{10, 2.5f, 90, false},
                    FitCase{std::numeric_limits<float>::quiet_NaN(), 8, 0, false}));

TEST(Sprite, FillsWithTheColourOverTheBackground) {
  Board dest(20, 16, BG);
  Board bg(20, 16, 0xFF202020);
  Sprite sp;
  ASSERT_TRUE(aa_draw_sprite_rotated(&dest.c, &bg.c, &sp.c, 0xFF00FF00, 10.0f, 8.0f, 0));
  // Inside the sprite: full alpha, the colour; outside its alpha the
  // background shows through (within the box).
  EXPECT_EQ(dest.at(10, 8), 0xFF00FF00u);
  EXPECT_EQ(dest.at(8, 7), 0xFF00FF00u);
  // The box (ceil 6 + 1 columns from x 7) reaches column 13; the sprite's
  // alpha there is 0 (sampled past its right edge), so the background.
  EXPECT_EQ(dest.at(13, 8), 0xFF202020u);
  EXPECT_EQ(dest.at(15, 8), BG);  // outside the box: untouched
}

TEST(Sprite, RotationTurnsTheMask) {
  // An arrow-like mask: only the top row of a 5 x 5 sprite is opaque.
  std::vector<Color> px(25, 0);
  for (int x = 0; x < 5; ++x) px[static_cast<size_t>(x)] = 0xFFFFFFFF;
  Canvas sp{px.data(), 5, 5};
  Board up(20, 20), turned(20, 20);
  ASSERT_TRUE(aa_draw_sprite_rotated(&up.c, &up.c, &sp, WHITE, 10.0f, 10.0f, 0));
  ASSERT_TRUE(aa_draw_sprite_rotated(&turned.c, &turned.c, &sp, WHITE, 10.0f, 10.0f, 90));
  // Unturned, the opaque row is above the centre; turned by 90 degrees it
  // is beside it.
  EXPECT_NE(up.at(10, 8), BG);
  EXPECT_EQ(up.at(10, 12), BG);
  EXPECT_EQ(turned.at(10, 8), BG);
  EXPECT_TRUE(turned.at(12, 10) != BG || turned.at(8, 10) != BG);
}

TEST(Sprite, RoundedUpBoxNeverWritesPastTheRightEdge) {
  // A 3 x 3 sprite at 30 degrees has a box 4.1 wide; at cx = 17.9 it passes
  // the fit test on a 20-wide canvas, but ceil(4.1) + 1 columns from x 15
  // reach column 20, which would be the next row's first pixel.
  std::vector<Color> px(9, 0xFFFFFFFF);
  Canvas sp{px.data(), 3, 3};
  Board dest(20, 10, BG), bg(20, 10, 0xFF404040);
  ASSERT_TRUE(aa_draw_sprite_rotated(&dest.c, &bg.c, &sp, WHITE, 17.9f, 5.0f, 30));
  for (int y = 0; y < 10; ++y) EXPECT_EQ(dest.at(0, y), BG) << y;
}

}  // namespace
