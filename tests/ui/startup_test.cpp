// Start-up and power screens, and the brightness menu's labels.
#include <gtest/gtest.h>

#include "host/sim/sim_overrides.h"
#include "support/instrument.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/widgets.h"

namespace {

class Startup : public testing::Test {
 protected:
  // Power-on without startup_skip, so every test here starts on the logo screen.
  void SetUp() override { instrument_power_on(); }
};

TEST_F(Startup, LogoScreenLastsEightSeconds) {
  EXPECT_EQ(startup_state_get(), STARTUP_LOGO);
  // The logo counts down 8 seconds: it is still active after 7 ticks and ends on the 8th. Further
  // ticks leave the countdown at 0.
  for (int s = 0; s < 7; ++s) startup_second();
  EXPECT_TRUE(startup_active());
  startup_second();
  EXPECT_FALSE(startup_active());
  startup_second();  // stays finished
  EXPECT_EQ(startup_countdown_get(), 0);
}

// state is passed to startup_set_state; countdown is the value expected right after entry, where
// STARTUP_WAIT_FOR_KEY marks a state that only a key ends.
struct StateCase {
  int state;
  int countdown;
};

class StartupStates : public testing::TestWithParam<StateCase> {
 protected:
  void SetUp() override { instrument_power_on(); }
};

TEST_P(StartupStates, CountdownAtEntry) {
  // Entering a state also resets the text colour to 0. After 100 ticks only the wait-for-key
  // states are still active.
  startup_set_state(GetParam().state);
  EXPECT_EQ(startup_countdown_get(), GetParam().countdown);
  EXPECT_EQ(startup_text_color_get(), 0u);
  for (int s = 0; s < 100; ++s) startup_second();
  EXPECT_EQ(startup_active(), GetParam().countdown == STARTUP_WAIT_FOR_KEY ? 1 : 0);
}

// States 0, 1 and 11 and the value -1 all count 8 seconds, and state 9 counts 10; every other
// state listed waits for a key.
INSTANTIATE_TEST_SUITE_P(
    States, StartupStates,
    testing::Values(StateCase{0, 8}, StateCase{1, 8}, StateCase{2, STARTUP_WAIT_FOR_KEY},
                    StateCase{3, STARTUP_WAIT_FOR_KEY}, StateCase{4, STARTUP_WAIT_FOR_KEY},
                    StateCase{5, STARTUP_WAIT_FOR_KEY}, StateCase{6, STARTUP_WAIT_FOR_KEY},
                    StateCase{7, STARTUP_WAIT_FOR_KEY}, StateCase{8, STARTUP_WAIT_FOR_KEY},
                    StateCase{9, 10}, StateCase{10, STARTUP_WAIT_FOR_KEY}, StateCase{11, 8},
                    StateCase{-1, 8}));

TEST_F(Startup, WaitForKeyEndsWithAKeyPress) {
  startup_set_state(STARTUP_UPGRADE);
  for (int s = 0; s < 50; ++s) startup_second();
  ASSERT_TRUE(startup_active());
  // A press alone leaves the screen up; the matching release ends it.
  dispatch_event(EV_LEFT_PRESS);
  EXPECT_TRUE(startup_active()) << "the press alone does not end it";
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(startup_active());
}

TEST_F(Startup, SavingDefaultsCountsTenSeconds) {
  // Ten seconds: after 9 ticks the countdown is 1 and the 10th tick ends the screen. The state
  // stays STARTUP_SAVING_DEFAULTS after it has ended.
  startup_set_state(STARTUP_SAVING_DEFAULTS);
  for (int s = 0; s < 9; ++s) startup_second();
  EXPECT_EQ(startup_countdown_get(), 1);
  startup_second();
  EXPECT_FALSE(startup_active());
  EXPECT_EQ(startup_state_get(), STARTUP_SAVING_DEFAULTS);
}

TEST_F(Startup, TextColourFadesInOneStepPerFrame) {
  for (int n = 0; n < 300; ++n) {
    // The colour is read before each compose, so frame 0 is 0 and frame 2 is 0x02020202. From
    // frame 255 on it stays at 0xFFFFFFFF.
    const Color expected = n < 255 ? static_cast<Color>(n) * 0x01010101u : 0xFFFFFFFFu;
    ASSERT_EQ(startup_text_color_get(), expected) << "frame " << n;
    compose();
  }
}

TEST_F(Startup, PowerDownPromptDoesNotFade) {
  // State 3 keeps the text colour at 0 across frames, unlike the logo screen.
  startup_set_state(3);
  compose();
  compose();
  EXPECT_EQ(startup_text_color_get(), 0u);
}

// faults is the simulated storage_faults value, set before the state is entered. lines holds the
// three message lines expected after one composed frame.
struct MessageCase {
  const char* name;
  int state;
  int faults;
  const char* lines[3];
};

class StartupMessages : public testing::TestWithParam<MessageCase> {
 protected:
  void SetUp() override { instrument_power_on(); }
};

TEST_P(StartupMessages, Lines) {
  const MessageCase& c = GetParam();
  // The fault value has to be in place before startup_set_state and compose, which build the lines
  // from it.
  sim_set("storage_faults", c.faults);
  startup_set_state(c.state);
  compose();
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(message_line(k), c.lines[k]) << "line " << k + 1;
  // The colour is checked only when the screen shows a message.
  if (c.lines[0][0]) {
    EXPECT_EQ(message_color(), 0xFFFFFF00u);
  }
}

// The logo shows no lines even with 0xFF faults. 0x50 combines the 0x10 and 0x40 cases and names
// PROV before F-CAL.
INSTANTIATE_TEST_SUITE_P(
    States, StartupMessages,
    testing::Values(
        MessageCase{"Logo", 0, 0xFF, {"", "", ""}},
        MessageCase{"ConfigAll",
                    2,
                    0x8C,
                    {"WARNING: CFG OVERLAY F-CAL", "reset to defaults. Reconfig",
                     "required. Press any key."}},
        MessageCase{
            "ConfigOverlayOnly",
            2,
            0x08,
            {"WARNING: OVERLAY", "reset to defaults. Reconfig", "required. Press any key."}},
        MessageCase{"ConfigNone",
                    2,
                    0x00,
                    {"WARNING:", "reset to defaults. Reconfig", "required. Press any key."}},
        MessageCase{
            "Provisioning", 6, 0x10, {"ERROR: PROV value", "check failure. Service required", ""}},
        MessageCase{"CalibrationValue",
                    6,
                    0x40,
                    {"ERROR: F-CAL", "value check failure.", "Verify user calibration data."}},
        MessageCase{"Both",
                    6,
                    0x50,
                    {"ERROR: PROV F-CAL", "value check failure.", "Verify user calibration data."}},
        MessageCase{"Upgrade",
                    7,
                    0,
                    {"NOTE: Upgrade detected.", "Confirm all settings correct.",
                     "Press any key to continue."}},
        MessageCase{"Downgrade",
                    8,
                    0,
                    {"WARNING: Downgrade detected.", "Confirm all settings correct.",
                     "Press any key to continue."}},
        MessageCase{"Saving", 9, 0, {" ", "Saving defaults", " "}},
        MessageCase{"Bootloader",
                    10,
                    0,
                    {"ERROR: Problem with", "bootloader", "Factory service required."}}),
    [](const testing::TestParamInfo<MessageCase>& p) { return p.param.name; });

// --- Brightness labels ------------------------------------------------------

struct LabelCase {
  const char* name;
  // Nonzero means a left release after the steps switches the menu to automatic.
  int automatic;
  // Each step is one EV_KNOB_CW sent through brightness_handle.
  int level_steps;  // clockwise single detents from 0
  const char* title;
  const char* value;
  Color color;
  // Expected flag for the left arrowhead.
  int left;
  // Expected flag for the right arrowhead.
  int right;
};

class BrightnessLabel : public testing::TestWithParam<LabelCase> {
 protected:
  void SetUp() override {
    instrument_ready();
    brightness_menu_open();
  }
};

TEST_P(BrightnessLabel, Texts) {
  const LabelCase& c = GetParam();
  // Steps are taken before any switch to automatic, so the automatic case has a level of 50 behind
  // it and still shows no value.
  for (int i = 0; i < c.level_steps; ++i) brightness_handle(EV_KNOB_CW);
  if (c.automatic) brightness_handle(EV_LEFT_RELEASE);
  // Clears the label first, so the checks see only what brightness_label fills in.
  knob_label_clear();
  brightness_label();
  EXPECT_STREQ(knob_label_title(), c.title);
  EXPECT_STREQ(knob_label_value(), c.value);
  EXPECT_EQ(knob_label_title_color(), c.color);
  EXPECT_EQ(knob_label_left_arrow(), c.left);
  EXPECT_EQ(knob_label_right_arrow(), c.right);
}

// 120 steps stop at 100, where the right arrowhead goes off; at 0 the left one is off.
INSTANTIATE_TEST_SUITE_P(
    Levels, BrightnessLabel,
    testing::Values(LabelCase{"ManualZero", 0, 0, "MANUAL BRT", "0", 0xFFFF00FF, 0, 1},
                    LabelCase{"ManualMiddle", 0, 37, "MANUAL BRT", "37", 0xFFFF00FF, 1, 1},
                    LabelCase{"ManualFull", 0, 120, "MANUAL BRT", "100", 0xFFFF00FF, 1, 0},
                    LabelCase{"Automatic", 1, 50, "AUTO BRT", "", 0xFFFFFFFF, 0, 0}),
    [](const testing::TestParamInfo<LabelCase>& p) { return p.param.name; });

TEST(BrightnessMenu, ClosedMenuPassesEventsAndFillsNothing) {
  instrument_ready();
  // With the menu closed, the event comes back unchanged, the level stays at 0 and
  // brightness_label leaves the title empty.
  EXPECT_EQ(brightness_handle(EV_KNOB_CW), EV_KNOB_CW);
  EXPECT_EQ(brightness_level_get(), 0);
  knob_label_clear();
  brightness_label();
  EXPECT_STREQ(knob_label_title(), "");
}

}  // namespace
