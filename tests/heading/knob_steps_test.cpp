// The heading knob steps as the dispatcher drives them: HDG BUG with its
// wrap, acceleration and synchronisation; both DG ADJ copies; AUTOPILOT
// with its pending mode, cancel and the layouts that follow it; the knob
// labels; heading_text.
#include <cmath>
#include <cstring>
#include <string>

#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "hal/hal.h"
#include "heading_fixture.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "widgets/widgets.h"

namespace {

// One knob step as the controls give it: |step| arrow clicks' worth.
void turn(int step) {
  controls_set_rotation(step);
  input_poll();
  input_dispatch();
}

void rose_display() {
  set_unit_function(1);
  settings_set(FIELD_LAYOUT, 0);
  fields_load();
  compose();  // the rose claims the heading bug
  ASSERT_TRUE(hdg_bug_in_use());
}

void start_bug(int value) {
  settings_set_word(HEADING_BUG, value);
  hdg_bug_init();
}

struct BugCase {
  int start;
  int step;  // rotation per poll; acceleration k = 2|step| from 2 up
  int clicks;
  int want;
};

class BugSteps : public HeadingTest, public ::testing::WithParamInterface<BugCase> {};

TEST_P(BugSteps, WrapAndAcceleration) {
  const BugCase& c = GetParam();
  rose_display();
  start_bug(c.start);
  hdg_bug_enter();
  for (int i = 0; i < c.clicks; ++i) turn(c.step);
  EXPECT_EQ(hdg_bug_get(), static_cast<float>(c.want)) << c.start << " step " << c.step;
  EXPECT_TRUE(hdg_bug_finished());
}

INSTANTIATE_TEST_SUITE_P(Bug, BugSteps,
                         ::testing::Values(BugCase{359, 1, 1, 360}, BugCase{359, 1, 2, 1},
                                           BugCase{0, -1, 1, 359}, BugCase{360, -1, 1, 359},
                                           BugCase{1, -1, 1, 0}, BugCase{0, -1, 2, 358},
                                           // k = 4 (a double step): 2k - 1 = 7 degrees a click.
                                           BugCase{10, 2, 1, 17}, BugCase{10, -2, 2, 356},
                                           // k = 40 at most: 79 degrees.
                                           BugCase{100, 30, 1, 179}));

// A turn on the rose display opens HDG BUG and the same turn moves it.
TEST_F(HeadingTest, TurnOnRoseOpensHeadingBug) {
  rose_display();
  start_bug(100);
  turn(1);
  EXPECT_TRUE(hdg_bug_active());
  EXPECT_EQ(hdg_bug_get(), 101.0f);
  EXPECT_EQ(focus_sequence_current(), FS_HDG);
  // The label shows the bug.
  knob_label_clear();
  hdg_bug_show();
  EXPECT_STREQ(knob_label_title(), "HDG BUG");
  EXPECT_STREQ(knob_label_value(), "101");
  EXPECT_EQ(knob_label_value_color(), MAGENTA);
  EXPECT_TRUE(knob_label_left_arrow());
  EXPECT_TRUE(knob_label_right_arrow());
  // The push closes it.
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_FALSE(hdg_bug_active());
}

TEST_F(HeadingTest, LongPressSynchronisesBugToGyroAndShownBugGlides) {
  rose_display();
  start_bug(10);
  set_gyro(250.4f);
  hdg_bug_enter();
  dispatch_event(EV_KNOB_LONG);
  EXPECT_EQ(hdg_bug_get(), 250.0f);
  EXPECT_TRUE(hdg_bug_finished());
  // The shown bug halves its distance (the short way, through north) each call.
  EXPECT_FLOAT_EQ(hdg_bug_smoothed(), 310.0f);
  EXPECT_FLOAT_EQ(hdg_bug_smoothed(), 280.0f);
  EXPECT_FLOAT_EQ(hdg_bug_smoothed(), 265.0f);
}

TEST_F(HeadingTest, LongPressOnGpsTapeWithoutTrackLeavesBug) {
  set_unit_function(0);
  use_layout(0, 1, {{4, 1}});  // "GPS TRK" tape
  compose();
  ASSERT_EQ(tape_source_get(), 1);
  start_bug(10);
  set_gyro(200.0f);
  hdg_bug_enter();
  dispatch_event(EV_KNOB_LONG);
  EXPECT_EQ(hdg_bug_get(), 10.0f);
  // In the demonstration the GPS track is the demonstration's.
  settings_set(DEMO_MODE, 1);
  dispatch_event(EV_KNOB_LONG);
  EXPECT_NE(hdg_bug_get(), 200.0f);
}

TEST_F(HeadingTest, LongPressOnGyroTapeTakesGyro) {
  set_unit_function(0);
  compose();  // default layout: "DG HDG"
  ASSERT_EQ(tape_source_get(), 0);
  start_bug(10);
  set_gyro(33.0f);
  hdg_bug_enter();
  dispatch_event(EV_KNOB_LONG);
  EXPECT_EQ(hdg_bug_get(), 33.0f);
}

TEST_F(HeadingTest, BugIgnoresOtherEventsAndClosedStepPassesThem) {
  start_bug(45);
  EXPECT_EQ(hdg_bug_handle(EV_KNOB_CW), EV_KNOB_CW);  // not open
  EXPECT_EQ(hdg_bug_get(), 45.0f);
  hdg_bug_enter();
  EXPECT_EQ(hdg_bug_handle(EV_RIGHT_RELEASE), 0);
  EXPECT_EQ(hdg_bug_get(), 45.0f);
  EXPECT_FALSE(hdg_bug_finished());
}

TEST_F(HeadingTest, DgAdjustNudgesTheGyro) {
  set_gyro(100.0f);
  dg_adj_enter();
  turn(1);
  turn(1);
  turn(-1);
  EXPECT_FLOAT_EQ(hal_heading_deg(), 101.0f);
  EXPECT_TRUE(dg_adj_finished());
  knob_label_clear();
  dg_adj_show();
  EXPECT_STREQ(knob_label_title(), "DG ADJ");
  EXPECT_STREQ(knob_label_value(), "101");
  // The attitude display's copy keeps every event.
  EXPECT_EQ(dg_adj_handle(EV_RIGHT_RELEASE), 0);
  dg_adj_leave();
  EXPECT_FALSE(dg_adj_active());
}

TEST_F(HeadingTest, CourseAdjustPassesUnusedEventsOn) {
  set_gyro(10.0f);
  crs_adj_enter();
  EXPECT_EQ(crs_adj_handle(EV_KNOB_CCW), 0);
  EXPECT_FLOAT_EQ(hal_heading_deg(), 9.0f);
  EXPECT_EQ(crs_adj_handle(EV_RIGHT_RELEASE), EV_RIGHT_RELEASE);
  EXPECT_FALSE(dg_adj_active());  // the two copies are independent
  crs_adj_leave();
}

TEST_F(HeadingTest, DgLongPressRemovesAdjustmentOnlyWithMagnetometer) {
  set_gyro(50.0f);
  dg_adj_enter();
  turn(1);
  turn(1);
  ASSERT_FLOAT_EQ(hal_heading_deg(), 52.0f);
  sim_set("internal_mag", 0);
  EXPECT_EQ(dg_adj_handle(EV_KNOB_LONG), 0);
  EXPECT_FLOAT_EQ(hal_heading_deg(), 52.0f);
  sim_set("internal_mag", 1);
  EXPECT_EQ(dg_adj_handle(EV_KNOB_LONG), 0);
  EXPECT_FLOAT_EQ(hal_heading_deg(), 50.0f);
}

TEST_F(HeadingTest, AutopilotLeftClickCancelsPendingMode) {
  settings_set(SERIAL_2, 3);
  ap_mode_enter();
  for (int i = 0; i < 3; ++i) turn(1);
  knob_label_clear();
  ap_mode_show();
  EXPECT_STREQ(knob_label_title(), "AUTOPILOT");
  EXPECT_STREQ(knob_label_value(), "WPT DTRK");
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(ap_mode_active());
  EXPECT_EQ(ap_mode_get(), 0);
  EXPECT_EQ(settings_get(AUTOPILOT_MODE), 0);
}

TEST_F(HeadingTest, AutopilotLabelMarksAtTheEnds) {
  ap_mode_enter();
  knob_label_clear();
  ap_mode_show();
  EXPECT_STREQ(knob_label_value(), "OFF");
  EXPECT_FALSE(knob_label_left_arrow());
  EXPECT_TRUE(knob_label_right_arrow());
  for (int i = 0; i < 6; ++i) ap_mode_handle(EV_KNOB_CW);
  ap_mode_show();
  EXPECT_STREQ(knob_label_value(), "WPT BRG");
  EXPECT_TRUE(knob_label_left_arrow());
  EXPECT_FALSE(knob_label_right_arrow());
}

struct FollowCase {
  int display_mode;
  int ap_mode;
  int main_before;  // mode 1: the main field; mode 0: position 4
  int want;
};

class AutopilotLayouts : public HeadingTest, public ::testing::WithParamInterface<FollowCase> {};

// Leaving the step applies the mode and the heading fields follow it.
TEST_P(AutopilotLayouts, FollowTheAppliedMode) {
  const FollowCase& c = GetParam();
  const int position = c.display_mode == 1 ? 3 : 4;
  set_unit_function(c.display_mode);
  use_layout(c.display_mode, 0, {{position, c.main_before}});
  ap_mode_enter();
  for (int i = 0; i < c.ap_mode; ++i) ap_mode_handle(EV_KNOB_CW);
  // The AP item's leave, as the focus sequence calls it.
  settings_set(SERIAL_2, 3);
  focus_reset();
  leave_all_edits();  // cancel: nothing applied
  EXPECT_EQ(ap_mode_get(), 0);
  EXPECT_EQ(field_type_at(c.display_mode, 0, position), c.main_before);

  // Walk FS_AP_* to the AP item and confirm.
  compose();
  for (int i = 0; i < 10 && !ap_mode_active(); ++i) dispatch_event(EV_KNOB_RELEASE);
  ASSERT_TRUE(ap_mode_active());
  for (int i = 0; i < c.ap_mode; ++i) dispatch_event(EV_KNOB_CW);
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_FALSE(ap_mode_active());
  EXPECT_EQ(ap_mode_get(), c.ap_mode);
  EXPECT_EQ(settings_get(AUTOPILOT_MODE), c.ap_mode);
  EXPECT_EQ(field_type_at(c.display_mode, 0, position), c.want);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutopilotLayouts,
                         ::testing::Values(FollowCase{1, 1, FT_GPS_HSI, FT_HDG_ROSE},
                                           FollowCase{1, 2, FT_HDG_ROSE, FT_GPS_HSI},
                                           FollowCase{1, 4, FT_GPS_ARC, FT_GPS_ARC},
                                           FollowCase{0, 1, FT_GPS_TRK_TAPE, FT_DG_HDG},
                                           FollowCase{0, 3, FT_DG_HDG, FT_GPS_TRK_TAPE}));

TEST_F(HeadingTest, AutopilotPushConfirmsTrackModeUnderGyroField) {
  settings_set(AUTOPILOT_MODE, 2);
  ap_mode_init();
  ap_mode_enter();
  gyro_field_drawn_set(0);
  ap_mode_handle(EV_KNOB_PRESS);
  EXPECT_FALSE(ap_mode_finished());
  gyro_field_drawn_set(1);
  ap_mode_handle(EV_KNOB_PRESS);
  EXPECT_TRUE(ap_mode_finished());
}

TEST_F(HeadingTest, StoredAutopilotModeAboveFourIsReplaced) {
  settings_set(AUTOPILOT_MODE, 9);
  ap_mode_init();
  EXPECT_EQ(ap_mode_get(), 0);
  EXPECT_EQ(settings_get(AUTOPILOT_MODE), 0);
  EXPECT_FALSE(ap_engaged_get());
}

struct TextCase {
  int valid;
  float heading;
  int size;
  const char* want;
};

class HeadingText : public ::testing::TestWithParam<TextCase> {};

TEST_P(HeadingText, ThreeDigitsOrDashes) {
  const TextCase& c = GetParam();
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  buffer[15] = '\0';
  heading_text(c.valid, c.heading, buffer, c.size);
  EXPECT_STREQ(buffer, c.want) << c.heading << " size " << c.size;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HeadingText,
    ::testing::Values(TextCase{1, 5.0f, 8, "005"}, TextCase{1, 45.0f, 8, "045"},
                      TextCase{1, 0.0f, 8, "360"}, TextCase{1, 360.0f, 8, "360"},
                      TextCase{1, 359.6f, 8, "360"}, TextCase{1, -10.0f, 8, "350"},
                      TextCase{1, 725.2f, 8, "005"}, TextCase{1, 99.5f, 5, "100"},
                      TextCase{0, 90.0f, 8, "---"}, TextCase{1, NAN, 8, "---"},
                      // Too small for three digits: an empty text.
                      TextCase{1, 90.0f, 4, ""}, TextCase{0, 90.0f, 3, "--"}));

}  // namespace
