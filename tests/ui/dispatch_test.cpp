// The dispatcher: who gets each event, the left-button ladder, the unit
// function cycle, the brightness menu, the demonstration restart.
#include <gtest/gtest.h>

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "hal/hal.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/demo.h"
#include "widgets/widgets.h"
#include "xpdr/xpdr.h"

namespace {

// Fixture for most tests in this file: each one starts from the state instrument_ready leaves, so
// the start-up screen is already gone and the left button, knob and right button reach their
// normal handlers.
class Dispatch : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
};

// --- Start-up screen --------------------------------------------------------

struct StartupCase {
  // One of the EV_ input codes, handed straight to dispatch_event.
  int event;
  // True only for the three plain releases (knob, left, right); EV_CHORD_RELEASE is listed as not
  // ending the screen.
  bool ends_screen;
};

// Uses instrument_power_on instead of instrument_ready, so the start-up screen is still showing
// when each parameter runs.
class DispatchStartup : public testing::TestWithParam<StartupCase> {
 protected:
  void SetUp() override { instrument_power_on(); }
};

// Even the releases that end the screen are swallowed: no menu opens, no focus sequence starts,
// the unit function stays 0 and the altimeter stays at 29.92.
TEST_P(DispatchStartup, OnlyReleasesEndTheScreenAndEveryEventIsDiscarded) {
  ASSERT_TRUE(startup_active());
  dispatch_event(GetParam().event);
  EXPECT_EQ(startup_active(), GetParam().ends_screen ? 0 : 1);
  // Discarded: nothing opened, nothing changed.
  EXPECT_TRUE(ui_idle());
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_EQ(settings_get(UNIT_FUNCTION), 0);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 29.92f);
}

INSTANTIATE_TEST_SUITE_P(
    Events, DispatchStartup,
    testing::Values(StartupCase{EV_KNOB_PRESS, false}, StartupCase{EV_KNOB_RELEASE, true},
                    StartupCase{EV_KNOB_LONG, false}, StartupCase{EV_LEFT_PRESS, false},
                    StartupCase{EV_LEFT_RELEASE, true}, StartupCase{EV_LEFT_LONG, false},
                    StartupCase{EV_RIGHT_PRESS, false}, StartupCase{EV_RIGHT_RELEASE, true},
                    StartupCase{EV_RIGHT_LONG, false}, StartupCase{EV_CHORD_PRESS, false},
                    StartupCase{EV_CHORD_RELEASE, false}, StartupCase{EV_KNOB_CW, false},
                    StartupCase{EV_KNOB_CCW, false}));

// Ten simulated seconds take the counter to INACTIVITY_SECONDS - 10; any dispatched event, here a
// knob press, sets it back to the full INACTIVITY_SECONDS.
TEST_F(Dispatch, EveryEventRestartsTheInactivityTimer) {
  for (int i = 0; i < 10; ++i) inactivity_second();
  ASSERT_EQ(inactivity_remaining(), INACTIVITY_SECONDS - 10);
  dispatch_event(EV_KNOB_PRESS);
  EXPECT_EQ(inactivity_remaining(), INACTIVITY_SECONDS);
}

// --- Power ------------------------------------------------------------------

TEST_F(Dispatch, PendingPowerDownTakesAnyEventWhileAControlIsHeld) {
  // With a power-down pending, a held right button makes the dispatcher take the event itself, so
  // EV_RIGHT_LONG does not open brightness; once the button is released the same event reaches the
  // normal handler.
  sim_set("power_down_pending", 1);
  controls_set_right(1);
  dispatch_event(EV_RIGHT_LONG);
  EXPECT_FALSE(brightness_menu_is_open());  // used to cancel the power-down
  controls_set_right(0);
  dispatch_event(EV_RIGHT_LONG);
  EXPECT_TRUE(brightness_menu_is_open());  // nothing held: an ordinary event
}

// On battery, a left long press with the right button held is the power-off gesture and is eaten
// before the transponder handler sees it. Without the right button it sets the VFR code, here
// 1200, since this test sets no xpdr_vfr_code.
TEST_F(Dispatch, PowerOffGestureOnBatteryConsumesTheLeftLongPress) {
  use_layout(0, 3, {});
  sim_set("on_battery", 1);
  controls_set_right(1);
  hal_xpdr_set_squawk(7000);
  dispatch_event(EV_LEFT_LONG);
  EXPECT_EQ(hal_xpdr_squawk(), 7000) << "the gesture must not set the VFR code";
  controls_set_right(0);
  dispatch_event(EV_LEFT_LONG);
  EXPECT_EQ(hal_xpdr_squawk(), 1200) << "without the right button it is the VFR key";
}

// --- Left button ladder -----------------------------------------------------

TEST_F(Dispatch, LeftLadderUntouchedOpensFieldsThenSetupThenInstallThenCloses) {
  // Untouched ladder, one left release per rung: data-field menu, then setup menu (install mode
  // 0), then install menu (install mode 1), then idle, then the data-field menu again.
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_TRUE(field_menu_open());
  EXPECT_FALSE(menu_is_active());

  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(field_menu_active());
  EXPECT_TRUE(menu_is_active());
  EXPECT_EQ(menu_install_mode(), 0);

  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_TRUE(menu_is_active());
  EXPECT_EQ(menu_install_mode(), 1);

  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(menu_is_active());
  EXPECT_TRUE(ui_idle());

  dispatch_event(EV_LEFT_RELEASE);  // and round again
  EXPECT_TRUE(field_menu_open());
  EXPECT_EQ(menu_install_mode(), 0);
}

// One knob turn in the data-field menu marks it touched, and the next left release closes
// everything instead of moving on to the setup menu.
TEST_F(Dispatch, LeftLadderTouchedFieldMenuClosesEverything) {
  dispatch_event(EV_LEFT_RELEASE);
  dispatch_event(EV_KNOB_CW);
  ASSERT_TRUE(field_menu_touched());
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(menu_is_active());
  EXPECT_TRUE(ui_idle());
}

// A touched setup menu is closed by the left release, so install mode stays 0 and the ladder does
// not reach the install menu.
TEST_F(Dispatch, LeftLadderTouchedSetupMenuClosesInsteadOfInstallMenu) {
  dispatch_event(EV_LEFT_RELEASE);
  dispatch_event(EV_LEFT_RELEASE);
  ASSERT_TRUE(menu_is_active());
  dispatch_event(EV_KNOB_CW);
  ASSERT_TRUE(menu_touched());
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(menu_is_active());
  EXPECT_EQ(menu_install_mode(), 0);
  EXPECT_TRUE(ui_idle());
}

TEST_F(Dispatch, LeftLadderInTrafficViewOpensAndClosesTheOptions) {
  // Function 4 shows the traffic view: the left button opens its options (reported as both traffic
  // menu and field menu open), and a second release closes them straight to idle.
  set_unit_function(4);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_TRUE(traffic_menu_is_open());
  EXPECT_TRUE(field_menu_open());
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(traffic_menu_is_open());
  EXPECT_TRUE(ui_idle());
}

// The first knob turn opens SET BARO under FS_BARO. A left release then closes the editor and ends
// the sequence rather than opening the data-field menu.
TEST_F(Dispatch, LeftLadderClosesAnEditorAndEndsTheSequence) {
  dispatch_event(EV_KNOB_CW);
  ASSERT_TRUE(set_baro_active());
  ASSERT_EQ(focus_sequence_current(), FS_BARO);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(set_baro_active());
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_FALSE(field_menu_open()) << "only an idle press opens the data-field menu";
}

// Spins until the calibration poll reports 2, then checks that the left release leaves SET BARO
// open.
TEST_F(Dispatch, LeftPressWhileGyroCalibratesIsIgnored) {
  dispatch_event(EV_KNOB_CW);
  hal_gyro_cal_start();
  while (hal_gyro_cal_poll() != 2) {
  }
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_TRUE(set_baro_active());
}

// SERIAL_2 = 3 gives FS_AP_HDG, whose items run HDG, BARO, ALT, VS, AP. One click plus four more
// reach the autopilot mode selection, two turns change it, and the left release drops the change,
// leaving both the live mode and AUTOPILOT_MODE at 0.
TEST_F(Dispatch, LeftPressClosesTheAutopilotSelectionWithoutApplyingIt) {
  settings_set(SERIAL_2, 3);
  use_layout(0, 0, {});
  compose();
  dispatch_event(EV_KNOB_RELEASE);
  ASSERT_EQ(focus_sequence_current(), FS_AP_HDG);
  for (int i = 0; i < 4; ++i) dispatch_event(EV_KNOB_RELEASE);  // BARO ALT VS AP
  ASSERT_TRUE(ap_mode_active());
  dispatch_event(EV_KNOB_CW);
  dispatch_event(EV_KNOB_CW);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(ap_mode_active());
  EXPECT_EQ(ap_mode_get(), 0);
  EXPECT_EQ(settings_get(AUTOPILOT_MODE), 0);
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
}

// One row of the ident truth table: SERIAL_2 value, transponder mode, simulated status word, and
// whether ident must come on.
struct IdentCase {
  int serial2;
  int xpdr_mode;
  int status;
  bool ident;
};

class DispatchIdentKey : public testing::TestWithParam<IdentCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

// On the transponder layout the left release is the ident key. Per the table, ident needs SERIAL_2
// = 1 and a non-zero transponder mode, and status 0x01 or 0x08 blocks it while 0x04 does not.
TEST_P(DispatchIdentKey, LeftPressOnTransponderLayout) {
  const IdentCase& c = GetParam();
  settings_set(SERIAL_2, c.serial2);
  use_layout(0, 3, {});
  hal_xpdr_set_mode(static_cast<uint8_t>(c.xpdr_mode));
  sim_set("xpdr_status", c.status);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_EQ(hal_xpdr_ident_active(), c.ident ? 1 : 0);
  EXPECT_FALSE(field_menu_active()) << "no data-field menu on the transponder layout";
}

INSTANTIATE_TEST_SUITE_P(Conditions, DispatchIdentKey,
                         testing::Values(IdentCase{1, 2, 0, true}, IdentCase{1, 1, 0, true},
                                         IdentCase{1, 0, 0, false}, IdentCase{0, 2, 0, false},
                                         IdentCase{1, 2, 0x01, false}, IdentCase{1, 2, 0x08, false},
                                         IdentCase{1, 2, 0x04, true}));

// A knob click opens squawk entry on the transponder layout. The left release returns the page
// state to 0 and clears the focus sequence.
TEST_F(Dispatch, LeftPressClosesTheSquawkEntry) {
  use_layout(0, 3, {});
  dispatch_event(EV_KNOB_RELEASE);
  ASSERT_NE(xpdr_page_state(), 0);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_EQ(xpdr_page_state(), 0);
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
}

// The VFR code comes from the xpdr_vfr_code override (1234 replaces 4321). After switching to
// layout 0 the same long press leaves 4321 alone.
TEST_F(Dispatch, LeftLongPressOnTransponderLayoutSetsVfrCode) {
  use_layout(0, 3, {});
  hal_xpdr_set_squawk(4321);
  sim_set("xpdr_vfr_code", 1234);
  dispatch_event(EV_LEFT_LONG);
  EXPECT_EQ(hal_xpdr_squawk(), 1234);
  hal_xpdr_set_squawk(4321);
  use_layout(0, 0, {});
  dispatch_event(EV_LEFT_LONG);
  EXPECT_EQ(hal_xpdr_squawk(), 4321) << "only on the transponder layout";
}

// A pending ident request takes the knob click, so squawk entry stays closed and no sequence
// starts.
TEST_F(Dispatch, IdentRequestIsClearedByAKnobClickOnTransponderLayout) {
  use_layout(0, 3, {});
  sim_set("ident_request", 1);
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_EQ(xpdr_page_state(), 0) << "the click answers the request, it opens nothing";
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
}

// --- Unit function ----------------------------------------------------------

struct CycleCase {
  // FUNCTION_LOCK value.
  int lock;
  // SERIAL_3 value; non-zero adds function 4 to the cycle.
  int serial3;
  // Function set before the long press, and 'to' is the function expected after it.
  int from;
  int to;
};

class UnitFunctionCycle : public testing::TestWithParam<CycleCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

// The new function must reach both the stored UNIT_FUNCTION and display_mode_get, so the setting
// and the live display cannot drift apart.
TEST_P(UnitFunctionCycle, LongKnobPress) {
  const CycleCase& c = GetParam();
  settings_set(FUNCTION_LOCK, c.lock);
  settings_set(SERIAL_3, c.serial3);
  set_unit_function(c.from);
  dispatch_event(EV_KNOB_LONG);
  EXPECT_EQ(settings_get(UNIT_FUNCTION), c.to);
  EXPECT_EQ(display_mode_get(), c.to);
}

// Traced from the rows: unlocked without SERIAL_3 the cycle is 0 and 1 swapping, and 4 falls back
// to 0. With SERIAL_3 it is 0 to 1 to 4 to 0. Locked, 0 stays 0, while 1 and 4 go to 4 if SERIAL_3
// is set and to 1 otherwise.
INSTANTIATE_TEST_SUITE_P(LockAndLink, UnitFunctionCycle,
                         testing::Values(CycleCase{0, 0, 0, 1}, CycleCase{0, 0, 1, 0},
                                         CycleCase{0, 0, 4, 0}, CycleCase{1, 0, 0, 0},
                                         CycleCase{1, 0, 1, 1}, CycleCase{1, 0, 4, 1},
                                         CycleCase{0, 1, 0, 1}, CycleCase{0, 1, 1, 4},
                                         CycleCase{0, 1, 4, 0}, CycleCase{1, 1, 0, 0},
                                         CycleCase{1, 1, 1, 4}, CycleCase{1, 1, 4, 1},
                                         // An out-of-range function is the attitude display.
                                         CycleCase{0, 0, 7, 1}));

// Each function keeps its own field layout. Two right clicks put the attitude display on layout 2,
// the heading display comes up on its own layout 0, and switching back restores 2 both in
// FIELD_LAYOUT and in the live layout.
TEST_F(Dispatch, UnitFunctionChangeStoresTheNewFunctionsLayout) {
  dispatch_event(EV_RIGHT_RELEASE);  // attitude display: layout 1
  dispatch_event(EV_RIGHT_RELEASE);  // layout 2
  ASSERT_EQ(settings_get(FIELD_LAYOUT), 2);
  dispatch_event(EV_KNOB_LONG);  // to the heading display, still on layout 0
  EXPECT_EQ(settings_get(FIELD_LAYOUT), 0);
  dispatch_event(EV_KNOB_LONG);  // back: its layout is remembered
  EXPECT_EQ(settings_get(FIELD_LAYOUT), 2);
  EXPECT_EQ(field_layout_current(), 2);
}

// A long knob press is ignored while an editor (here SET BARO) is open, and the editor stays open.
TEST_F(Dispatch, LongKnobPressWithAnEditorOpenChangesNothing) {
  dispatch_event(EV_KNOB_CW);
  ASSERT_TRUE(set_baro_active());
  dispatch_event(EV_KNOB_LONG);
  EXPECT_EQ(settings_get(UNIT_FUNCTION), 0);
  EXPECT_TRUE(set_baro_active());
}

// --- Brightness menu --------------------------------------------------------

TEST_F(Dispatch, RightLongPressOpensBrightnessOnlyWhenIdle) {
  // Brightness opens only from idle. The right release closes it again, and with SET BARO open the
  // long press does nothing.
  dispatch_event(EV_RIGHT_LONG);
  EXPECT_TRUE(brightness_menu_is_open());
  dispatch_event(EV_RIGHT_RELEASE);
  EXPECT_FALSE(brightness_menu_is_open());
  dispatch_event(EV_KNOB_CW);  // SET BARO open
  dispatch_event(EV_RIGHT_LONG);
  EXPECT_FALSE(brightness_menu_is_open());
}

// One scripted brightness session: after EV_RIGHT_LONG opens the menu, the listed event codes run,
// then level, automatic flag and open state are checked.
struct BrightnessCase {
  const char* name;
  std::vector<int> events;
  int level;
  int automatic;
  bool open;
};

class DispatchBrightness : public testing::TestWithParam<BrightnessCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

// Knob turns go through controls_set_rotation, input_poll and input_dispatch, so turn speed is
// handled as on the device. Every other code goes straight to dispatch_event.
TEST_P(DispatchBrightness, Events) {
  const BrightnessCase& c = GetParam();
  dispatch_event(EV_RIGHT_LONG);
  for (int e : c.events) {
    if (e == EV_KNOB_CW || e == EV_KNOB_CCW) {
      controls_set_rotation(e == EV_KNOB_CW ? 1 : -1);
      input_poll();
      input_dispatch();
    } else {
      dispatch_event(e);
    }
  }
  EXPECT_EQ(brightness_level_get(), c.level);
  EXPECT_EQ(brightness_auto_get(), c.automatic);
  EXPECT_EQ(brightness_menu_is_open(), c.open ? 1 : 0);
  EXPECT_TRUE(field_menu_active() == 0) << "the menu keeps the left button";
}

// Event codes here are raw numbers. The test body decides which ones count as knob turns by
// comparing them with EV_KNOB_CW and EV_KNOB_CCW.
INSTANTIATE_TEST_SUITE_P(
    Menu, DispatchBrightness,
    testing::Values(BrightnessCase{"TurnUp", {12, 12, 12}, 3, 0, true},
                    BrightnessCase{"TurnDownAtZeroKeepsZero", {13}, 0, 0, true},
                    BrightnessCase{"UpThenDown", {12, 12, 13}, 1, 0, true},
                    BrightnessCase{"LeftTogglesAutomatic", {5}, 0, 1, true},
                    BrightnessCase{"LeftTwiceBackToManual", {5, 5}, 0, 0, true},
                    BrightnessCase{"KnobClickCloses", {12, 2}, 1, 0, false},
                    BrightnessCase{"RightClickCloses", {8}, 0, 0, false},
                    BrightnessCase{"OtherEventsAreConsumed", {1, 4, 7, 10, 11, 3}, 0, 0, true}),
    [](const testing::TestParamInfo<BrightnessCase>& p) { return p.param.name; });

// Three fast turns give 40 and then 80; the third would reach 120, so it is dropped. Twenty slow
// detents then climb and stay at 100 even though more are given than needed.
TEST_F(Dispatch, BrightnessStopsAtHundred) {
  dispatch_event(EV_RIGHT_LONG);
  for (int i = 0; i < 3; ++i) {
    controls_set_rotation(20);  // fast turning: 40 per step
    input_poll();
    input_dispatch();
  }
  EXPECT_EQ(brightness_level_get(), 80) << "a step that would pass 100 is not taken";
  for (int i = 0; i < 20; ++i) {
    controls_set_rotation(1);
    input_poll();
    input_dispatch();
  }
  EXPECT_EQ(brightness_level_get(), 100);
}

// --- Page handlers ----------------------------------------------------------

TEST_F(Dispatch, KnobTurnOnAttitudeDisplayOpensAltimeterSetting) {
  // The opening turn only opens SET BARO at focus position 1. The next detent moves 29.92 to
  // 29.93, and because that change has a finish check, the click closes the editor and ends the
  // sequence.
  dispatch_event(EV_KNOB_CW);
  EXPECT_TRUE(set_baro_active());
  EXPECT_EQ(focus_sequence_current(), FS_BARO);
  EXPECT_EQ(focus_position(), 1);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 29.92f) << "the opening turn sets nothing";
  dispatch_event(EV_KNOB_CW);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 29.93f);
  dispatch_event(EV_KNOB_RELEASE);  // a change with a finish check: done
  EXPECT_FALSE(set_baro_active());
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
}

TEST_F(Dispatch, KnobTurnOnTransponderLayoutOpensNothing) {
  use_layout(0, 3, {});
  dispatch_event(EV_KNOB_CW);
  EXPECT_TRUE(ui_idle());
}

// With the heading rose drawn, composed first so the bug counts as in use, the opening turn both
// starts FS_HDG and moves the bug by one degree.
TEST_F(Dispatch, KnobTurnOnHeadingDisplayMovesTheBug) {
  use_layout(1, 0, {{3, FT_HDG_ROSE}});
  compose();
  ASSERT_TRUE(hdg_bug_in_use());
  const float bug = hdg_bug_get();
  dispatch_event(EV_KNOB_CW);
  EXPECT_TRUE(hdg_bug_active());
  EXPECT_EQ(focus_sequence_current(), FS_HDG);
  EXPECT_EQ(focus_position(), 1);
  EXPECT_FLOAT_EQ(hdg_bug_get(), bug + 1.0f) << "the opening turn moves the bug";
}

// On the GPS arc picture a knob turn starts nothing and the UI stays idle.
TEST_F(Dispatch, KnobTurnOnArcDoesNotOpenTheBug) {
  use_layout(1, 0, {{3, FT_GPS_ARC}});
  compose();
  dispatch_event(EV_KNOB_CW);
  EXPECT_TRUE(ui_idle());
}

// Function 0 cycles layouts 1, 2, 3, 0, storing each in FIELD_LAYOUT. In function 4 one click
// reaches layout 1, the transponder layout, and the next returns to 0.
TEST_F(Dispatch, RightClickCyclesLayouts) {
  const int expected0[] = {1, 2, 3, 0};
  for (int layout : expected0) {
    dispatch_event(EV_RIGHT_RELEASE);
    EXPECT_EQ(field_layout_current(), layout);
    EXPECT_EQ(settings_get(FIELD_LAYOUT), layout);
  }
  set_unit_function(4);
  dispatch_event(EV_RIGHT_RELEASE);
  EXPECT_EQ(field_layout_current(), 1);
  EXPECT_TRUE(transponder_layout_active());
  dispatch_event(EV_RIGHT_RELEASE);
  EXPECT_EQ(field_layout_current(), 0);
}

// Demo mode is on after instrument_ready, which is why the next test clears it. A chord press with
// both buttons held restores the default layouts, resets bank to 0 and raw altitude to 6000, and
// leaves DEMO_MODE at 1.
TEST_F(Dispatch, BothButtonsRestartTheDemonstration) {
  layout_set_word(0, FT_AOA);
  fields_load();
  ASSERT_EQ(field_type_at(0, 0, 0), FT_AOA);
  for (int i = 0; i < 300; ++i) demo_step();
  ASSERT_NE(demo_bank(), 0.0f);
  controls_set_left(1);
  controls_set_right(1);
  dispatch_event(EV_CHORD_PRESS);
  EXPECT_EQ(field_type_at(0, 0, 0), FT_NONE) << "default layouts again";
  EXPECT_EQ(layout_get_word(0), FT_NONE);
  EXPECT_EQ(demo_bank(), 0.0f);
  EXPECT_EQ(demo_altitude_raw(), 6000);
  EXPECT_EQ(settings_get(DEMO_MODE), 1);
}

// With DEMO_MODE 0 the chord leaves the customised layout word in place.
TEST_F(Dispatch, BothButtonsOutsideDemonstrationAreAnOrdinaryChord) {
  settings_set(DEMO_MODE, 0);
  layout_set_word(0, FT_AOA);
  fields_load();
  controls_set_left(1);
  controls_set_right(1);
  dispatch_event(EV_CHORD_PRESS);
  EXPECT_EQ(field_type_at(0, 0, 0), FT_AOA);
}

// While both buttons are held, a left release is eaten and does not open the data-field menu.
TEST_F(Dispatch, BothButtonsConsumeTheEvent) {
  controls_set_left(1);
  controls_set_right(1);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(field_menu_active());
}

}  // namespace
