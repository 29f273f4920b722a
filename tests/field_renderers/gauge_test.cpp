// The gauges of the attitude display drawn alone into cleared layers: the
// airspeed tape's bands, marks and readout, the altitude box, the AoA
// segments, the vertical trend and the load-factor balls.
#include <cmath>
#include <cstdlib>

#include "display/attitude/targets.h"
#include "display/fields/gauges.h"
#include "graphics/draw.h"
#include "graphics/images.h"
#include "renderer_fixture.h"
#include "widgets/events.h"

namespace {

constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color RED = 0xFFFF0000;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color BAND_GREEN = 0xFF00A000;
constexpr Color BAND_GREY = 0xFF404040;
constexpr Color GOLD = 0xFFD0B04E;

class GaugeTest : public RendererTest {
 public:
  void SetUp() override {
    RendererTest::SetUp();
    vtrend_reset();
  }

  // The tape's V-speeds, ascending as an installer would set them.
  static void v_speeds(int vso, int vs1, int vfe, int vno, int vne, int vmc, int vyse) {
    settings_set_word(IAS_VSO, vso);
    settings_set_word(IAS_VS1, vs1);
    settings_set_word(IAS_VFE, vfe);
    settings_set_word(IAS_VNO, vno);
    settings_set_word(IAS_VNE, vne);
    settings_set_word(IAS_VMC, vmc);
    settings_set_word(IAS_VYSE, vyse);
  }
  void airspeed(float kt) {
    sim_set("ias_valid", 1);
    sim_set("ias_kt", kt);
    render(FT_IAS);
  }

  // The tape row showing speed k while the aircraft flies v (one knot a
  // pixel, 80 knots below the speed at the bottom row 217), and the arc's
  // edges there.
  struct TapeRow {
    int y;
    float inner, outer;
  };
  static TapeRow tape_row(int v, int k) {
    const int i = k - v + 80;
    const float a = static_cast<float>(i - 75);
    return {217 - i, 160.0f - std::sqrt(107.0f * 107.0f - a * a),
            160.0f - std::sqrt(104.0f * 104.0f - a * a)};
  }
  // The band's colour at speed k: the core pixel of the row's stroke.
  Color band_at(int v, int k) const {
    const TapeRow r = tape_row(v, k);
    return fg(static_cast<int>(r.inner) + 1, r.y + 2) & 0x00FFFFFFu;
  }
  // The flap arc's white stroke lies just right of the band.
  bool flap_at(int v, int k) const {
    const TapeRow r = tape_row(v, k);
    return (fg(static_cast<int>(r.outer + 4.5f), r.y + 2) & 0x00FFFFFFu) == 0x00FFFFFFu;
  }

  // Every fully covered pixel of the text, drawn at that point, shows the
  // colour in the overlay (within the glyph's 240/255 coverage over the
  // dark box beneath).
  bool shows(int font, int x, int y, Color color, const char* text, bool right_aligned) const {
    Picture p;
    if (right_aligned)
      p.right(font, x, y, WHITE, text);
    else
      p.centred(font, x, y, WHITE, text);
    int cores = 0;
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
      if ((p.px[i] >> 24) < 0xF0) continue;
      ++cores;
      for (int shift : {0, 8, 16}) {
        const int got = static_cast<int>((fg_[i] >> shift) & 0xFF);
        const int want = static_cast<int>((color >> shift) & 0xFF);
        if (std::abs(got - want) > 24) return false;
      }
    }
    return cores > 0;
  }

  // The image's pixels exactly, copied with their top-left at (x, y).
  bool copied(const std::vector<Color>& layer, int index, int x, int y) const {
    const int w = image_width(index), h = image_height(index);
    if (w == 0) return false;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (layer[(y + j) * SCREEN_W + x + i] != image_pixels(index)[j * w + i]) return false;
    return true;
  }

  // Alpha-weighted centre of the overlay's pixels within a box.
  struct Centre {
    double x, y;
  };
  Centre centroid(int x0, int y0, int x1, int y1) const {
    double sx = 0, sy = 0, sw = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double a = fg(x, y) >> 24;
        sx += a * x;
        sy += a * y;
        sw += a;
      }
    return sw > 0 ? Centre{sx / sw, sy / sw} : Centre{-1, -1};
  }
};

// --- Airspeed tape --------------------------------------------------------------

TEST_F(GaugeTest, AirspeedBelowThirtyFiveShowsDashesOnTheSensors) {
  airspeed(30.0f);
  EXPECT_TRUE(shows(font_for_size(25), 45, 122, WHITE, "---", true));
  EXPECT_FALSE(shows(font_for_size(25), 46, 124, WHITE, "0", true));
  EXPECT_EQ(ias_above_vso_get(), 0);
}

TEST_F(GaugeTest, DemonstrationShowsZeroBelowThirtyFive) {
  settings_set(DEMO_MODE, 2);  // the airspeed still comes from the sensor
  airspeed(30.0f);
  EXPECT_TRUE(shows(font_for_size(25), 46, 124, WHITE, "0", true));
  EXPECT_FALSE(shows(font_for_size(25), 45, 122, WHITE, "---", true));
}

TEST_F(GaugeTest, InvalidOrExcessiveAirspeedShowsDashes) {
  struct Case {
    float kt;
    int valid;
  };
  for (const Case c : {Case{120.0f, 0}, Case{301.0f, 1}, Case{1.0e30f, 1}, Case{NAN, 1}}) {
    sim_set("ias_valid", c.valid);
    sim_set("ias_kt", c.kt);
    render(FT_IAS);
    EXPECT_TRUE(shows(font_for_size(25), 45, 122, WHITE, "---", true))
        << c.kt << " valid " << c.valid;
  }
  sim_set("ias_valid", 1);
  sim_set("ias_kt", 300.0);
  render(FT_IAS);
  EXPECT_TRUE(shows(font_for_size(25), 51, 124, RED, "300", true));
}

TEST_F(GaugeTest, ReadoutTakesTheColourOfTheBandAtTheIndex) {
  v_speeds(50, 60, 100, 150, 175, 60, 90);
  struct Case {
    float kt;
    int style;
    const char* text;
    Color color;
  };
  const Case cases[] = {
      {120, 0, "120", WHITE},  // green band
      {160, 0, "160", YELLOW},
      {190, 0, "190", RED},
      {95, 0, "95", WHITE},
      // The vintage style's darker bands still give the bright readouts.
      {160, 2, "160", YELLOW},
      {190, 2, "190", RED},
  };
  for (const Case& c : cases) {
    settings_set(UI_STYLE, c.style);
    airspeed(c.kt);
    const int x = c.kt < 100 ? 46 : 51;
    EXPECT_TRUE(shows(font_for_size(25), x, 124, c.color, c.text, true))
        << c.kt << " style " << c.style;
  }
}

TEST_F(GaugeTest, BandsFromTheVSpeeds) {
  v_speeds(50, 60, 100, 150, 175, 0, 0);
  airspeed(120.0f);
  EXPECT_EQ(band_at(120, 50), RED & 0x00FFFFFFu) << "below VS1, flown faster than VSO";
  EXPECT_EQ(band_at(120, 100), BAND_GREEN & 0x00FFFFFFu);
  EXPECT_EQ(band_at(120, 165), YELLOW & 0x00FFFFFFu);
  EXPECT_TRUE(flap_at(120, 80));
  EXPECT_FALSE(flap_at(120, 120));
  EXPECT_EQ(ias_above_vso_get(), 1);

  // Standing still, below VS1 is dark.
  airspeed(20.0f);
  EXPECT_EQ(band_at(0, 10), BAND_GREY & 0x00FFFFFFu);
  EXPECT_EQ(band_at(0, 40), BAND_GREY & 0x00FFFFFFu);
  EXPECT_EQ(ias_above_vso_get(), 0);

  settings_set(UI_STYLE, 2);
  airspeed(120.0f);
  EXPECT_EQ(band_at(120, 165), 0x00A0A000u);
  EXPECT_EQ(band_at(120, 50), 0x00A00000u);
}

TEST_F(GaugeTest, FlapArcEndsAtVnoWhenVfeIsSetAbove) {
  v_speeds(50, 60, 140, 100, 175, 0, 0);
  airspeed(100.0f);
  EXPECT_TRUE(flap_at(100, 80));
  EXPECT_TRUE(flap_at(100, 96));
  EXPECT_FALSE(flap_at(100, 110));
  EXPECT_FALSE(flap_at(100, 130));
  // The green band ends at VNO too: yellow from there.
  EXPECT_EQ(band_at(100, 120), YELLOW & 0x00FFFFFFu);
}

TEST_F(GaugeTest, VsoIsTakenDownToVs1) {
  v_speeds(70, 60, 100, 150, 175, 0, 0);
  airspeed(100.0f);
  EXPECT_TRUE(flap_at(100, 65)) << "the flap arc starts 2 kt above VS1";
  EXPECT_FALSE(flap_at(100, 58));
  EXPECT_EQ(band_at(100, 55), RED & 0x00FFFFFFu);
}

TEST_F(GaugeTest, VmcMarkOnlyWhenSet) {
  // Red strokes reaching right of the band and flap arc: the radial mark.
  // Red strokes reaching right of the band and flap arc at 60 kt: the
  // radial mark, slanting down to the right from the arc.
  auto red_marks = [&](int v) {
    int n = 0;
    for (int k = 58; k <= 62; ++k) {
      const TapeRow r = tape_row(v, k);
      for (int x = static_cast<int>(r.outer + 7.0f); x < static_cast<int>(r.outer + 13.0f); ++x)
        for (int y = r.y + 2; y <= r.y + 5; ++y) {
          const Color c = fg(x, y);
          if ((c >> 24) > 0x80 && ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40) ++n;
        }
    }
    return n;
  };
  v_speeds(50, 60, 100, 150, 175, 60, 0);
  airspeed(100.0f);
  EXPECT_GT(red_marks(100), 0);
  v_speeds(50, 60, 100, 150, 175, 0, 0);
  airspeed(100.0f);
  EXPECT_EQ(red_marks(100), 0);
}

TEST_F(GaugeTest, UnitUnderTheReadout) {
  airspeed(100.0f);
  EXPECT_TRUE(shows(font_for_size(10), 30, 158, LABEL_WHITE, "kts", false));
  settings_set(IAS_UNITS, 1);
  airspeed(100.0f);
  EXPECT_TRUE(shows(font_for_size(10), 30, 158, LABEL_WHITE, "mph", false));
  // 100 kt are 115 mph.
  EXPECT_TRUE(shows(font_for_size(25), 51, 124, WHITE, "115", true));
  settings_set(UI_FONT, 1);
  airspeed(100.0f);
  EXPECT_TRUE(shows(font_for_size(10), 30, 160, LABEL_WHITE, "MPH", false));
}

// --- Altitude box -----------------------------------------------------------------

// The box's top rows, above every text: which of the two boxes is there.
bool box_top_is(const std::vector<Color>& layer, int index) {
  const Color* img = image_pixels(index);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 16; ++i)
      if (layer[(122 + j) * SCREEN_W + 247 + i] != img[j * image_width(index) + i]) return false;
  return true;
}

TEST_F(GaugeTest, AltitudeBoxWidensOneFrameAfterTenThousandFeet) {
  sim_set("palt_valid", 1);
  sim_set("baro_alt_ft", 9990);
  render(FT_BARO_ALT);
  EXPECT_TRUE(box_top_is(fg_, 20));
  EXPECT_FALSE(box_top_is(fg_, 19)) << "the two boxes differ in the rows checked";
  EXPECT_EQ(alt_box_wide_get(), 0);
  EXPECT_EQ(ctx_.altitude_field_shown, 1);

  sim_set("baro_alt_ft", 10000);
  render(FT_BARO_ALT);
  EXPECT_TRUE(box_top_is(fg_, 20)) << "the first frame at 10 000 ft";
  EXPECT_EQ(alt_box_wide_get(), 0);
  render(FT_BARO_ALT);
  EXPECT_TRUE(box_top_is(fg_, 19));
  EXPECT_EQ(alt_box_wide_get(), 1);

  // And narrow again one frame after the descent below.
  sim_set("baro_alt_ft", 9500);
  render(FT_BARO_ALT);
  EXPECT_EQ(alt_box_wide_get(), 1);
  render(FT_BARO_ALT);
  EXPECT_EQ(alt_box_wide_get(), 0);
}

TEST_F(GaugeTest, AltitudeInThousandsAndTensOfFeet) {
  sim_set("palt_valid", 1);
  struct Case {
    int feet;
    const char *thousands, *tens;
  };
  const Case cases[] = {
      {8191, "8", "190"}, {12345, "12", "340"}, {-450, "-0", "450"}, {0, "0", "000"}};
  for (const Case& c : cases) {
    sim_set("baro_alt_ft", c.feet);
    render(FT_BARO_ALT);
    EXPECT_TRUE(shows(font_for_size(25), 279, 124, WHITE, c.thousands, true)) << c.feet;
    EXPECT_TRUE(shows(font_for_size(20), 317, 124, WHITE, c.tens, true)) << c.feet;
  }
}

TEST_F(GaugeTest, AltitudeDashesWithoutPressureAltitude) {
  sim_set("palt_valid", 1);
  sim_set("baro_alt_ft", 12000);
  render(FT_BARO_ALT);
  sim_set("palt_valid", 0);
  render(FT_BARO_ALT);
  EXPECT_TRUE(shows(font_for_size(25), 277 + text_width(font_for_size(25), "---"), 122, WHITE,
                    "---", true));
  // The box keeps the width of the last altitude shown.
  render(FT_BARO_ALT);
  EXPECT_EQ(alt_thousands_get(), 12);
  EXPECT_TRUE(box_top_is(fg_, 19));
  // The demonstration flies its own altitude whatever the sensor says.
  settings_set(DEMO_MODE, 1);
  render(FT_BARO_ALT);
  EXPECT_FALSE(shows(font_for_size(25), 277 + text_width(font_for_size(25), "---"), 122, WHITE,
                     "---", true));
}

// --- Angle of attack ---------------------------------------------------------------

struct Segment {
  int image, x, y, x0, x1, dash_y;
};
constexpr Segment SEGMENTS[10] = {
    {4, 78, 193, 91, 95, 192},  {6, 72, 185, 86, 91, 184},  {7, 69, 172, 82, 88, 176},
    {8, 67, 163, 77, 84, 166},  {9, 65, 151, 74, 82, 154},  {10, 64, 138, 73, 82, 142},
    {11, 65, 123, 73, 83, 128}, {12, 66, 109, 76, 87, 114}, {13, 72, 93, 82, 95, 99},
    {5, 78, 77, 90, 104, 85},
};

TEST_F(GaugeTest, AoaSegmentsLitUpToTheIndex) {
  settings_set_word(AOA_LOW_LIM, 0);
  settings_set_word(AOA_HIGH_LIM, 20);
  sim_set("aoa_valid", 1);
  struct Case {
    float degrees;
    int lit;
    int style;
  };
  // 11 degrees is index 0.55; beyond the high limit (and beyond 30) all ten.
  const Case cases[] = {
      {11.0f, 5, 0}, {20.0f, 10, 0}, {45.0f, 10, 0}, {-5.0f, 0, 0}, {11.0f, 5, 2}};
  for (const Case& c : cases) {
    settings_set(UI_STYLE, c.style);
    sim_set("aoa_deg", c.degrees);
    render(FT_AOA);
    const Color dash = c.style == 2 ? GOLD : 0xFF808080;
    // From the bottom up, lit segments copied whole (the next one's
    // transparent corners over this one's), unlit ones a dash.
    Picture p;
    for (int j = 0; j < 10; ++j) {
      const Segment& s = SEGMENTS[j];
      if (j < c.lit)
        image_copy(p.px.data(), s.image, s.x, s.y);
      else
        gfx_hspan(p.px.data(), SCREEN_W, SCREEN_H, s.x0, s.x1, s.dash_y, dash);
    }
    EXPECT_EQ(differs(p), "") << c.degrees << " degrees, style " << c.style;
    if (c.lit > 0) {
      EXPECT_TRUE(copied(fg_, SEGMENTS[0].image, SEGMENTS[0].x, SEGMENTS[0].y));
    }
  }
}

TEST_F(GaugeTest, AoaDarkWithoutAValidAngle) {
  sim_set("aoa_valid", 0);
  sim_set("aoa_deg", 10.0);
  render(FT_AOA);
  EXPECT_TRUE(empty(fg_));
  EXPECT_FALSE(empty(bg_)) << "the label stays";
  sim_set("aoa_valid", 1);
  sim_set("aoa_deg", NAN);
  render(FT_AOA);
  EXPECT_TRUE(empty(fg_));
}

// --- Vertical trend ------------------------------------------------------------

void set_vs_target(int fpm) {
  set_vs_enter();
  for (int n = 0; n < std::abs(fpm) / 100; ++n) set_vs_handle(fpm > 0 ? EV_KNOB_CW : EV_KNOB_CCW);
  set_vs_leave();
}

TEST_F(GaugeTest, TargetBeyondTheScaleWaitsUnderAnArrow) {
  sim_set("vs_valid", 0);
  struct Case {
    int target;
    const char* arrow;
    int arrow_y, bug_y;
  };
  // Climb: "^" above the scale's top; descent: "v" below its bottom.
  const Case cases[] = {{1500, "^", 91, 83}, {-1500, "v", 193, 183}};
  for (const Case& c : cases) {
    SetUp();
    sim_set("vs_valid", 0);
    set_vs_target(c.target);
    ASSERT_EQ(vs_target_get(), c.target);
    fg_.assign(SCREEN_PIXELS, 0);
    bg_.assign(SCREEN_PIXELS, 0);
    vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 0, 1);
    Picture p;
    const int f = font_for_size(14);
    p.centred(f, 216, c.arrow_y, 0xFF000000, c.arrow)
        .centred(f, 216, c.arrow_y - 1, 0xFFFF00FF, c.arrow);
    image_blend(p.px.data(), 58, 221, c.bug_y);
    EXPECT_EQ(differs(p), "") << c.target;
  }
}

TEST_F(GaugeTest, TargetOnTheScaleAndOnlyWithTheAutopilotAltitude) {
  sim_set("vs_valid", 0);
  set_vs_target(500);
  vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 0, 0);
  EXPECT_TRUE(empty(fg_)) << "no target bug without an autopilot altitude target";
  vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 0, 1);
  // -25 pixels up the arc of radius 75: x = 165 + sqrt(5625 - 625).
  Picture p;
  image_blend(p.px.data(), 58, 236, 108);
  EXPECT_EQ(differs(p), "");
}

TEST_F(GaugeTest, PointerFollowsTheVerticalSpeed) {
  sim_set("vs_valid", 1);
  struct Case {
    float fpm;
    int x, y;
  };
  // 20 ft/min a pixel along the arc, held at the scale's ends.
  const Case cases[] = {{0, 235, 137}, {-1000, 216, 187}, {-5000, 216, 187}, {1000, 216, 87}};
  for (const Case& c : cases) {
    sim_set("vs_fpm", c.fpm);
    fg_.assign(SCREEN_PIXELS, 0);
    vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 0, 0);
    Picture p;
    image_blend(p.px.data(), 65, c.x, c.y);
    EXPECT_EQ(differs(p), "") << c.fpm;
  }
  // No pointer without a valid (or readable) vertical speed.
  sim_set("vs_fpm", NAN);
  fg_.assign(SCREEN_PIXELS, 0);
  vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 0, 0);
  EXPECT_TRUE(empty(fg_));
}

TEST_F(GaugeTest, WideAltitudeBoxPushesTheTrendAndTheRightBallLeft) {
  const Color scale = 0xFF808080;
  vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 1, 0);
  EXPECT_EQ(bg(256, 140), scale) << "centre mark at 240..256";
  EXPECT_EQ(bg(239, 140), 0u);

  sim_set("palt_valid", 1);
  sim_set("baro_alt_ft", 12000);
  render(FT_BARO_ALT);
  render(FT_BARO_ALT);
  ASSERT_EQ(alt_box_wide_get(), 1);
  bg_.assign(SCREEN_PIXELS, 0);
  vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 1, 0);
  EXPECT_EQ(bg(230, 140), scale);
  EXPECT_EQ(bg(247, 140), 0u);
  // Only when the altitude box is on the screen.
  bg_.assign(SCREEN_PIXELS, 0);
  vtrend_draw(fg_.data(), bg_.data(), LABEL_WHITE, 0, 0);
  EXPECT_EQ(bg(256, 140), scale);

  // The right load-factor scale moves 9 pixels: centre row 239..256 to 230..247.
  render(FT_G_LOAD_RIGHT);
  EXPECT_EQ(bg(230, 140), GOLD);
  EXPECT_EQ(bg(248, 140), 0u);
}

// --- Load factor ---------------------------------------------------------------------

TEST_F(GaugeTest, BallRestsOnTheCentreRowAtOneG) {
  settings_set_word(G_POS_LIM, 2);
  settings_set_word(G_NEG_LIM, -2);
  sim_set("g_load", 1.0);
  render(FT_G_LOAD_LEFT);
  const Centre one = centroid(0, 60, 160, 220);
  EXPECT_NEAR(one.y, 140.0, 0.5);

  struct Case {
    float g;
    double up;
  };
  // Half the positive limit: 23.5 px up; the limit and beyond: 47.
  const Case cases[] = {{1.5f, 23.5},   {2.0f, 47.0},   {3.0f, 47.0},
                        {-0.5f, -23.5}, {-2.0f, -47.0}, {-9.0f, -47.0}};
  for (const Case& c : cases) {
    sim_set("g_load", c.g);
    render(FT_G_LOAD_LEFT);
    const Centre at_g = centroid(0, 60, 160, 220);
    EXPECT_NEAR(one.y - at_g.y, c.up, 0.15) << c.g;
    // Along the arc of radius 75: further right the further from the centre.
    const double dx = std::sqrt(75.0 * 75.0) - std::sqrt(75.0 * 75.0 - c.up * c.up);
    EXPECT_NEAR(at_g.x - one.x, dx, 0.15) << c.g;
  }
}

TEST_F(GaugeTest, RightBallMirrorsTheLeft) {
  settings_set_word(G_POS_LIM, 3);
  sim_set("g_load", 2.0);  // half the positive range
  render(FT_G_LOAD_RIGHT);
  const Centre c = centroid(160, 60, 319, 220);
  render(FT_G_LOAD_LEFT);
  const Centre l = centroid(0, 60, 159, 220);
  EXPECT_NEAR(c.y, l.y, 0.01);
  EXPECT_NEAR(l.y, 140.0 - 23.5, 0.5);
  // Left centre 149 - r, right 170 + r: mirrored about x = 159.5 (less one
  // pixel each, the ball's own centre sitting 7 px into its picture).
  EXPECT_NEAR((c.x + l.x) / 2.0, 159.5 - 1.0, 0.2);
}

TEST_F(GaugeTest, NoRangeWithoutLimitsAndNoBallWithoutReading) {
  settings_set_word(G_POS_LIM, 1);  // P = 0: the ball stays centred
  sim_set("g_load", 3.0);
  render(FT_G_LOAD_LEFT);
  EXPECT_NEAR(centroid(0, 60, 160, 220).y, 140.0, 0.5);

  sim_set("g_load", NAN);
  render(FT_G_LOAD_LEFT);
  EXPECT_TRUE(empty(fg_));
  EXPECT_EQ(bg(61, 140), GOLD) << "the scale stays";
}

TEST_F(GaugeTest, ScaleAndBallTurnWithTheLoadFactorAlerts) {
  settings_set(G_ALERT, 1);
  settings_set_word(G_POS_LIM, 3);
  sim_set("g_load", 1.0);
  render(FT_G_LOAD_LEFT);
  EXPECT_EQ(bg(61, 140), GOLD);
  const Centre c = centroid(0, 60, 160, 220);
  const Color ball_white = fg(static_cast<int>(c.x), static_cast<int>(c.y));

  // Far beyond the limit the limit alert fires: red.
  sim_set("g_load", 4.0);
  FrameLayer scratch;
  for (int n = 0; n < 3; ++n) alerts_update(scratch);
  ASSERT_EQ(alert_active_get(2), 1);
  render(FT_G_LOAD_LEFT);
  EXPECT_EQ(bg(61, 140), 0xFFFF0000);
  const Centre r = centroid(0, 60, 160, 220);
  const Color ball_red = fg(static_cast<int>(r.x), static_cast<int>(r.y));
  EXPECT_GT((ball_red >> 16) & 0xFF, (ball_red & 0xFF) + 60) << "red ball";
  EXPECT_NE(ball_red, ball_white);
}

}  // namespace
