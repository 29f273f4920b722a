// The numeric readouts drawn by their renderers into cleared layers and
// compared, pixel for pixel, with pictures the test draws from literal texts
// at literal points: label, value, shadows, colours and placement at once.
#include <cmath>
#include <functional>
#include <limits>

#include "display/attitude/targets.h"
#include "display/heading/heading.h"
#include "renderer_fixture.h"
#include "widgets/events.h"

namespace {

// A quiet NaN, widened to double wherever a failed-sensor case passes it to sim_set; it stands for
// a reading with no number at all, as against the huge finite values in the same table.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// One readout that has a value: setup puts the simulator and settings into a state, the renderer
// draws type, and the picture must equal label over value with the given shadow colour; what only
// names the case in failure messages.
struct PlainCase {
  const char* what;
  FieldType type;
  std::function<void()> setup;
  const char* label;
  const char* value;
  Color shadow;
};

// Traced from the table: heading 359.6 rounds up to "360", never "000"; 5.2 pads to three digits,
// "005"; -0.04 g shows "0.0" with no sign while 1.3 g gets "+1.3"; TAS 150.7 kt shows "150", not
// 151.
TEST_F(RendererTest, PlainReadoutsWriteTheirValueUnderTheLabel) {
  const PlainCase cases[] = {
      {"heading 359.6", FT_HDG, [] { sim_set("heading_deg", 359.6); }, "HDG", "360", S1},
      {"heading 5", FT_HDG, [] { sim_set("heading_deg", 5.2); }, "HDG", "005", S1},
      {"bus 12.23 V", FT_BUS_VOLTS, [] { sim_set("bus_volts", 12.23); }, "BUSV", "12.2", S1},
      {"1.3 g", FT_GLOAD, [] { sim_set("g_load", 1.3); }, "GLOAD", "+1.3", S1},
      {"-0.04 g", FT_GLOAD, [] { sim_set("g_load", -0.04); }, "GLOAD", "0.0", S1},
      {"20 C in F", FT_OAT,
       [] {
         // TEMP_UNITS 1 turns label and value to Fahrenheit, 20 * 9 / 5 + 32 = 68, drawn "+68";
         // both the probe flag and its validity are set because the dashes test shows either at 0
         // gives dashes.
         settings_set(TEMP_UNITS, 1);
         sim_set("oat_installed", 1);
         sim_set("oat_valid", 1);
         sim_set("oat_c", 20.0);
       },
       "OAT*F", "+68", S2},
      {"-5 C", FT_OAT,
       [] {
         sim_set("oat_installed", 1);
         sim_set("oat_valid", 1);
         sim_set("oat_c", -5.0);
       },
       "OAT*C", "-5", S2},
      {"TAS 150.7 kt", FT_TAS,
       [] {
         sim_set("tas_valid", 1);
         sim_set("tas_kt", 150.7);
       },
       "TAS", "150", S1},
      {"TAS in mph", FT_TAS,
       [] {
         // TAS_UNITS 1 shows miles per hour: 100 kt is about 115.08 mph, drawn as "115".
         settings_set(TAS_UNITS, 1);
         sim_set("tas_valid", 1);
         sim_set("tas_kt", 100.0);
       },
       "TAS", "115", S1},
      // No magnetometer heading yet: the dashes are the value, with shadow.
      {"no magnetic heading", FT_MAG_HDG, [] {}, "MHDG", "---", S1},
      // The demonstration navigator.
      {"waypoint", FT_GPS_WPT, [] { settings_set(DEMO_MODE, 1); }, "WPT", " KABQ", S1},
      {"distance", FT_GPS_DIST, [] { settings_set(DEMO_MODE, 1); }, "DIST", "19.9", S1},
      {"ground speed", FT_GPS_GS, [] { settings_set(DEMO_MODE, 2); }, "GS", "155", S1},
      {"ground speed mph", FT_GPS_GS,
       [] {
         // IAS_UNITS also converts the navigator's ground speed: 155 kt becomes about 178.4 mph,
         // drawn as "178".
         settings_set(DEMO_MODE, 2);
         settings_set(IAS_UNITS, 1);
       },
       "GS", "178", S1},
      {"cross track", FT_GPS_XTE, [] { settings_set(DEMO_MODE, 1); }, "XTE", "0.5", S1},
      {"desired track", FT_GPS_DTRK, [] { settings_set(DEMO_MODE, 1); }, "DTRK", "024", S1},
      {"bearing", FT_GPS_BRG, [] { settings_set(DEMO_MODE, 1); }, "BRG", "016", S1},
  };
  // SetUp runs again for each case so that settings changed by one case's setup, such as
  // TEMP_UNITS or DEMO_MODE, do not carry into the next; setup must follow it, or the reset would
  // undo it.
  for (const PlainCase& c : cases) {
    SetUp();
    c.setup();
    render(c.type);
    EXPECT_EQ(differs(readout(c.label, c.value, c.shadow)), "") << c.what;
  }
}

// One readout with nothing to show; field_font picks between the field's own font and size 20 for
// the dashes, and dash_dx is passed to no_value as the dashes' horizontal offset.
struct NoValueCase {
  const char* what;
  FieldType type;
  std::function<void()> setup;
  const char* label;
  bool field_font;  // dashes in the field's font instead of size 20
  int dash_dx;
};

TEST_F(RendererTest, ASourceWithoutValueShowsDashes) {
  const NoValueCase cases[] = {
      {"vertical speed invalid", FT_VERT_SPD, [] { sim_set("vs_valid", 0); }, "VS", false, 5},
      {"no temperature probe", FT_OAT,
       [] {
         sim_set("oat_installed", 0);
         sim_set("oat_valid", 1);
       },
       "OAT*C", true, 5},
      {"temperature invalid", FT_OAT,
       [] {
         sim_set("oat_installed", 1);
         sim_set("oat_valid", 0);
       },
       "OAT*C", true, 5},
      {"TAS invalid", FT_TAS, [] { sim_set("tas_valid", 0); }, "TAS", true, 5},
      {"density altitude invalid", FT_DALT, [] { sim_set("dalt_valid", 0); }, "DALT", false, 5},
      // The GPS navigator sends nothing on the desktop.
      {"no waypoint", FT_GPS_WPT, [] {}, "WPT", false, 5},
      {"no distance", FT_GPS_DIST, [] {}, "DIST", false, 0},
      {"no ground speed", FT_GPS_GS, [] {}, "GS", false, 5},
      {"no cross track", FT_GPS_XTE, [] {}, "XTE", false, 5},
      {"no track", FT_GPS_TRK, [] {}, "TRK", false, 5},
      {"no desired track", FT_GPS_DTRK, [] {}, "DTRK", false, 5},
      {"no bearing", FT_GPS_BRG, [] {}, "BRG", false, 5},
  };
  for (const NoValueCase& c : cases) {
    SetUp();
    // The heading display's font, so that the two dash fonts differ.
    ctx_.font = font_for_size(14);
    c.setup();
    render(c.type);
    // Only OAT and TAS expect dashes in the field's font; the rest expect size 20, and since the
    // field font was set to size 14 above, a renderer using the other font draws a different
    // picture. DIST alone has a dash offset of 0 instead of 5.
    const int font = c.field_font ? ctx_.font : font_for_size(20);
    EXPECT_EQ(differs(no_value(c.label, font, c.dash_dx)), "") << c.what;
  }
}

// The same heading readout drawn in each quarter of the screen; dx is the label's horizontal move
// passed to readout, while the value stays at the point.
TEST_F(RendererTest, LabelsMoveAwayFromTheBezelByQuarter) {
  struct Case {
    int x, y, dx;
  };
  // Lower left, upper left, upper right, lower right.
  const Case cases[] = {{35, 180, 0}, {40, 70, 2}, {280, 70, -2}, {280, 180, 5}};
  // Heading 5 reads "005" in every quarter, so only the label's place changes between cases.
  sim_set("heading_deg", 5.0);
  for (const Case& c : cases) {
    at(c.x, c.y);
    render(FT_HDG);
    EXPECT_EQ(differs(readout("HDG", "005", S1, c.dx)), "") << c.x << ", " << c.y;
  }
}

// The altimeter setting's shadows fall one pixel to the right only, the
// value's translucent.
// Drawn at position 7 (280, 180), where the label moves 5 pixels right.
RendererTest::Picture baro_picture(const FieldContext& c, const char* value, Color color) {
  // The picture is built from the context after render, so it uses the font and label colour
  // render left there; label and shadow are size 10, and the value sits 18 pixels below the point
  // with an S2 shadow.
  RendererTest::Picture p;
  const int f = font_for_size(10), dx = 5;
  p.centred(f, c.x + dx + 1, c.y, S1, "BARO").centred(f, c.x + dx, c.y, c.label_color, "BARO");
  p.centred(c.font, c.x + 1, c.y + 18, S2, value).centred(c.font, c.x, c.y + 18, color, value);
  return p;
}

TEST_F(RendererTest, AltimeterSettingInInchesAndHectopascals) {
  // The same place serves both units: 29.92 inHg shows with two decimals, and after BARO_UNITS 1 a
  // setting of 998 hPa is padded to four digits, "0998".
  at(280, 180);
  sim_set("palt_valid", 1);
  sim_set("baro_setting", 29.92);
  render(FT_BARO);
  EXPECT_EQ(differs(baro_picture(ctx_, "29.92", VALUE_GREEN)), "");

  settings_set(BARO_UNITS, 1);
  sim_set("baro_setting", 998);
  render(FT_BARO);
  EXPECT_EQ(differs(baro_picture(ctx_, "0998", VALUE_GREEN)), "");
}

TEST_F(RendererTest, AltimeterSettingGreyUntilSetWhileTheAltitudeIsBad) {
  at(280, 180);
  sim_set("baro_setting", 29.92);
  // With the pressure altitude invalid and the setting not yet confirmed, the value is grey rather
  // than green.
  sim_set("palt_valid", 0);
  render(FT_BARO);
  EXPECT_EQ(differs(baro_picture(ctx_, "29.92", GREY)), "");

  // One knob step of SET BARO confirms the setting: the field colour again.
  set_baro_enter();
  // Enter, one clockwise step, leave, in that order: the step raises the setting by 0.01 inHg,
  // 29.92 to 29.93, baro_changed_get then reports 1, and the value turns green although palt_valid
  // is still 0.
  set_baro_handle(EV_KNOB_CW);
  set_baro_leave();
  ASSERT_EQ(baro_changed_get(), 1);
  ASSERT_NEAR(hal_baro_setting(), 29.93f, 0.001f);
  render(FT_BARO);
  EXPECT_EQ(differs(baro_picture(ctx_, "29.93", VALUE_GREEN)), "");
}

TEST_F(RendererTest, AltitudeTargetGreenWithinAHundredFeet) {
  // targets_init follows the setting so the 3500 ft target is read; the band is inclusive, 3400
  // and 3600 green, 3399 and 3601 white, and an altitude near the int minimum lies far below and
  // stays white.
  settings_set_word(ALTITUDE_TARGET, 3500);
  targets_init();
  at(280, 70);
  struct Case {
    int altitude;
    Color color;
  };
  const Case cases[] = {{3400, VALUE_GREEN}, {3600, VALUE_GREEN}, {3500, VALUE_GREEN},
                        {3399, 0xFFFFFFFF},  {3601, 0xFFFFFFFF},  {-2147483647, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    sim_set("baro_alt_ft", c.altitude);
    // Cleared before each render so that the check after it proves this render raised the flag.
    ctx_.set_alt_shown = 0;
    // The target 3500 is expected split into "3" and "500"; at (280, 70) the label moves 2 pixels
    // left, as in the quarter test.
    render(FT_SET_ALT);
    // The label sits left of the point in the upper right quarter.
    EXPECT_EQ(differs(split("SALT", "3", "500", 0, c.color, -2)), "") << c.altitude;
    EXPECT_EQ(ctx_.set_alt_shown, 1);
  }
}

TEST_F(RendererTest, AltitudeTargetOfTenThousandMovesRight) {
  // A five-digit target, 12500, splits into "12" and "500" and the split shifts 5 pixels right;
  // with no at() the field stays at the fixture's default point.
  settings_set_word(ALTITUDE_TARGET, 12500);
  targets_init();
  sim_set("baro_alt_ft", 3000);
  render(FT_SET_ALT);
  EXPECT_EQ(differs(split("SALT", "12", "500", 5, 0xFFFFFFFF)), "");
}

TEST_F(RendererTest, DensityAltitudeSplitAndShifted) {
  sim_set("dalt_valid", 1);
  struct Case {
    float feet;
    const char *thousands, *rest;
    int shift;
  };
  // Density altitude rounds to the nearest hundred before splitting: 12340 gives 12300, "12" and
  // "300"; 3450 gives 3500; -450 gives -500, drawn "-0" and "500". The two-character thousands
  // take the 5-pixel shift, the single "3" none.
  const Case cases[] = {{-450, "-0", "500", 5}, {12340, "12", "300", 5}, {3450, "3", "500", 0}};
  for (const Case& c : cases) {
    sim_set("density_alt_ft", c.feet);
    render(FT_DALT);
    EXPECT_EQ(differs(split("DALT", c.thousands, c.rest, c.shift, VALUE_GREEN)), "") << c.feet;
  }
}

TEST_F(RendererTest, HeadingDisplayAltitudeToTenFeetGreyWhenBad) {
  // Display mode 1 with the size-14 font is the heading display's field; there the altitude reads
  // to ten feet, 8191 ft showing 8190 as "8" and "190", and render raises altitude_field_shown.
  ctx_.display_mode = 1;
  ctx_.font = font_for_size(14);
  sim_set("baro_alt_ft", 8191);
  sim_set("palt_valid", 1);
  render(FT_BARO_ALT);
  EXPECT_EQ(differs(split("ALT", "8", "190", 0, VALUE_GREEN)), "");
  EXPECT_EQ(ctx_.altitude_field_shown, 1);

  // Invalid pressure altitude greys the value instead of dashing it; -12345 ft shows -12340, split
  // "-12" and "340" with the 5-pixel shift.
  sim_set("palt_valid", 0);
  sim_set("baro_alt_ft", -12345);
  render(FT_BARO_ALT);
  EXPECT_EQ(differs(split("ALT", "-12", "340", 5, GREY)), "");
}

TEST_F(RendererTest, VerticalSpeedOneTextBelowAThousand) {
  sim_set("vs_valid", 1);
  const int large = font_for_size(20);
  struct Case {
    float fpm;
    const char* text;
  };
  // Below a thousand feet per minute the value is one large-font text: 80 and -99 both show a bare
  // "0", 500 shows "+500", -990 "-990"; the shadow sits one pixel right of and below the value at
  // (35, 198).
  const Case cases[] = {{80, "0"}, {-99, "0"}, {500, "+500"}, {-990, "-990"}};
  for (const Case& c : cases) {
    sim_set("vs_fpm", c.fpm);
    render(FT_VERT_SPD);
    Picture p;
    label_at(p, "VS", 0);
    p.centred(large, 36, 199, S1, c.text).centred(large, 35, 198, VALUE_GREEN, c.text);
    EXPECT_EQ(differs(p), "") << c.fpm;
  }
}

TEST_F(RendererTest, VerticalSpeedThousandsAndHundreds) {
  sim_set("vs_valid", 1);
  const int large = font_for_size(20), small = font_for_size(14);
  struct Case {
    float fpm;
    const char *thousands, *hundreds;
  };
  // From a thousand up, the signed thousands go large at x 20 and the hundreds small at x 43, two
  // pixels higher: 1250 and -1250 both show "200", so the 50 is dropped.
  const Case cases[] = {{1250, "+1", "200"}, {-1250, "-1", "200"}};
  for (const Case& c : cases) {
    sim_set("vs_fpm", c.fpm);
    render(FT_VERT_SPD);
    Picture p;
    label_at(p, "VS", 0);
    p.centred(large, 21, 199, S1, c.thousands).centred(large, 20, 198, VALUE_GREEN, c.thousands);
    p.centred(small, 44, 197, S1, c.hundreds).centred(small, 43, 196, VALUE_GREEN, c.hundreds);
    EXPECT_EQ(differs(p), "") << c.fpm;
  }
}

TEST_F(RendererTest, TheValueTakesTheFieldColourAndFont) {
  // While its type is being chosen the field is magenta, in the heading
  // display's smaller font.
  ctx_.field_color = 0xFFFF00FF;
  // readout draws with the context's colour and font, so the expected picture is magenta in size
  // 14 as well; a renderer with a fixed colour or font would not match it.
  ctx_.font = font_for_size(14);
  sim_set("bus_volts", 13.8);
  render(FT_BUS_VOLTS);
  EXPECT_EQ(differs(readout("BUSV", "13.8", S1)), "");
}

TEST_F(RendererTest, CodesWithoutARendererDrawNothing) {
  // The listed codes and every code from 31 to 62 are each checked to draw nothing and change no
  // flag.
  std::vector<int> codes = {0, 3, 7, 8, 64, 100, 65535};
  for (int c = 31; c <= 62; ++c) codes.push_back(c);
  for (int code : codes) {
    // All three flags and the bug are cleared first so that any nonzero value afterwards came from
    // this render.
    ctx_.altitude_field_shown = ctx_.heading_field_shown = ctx_.set_alt_shown = 0;
    hdg_bug_in_use_set(0);
    render(static_cast<FieldType>(code));
    EXPECT_TRUE(empty(fg_) && empty(bg_)) << code;
    EXPECT_EQ(ctx_.altitude_field_shown + ctx_.heading_field_shown + ctx_.set_alt_shown, 0) << code;
    EXPECT_EQ(hdg_bug_in_use(), 0) << code;
  }
}

TEST_F(RendererTest, MainFieldsChooseThePictureAndSource) {
  struct Case {
    FieldType type;
    int page, source, heading_shown;
    const char *first, *second;
  };
  // Each main field sets the page and source it needs: the rose page 1 and source 0, HSI page 2
  // and arc page 3 both source 1; only the rose raises heading_field_shown, and all three put the
  // heading bug in use.
  const Case cases[] = {{FT_HDG_ROSE, 1, 0, 1, "HDG", "ROSE"},
                        {FT_GPS_HSI, 2, 1, 0, "GPS", "HSI"},
                        {FT_GPS_ARC, 3, 1, 0, "GPS", "ARC"}};
  at(158, 30);
  for (const Case& c : cases) {
    // Page 0 and source 5 match no case, so the checks below prove render set them.
    nav_page_set(static_cast<NavPage>(0));
    nav_source_set(static_cast<NavSource>(5));
    ctx_.heading_field_shown = 0;
    hdg_bug_in_use_set(0);
    ctx_.menu_open = 0;
    render(c.type);
    EXPECT_EQ(nav_page_get(), c.page);
    EXPECT_EQ(nav_source_get(), c.source);
    EXPECT_EQ(ctx_.heading_field_shown, c.heading_shown);
    EXPECT_EQ(hdg_bug_in_use(), 1);
    EXPECT_TRUE(empty(fg_)) << "no name while the menu is closed";

    // The menu open on the main field names it in two lines.
    ctx_.menu_open = 1;
    // With the menu open at position 3, the field at (158, 30) writes its name in two white lines
    // at y 35 and 48; at position 2 it draws nothing.
    ctx_.menu_pos = 3;
    render(c.type);
    const int f = font_for_size(10);
    Picture p;
    p.centred(f, 158, 35, LABEL_WHITE, c.first).centred(f, 158, 48, LABEL_WHITE, c.second);
    EXPECT_EQ(differs(p), "") << c.first << " " << c.second;
    ctx_.menu_pos = 2;
    render(c.type);
    EXPECT_TRUE(empty(fg_)) << "another position is selected";
  }
}

TEST_F(RendererTest, EngagedAutopilotGivesTheBugToItsLateralSource) {
  settings_set(SERIAL_2, 3);  // autopilot on the PulsarT port
  struct Case {
    int ap_mode;
    FieldType type;
    int in_use;
  };
  // Traced from the table: mode 1 gives the bug to the rose and the DG heading, not the HSI or
  // track tape; mode 2 to the arc and the track tape, not the rose or DG heading; mode 0 leaves it
  // in use on the HSI.
  const Case cases[] = {{1, FT_HDG_ROSE, 1},     {1, FT_GPS_HSI, 0},      {2, FT_GPS_ARC, 1},
                        {2, FT_HDG_ROSE, 0},     {1, FT_DG_HDG, 1},       {2, FT_DG_HDG, 0},
                        {2, FT_GPS_TRK_TAPE, 1}, {1, FT_GPS_TRK_TAPE, 0}, {0, FT_GPS_HSI, 1}};
  for (const Case& c : cases) {
    settings_set(AUTOPILOT_MODE, c.ap_mode);
    ap_mode_init();
    // The flag starts opposite to the expected value, so a render that leaves it alone fails.
    hdg_bug_in_use_set(1 - c.in_use);
    render(c.type);
    EXPECT_EQ(hdg_bug_in_use(), c.in_use) << "autopilot mode " << c.ap_mode << ", type " << c.type;
    // The context's copy of the flag must agree with the global one after render.
    EXPECT_EQ(ctx_.hdg_bug_in_use, c.in_use)
        << "autopilot mode " << c.ap_mode << ", type " << c.type;
  }
}

// The GPS track tape puts the bug in use but leaves heading_field_shown at 0; only the DG heading
// tape raises it.
TEST_F(RendererTest, HeadingTapesRaiseTheirFlags) {
  ctx_.heading_field_shown = 0;
  render(FT_GPS_TRK_TAPE);
  EXPECT_EQ(ctx_.heading_field_shown, 0);
  EXPECT_EQ(hdg_bug_in_use(), 1);
  render(FT_DG_HDG);
  EXPECT_EQ(ctx_.heading_field_shown, 1);
}

// Every sensor value a readout reads, set to what a failed sensor delivers:
// the readout shows dashes or a value held within its limits.
struct FailedCase {
  // sim names the simulator value to overwrite and value is what it receives; the loop below picks
  // the expected picture from value_text, rest and type.
  const char* sim;
  double value;
  FieldType type;
  const char* label;
  const char* value_text;  // nullptr: the dashes of a source without value
  const char* rest;        // split readouts: the small part
  int shift;
};

TEST_F(RendererTest, FailedSensorsShowDashesOrALimitedValue) {
  const double inf = std::numeric_limits<double>::infinity();
  // Traced limits: vertical speed ±1e30 shows "+99"/"-99" over "900", bus volts 99.9 and 0.0, OAT
  // "+999", TAS "9999", density altitude -1e30 "-100" and "000"; NaN and the infinities give
  // dashes instead.
  const FailedCase cases[] = {
      {"vs_fpm", NaN, FT_VERT_SPD, "VS", nullptr, nullptr, 0},
      {"vs_fpm", inf, FT_VERT_SPD, "VS", nullptr, nullptr, 0},
      {"vs_fpm", 1e30, FT_VERT_SPD, "VS", "+99", "900", 0},
      {"vs_fpm", -1e30, FT_VERT_SPD, "VS", "-99", "900", 0},
      {"g_load", NaN, FT_GLOAD, "GLOAD", nullptr, nullptr, 0},
      {"g_load", -1e30, FT_GLOAD, "GLOAD", "-99.9", nullptr, 0},
      {"bus_volts", NaN, FT_BUS_VOLTS, "BUSV", nullptr, nullptr, 0},
      {"bus_volts", 1e30, FT_BUS_VOLTS, "BUSV", "99.9", nullptr, 0},
      {"bus_volts", -1e30, FT_BUS_VOLTS, "BUSV", "0.0", nullptr, 0},
      {"oat_c", NaN, FT_OAT, "OAT*C", nullptr, nullptr, 0},
      {"oat_c", 1e30, FT_OAT, "OAT*C", "+999", nullptr, 0},
      {"tas_kt", -inf, FT_TAS, "TAS", nullptr, nullptr, 0},
      {"tas_kt", 1e30, FT_TAS, "TAS", "9999", nullptr, 0},
      {"density_alt_ft", NaN, FT_DALT, "DALT", nullptr, nullptr, 0},
      {"density_alt_ft", -1e30, FT_DALT, "DALT", "-100", "000", 0},
      {"heading_deg", 2.0e9, FT_HDG, "HDG", "", nullptr, 0},
      {"baro_alt_ft", -2147483648.0, FT_SET_ALT, "SALT", "5", "000", 0},
  };
  for (const FailedCase& c : cases) {
    SetUp();
    // Every validity flag is set first, so dashes can come only from the bad value itself, not
    // from a flag left at 0.
    for (const char* flag : {"vs_valid", "oat_installed", "oat_valid", "tas_valid", "dalt_valid"})
      sim_set(flag, 1);
    ASSERT_EQ(sim_set(c.sim, c.value), 1) << c.sim;
    render(c.type);
    const std::string what = std::string(c.sim) + " = " + std::to_string(c.value);
    if (!c.value_text) {
      // As in the dashes test, OAT and TAS dash in the field's font and the others in size 20.
      const int font = (c.type == FT_OAT || c.type == FT_TAS) ? ctx_.font : font_for_size(20);
      EXPECT_EQ(differs(no_value(c.label, font)), "") << what;
    } else if (c.type == FT_HDG) {
      // Any finite heading is some direction: the readout is not empty.
      EXPECT_FALSE(empty(fg_)) << what;
    } else if (c.type == FT_VERT_SPD) {
      Picture p;
      label_at(p, c.label, 0);
      const int large = font_for_size(20), small = font_for_size(14);
      p.centred(large, 21, 199, S1, c.value_text)
          .centred(large, 20, 198, VALUE_GREEN, c.value_text);
      p.centred(small, 44, 197, S1, c.rest).centred(small, 43, 196, VALUE_GREEN, c.rest);
      EXPECT_EQ(differs(p), "") << what;
    } else if (c.rest) {
      // The altitude target is expected white here, the near-minimum altitude lying far outside
      // its band; density altitude stays green.
      const Color color = c.type == FT_SET_ALT ? 0xFFFFFFFF : VALUE_GREEN;
      EXPECT_EQ(differs(split(c.label, c.value_text, c.rest, c.shift, color)), "") << what;
    } else {
      // Only OAT takes the S2 shadow, as in the plain readout table.
      const Color shadow = c.type == FT_OAT ? S2 : S1;
      EXPECT_EQ(differs(readout(c.label, c.value_text, shadow)), "") << what;
    }
  }
}

}  // namespace

namespace {

// DEMO_MODE 1 flies everything; 2 keeps the vertical speed and the load
// factor on the sensors but shows the demonstration's air data and
// navigation.
TEST_F(RendererTest, SourcesFollowTheDemonstrationMode) {
  const int large = font_for_size(20);
  // Vertical speed: the sensor's (invalid here) in mode 2, the generator's
  // (level at the start) in mode 1.
  sim_set("vs_valid", 0);
  // In mode 2 the vertical speed follows the sensor, so vs_valid 0 gives dashes; switching to mode
  // 1 without another SetUp shows the generator's "0".
  settings_set(DEMO_MODE, 2);
  render(FT_VERT_SPD);
  EXPECT_EQ(differs(no_value("VS", large)), "");
  settings_set(DEMO_MODE, 1);
  render(FT_VERT_SPD);
  {
    Picture p;
    label_at(p, "VS", 0);
    p.centred(large, 36, 199, S1, "0").centred(large, 35, 198, VALUE_GREEN, "0");
    EXPECT_EQ(differs(p), "");
  }

  // Load factor: the sensor's in mode 2, the generator's (0 at the start)
  // in mode 1.
  sim_set("g_load", 1.3);
  // The sensor's 1.3 g shows in mode 2; mode 1 then shows the generator's "0.0" although g_load is
  // unchanged.
  settings_set(DEMO_MODE, 2);
  render(FT_GLOAD);
  EXPECT_EQ(differs(readout("GLOAD", "+1.3", S1)), "");
  settings_set(DEMO_MODE, 1);
  render(FT_GLOAD);
  EXPECT_EQ(differs(readout("GLOAD", "0.0", S1)), "");

  // Temperature and TAS: the demonstration's in both modes, probe or not
  // (OAT_TRIM / 3 + 23 degrees; 100 kt level).
  sim_set("oat_installed", 0);
  // Probe absent and TAS invalid, which alone would give dashes, yet both modes still show the
  // demonstration's values.
  sim_set("tas_valid", 0);
  for (int demo : {1, 2}) {
    settings_set(DEMO_MODE, demo);
    render(FT_OAT);
    EXPECT_EQ(differs(readout("OAT*C", "+23", S2)), "") << demo;
    render(FT_TAS);
    EXPECT_EQ(differs(readout("TAS", "100", S1)), "") << demo;
  }
}

}  // namespace
