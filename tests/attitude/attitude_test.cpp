// The attitude picture: sky and ground, horizon, pitch ladder and labels,
// roll scale, aircraft symbol, palettes and the flight-data sources.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "attitude_fixture.h"
#include "widgets/demo.h"

namespace {

constexpr Color SKY0 = 0xFF3878A8, GROUND0 = 0xFF603C04, WHITE = 0xFFFFFFFF;

TEST_F(AttitudeTest, LevelFlightSkyGroundAndHorizon) {
  draw();
  for (int x : {0, 80, 160, 319}) {
    EXPECT_EQ(base(x, 0), SKY0) << x;
    EXPECT_EQ(base(x, 141), SKY0) << x;
    EXPECT_EQ(base(x, 142), GROUND0) << x;
    EXPECT_EQ(base(x, 239), GROUND0) << x;
  }
  // The three horizon strokes at rows 139, 140 and 141, clear of the
  // aircraft symbol; nothing two rows below.
  for (int x : {5, 60, 250, 315}) {
    for (int y = 139; y <= 141; ++y) EXPECT_EQ(over(x, y), WHITE) << x << "," << y;
    EXPECT_EQ(over(x, 143), 0u) << x;
  }
}

TEST_F(AttitudeTest, LevelFlightTenDegreeLadderRows) {
  draw();
  // 10 up spans x 140..180 at row 120, 10 down x 150..170 at row 160.
  for (int x : {142, 160, 178}) {
    EXPECT_EQ(over(x, 120), WHITE) << x;
    EXPECT_EQ(over(x, 121), 0u) << x;
  }
  for (int x : {152, 168}) EXPECT_EQ(over(x, 160), WHITE) << x;
  EXPECT_EQ(over(145, 160), 0u);  // beyond the shorter 10 down line
}

TEST_F(AttitudeTest, LadderShowsOnlyInItsBand) {
  // Nose down 15 degrees lifts the 15 and 20 up lines to rows 80 and 70,
  // nose up 15 lowers the 20 and 25 down lines to rows 210 and 220: all of
  // them outside rows 90..200, so none of them is drawn.
  fly(0.0f, -15.0f);
  draw();
  EXPECT_EQ(max_alpha(100, 71, 220, 88), 0);
  EXPECT_GT(max_alpha(100, 91, 220, 110), 0) << "the lines inside the band show";
  fly(0.0f, 15.0f);
  draw();
  EXPECT_EQ(max_alpha(100, 202, 220, 239), 0);
  EXPECT_GT(max_alpha(100, 180, 220, 199), 0) << "the lines inside the band show";
}

TEST_F(AttitudeTest, PitchLabelsStandAtTheirRows) {
  draw();
  // The "10" tiles at (-30, -20) and (30, -20): top-left (123, 113) and
  // (183, 113), 15 pixels square; nothing of a label above or below them.
  EXPECT_GT(max_alpha(123, 113, 137, 127), 200);
  EXPECT_GT(max_alpha(183, 113, 197, 127), 200);
  // "20" at (-35, -40): top-left (118, 93), still within reach of the band.
  EXPECT_GT(max_alpha(118, 93, 132, 107), 200);
  // A label whose box lies outside the rectangle is not drawn: the 30-degree
  // labels sit at row 73 and 193 (boxes beyond rows 100..170 reach).
  EXPECT_EQ(max_alpha(118, 70, 135, 85), 0);
}

TEST_F(AttitudeTest, PitchFortyHoldsTheFillAtTwentyFive) {
  fly(0.0f, 40.0f);
  draw();
  // Fill limited to 25 degrees: horizon row 190, sky to row 191.
  EXPECT_EQ(base(60, 191), SKY0);
  EXPECT_EQ(base(60, 192), GROUND0);
  // The horizon line itself moves on, to row 220.
  for (int y = 219; y <= 221; ++y) EXPECT_EQ(over(60, y), WHITE) << y;
  EXPECT_EQ(over(60, 190), 0u);
  // The ladder shows only in rows 90 to 200: the 40 up line (row 140) yes,
  // 10 down (row 240) no.
  EXPECT_EQ(over(140, 120), WHITE);  // 50 up at row 120
  fly(0.0f, -70.0f);
  draw();
  EXPECT_EQ(base(60, 39), SKY0);  // -50 limit: horizon row 40
  EXPECT_EQ(base(60, 42), GROUND0);
  EXPECT_EQ(over(60, 0), WHITE);  // the line at row 0 is still within its clip
  // At -90 the line (row -40) lies beyond its clip rectangle: not drawn.
  fly(0.0f, -90.0f);
  draw();
  EXPECT_EQ(max_alpha(0, 0, 319, 3), 0);
}

TEST_F(AttitudeTest, BankThirtyTurnsThePictureClockwise) {
  fly(30.0f, 0.0f);
  draw();
  // Horizon through the centre at 30 degrees: y = 140 + (x - 160) tan 30.
  EXPECT_EQ(over(260, 198), WHITE);  // 197.7: right half below the centre
  EXPECT_EQ(over(60, 82), WHITE);    // 82.3: left half above
  // Rows the boundary crosses: sky reaches the right edge, ground the left.
  EXPECT_EQ(base(319, 170), SKY0);
  EXPECT_EQ(base(0, 170), GROUND0);
  EXPECT_EQ(base(0, 30), SKY0);        // above the boundary's upper end
  EXPECT_EQ(base(319, 239), GROUND0);  // below its lower end
  // Anticlockwise for a negative bank.
  fly(-30.0f, 0.0f);
  draw();
  EXPECT_EQ(over(60, 198), WHITE);
  EXPECT_EQ(base(0, 170), SKY0);
  EXPECT_EQ(base(319, 170), GROUND0);
}

TEST_F(AttitudeTest, BankHundredHasNoSkyBandAtTheTop) {
  fly(100.0f, 0.0f);
  draw();
  // The boundary crosses row 10 at x 183: sky to its right only.
  EXPECT_EQ(base(300, 10), SKY0);
  EXPECT_EQ(base(100, 10), GROUND0);
  EXPECT_EQ(base(300, 230), SKY0);
  EXPECT_EQ(base(20, 230), GROUND0);
}

TEST_F(AttitudeTest, InvertedBandBelowTheBoundarysLowerEnd) {
  // At bank 150 and 25 up the boundary leaves the picture on the left at
  // about row 174: every row below it is sky.
  fly(150.0f, 25.0f);
  draw();
  for (int x : {0, 160, 319}) {
    EXPECT_EQ(base(x, 200), SKY0) << x;
    EXPECT_EQ(base(x, 239), SKY0) << x;
  }
  EXPECT_EQ(base(10, 10), GROUND0);
}

// The fill agrees with the geometry: away from the boundary, a pixel is sky
// exactly when it lies on the nose-up side of the fill horizon.
struct FillCase {
  float bank, pitch;
};
class FillSides : public AttitudeTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillSides, SkyOnTheNoseUpSide) {
  const FillCase c = GetParam();
  fly(c.bank, c.pitch);
  draw();
  const double r = c.bank * M_PI / 180.0;
  const double p = std::fmax(-50.0, std::fmin(25.0, c.pitch));
  // Rows of the boundary's ends within the picture (x 0..320, y 0..280).
  const double yl = 140.0 + (2.0 * p - 160.0 * std::sin(r)) / std::cos(r);
  const double yr = 140.0 + (2.0 * p + 160.0 * std::sin(r)) / std::cos(r);
  const int top = static_cast<int>(std::fmax(0.0, std::fmin(yl, yr)));
  const int bottom = static_cast<int>(std::fmin(280.0, std::fmax(yl, yr)));
  int wrong = 0;
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      // Attitude-frame height of the pixel above (negative) the horizon.
      const double h = -(x - 160.0) * std::sin(r) + (y - 140.0) * std::cos(r) - 2.0 * p;
      if (std::fabs(h) < 3.0) continue;
      // The whole-row bands reach one row past the boundary's end.
      if (std::abs(y - top) <= 2 || std::abs(y - bottom) <= 2) continue;
      // Spans of the boundary's rows below the picture land on its bottom
      // row; inverted, they reach past the boundary there.
      if (y == SCREEN_H - 1 && std::cos(r) < 0.0) continue;
      const Color want = h < 0 ? SKY0 : GROUND0;
      if (base(x, y) != want) {
        if (wrong < 4) ADD_FAILURE() << "pixel " << x << "," << y;
        ++wrong;
      }
    }
  EXPECT_EQ(wrong, 0) << "bank " << c.bank << " pitch " << c.pitch;
}

INSTANTIATE_TEST_SUITE_P(Attitudes, FillSides,
                         testing::Values(FillCase{0, 0}, FillCase{5, -20}, FillCase{-5, 15},
                                         FillCase{30, 0}, FillCase{-30, 10}, FillCase{60, -50},
                                         FillCase{-60, 25}, FillCase{89, 0}, FillCase{-89, -30},
                                         FillCase{91, 0}, FillCase{100, 20}, FillCase{-120, -10},
                                         FillCase{150, 25}, FillCase{-150, -50}, FillCase{179, 0},
                                         FillCase{-175, 20}));

// With the nose far up everything but the roll scale and the aircraft symbol
// leaves the overlay, so the marks can be measured alone.
class RollScale : public AttitudeTest {
 protected:
  void scale_at(float bank) {
    fly(bank, 200.0f);
    draw();
  }
  // Strongest core pixel of the tick strokes (pure scale colour) in the box;
  // the grey index marks never reach it.
  static int core_alpha(int x0, int y0, int x1, int y1) {
    int a = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if ((over(x, y) & 0xFFFFFFu) == 0xFFFFFFu && alpha(over(x, y)) > a) a = alpha(over(x, y));
    return a;
  }
};

TEST_F(RollScale, TicksFadeTowardsRowSeventy) {
  // The short mark at 10 degrees left starts at (141, 30) when level:
  // alpha int(255 x 40 / 70) = 145, the strongest pixel of its strokes.
  scale_at(0.0f);
  EXPECT_EQ(core_alpha(134, 10, 144, 34), 145);
  EXPECT_EQ(max_alpha(134, 10, 144, 34), 145);
  // Banked 40 left, its start (74.7, 67.9) is turned down near row 70:
  // int(255 x 2.1 / 70) = 7.
  scale_at(-40.0f);
  const int faint = core_alpha(58, 54, 78, 70);
  EXPECT_GE(faint, 6);
  EXPECT_LE(faint, 8);
  // At 45 left it would start at row 75.6: not drawn at all.
  scale_at(-45.0f);
  EXPECT_EQ(core_alpha(50, 60, 75, 80), 0);
}

TEST_F(RollScale, IndexMarksFadeAndDisappear) {
  // The zero index: corner row 6.7 when level, so 90 % of its strength.
  scale_at(0.0f);
  const int level = max_alpha(150, 7, 174, 32);
  EXPECT_GE(level, 214);
  EXPECT_LE(level, 218);
  // Pointing at the attitude centre: its tip is below its broad end.
  EXPECT_GT(alpha(over(162, 12)), 150);
  EXPECT_EQ(alpha(over(152, 30)), 0);
  EXPECT_GT(alpha(over(162, 30)), 150);
  // Banked 55 its corner turns down to row 54: a quarter of the strength.
  scale_at(55.0f);
  const int faint = max_alpha(245, 60, 275, 88);
  EXPECT_GT(faint, 40);
  EXPECT_LT(faint, 70);
  // Banked 65 its corner reaches row 73: gone.
  scale_at(65.0f);
  EXPECT_EQ(max_alpha(255, 78, 285, 104), 0);
}

struct StyleCase {
  int style;
  Color sky, ground, scale;
  int symbol, symbol_x;
  bool perspective;
};
class Styles : public AttitudeTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, PaletteSymbolAndPerspective) {
  const StyleCase c = GetParam();
  settings_set(UI_STYLE, c.style);
  draw();
  EXPECT_EQ(base(160, 20), c.sky);
  EXPECT_EQ(base(160, 230), c.ground);
  EXPECT_EQ(over(20, 140), c.scale);   // horizon
  EXPECT_EQ(over(145, 120), c.scale);  // 10 up
  EXPECT_TRUE(image_at(layer_overlay, c.symbol, c.symbol_x, 135));
  // The perspective roof runs from (100, 180) to the centre.
  EXPECT_EQ(max_alpha(110, 166, 116, 174) == 255, c.perspective);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeStyles, Styles,
    testing::Values(StyleCase{0, 0xFF3878A8, 0xFF603C04, 0xFFFFFFFF, 48, 94, true},
                    StyleCase{1, 0xFF0000FF, 0xFF925B06, 0xFFB0B0B0, 48, 94, true},
                    StyleCase{2, 0xFF505060, 0xFF000000, 0xFFB0B0B0, 64, 106, false}));

TEST_F(AttitudeTest, UnknownStyleKeepsTheLastColours) {
  // Before any known style the palette is empty.
  attitude_init();
  settings_set(UI_STYLE, 7);
  draw();
  EXPECT_EQ(base(160, 20), 0u);
  settings_set(UI_STYLE, 2);
  draw();
  settings_set(UI_STYLE, 7);
  draw();
  EXPECT_EQ(base(160, 20), 0xFF505060u);
  EXPECT_EQ(base(160, 230), 0xFF000000u);
  // ... but with the perspective roof and the yellow symbol of the others.
  EXPECT_EQ(max_alpha(110, 166, 116, 174), 255);
  EXPECT_TRUE(image_at(layer_overlay, 48, 94, 135));
}

// The picture of one attitude, both layers.
std::vector<Color> picture() {
  std::vector<Color> v(layer_base, layer_base + SCREEN_PIXELS);
  v.insert(v.end(), layer_overlay, layer_overlay + SCREEN_PIXELS);
  return v;
}

TEST_F(AttitudeTest, DemonstrationFlightWithTrims) {
  settings_set(DEMO_MODE, 1);
  for (int i = 0; i < 300; ++i) demo_step();
  ASSERT_NE(demo_bank(), 0.0f);
  settings_set_word(ROLL_TRIM, 50);   // +5.0 degrees
  settings_set_word(PITCH_TRIM, -7);  // -7 degrees
  sim_set("roll_deg", 80);            // the sensors are not used
  draw();
  const auto demo = picture();
  // The same attitude from the sensors without trims.
  const float bank = 5.0f + demo_bank();
  const float pitch = -7.0f + demo_pitch();
  settings_set(DEMO_MODE, 0);
  settings_set_word(ROLL_TRIM, 0);
  settings_set_word(PITCH_TRIM, 0);
  sim_set("roll_deg", -bank);
  sim_set("pitch_deg", pitch);
  draw();
  EXPECT_EQ(picture(), demo);
}

TEST_F(AttitudeTest, SensorTrimsAddToTheSensedAttitude) {
  settings_set_word(ROLL_TRIM, -25);  // -2.5 degrees
  settings_set_word(PITCH_TRIM, 4);
  sim_set("roll_deg", 12.0);
  sim_set("pitch_deg", 3.0);
  draw();
  const auto trimmed = picture();
  settings_set_word(ROLL_TRIM, 0);
  settings_set_word(PITCH_TRIM, 0);
  sim_set("roll_deg", 14.5);
  sim_set("pitch_deg", 7.0);
  draw();
  EXPECT_EQ(picture(), trimmed);
  // The second demonstration mode flies on the sensors too.
  settings_set(DEMO_MODE, 2);
  draw();
  EXPECT_EQ(picture(), trimmed);
}

TEST_F(AttitudeTest, NoAttitudeDataShowsLevelFlight) {
  draw();
  const auto level = picture();
  sim_set("ahrs_valid", 0);
  fly(35.0f, 12.0f);
  draw();
  EXPECT_EQ(picture(), level);
}

// A sensor reading that is no number at all (an override, a failed
// conversion) shows as the level value and never reaches a pixel position.
struct BadReading {
  const char* name;
  double value;
};
class NonFinite : public AttitudeTest, public testing::WithParamInterface<BadReading> {};

TEST_P(NonFinite, ReadsAsLevel) {
  fly(0.0f, 0.0f);
  draw();
  const auto level = picture();
  fly(20.0f, 10.0f);
  ASSERT_TRUE(sim_set(GetParam().name, GetParam().value));
  // The other angle still shows: only the broken one reads 0.
  const bool roll = std::string(GetParam().name) == "roll_deg";
  if (roll)
    sim_set("pitch_deg", 0.0);
  else
    sim_set("roll_deg", 0.0);
  draw();
  EXPECT_EQ(picture(), level);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, NonFinite,
    testing::Values(BadReading{"roll_deg", std::numeric_limits<double>::quiet_NaN()},
                    BadReading{"roll_deg", std::numeric_limits<double>::infinity()},
                    BadReading{"pitch_deg", std::numeric_limits<double>::quiet_NaN()},
                    BadReading{"pitch_deg", -std::numeric_limits<double>::infinity()}));

TEST_F(AttitudeTest, HugePitchDrawsOnlyTheLimitedFill) {
  fly(10.0f, 3.0e38f);
  draw();
  const auto huge = picture();
  fly(10.0f, 1000.0f);
  draw();
  EXPECT_EQ(picture(), huge);
  EXPECT_EQ(base(160, 10), SKY0);
}

TEST_F(AttitudeTest, LabelTileFollowsTheNumber) {
  // Banked, the labels turn back to stay level: the tile for "10" drawn at
  // bank 0 and again after other numbers gives the same picture.
  fly(0.0f, 0.0f);
  draw();
  const auto first = picture();
  fly(0.0f, 30.0f);  // other numbers pass through the tile
  draw();
  fly(0.0f, 0.0f);
  draw();
  EXPECT_EQ(picture(), first);
}

// Nose high only the "50" labels show; a change of style must recolour them
// although the number stays the same.
TEST_F(AttitudeTest, LabelsTakeTheNewStylesColour) {
  fly(0.0f, 70.0f);
  draw();
  // "50" up at (-35, -100): top-left (118, 173).
  EXPECT_GT(max_alpha(118, 173, 132, 187), 200);
  settings_set(UI_STYLE, 1);
  draw();
  Color brightest = 0;
  for (int y = 173; y < 188; ++y)
    for (int x = 118; x < 133; ++x) brightest = std::max(brightest, over(x, y) & 0xFFu);
  EXPECT_GT(brightest, 0x80u);
  EXPECT_LE(brightest, 0xB0u);
}

}  // namespace

// The composer does not clear the base before the attitude picture: the sky
// and ground must cover every pixel of it, at any bank and pitch, so nothing
// from the previous frame (or another page) can show through.
TEST_F(AttitudeTest, SkyAndGroundPaintEveryBasePixel) {
  struct Case {
    float bank, pitch;
  };
  const Case cases[] = {{0.0f, 0.0f},    {30.0f, 10.0f},  {-45.0f, -20.0f}, {89.0f, 0.0f},
                        {-90.0f, 5.0f},  {135.0f, 40.0f}, {180.0f, -80.0f}, {10.0f, 90.0f},
                        {-170.0f, -90.0f}};
  for (const Case& c : cases) {
    fly(c.bank, c.pitch);
    draw();
    const std::vector<Color> want = copy(layer_base);
    for (int i = 0; i < SCREEN_PIXELS; ++i) layer_base[i] = 0x5A000000u | static_cast<Color>(i);
    attitude_draw(layer_overlay, layer_base);
    EXPECT_EQ(copy(layer_base), want) << "bank " << c.bank << " pitch " << c.pitch;
  }
}
