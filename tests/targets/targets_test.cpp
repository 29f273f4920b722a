// The altimeter-setting, altitude and vertical-speed steps of the knob, the
// altitude capture, and the power status in the lower right corner.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "attitude_page.h"
#include "display/attitude/attitude.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "host/sim/controls.h"
#include "ui/input.h"
#include "widgets/demo.h"
#include "widgets/widgets.h"

namespace {

struct Label {
  std::string title, value;
  int left, right;
};

// The knob label as the attitude page leaves it after one frame.
Label shown() {
  compose();
  return {knob_label_title(), knob_label_value(), knob_label_left_arrow(),
          knob_label_right_arrow()};
}

void expect_label(const Label& l, const char* title, const char* value, int left, int right) {
  EXPECT_EQ(l.title, title);
  EXPECT_EQ(l.value, value);
  EXPECT_EQ(l.left, left) << "decrement mark";
  EXPECT_EQ(l.right, right) << "increment mark";
}

void turn(InputEvent event, int times = 1) {
  for (int i = 0; i < times; ++i) dispatch_event(event);
}

// ---------------------------------------------------------------------------
// Altitude target.

TEST_F(AttitudePage, StoredAltitudeTargetOutsideItsRangeBecomes5000) {
  struct Case {
    int stored, loaded;
  };
  for (const Case& c : {Case{30000, 5000}, Case{25001, 5000}, Case{-1, 5000}, Case{25000, 25000},
                        Case{0, 0}, Case{7250, 7250}}) {
    settings_set_word(ALTITUDE_TARGET, c.stored);
    targets_init();
    EXPECT_EQ(alt_target_get(), c.loaded) << c.stored;
    EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), c.loaded) << c.stored;
  }
}

TEST_F(AttitudePage, SetAltStepsByHundredsWithinItsRange) {
  struct Case {
    int start;
    InputEvent event;
    int result, left, right;
  };
  const Case cases[] = {
      {24950, EV_KNOB_CW, 25000, 1, 0},  // not 25050
      {25000, EV_KNOB_CW, 25000, 1, 0}, {5000, EV_KNOB_CW, 5100, 1, 1},
      {5000, EV_KNOB_CCW, 4900, 1, 1},  {7250, EV_KNOB_CCW, 7100, 1, 1},  // back onto the hundreds
      {100, EV_KNOB_CCW, 0, 0, 1},      {150, EV_KNOB_CCW, 0, 0, 1},
      {0, EV_KNOB_CCW, 0, 0, 1},        {24900, EV_KNOB_CW, 25000, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.event == EV_KNOB_CW ? " +" : " -"));
    settings_set_word(ALTITUDE_TARGET, c.start);
    targets_init();
    set_alt_enter();
    EXPECT_EQ(set_alt_finished(), 0);
    turn(c.event);
    EXPECT_EQ(alt_target_get(), c.result);
    EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), c.result);
    EXPECT_EQ(set_alt_finished(), 1);
    expect_label(shown(), "SET ALT", std::to_string(c.result).c_str(), c.left, c.right);
    EXPECT_EQ(knob_label_title_color(), MAGENTA);
    EXPECT_EQ(knob_label_value_color(), MAGENTA);
    EXPECT_EQ(knob_label_title_style(), 0);
    EXPECT_EQ(knob_label_value_style(), 1);
    set_alt_leave();
  }
}

// Each change of the altitude target starts the vertical-speed target afresh
// from the climb rate flown now, to the nearest hundred.
TEST_F(AttitudePage, SetAltReBasesTheVerticalSpeedTarget) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double vs;
    int valid, target;
  };
  const Case cases[] = {
      {500, 1, 500},       {449, 1, 400},   {450, 1, 500},   {-450, 1, -500},
      {-1250.7, 1, -1300}, {2949, 1, 2900}, {5000, 1, 3000}, {-9999, 1, -3000},
      {800, 0, 0},         {nan, 1, 0},     {inf, 1, 0},     {-inf, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vs);
    sim_set("vs_fpm", c.vs);
    sim_set("vs_valid", c.valid);
    set_alt_enter();
    turn(EV_KNOB_CW);
    EXPECT_EQ(vs_target_get(), c.target);
    set_alt_leave();
  }
}

// The synthetic flight's climb rate as the generator gives it after `frames`
// steps from program start: pitch rises 0.02 degrees a frame to just over 10,
// then falls 0.06 a frame to just under -5; the climb smoothing follows the
// pitch with 200 frames' lag and reads 180 fpm per degree held.
float synthetic_climb_rate(int frames) {
  float pitch = 0.0f, acc = 0.0f;
  int dir = 1;
  for (int i = 0; i < frames; ++i) {
    const float climb = acc / 200.0f;
    acc += pitch - climb;
    pitch += dir > 0 ? 0.02f * dir : 0.06f * dir;
    if (pitch > 10.0f && dir == 1) dir = -1;
    if (pitch < -5.0f && dir == -1) dir = 1;
  }
  return std::round(180.0f * acc / 200.0f);
}

// In either demonstration mode a change of the altitude target re-bases the
// vertical-speed target on the synthetic climb rate, not on the sensor.
TEST_F(AttitudePage, SetAltReBasesOnTheDemonstrationClimbRate) {
  struct Case {
    int demo_mode, frames;
    double sensor_vs;
    int sensor_valid;
  };
  const Case cases[] = {
      {1, 300, -2000, 1}, {2, 300, -2000, 1}, {1, 650, 2500, 1},
      {2, 650, 0, 0},     {1, 900, 1500, 1},  {2, 1400, -700, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "DEMO_MODE " << c.demo_mode << " after " << c.frames << " frames");
    settings_set(DEMO_MODE, c.demo_mode);
    sim_set("vs_fpm", c.sensor_vs);
    sim_set("vs_valid", c.sensor_valid);
    demo_init();  // directions too: a restart alone keeps them
    for (int i = 0; i < c.frames; ++i) demo_step();
    const float climb = synthetic_climb_rate(c.frames);
    // Keep clear of the half-hundreds, where the target's rounding turns.
    const float hundreds = std::fabs(climb / 100.0f);
    ASSERT_GT(std::fabs(hundreds - std::floor(hundreds) - 0.5f), 0.05f) << climb;
    const int expected = static_cast<int>(std::lround(climb / 100.0f)) * 100;
    ASSERT_NE(expected, static_cast<int>(std::lround(c.sensor_vs / 100.0)) * 100);

    set_alt_enter();
    turn(EV_KNOB_CW);
    EXPECT_EQ(vs_target_get(), expected) << "climb rate " << climb;
    set_alt_leave();
  }
  // Without a demonstration the sensor counts again.
  settings_set(DEMO_MODE, 0);
  sim_set("vs_fpm", -2000);
  sim_set("vs_valid", 1);
  set_alt_enter();
  turn(EV_KNOB_CW);
  EXPECT_EQ(vs_target_get(), -2000);
  set_alt_leave();
}

TEST_F(AttitudePage, SetVsStepsByHundredsToItsLimits) {
  set_vs_enter();
  expect_label(shown(), "SET VS", "0", 1, 1);
  turn(EV_KNOB_CCW, 29);
  expect_label(shown(), "SET VS", "-2900", 1, 1);
  turn(EV_KNOB_CCW);
  expect_label(shown(), "SET VS", "-3000", 0, 1);
  turn(EV_KNOB_CCW);
  expect_label(shown(), "SET VS", "-3000", 0, 1);
  turn(EV_KNOB_CW, 60);
  expect_label(shown(), "SET VS", "3000", 1, 0);
  turn(EV_KNOB_CW);
  EXPECT_EQ(vs_target_get(), 3000);
  // Pushes and buttons are the focus sequence's, not a value change; the
  // open step still takes them from the pages.
  EXPECT_EQ(set_vs_handle(EV_LEFT_PRESS), 0);
  EXPECT_EQ(vs_target_get(), 3000);
  set_vs_leave();
  EXPECT_EQ(set_vs_handle(EV_KNOB_CW), EV_KNOB_CW);
  EXPECT_EQ(set_alt_handle(EV_KNOB_CW), EV_KNOB_CW);
  EXPECT_EQ(set_baro_handle(EV_KNOB_CW), EV_KNOB_CW);
  EXPECT_EQ(vs_target_get(), 3000);
}

// Climb from 5000 ft to a target of 7400 ft at 500 ft/min: captured within
// 100 ft, vertical-speed target 0 within 50 ft; opening SET ALT afterwards
// starts from the altitude flown.
TEST_F(AttitudePage, CaptureLevelsOffAndReopeningStartsFromThePresentAltitude) {
  settings_set_word(ALTITUDE_TARGET, 7300);
  targets_init();
  sim_set("baro_alt_ft", 5000);
  sim_set("vs_fpm", 500);
  set_alt_enter();
  turn(EV_KNOB_CW);
  set_alt_leave();
  ASSERT_EQ(alt_target_get(), 7400);
  ASSERT_EQ(vs_target_get(), 500);

  sim_set("baro_alt_ft", 7299);
  compose();
  sim_set("baro_alt_ft", 7320);
  compose();  // captured: 7320 + 100 >= 7400
  compose();
  EXPECT_EQ(vs_target_get(), 500);  // not yet within 50 ft
  EXPECT_EQ(shown().title, "");     // nothing open, nothing shown

  set_alt_enter();
  expect_label(shown(), "SET ALT", "7300", 1, 1);
  EXPECT_EQ(alt_target_get(), 7300);
  EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), 7300);
  EXPECT_EQ(set_alt_finished(), 0);  // a re-base is no change by the pilot
  set_alt_leave();
  compose();
  // 7300 is below 7320: armed as a target below, captured at once.
  sim_set("baro_alt_ft", 7350);
  set_alt_enter();
  EXPECT_EQ(shown().value, "7300");
}

TEST_F(AttitudePage, VerticalSpeedTargetDropsToZeroWithin50Feet) {
  struct Case {
    int from, target, reached;
    bool vs_editing;
    int vs_after;
  };
  const Case cases[] = {
      {5000, 7400, 7350, false, 0},   {5000, 7400, 7349, false, 500}, {9000, 7000, 7050, false, 0},
      {9000, 7000, 7051, false, 500}, {5000, 7400, 7390, true, 500},  // the pilot is setting it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.target << " at " << c.reached);
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    settings_set_word(ALTITUDE_TARGET, c.target + (c.target > c.from ? -100 : 100));
    targets_init();
    sim_set("baro_alt_ft", c.from);
    sim_set("vs_fpm", 500);
    set_alt_enter();
    turn(c.target > c.from ? EV_KNOB_CW : EV_KNOB_CCW);
    set_alt_leave();
    ASSERT_EQ(alt_target_get(), c.target);
    compose();
    sim_set("baro_alt_ft", c.reached);
    if (c.vs_editing) set_vs_enter();
    compose();
    compose();
    EXPECT_EQ(vs_target_get(), c.vs_after);
  }
}

TEST_F(AttitudePage, ReopenedTargetStaysWithinItsRange) {
  struct Case {
    int altitude, target;
  };
  // Below 1000 ft the target starts at 1000.
  for (const Case& c : {Case{300, 1000}, Case{7399, 7300}}) {
    SCOPED_TRACE(c.altitude);
    sim_set("baro_alt_ft", c.altitude);
    settings_set_word(ALTITUDE_TARGET, 25000);
    targets_init();  // armed as a target below: captured on the next frame
    compose();
    set_alt_enter();
    compose();
    EXPECT_EQ(alt_target_get(), c.target);
    set_alt_leave();
  }
  // Climbing through the top of the range: the target starts at the top.
  sim_set("baro_alt_ft", 20000);
  settings_set_word(ALTITUDE_TARGET, 24950);
  targets_init();
  set_alt_enter();
  turn(EV_KNOB_CW);
  set_alt_leave();
  sim_set("baro_alt_ft", 26080);
  compose();
  set_alt_enter();
  expect_label(shown(), "SET ALT", "25000", 1, 0);
  EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), 25000);
}

TEST_F(AttitudePage, ExtremeAltitudeReadingsDoNotOverflowTheCapture) {
  for (int altitude : {2147483647, -2147483647 - 1}) {
    sim_set("baro_alt_ft", altitude);
    targets_init();
    compose();
    set_alt_enter();
    compose();
    EXPECT_GE(alt_target_get(), 0);
    EXPECT_LE(alt_target_get(), 25000);
    set_alt_leave();
  }
}

// ---------------------------------------------------------------------------
// Altimeter setting.

TEST_F(AttitudePage, KnobTurnOpensSetBaroWithoutChangingIt) {
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(set_baro_active(), 1);
  expect_label(shown(), "SET BARO", "29.92", 1, 1);
  EXPECT_EQ(baro_changed_get(), 0);
  EXPECT_EQ(set_baro_finished(), 0);
  dispatch_event(EV_KNOB_CW);
  expect_label(shown(), "SET BARO", "29.93", 1, 1);
  EXPECT_EQ(baro_changed_get(), 1);
  EXPECT_EQ(set_baro_finished(), 1);
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_EQ(set_baro_active(), 0);
  EXPECT_EQ(shown().title, "");
  EXPECT_EQ(baro_changed_get(), 1);  // since start-up, not since opening
}

// A fast knob: the rotation the input layer reads is `step` detents at once,
// which it turns into an acceleration factor of 2 x step.
void fast_turn(int step) {
  controls_set_rotation(step);
  input_poll();
  input_dispatch();
}

TEST_F(AttitudePage, FastKnobAcceleratesBaroAndAltitudeButNotVerticalSpeed) {
  fast_turn(1);  // a single detent opens SET BARO
  ASSERT_EQ(set_baro_active(), 1);
  fast_turn(5);
  EXPECT_EQ(input_accel(), 10);
  EXPECT_EQ(shown().value, "30.02");  // 29.92 + 10 hundredths
  fast_turn(-2);
  EXPECT_EQ(shown().value, "29.98");
  set_baro_leave();

  settings_set_word(ALTITUDE_TARGET, 5000);
  targets_init();
  set_alt_enter();
  fast_turn(5);
  EXPECT_EQ(alt_target_get(), 6000);
  set_alt_leave();

  set_vs_enter();
  const int vs = vs_target_get();
  fast_turn(5);
  EXPECT_EQ(vs_target_get(), vs + 100);  // one step whatever the speed of the knob
  set_vs_leave();
}

TEST_F(AttitudePage, SetBaroLimitsAndMarks) {
  struct Case {
    int units;
    double start;
    InputEvent event;
    int times;
    const char* value;
    int left, right;
  };
  const Case cases[] = {
      {0, 28.11, EV_KNOB_CCW, 1, "28.10", 0, 1}, {0, 28.11, EV_KNOB_CCW, 3, "28.10", 0, 1},
      {0, 28.10, EV_KNOB_CW, 1, "28.11", 1, 1},  {0, 30.99, EV_KNOB_CW, 1, "31.00", 1, 0},
      {0, 30.99, EV_KNOB_CW, 2, "31.00", 1, 0},  {0, 31.00, EV_KNOB_CCW, 1, "30.99", 1, 1},
      {0, 29.92, EV_KNOB_CCW, 1, "29.91", 1, 1}, {1, 947, EV_KNOB_CCW, 1, "0946", 0, 1},
      {1, 947, EV_KNOB_CCW, 5, "0946", 0, 1},    {1, 946, EV_KNOB_CW, 1, "0947", 1, 1},
      {1, 998, EV_KNOB_CW, 1, "0999", 1, 1},     {1, 999, EV_KNOB_CW, 1, "1000", 1, 1},
      {1, 1049, EV_KNOB_CW, 1, "1050", 1, 0},    {1, 1049, EV_KNOB_CW, 4, "1050", 1, 0},
      {1, 1013, EV_KNOB_CCW, 1, "1012", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " x" << c.times);
    settings_set(BARO_UNITS, c.units);
    ASSERT_TRUE(sim_set("baro_setting", c.start));
    set_baro_enter();
    turn(c.event, c.times);
    expect_label(shown(), "SET BARO", c.value, c.left, c.right);
    EXPECT_EQ(knob_label_title_color(), MAGENTA);
    EXPECT_EQ(knob_label_value_color(), MAGENTA);
    EXPECT_EQ(knob_label_title_style(), 0);
    EXPECT_EQ(knob_label_value_style(), 1);
    set_baro_leave();
  }
}

TEST_F(AttitudePage, SetBaroShowsAnAbsurdSettingAsUnknown) {
  ASSERT_TRUE(sim_set("baro_setting", 2.0e9));
  set_baro_enter();
  expect_label(shown(), "SET BARO", "---", 0, 0);
  turn(EV_KNOB_CCW);  // the knob brings it back into range
  expect_label(shown(), "SET BARO", "31.00", 1, 0);
}

// ---------------------------------------------------------------------------
// Power status.

class PowerStatus : public AttitudePage {
 protected:
  // The picture the indicator should leave in a cleared overlay.
  void expect(const char* text, int x, int y, Color color, bool bolt, bool on_battery,
              int battery_row = 186) {
    FrameLayer want;
    gfx_clear(want);
    blend(want, 18, 250, 216);
    text_draw_centered(want, SCREEN_W, SCREEN_H, font_for_size(10), x, y, color, text);
    if (bolt) blend(want, 31, 292, 220);
    if (on_battery) blend(want, 47, 126, battery_row);
    gfx_clear(fg_);
    power_status_draw(fg_);
    EXPECT_EQ(std::memcmp(fg_, want, sizeof want), 0) << text;
  }
  static void blend(Color* layer, int image, int x, int y) {
    gfx_blend(layer, image_pixels(image), layer, SCREEN_W, SCREEN_H, x, y, image_width(image),
              image_height(image));
  }
};

TEST_F(PowerStatus, BatteryStates) {
  const Color white = 0xFFFFFFFF, yellow = 0xFFFFFF00, red = 0xFFFF0000;
  struct Case {
    int state;
    double percent;
    const char* text;
    int x, y;
    Color color;
  };
  const Case cases[] = {
      {2, 100, "100%", 268, 225, white},
      {2, 99.9, "99%", 271, 225, white},
      {2, 99, "99%", 271, 225, white},
      {2, 7.5, "7%", 271, 225, white},
      {2, std::numeric_limits<double>::quiet_NaN(), "---", 268, 225, white},
      {2, 1.0e12, "999%", 268, 225, white},
      {1, 50, "TEST", 268, 226, yellow},
      {0, 50, "FAIL", 268, 226, red},
      {3, 50, "FAIL", 268, 226, red},
  };
  for (const Case& c : cases) {
    sim_set("battery_state", c.state);
    sim_set("battery_percent", c.percent);
    expect(c.text, c.x, c.y, c.color, true, false);
  }
}

TEST_F(PowerStatus, ExternalPowerAndOnBattery) {
  sim_set("external_power", 0);
  expect("100%", 268, 225, 0xFFFFFFFF, false, false);
  sim_set("on_battery", 1);
  expect("100%", 268, 225, 0xFFFFFFFF, false, true);
  settings_set(UI_FONT, 1);  // the percentage follows the font family
  expect("100%", 268, 225, 0xFFFFFFFF, false, true);
}

TEST_F(PowerStatus, OnBatteryLabelSlidesBackWithTheSlipIndicator) {
  sim_set("external_power", 0);
  sim_set("on_battery", 1);
  FrameLayer base;
  set_vs_enter();  // an edit slides the slip indicator up to -39
  for (int i = 0; i < 13; ++i) slip_indicator_draw(fg_, base);
  ASSERT_EQ(slip_offset_get(), -39);
  set_vs_leave();
  for (int offset = -36; offset <= 0; offset += 3) {
    slip_indicator_draw(fg_, base);
    ASSERT_EQ(slip_offset_get(), offset);
    expect("100%", 268, 225, 0xFFFFFFFF, false, true, offset + 186);
  }
}

TEST_F(PowerStatus, HiddenWhileAStepIsOpen) {
  set_vs_enter();
  gfx_clear(fg_);
  power_status_draw(fg_);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(fg_[i], 0u) << i;
}

}  // namespace
