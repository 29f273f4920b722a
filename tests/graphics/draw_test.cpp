#include "graphics/draw.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr Color BG = 0xFF102030;
constexpr Color INK = 0xFFFFFFFF;

// A surface of its own size, filled with one colour.
struct Surface {
  int w, h;
  std::vector<Color> px;
  Surface(int width, int height, Color fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
  Color& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
  Color* data() { return px.data(); }
  // Coordinates of every pixel that differs from c.
  std::set<std::pair<int, int>> changed(Color c) const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (px[static_cast<size_t>(y * w + x)] != c) s.insert({x, y});
    return s;
  }
};

using Pixels = std::set<std::pair<int, int>>;

// ---------------------------------------------------------------------------
// Pixels, spans, boxes, discs.

TEST(PutPixel, WritesOnlyInsideTheSurface) {
  Surface s(4, 3);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-9, 99}})
    gfx_put_pixel(s.data(), s.w, s.h, x, y, INK);
  EXPECT_TRUE(s.changed(0).empty());
  gfx_put_pixel(s.data(), s.w, s.h, 3, 2, INK);
  EXPECT_EQ(s.changed(0), (Pixels{{3, 2}}));
  gfx_put_pixel_fast(s.data(), s.w, s.h, 1, 1, INK);
  EXPECT_EQ(s.at(1, 1), INK);
}

TEST(GetPixel, OutsideReadsTransparentBlack) {
  Surface s(4, 3, BG);
  EXPECT_EQ(gfx_get_pixel(s.data(), s.w, s.h, 0, 0), BG);
  EXPECT_EQ(gfx_get_pixel(s.data(), s.w, s.h, 3, 2), BG);
  EXPECT_EQ(gfx_get_pixel(s.data(), s.w, s.h, -1, 0), 0u);
  EXPECT_EQ(gfx_get_pixel(s.data(), s.w, s.h, 4, 0), 0u);
  EXPECT_EQ(gfx_get_pixel(s.data(), s.w, s.h, 0, 3), 0u);
}

struct SpanCase {
  int x0, x1, y;
  int first, last, row;  // expected columns and row; first > last: nothing
};
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.x0 << ".." << c.x1 << "@" << c.y; }

class HSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(HSpan, ClampsToTheScreen) {
  const SpanCase& c = GetParam();
  Surface s(SCREEN_W, SCREEN_H);
  gfx_hspan(s.data(), s.w, s.h, c.x0, c.x1, c.y, INK);
  Pixels want;
  for (int x = c.first; x <= c.last; ++x) want.insert({x, c.row});
  EXPECT_EQ(s.changed(0), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, HSpan,
                         testing::Values(SpanCase{-5, 400, 10, 0, 319, 10},  // whole row
                                         SpanCase{30, 20, 10, 1, 0, 0},      // x0 > x1: nothing
                                         SpanCase{5, 9, 300, 5, 9, 239},     // below: last row
                                         SpanCase{5, 9, -4, 5, 9, 0},        // above: first row
                                         SpanCase{7, 7, 3, 7, 7, 3},         // one pixel
                                         SpanCase{400, 500, 3, 319, 319, 3}));

TEST(HSpan, KeepsToASmallerSurface) {
  // A span on a picture narrower and shorter than the screen stays inside
  // it instead of running into the next row or past the buffer.
  Surface s(40, 10);
  gfx_hspan(s.data(), s.w, s.h, 30, 100, 50, INK);
  Pixels want;
  for (int x = 30; x < 40; ++x) want.insert({x, 9});
  EXPECT_EQ(s.changed(0), want);
}

struct BoxCase {
  int x0, y0, x1, y1;
  Pixels want;
};
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")";
}

class FillBox : public testing::TestWithParam<BoxCase> {};

TEST_P(FillBox, FarEdgesExclusive) {
  const BoxCase& c = GetParam();
  Surface s(20, 20);
  gfx_fill_box(s.data(), s.w, s.h, c.x0, c.y0, c.x1, c.y1, INK);
  EXPECT_EQ(s.changed(0), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillBox,
    testing::Values(BoxCase{10, 10, 12, 12, {{10, 10}, {11, 10}, {10, 11}, {11, 11}}},
                    BoxCase{12, 12, 10, 10, {{10, 10}, {11, 10}, {10, 11}, {11, 11}}},
                    BoxCase{12, 10, 10, 12, {{10, 10}, {11, 10}, {10, 11}, {11, 11}}},
                    BoxCase{5, 5, 5, 9, {}},          // no width
                    BoxCase{-3, -3, 1, 1, {{0, 0}}},  // clipped
                    BoxCase{19, 18, 25, 30, {{19, 18}, {19, 19}}}));

struct DiscCase {
  int cx, cy, r;
  size_t count;
};
void PrintTo(const DiscCase& c, std::ostream* os) {
  *os << "(" << c.cx << "," << c.cy << ")r" << c.r;
}

class FillDisc : public testing::TestWithParam<DiscCase> {};

TEST_P(FillDisc, IntegerCircleInequality) {
  const DiscCase& c = GetParam();
  Surface s(20, 20);
  gfx_fill_disc(s.data(), s.w, s.h, c.cx, c.cy, c.r, INK);
  const Pixels got = s.changed(0);
  EXPECT_EQ(got.size(), c.count);
  for (auto [x, y] : got) {
    const int i = x - c.cx, j = y - c.cy;
    EXPECT_LE(i * i + j * j, c.r * c.r) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FillDisc,
                         testing::Values(DiscCase{10, 10, 0, 1},  // the centre only
                                         DiscCase{10, 10, 1, 5},  // centre and 4 neighbours
                                         DiscCase{10, 10, 2, 13}, DiscCase{10, 10, 3, 29},
                                         DiscCase{0, 0, 1, 3},       // clipped at the corner
                                         DiscCase{10, 10, -1, 0},    // negative radius
                                         DiscCase{-50, 10, 3, 0}));  // wholly outside

TEST(FillDisc, HugeRadiusCoversTheSurfaceWithoutOverflow) {
  Surface s(8, 6);
  gfx_fill_disc(s.data(), s.w, s.h, 3, 3, std::numeric_limits<int>::max(), INK);
  EXPECT_EQ(s.changed(0).size(), 48u);
}

// ---------------------------------------------------------------------------
// The anti-aliased line.

TEST(LineAA, HorizontalLineOnAWholeRow) {
  // y = 10.0: the core row 10 and row 9 (weight 1) take the colour, row 11
  // (weight 0) stays as it was, for every inner column.
  Surface s(40, 20, BG);
  gfx_line_aa(s.data(), s.w, s.h, 0.0f, 10.0f, 10.0f, 10.0f, INK);
  for (int x = 0; x <= 10; ++x) {
    EXPECT_EQ(s.at(x, 9), INK) << x;
    EXPECT_EQ(s.at(x, 10), INK) << x;
    EXPECT_EQ(s.at(x, 11), BG) << x;
  }
  // The column beyond the end has end coverage 0: untouched.
  EXPECT_EQ(s.at(11, 10), BG);
  Pixels want;
  for (int x = 0; x <= 10; ++x) want.insert({{x, 9}, {x, 10}});
  EXPECT_EQ(s.changed(BG), want);
}

TEST(LineAA, SteepLineMirrorsTheFlatOne) {
  Surface s(20, 40, BG);
  gfx_line_aa(s.data(), s.w, s.h, 10.0f, 0.0f, 10.0f, 10.0f, INK);
  Pixels want;
  for (int y = 0; y <= 10; ++y) want.insert({{9, y}, {10, y}});
  EXPECT_EQ(s.changed(BG), want);
}

TEST(LineAA, EndPointOrderDoesNotMatter) {
  Surface a(40, 40, BG), b(40, 40, BG);
  gfx_line_aa(a.data(), a.w, a.h, 3.25f, 7.5f, 31.75f, 19.125f, INK);
  gfx_line_aa(b.data(), b.w, b.h, 31.75f, 19.125f, 3.25f, 7.5f, INK);
  EXPECT_EQ(a.px, b.px);
}

TEST(LineAA, FractionalEndsScaleTheirColumns) {
  // Start at x = 2.25: first column 2 with coverage 0.75; end at 6.5: the
  // column beyond the end (7) with coverage 0.5. Minor position 5.5 gives
  // f = 0.5: core row 5, half weights on rows 4 and 6.
  Surface s(20, 12, 0xFF000000);
  gfx_line_aa(s.data(), s.w, s.h, 2.25f, 5.0f, 6.5f, 5.0f, INK);
  // int(start minor) = 5 exactly: f = 1 above, 0 below.
  EXPECT_EQ(s.at(2, 5), color_mix(0xFF000000, INK, 0.75f));  // core x s
  EXPECT_EQ(s.at(2, 4), color_mix(0xFF000000, INK, 0.75f));  // s x f
  EXPECT_EQ(s.at(2, 6), 0xFF000000u);                        // s x (1 - f)
  for (int x = 3; x <= 6; ++x) EXPECT_EQ(s.at(x, 5), INK) << x;
  EXPECT_EQ(s.at(7, 5), color_mix(0xFF000000, INK, 0.5f));
  EXPECT_EQ(s.at(7, 4), color_mix(0xFF000000, INK, 0.5f));
  EXPECT_EQ(s.at(8, 5), 0xFF000000u);
}

TEST(LineAA, SlopedLineSpreadsTheMinorFraction) {
  // From (0, 4) to (8, 8): slope 0.5; at column 1 the minor position is 4.5,
  // c = 4, f = 0.5: rows 3 and 5 each take half, row 4 is solid.
  Surface s(16, 16, 0xFF000000);
  gfx_line_aa(s.data(), s.w, s.h, 0.0f, 4.0f, 8.0f, 8.0f, INK);
  EXPECT_EQ(s.at(1, 4), INK);
  EXPECT_EQ(s.at(1, 3), color_mix(0xFF000000, INK, 0.5f));
  EXPECT_EQ(s.at(1, 5), color_mix(0xFF000000, INK, 0.5f));
  EXPECT_EQ(s.at(2, 5), INK);
  EXPECT_EQ(s.at(8, 8), INK);
}

TEST(LineAA, EdgesMixWithTransparentBlackOffTheSurface) {
  // Lines far beyond the surface are pulled in first; nothing is written
  // outside and the visible part is still drawn.
  Surface s(50, 30, BG);
  gfx_line_aa(s.data(), s.w, s.h, -1000.0f, 15.0f, 1000.0f, 15.0f, INK);
  for (int x = 0; x < s.w; ++x) EXPECT_EQ(s.at(x, 15), INK) << x;
  Surface t(50, 30, BG);
  gfx_line_aa(t.data(), t.w, t.h, 25.0f, -5000.0f, 26.0f, 5000.0f, INK);
  for (int y = 0; y < t.h; ++y) EXPECT_NE(t.at(25, y), BG) << y;
}

TEST(LineAA, LinesOutsideLeaveTheEdgeRowsAlone) {
  Surface s(50, 30, BG);
  gfx_line_aa(s.data(), s.w, s.h, 0.0f, -1.5f, 49.0f, -1.5f, INK);
  gfx_line_aa(s.data(), s.w, s.h, 0.0f, -8.0f, 49.0f, -3.0f, INK);
  gfx_line_aa(s.data(), s.w, s.h, -10.0f, 40.0f, 60.0f, 35.0f, INK);
  EXPECT_TRUE(s.changed(BG).empty());
  // On a screen-wide surface, pulling such a line's ends in to the edge
  // would reach row 0 (near x = 141) or the bottom row; it leaves nothing.
  Surface screen(320, 240, BG);
  gfx_line_aa(screen.data(), screen.w, screen.h, 0.0f, -8.0f, 100.5f, -3.0f, INK);
  gfx_line_aa(screen.data(), screen.w, screen.h, 10.0f, 250.0f, 110.5f, 243.0f, INK);
  gfx_line_aa(screen.data(), screen.w, screen.h, -8.0f, 0.0f, -3.0f, 100.5f, INK);
  EXPECT_TRUE(screen.changed(BG).empty());
}

TEST(LineAA, NoNegativeWeightBelowAMinorPositionAboveTheSurface) {
  // Starting at (0.5, -1) with slope 0.5 puts the first column's minor
  // position at -1.25: its lower neighbour, row 0, would take weight
  // 0.5 x (1 - 1.25) < 0 and darken. The line only reaches row 0 at x = 2.
  Surface s(20, 12, BG);
  gfx_line_aa(s.data(), s.w, s.h, 0.5f, -1.0f, 10.5f, 4.0f, INK);
  EXPECT_EQ(s.at(0, 0), BG);
  EXPECT_NE(s.at(3, 0), BG);
}

TEST(LineAA, UnusableCoordinatesDrawNothing) {
  Surface s(20, 20, BG);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  gfx_line_aa(s.data(), s.w, s.h, nan, 1.0f, 5.0f, 5.0f, INK);
  gfx_line_aa(s.data(), s.w, s.h, 1.0f, 1.0f, inf, 5.0f, INK);
  gfx_line_aa(s.data(), s.w, s.h, 1.0f, -inf, 5.0f, 5.0f, INK);
  gfx_line_aa(s.data(), s.w, s.h, 1.0e30f, 1.0f, -1.0e30f, 5.0f, INK);
  EXPECT_TRUE(s.changed(BG).empty());
}

TEST(LineAA, ZeroLengthIsALevelDot) {
  Surface s(20, 20, BG);
  gfx_line_aa(s.data(), s.w, s.h, 5.0f, 5.0f, 5.0f, 5.0f, INK);
  EXPECT_EQ(s.changed(BG), (Pixels{{5, 4}, {5, 5}}));
}

// ---------------------------------------------------------------------------
// Clipping and visibility.

struct ClipCase {
  float x0, y0, x1, y1;
  int inside;
  float cx0, cy0, cx1, cy1;
};
void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")";
}

class ClipSegment : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipSegment, LiangBarsky) {
  const ClipCase& c = GetParam();
  float x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
  // Rectangle 0 <= x <= 100, 10 <= y <= 50 (left, right, bottom, top).
  ASSERT_EQ(gfx_clip_segment(&x0, &y0, &x1, &y1, 0, 100, 50, 10), c.inside);
  if (!c.inside) return;
  EXPECT_FLOAT_EQ(x0, c.cx0);
  EXPECT_FLOAT_EQ(y0, c.cy0);
  EXPECT_FLOAT_EQ(x1, c.cx1);
  EXPECT_FLOAT_EQ(y1, c.cy1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipSegment,
    testing::Values(ClipCase{-50, 20, -10, 40, 0, 0, 0, 0, 0},      // wholly left
                    ClipCase{-50, 30, 150, 30, 1, 0, 30, 100, 30},  // crosses both sides
                    ClipCase{10, 20, 90, 40, 1, 10, 20, 90, 40},    // wholly inside
                    ClipCase{50, 0, 50, 60, 1, 50, 10, 50, 50},     // vertical through
                    ClipCase{-20, 0, 20, 40, 1, 0, 20, 20, 40},     // enters at the left
                    ClipCase{120, 20, 120, 40, 0, 0, 0, 0, 0},      // parallel, outside
                    ClipCase{0, 60, 100, 60, 0, 0, 0, 0, 0},        // below
                    ClipCase{-10, 5, 5, -10, 0, 0, 0, 0, 0}));      // misses the corner

TEST(ClipSegment, NaNIsNeverInside) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float x0 = nan, y0 = 20, x1 = 50, y1 = 20;
  EXPECT_EQ(gfx_clip_segment(&x0, &y0, &x1, &y1, 0, 100, 50, 10), 0);
}

struct SquareCase {
  float cx, cy;
  int size, visible;
};
void PrintTo(const SquareCase& c, std::ostream* os) { *os << "(" << c.cx << "," << c.cy << ")"; }

class SquareVisible : public testing::TestWithParam<SquareCase> {};

TEST_P(SquareVisible, ReachesTheRectangle) {
  const SquareCase& c = GetParam();
  // The attitude display's label window: 75..230 by 100..170.
  EXPECT_EQ(gfx_square_visible(c.cx, c.cy, 75, 230, 100, 170, c.size), c.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SquareVisible,
    testing::Values(SquareCase{160, 140, 32, 1},
                    SquareCase{59, 140, 32, 1},     // x = 43, 43 + 32 = 75
                    SquareCase{58.9f, 140, 32, 0},  // x = 42
                    SquareCase{246, 140, 32, 1},    // x = 230
                    SquareCase{247, 140, 32, 0}, SquareCase{160, 84, 32, 1},  // y + 32 = 100
                    SquareCase{160, 186, 32, 1},                              // y = 170
                    SquareCase{160, 187, 32, 0},
                    SquareCase{std::numeric_limits<float>::quiet_NaN(), 140, 32, 0}));

// ---------------------------------------------------------------------------
// Coverage pictures.

// A 4 x 2 picture, bottom row first: bottom row levels 15, 0, 8, 1; top row
// 0, 15, 0, 0.
const uint8_t PICTURE[4] = {0xF0, 0x81, 0x0F, 0x00};

TEST(CoverageGrey, WritesGreyOfTheLevelBottomRowLowest) {
  Surface s(10, 10, BG);
  gfx_draw_coverage_grey(s.data(), s.w, s.h, PICTURE, 4, 2, 3, 4);
  auto grey = [](int n) {
    return color_mix(0, 0xFF000000u + static_cast<Color>(n) * 0x101010u,
                     static_cast<float>(16 * n) / 255.0f);
  };
  // Stored row 0 lands on row y + height = 6, row 1 on row 5.
  EXPECT_EQ(s.at(3, 6), grey(15));
  EXPECT_EQ(s.at(4, 6), 0u);  // written, not blended: level 0 clears
  EXPECT_EQ(s.at(5, 6), grey(8));
  EXPECT_EQ(s.at(6, 6), grey(1));
  EXPECT_EQ(s.at(4, 5), grey(15));
  EXPECT_EQ(s.at(3, 5), 0u);
  EXPECT_EQ(s.at(3, 4), BG);
  EXPECT_EQ(s.at(3, 7), BG);
  // Full coverage is alpha 240, grey 240 x 240 / 255.
  EXPECT_EQ(grey(15) >> 24, 240u);
  EXPECT_EQ(s.changed(BG).size(), 8u);
}

TEST(CoverageTinted, ScalesTheColourByLevel) {
  Surface s(10, 10, BG);
  const Color c = 0xFF00FF80;
  gfx_draw_coverage_tinted(s.data(), s.w, s.h, PICTURE, 4, 2, 3, 4, c);
  EXPECT_EQ(s.at(3, 6), c);
  EXPECT_EQ(s.at(4, 6), 0u);
  EXPECT_EQ(s.at(5, 6), color_scale(c, 8.0f / 15.0f));
  EXPECT_EQ(s.at(4, 5), c);
}

TEST(Coverage, ClippedPerPixel) {
  Surface s(4, 4, BG);
  // Columns -2..1, rows 2..3: only picture columns 2 and 3 land.
  gfx_draw_coverage_tinted(s.data(), s.w, s.h, PICTURE, 4, 2, -2, 1, INK);
  // Rows -1..0: only the bottom row lands, on row 0.
  gfx_draw_coverage_grey(s.data(), s.w, s.h, PICTURE, 4, 2, 2, -2);
  EXPECT_EQ(s.at(0, 3), color_scale(INK, 8.0f / 15.0f));
  EXPECT_EQ(s.at(1, 3), color_scale(INK, 1.0f / 15.0f));
  EXPECT_EQ(s.at(0, 2), 0u);
  EXPECT_EQ(s.at(1, 2), 0u);
  EXPECT_EQ(s.at(2, 0) >> 24, 240u);
  EXPECT_EQ(s.at(3, 0), 0u);
  EXPECT_EQ(s.changed(BG), (Pixels{{0, 3}, {1, 3}, {0, 2}, {1, 2}, {2, 0}, {3, 0}}));
}

// ---------------------------------------------------------------------------
// Transformed images.

TEST(Transform, RotateQuarterTurn) {
  Transform2D t;
  transform_rotate(&t, 1.5707964f);
  EXPECT_NEAR(t.m00, 0.0f, 1e-6f);
  EXPECT_NEAR(t.m01, 1.0f, 1e-6f);
  EXPECT_NEAR(t.m10, -1.0f, 1e-6f);
  EXPECT_NEAR(t.m11, 0.0f, 1e-6f);
  // Two half turns compose.
  Transform2D u;
  transform_rotate(&u, 0.5f);
  transform_rotate(&u, 0.25f);
  Transform2D v;
  transform_rotate(&v, 0.75f);
  EXPECT_NEAR(u.m00, v.m00, 1e-6f);
  EXPECT_NEAR(u.m01, v.m01, 1e-6f);
  EXPECT_NEAR(u.m10, v.m10, 1e-6f);
  EXPECT_NEAR(u.m11, v.m11, 1e-6f);
}

TEST(SampleBilinear, ExactAtPixelsAndMixedBetween) {
  const Color img[4] = {0xFF000000, 0xFFFFFFFF, 0xFF204060, 0x00000000};  // 2 x 2
  EXPECT_EQ(gfx_sample_bilinear(img, 2, 2, 0.0f, 0.0f), img[0]);
  EXPECT_EQ(gfx_sample_bilinear(img, 2, 2, 1.0f, 0.0f), color_mix(img[1], 0, 0.0f));
  EXPECT_EQ(gfx_sample_bilinear(img, 2, 2, 0.5f, 0.0f),
            color_mix(color_mix(img[0], img[2], 0.0f), color_mix(img[1], img[3], 0.0f), 0.5f));
  EXPECT_EQ(gfx_sample_bilinear(img, 2, 2, 0.0f, 0.5f), color_mix(img[0], img[2], 0.5f));
  // Beyond the image the neighbours read 0.
  EXPECT_EQ(gfx_sample_bilinear(img, 2, 2, 5.0f, 5.0f), 0u);
  EXPECT_EQ(gfx_sample_bilinear(img, 2, 2, 1.5f, 0.0f), color_mix(img[1], 0, 0.5f));
}

// A 4 x 4 picture of distinct opaque colours.
std::vector<Color> tile4() {
  std::vector<Color> t(16);
  for (int i = 0; i < 16; ++i)
    t[static_cast<size_t>(i)] = 0xFF000000u | static_cast<Color>(i * 0x0F0B07);
  return t;
}

TEST(DrawTransformed, IdentityReplacesItsBox) {
  // With mix 0 every pixel whose picture coordinates fall in 0..w, 0..h is
  // replaced by the sample; the far edges (u = w, v = h) sample outside the
  // picture and become transparent.
  Surface s(30, 30, BG);
  const std::vector<Color> t = tile4();
  gfx_draw_transformed(s.data(), s.w, s.h, t.data(), 4, 4, 10.0f, 12.0f, Transform2D{}, 0.0f);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.at(10 + i, 12 + j), t[static_cast<size_t>(j * 4 + i)]);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(s.at(14, 12 + k), 0u);
    EXPECT_EQ(s.at(10 + k, 16), 0u);
  }
  EXPECT_EQ(s.changed(BG).size(), 25u);
}

TEST(DrawTransformed, MixBlendsWithTheDestination) {
  Surface s(30, 30, BG);
  const std::vector<Color> t = tile4();
  gfx_draw_transformed(s.data(), s.w, s.h, t.data(), 4, 4, 10.0f, 12.0f, Transform2D{}, 0.25f);
  EXPECT_EQ(s.at(11, 13), color_mix(BG, t[5], 0.25f));
}

TEST(DrawTransformed, ScaleTwoMagnifiesWithinTheSourceSizedBox) {
  // Axes doubled: determinant 4, inv_scale 0.5. The box searched is sized
  // by the source (r = int(4 x 1.415) = 5 about the origin), so the
  // magnified picture is cut five pixels from its origin.
  Transform2D t{2.0f, 0.0f, 0.0f, 2.0f, 0.5f};
  const std::vector<Color> img = tile4();
  Surface s(20, 20, BG);
  gfx_draw_transformed(s.data(), s.w, s.h, img.data(), 4, 4, 4.0f, 4.0f, t, 0.0f);
  EXPECT_EQ(s.at(4, 4), img[0]);
  EXPECT_EQ(s.at(6, 4), img[1]);
  EXPECT_EQ(s.at(4, 6), img[4]);
  EXPECT_EQ(s.at(8, 8), img[10]);
  EXPECT_EQ(s.at(5, 4), color_mix(img[0], img[1], 0.5f));
  EXPECT_EQ(s.at(9, 4), BG);  // u = 2.5 would be inside the picture, but past the box
}

TEST(DrawTransformed, QuarterTurnAboutTheOrigin) {
  // Turned by a quarter, picture x runs up the screen and y to the right.
  Transform2D t;
  transform_rotate(&t, 1.5707964f);
  t.m00 = 0.0f;  // exact quarter turn, free of rounding in cos
  t.m11 = 0.0f;
  const std::vector<Color> img = tile4();
  Surface s(30, 30, BG);
  gfx_draw_transformed(s.data(), s.w, s.h, img.data(), 4, 4, 15.0f, 10.0f, t, 0.0f);
  // Screen offset = (m00 u + m01 v, m10 u + m11 v) = (v, -u): picture
  // pixel (u, v) lands at screen (15 + v, 10 - u).
  EXPECT_EQ(s.at(15, 10), img[0]);
  EXPECT_EQ(s.at(15, 7), img[3]);   // u = 3, v = 0
  EXPECT_EQ(s.at(17, 10), img[8]);  // u = 0, v = 2
}

TEST(DrawTransformed, ClipsToTheDestinationAndRefusesNaN) {
  const std::vector<Color> img = tile4();
  Surface s(8, 8, BG);
  gfx_draw_transformed(s.data(), s.w, s.h, img.data(), 4, 4, 6.0f, -2.0f, Transform2D{}, 0.0f);
  EXPECT_EQ(s.at(6, 0), img[8]);
  EXPECT_EQ(s.at(7, 1), img[13]);
  Surface n(8, 8, BG);
  gfx_draw_transformed(n.data(), n.w, n.h, img.data(), 4, 4,
                       std::numeric_limits<float>::quiet_NaN(), 2.0f, Transform2D{}, 0.0f);
  gfx_draw_transformed(n.data(), n.w, n.h, img.data(), 4, 4, 1.0e20f, -1.0e20f, Transform2D{},
                       0.0f);
  EXPECT_TRUE(n.changed(BG).empty());
}

TEST(DrawRotatedCentered, CentreOfTheImageAtThePoint) {
  const std::vector<Color> img = tile4();
  Surface a(30, 30, BG), b(30, 30, BG);
  gfx_draw_rotated_centered(a.data(), a.w, a.h, img.data(), 4, 4, 12.0f, 15.0f, Transform2D{},
                            0.0f);
  gfx_draw_transformed(b.data(), b.w, b.h, img.data(), 4, 4, 10.0f, 13.0f, Transform2D{}, 0.0f);
  EXPECT_EQ(a.px, b.px);
}

}  // namespace
