// Frame composition: display modes, the transponder layout, the diagnostic
// colour and the blinking heading-source warning.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/fields/fields.h"
#include "graphics/images.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "setup/sensors.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/demo.h"

namespace {

std::vector<Color> copy(const Color* frame) { return {frame, frame + SCREEN_PIXELS}; }

class Compose : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
  static Color at(const Color* frame, int x, int y) { return frame[y * SCREEN_W + x]; }
};

TEST_F(Compose, DisplayModeFollowsUnitFunction) {
  const int expected[] = {0, 1, 2, 3, 4, 0, 0, 0, 0};
  for (int function = 0; function < 9; ++function) {
    settings_set(UNIT_FUNCTION, function);
    compose();
    EXPECT_EQ(display_mode_get(), expected[function]) << function;
  }
  settings_set(UNIT_FUNCTION, 255);
  compose();
  EXPECT_EQ(display_mode_get(), 0);
}

// Functions 2 and 3 must give a frame in which every pixel is 0, alpha included. A bank that
// changed shows the demonstration flight still advanced inside that compose.
TEST_F(Compose, FunctionsTwoAndThreeAreBlackButTheDemonstrationRuns) {
  for (int function : {2, 3}) {
    // Composing under the current function first puts a drawn frame in the buffer, so the all-zero
    // check cannot pass just because nothing was ever drawn.
    compose();  // something on screen first
    settings_set(UNIT_FUNCTION, function);
    const float bank = demo_bank();
    const Color* frame = compose();
    for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(frame[i], 0u) << function << " " << i;
    EXPECT_NE(demo_bank(), bank);
    // Function 0 is restored so the next pass starts from a frame that draws normally.
    settings_set(UNIT_FUNCTION, 0);
  }
}

// Here mode is the unit function, layout is the FIELD_LAYOUT setting, and active is what
// transponder_layout_active should report once the fields are reloaded.
struct XpdrCase {
  int mode;
  int layout;
  bool active;
};

class TransponderLayout : public testing::TestWithParam<XpdrCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(TransponderLayout, Active) {
  set_unit_function(GetParam().mode);
  settings_set(FIELD_LAYOUT, GetParam().layout);
  // The layout setting takes effect only after fields_load re-reads it, which is why it is called
  // before the query.
  fields_load();
  EXPECT_EQ(transponder_layout_active(), GetParam().active ? 1 : 0);
}

// Layout 3 is the transponder layout for functions 0 and 1, and layout 1 is the one for function
// 4. Functions 2 and 3 have none, whatever the layout.
INSTANTIATE_TEST_SUITE_P(Layouts, TransponderLayout,
                         testing::Values(XpdrCase{0, 0, false}, XpdrCase{0, 2, false},
                                         XpdrCase{0, 3, true}, XpdrCase{1, 1, false},
                                         XpdrCase{1, 3, true}, XpdrCase{4, 0, false},
                                         XpdrCase{4, 1, true}, XpdrCase{2, 3, false},
                                         XpdrCase{3, 1, false}));

// A long right press waiting in the queue is consumed by compose itself: the queue is empty
// afterwards and the brightness menu is already open in that same call.
TEST_F(Compose, DispatchesAPendingEventBeforeDrawing) {
  input_inject_event(EV_RIGHT_LONG);
  compose();
  EXPECT_EQ(input_pending_event(), EV_NONE);
  EXPECT_TRUE(brightness_menu_is_open());
}

struct DiagnosticCase {
  double value;
  Color color;
};

class Diagnostic : public testing::TestWithParam<DiagnosticCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

// The fill is sampled at three pixels: the first one, the far corner at (319, 239) and an inner
// point at (40, 120).
TEST_P(Diagnostic, FillsTheFrame) {
  sim_set("debug_value", GetParam().value);
  const Color* frame = compose();
  EXPECT_EQ(frame[0], GetParam().color);
  EXPECT_EQ(frame[239 * SCREEN_W + 319], GetParam().color);
  EXPECT_EQ(frame[120 * SCREEN_W + 40], GetParam().color);
}

// Values 1 to 4 pick fixed colours. Other integers keep their low 24 bits as RGB with alpha forced
// to 0xFF. So 0x7F00FF00 loses its top byte and gives 0xFF00FF00, and -1 (all bits set) gives
// 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Values, Diagnostic,
    testing::Values(DiagnosticCase{1, 0xFFFFFFFF}, DiagnosticCase{2, 0xFFFF0000},
                    DiagnosticCase{3, 0xFF00FF00}, DiagnosticCase{4, 0xFF0000FF},
                    DiagnosticCase{0x123456, 0xFF123456}, DiagnosticCase{0x7F00FF00, 0xFF00FF00},
                    DiagnosticCase{-1, 0xFFFFFFFF},
                    // Beyond what any integer holds: black.
                    DiagnosticCase{1e30, 0xFF000000}));

// With the brightness menu open, the diagnostic fill stops after row 214 at x = 5. Rows 215 to 239
// are left for the keys.
TEST_F(Compose, DiagnosticLeavesRoomForTheBrightnessKeys) {
  sim_set("debug_value", 2);
  dispatch_event(EV_RIGHT_LONG);
  const Color* frame = compose();
  EXPECT_EQ(at(frame, 5, 214), 0xFFFF0000u);
  EXPECT_NE(at(frame, 5, 215), 0xFFFF0000u);
  EXPECT_NE(at(frame, 5, 239), 0xFFFF0000u);
}

// Right after power-on the startup screen is drawn rather than the red diagnostic fill, as the
// mid-left pixel shows.
TEST_F(Compose, StartupScreenComposesEvenWithDiagnosticColour) {
  instrument_power_on();
  sim_set("debug_value", 2);
  const Color* frame = compose();
  EXPECT_NE(at(frame, 5, 120), 0xFFFF0000u);
}

// The warning flag blinks: drawn only in the second of each two seconds.
TEST_F(Compose, HeadingSourceWarningBlinks) {
  // The attitude picture behind the flag follows the demonstration flight;
  // the comparison needs it steady.
  settings_set(DEMO_MODE, 0);
  // Marking the attitude invalid raises the flag that uses image 3 (see the AttitudeInvalid rule
  // case).
  sim_set("ahrs_valid", 0);
  // The heading tape claims the heading bug while it draws: the bug shows
  // from the second frame on.
  compose();
  const auto phase0 = copy(compose());
  // One toggle moves to the drawn phase of the blink, and the second toggle returns to the blank
  // phase.
  blink_toggle();
  const auto phase1 = copy(compose());
  blink_toggle();
  const auto phase0_again = copy(compose());
  // The flag image must exist for the comparison to mean anything.
  const Color* flag = image_pixels(3);
  ASSERT_NE(flag, nullptr);
  int differing = 0;
  // The flag area is 22 by 110 pixels from (229, 62), 2420 pixels in all. More than 100 of them
  // must differ between the phases.
  for (int y = 62; y < 62 + 110; ++y)
    for (int x = 229; x < 229 + 22; ++x)
      differing += phase0[y * SCREEN_W + x] != phase1[y * SCREEN_W + x];
  EXPECT_GT(differing, 100);
  // Two toggles bring back a frame identical to the first, so the blink is the only thing that
  // changed.
  EXPECT_EQ(phase0, phase0_again);
}

// Here mode is the unit function and sim names a simulator override applied with value, or is null
// for none. aid_mode and serial4 are settings, and image is the flag expected in the blinking
// area.
struct WarningCase {
  const char* name;
  int mode;
  const char* sim;
  double value;
  int aid_mode;
  int serial4;
  int image;  // -1 for none
};

class WarningRules : public testing::TestWithParam<WarningCase> {
 protected:
  // A steady attitude picture behind the flag: no demonstration flight.
  void SetUp() override {
    instrument_ready();
    settings_set(DEMO_MODE, 0);
  }
};

// Which flag (image 3, 44 or 45) the rules draw: compare the flag area with
// what each image blended over the same frame gives.
TEST_P(WarningRules, Flag) {
  const WarningCase& c = GetParam();
  set_unit_function(c.mode);
  settings_set(AID_MODE, c.aid_mode);
  settings_set(SERIAL_4, c.serial4);
  if (c.sim) sim_set(c.sim, c.value);
  const auto off = copy(compose());
  blink_toggle();
  const auto on = copy(compose());
  int differing = 0;
  for (int y = 62; y < 62 + 110; ++y)
    for (int x = 229; x < 229 + 22; ++x) differing += off[y * SCREEN_W + x] != on[y * SCREEN_W + x];
  // With no flag expected, the two phases must match in the whole area.
  if (c.image < 0) {
    EXPECT_EQ(differing, 0);
  } else {
    EXPECT_GT(differing, 0);
    // The flag's own opaque pixel shows through unchanged.
    const Color* img = image_pixels(c.image);
    const int w = image_width(c.image);
    for (int i = 0; i < w * image_height(c.image); ++i) {
      if ((img[i] >> 24) == 0xFF) {
        const int x = 229 + i % w, y = 62 + i / w;
        EXPECT_EQ(on[y * SCREEN_W + x], img[i]) << "image " << c.image;
        break;
      }
    }
  }
}

// Traffic (function 4) warns only for invalid attitude and ignores degradation and aiding. The
// aiding flag, image 44, needs AID_MODE 3 with SERIAL_4 1, and appears only when the auxiliary
// attitude is not selected.
INSTANTIATE_TEST_SUITE_P(
    Rules, WarningRules,
    testing::Values(WarningCase{"AllWell", 0, nullptr, 0, 1, 0, -1},
                    WarningCase{"AttitudeInvalid", 0, "ahrs_valid", 0, 1, 0, 3},
                    WarningCase{"AttitudeDegraded", 0, "ahrs_degraded", 1, 1, 0, 3},
                    WarningCase{"AidingCheckFails", 0, "aux_attitude_selected", 0, 3, 1, 44},
                    WarningCase{"AidingCheckPasses", 0, nullptr, 0, 3, 1, -1},
                    WarningCase{"HeadingDisplayAttitudeInvalid", 1, "ahrs_valid", 0, 1, 0, 3},
                    WarningCase{"TrafficAttitudeInvalid", 4, "ahrs_valid", 0, 1, 0, 3},
                    WarningCase{"TrafficIgnoresDegraded", 4, "ahrs_degraded", 1, 1, 0, -1},
                    WarningCase{"TrafficIgnoresAiding", 4, "aux_attitude_selected", 0, 3, 1, -1}),
    [](const testing::TestParamInfo<WarningCase>& p) { return p.param.name; });

// Differences in the flag area between the two blink phases.
int flag_area_changes(const std::vector<Color>& a, const std::vector<Color>& b) {
  // This scans the same 22 by 110 area at (229, 62) as the tests above.
  int n = 0;
  for (int y = 62; y < 62 + 110; ++y)
    for (int x = 229; x < 229 + 22; ++x) n += a[y * SCREEN_W + x] != b[y * SCREEN_W + x];
  return n;
}

TEST_F(Compose, UncalibratedMagnetometerWarns) {
  // Every stored offset beyond a plausible field: no calibration in use.
  calib_set_word(MAG_OFFSET_X, 90000000);
  calib_set_word(MAG_OFFSET_Y, 90000000);
  calib_set_word(MAG_OFFSET_Z, -90000000);
  // mag_init re-reads the stored calibration words, so the offsets just written take effect.
  mag_init();
  settings_set(DEMO_MODE, 0);  // a steady attitude picture behind the flag
  const auto off = copy(compose());
  blink_toggle();
  const auto on = copy(compose());
  EXPECT_GT(flag_area_changes(off, on), 0);
  // Setting AID_MODE to 0 turns the warning off, so both phases must match afterwards.
  settings_set(AID_MODE, 0);  // no aiding wanted: no warning
  // The earlier toggle left the blink in the drawn phase, so this toggle returns it to the blank
  // phase before off2 is taken.
  blink_toggle();
  const auto off2 = copy(compose());
  blink_toggle();
  EXPECT_EQ(flag_area_changes(off2, copy(compose())), 0);
}

TEST_F(Compose, HeadingDisplayChecksAttitudeOnlyOnTheRose) {
  sim_set("ahrs_valid", 0);
  // With field 3 set to the GPS HSI instead of the rose, invalid attitude raises no flag on the
  // heading display.
  use_layout(1, 0, {{3, FT_GPS_HSI}});
  const auto off = copy(compose());
  blink_toggle();
  EXPECT_EQ(flag_area_changes(off, copy(compose())), 0);
}

// Opaque pixels of an image found unchanged at its place in a frame.
int image_pixels_shown(const Color* frame, int index, int x, int y) {
  // Translucent pixels are skipped because they blend with what lies behind them. The result is 1
  // only when the image has at least one opaque pixel and every one of them appears unchanged at
  // (x + i, y + j).
  const Color* img = image_pixels(index);
  const int w = image_width(index), h = image_height(index);
  int opaque = 0, shown = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const Color c = img[j * w + i];
      if ((c >> 24) != 0xFF) continue;
      ++opaque;
      shown += frame[(y + j) * SCREEN_W + x + i] == c;
    }
  return opaque > 0 && shown == opaque ? 1 : 0;
}

TEST_F(Compose, ShadingOnlyInLegacyAndVintageStyles) {
  // The corner pixel of image 0 is the reference: the frame's first pixel must equal it in styles
  // 0 and 2 and differ from it in style 1.
  const Color corner = image_pixels(0)[0];
  ASSERT_EQ(corner >> 24, 0xFFu) << "the shading is opaque outside the glass";
  for (int style : {0, 1, 2}) {
    settings_set(UI_STYLE, style);
    const Color* frame = compose();
    if (style == 1)
      EXPECT_NE(frame[0], corner);
    else
      EXPECT_EQ(frame[0], corner) << style;
  }
}

TEST_F(Compose, RollPointerMarksTheAttitudeComposition) {
  // Image 52 at (148, 30) marks the attitude composition. It is absent on the heading display with
  // the rose. It is present for function 1 with layout 3 and for function 4 with layout 1, the
  // same pairs that TransponderLayout reports as transponder layouts.
  EXPECT_EQ(image_pixels_shown(compose(), 52, 148, 30), 1);
  use_layout(1, 0, {{3, FT_HDG_ROSE}});
  EXPECT_EQ(image_pixels_shown(compose(), 52, 148, 30), 0);
  // The heading display's transponder layout is the attitude composition.
  use_layout(1, 3, {});
  EXPECT_EQ(image_pixels_shown(compose(), 52, 148, 30), 1);
  set_unit_function(4);
  settings_set(FIELD_LAYOUT, 1);
  fields_load();
  EXPECT_EQ(image_pixels_shown(compose(), 52, 148, 30), 1);
}

}  // namespace
