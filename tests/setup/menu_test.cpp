// The setup and installation menu: entry and the left-button contract, item
// selection with the directional-gyro skips, editing steps and their limits,
// the coupling rules between the serial ports, the navigation source and the
// magnetometer aiding, refusals, disabled and read-only items, value texts.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/fields/fields.h"
#include "gps/gps.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "menu_fixture.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "ui/input.h"

namespace {

// The fixture's pixel matcher compares only the low three bytes, each within 56 of the target, so
// the high byte of these colours never affects a count.
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color CYAN = 0xFF00FFFF;

using Menu = MenuTest;

// --- Entry, title pages and the left button -----------------------------------

TEST_F(Menu, OpensAtTheSetupTitleAndOneStepShowsUiStyle) {
  open_setup();
  frame();
  EXPECT_EQ(title(), "SETUP");
  EXPECT_EQ(value(), "ROT TO SEL");
  EXPECT_EQ(value_color(), MENU_SETUP_COLOR);
  EXPECT_EQ(left_arrow(), 0);
  EXPECT_EQ(right_arrow(), 1);
  EXPECT_GT(left_key_pixels(CYAN), 0);  // "NEXT" in the setup menu's colour
  // go_to relies on this step: one clockwise step from the setup title lands on item 45, the first
  // setup item.
  turn(1);
  frame();
  EXPECT_EQ(menu_item(), 45);
  EXPECT_EQ(title(), "UI STYLE");
  EXPECT_EQ(value(), "LEGACY");
  // First item of the view: only the right arrowhead.
  EXPECT_EQ(left_arrow(), 0);
  EXPECT_EQ(right_arrow(), 1);
  // Once an item is selected, the left soft key loses its cyan label and shows a white one, so the
  // cyan count falls to zero.
  EXPECT_EQ(left_key_pixels(CYAN), 0);
  EXPECT_GT(left_key_pixels(WHITE), 0);  // "DONE"
}

// Left in the setup menu has two meanings: while the menu is untouched it moves on to the
// installation menu, and after any knob step it closes the menu.
TEST_F(Menu, LeftBeforeTouchingOpensTheInstallationMenuAfterwardsItCloses) {
  open_setup();
  left();
  frame();
  EXPECT_TRUE(menu_is_active());
  EXPECT_EQ(menu_install_mode(), 1);
  EXPECT_EQ(title(), "INSTALL");
  EXPECT_EQ(value(), "ROT TO SEL");
  EXPECT_EQ(value_color(), MENU_INSTALL_COLOR);
  // This step marks the menu as touched, so the next left press closes it instead of moving on.
  turn(1);
  left();
  EXPECT_FALSE(menu_is_active());
  EXPECT_TRUE(ui_idle());
}

TEST_F(Menu, AKnobStepInTheSetupMenuEndsTheWayToTheInstallationMenu) {
  open_setup();
  turn(-1);  // below the title page: ignored, but the menu counts as touched
  EXPECT_EQ(menu_item(), MENU_TITLE_PAGE);
  EXPECT_EQ(menu_touched(), 1);
  // Because the ignored step still counted as a touch, left closes the menu rather than opening
  // the installation menu.
  left();
  EXPECT_FALSE(menu_is_active());
}

TEST_F(Menu, StepsStopAtTheEndsOfTheViewAndNeverReturnToTheTitle) {
  open_install();
  turn(1);
  // Three counter-clockwise steps from item 0 stay on item 0; the title page can no longer be
  // reached.
  turn(-3);
  frame();
  EXPECT_EQ(menu_item(), 0);
  EXPECT_EQ(title(), "UNIT FUNCTION");
  // Sixty steps overshoot the installation view, and the item clamps at 44, its last item.
  turn(60);
  frame();
  EXPECT_EQ(menu_item(), 44);
  EXPECT_EQ(title(), "SW CERT");
  EXPECT_EQ(left_arrow(), 1);
  EXPECT_EQ(right_arrow(), 0);
  turn(-1);
  frame();
  EXPECT_EQ(left_arrow(), 1);
  EXPECT_EQ(right_arrow(), 1);
}

TEST_F(Menu, InactivityClosesTheMenu) {
  go_to(45);
  // Because the bound is inclusive, the loop calls inactivity_second INACTIVITY_SECONDS + 1 times.
  for (int s = 0; s <= INACTIVITY_SECONDS; ++s) inactivity_second();
  EXPECT_FALSE(menu_is_active());
}

// --- The directional-gyro skips ------------------------------------------------

struct SkipCase {
  // Item the walk starts from; it must be reachable with single steps, or the walk below
  // overshoots it.
  int from;
  // Knob steps taken from there, positive clockwise.
  int steps;
  // Item expected after those steps.
  int lands;
};

class MenuSkips : public MenuTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(MenuSkips, AttitudeAndAirDataItemsAreSkippedOnAGyroUnit) {
  const SkipCase c = GetParam();
  // The test treats unit function 1 as the gyro unit; it is set before the menu opens.
  settings_set(UNIT_FUNCTION, 1);
  // Either branch takes one step off the title page, landing on item 45 in the setup menu or on
  // item 0 in the installation menu.
  if (c.from >= MENU_FIRST_SETUP_ITEM) {
    open_setup();
    turn(1);
  } else {
    open_install();
    turn(1);
  }
  // Walk to the starting item through the skips themselves.
  while (menu_item() < c.from) turn(1);
  ASSERT_EQ(menu_item(), c.from);
  turn(c.steps);
  frame();
  EXPECT_EQ(menu_item(), c.lands);
}

// Traced: from 1, one step lands on 22, so items 2 to 21 are skipped in both directions; from 0,
// two steps go 0, 1, 22. In the setup view, items 47 to 55 are skipped: 46 steps to 56, and 45
// takes two steps (45, 46, 56). Past 56 there is no skip, so 56 steps to 57.
INSTANTIATE_TEST_SUITE_P(Table, MenuSkips,
                         testing::Values(SkipCase{1, 1, 22}, SkipCase{22, -1, 1},
                                         SkipCase{0, 2, 22}, SkipCase{46, 1, 56},
                                         SkipCase{56, -1, 46}, SkipCase{45, 2, 56},
                                         SkipCase{56, 1, 57}));

TEST_F(Menu, AnAttitudeUnitWalksEveryItem) {
  open_install();
  // Without the unit-function change, three steps go from the title to 0, 1 and 2, so item 2 is
  // not skipped.
  turn(3);
  EXPECT_EQ(menu_item(), 2);
}

// --- Editing steps ---------------------------------------------------------------

struct StepCase {
  int item;
  // Word edited through the item, written directly and read back.
  int index;  // settings index
  // Stored before reload, so the edit copy starts from it even when it lies outside the item's
  // range.
  int32_t start;
  int steps;  // positive clockwise
  // Expected stored word after the steps.
  int32_t stored;
  // Expected value text of the knob label.
  const char* shown;
  int left, right;  // arrowheads after the steps
};

class MenuSteps : public MenuTest, public testing::WithParamInterface<StepCase> {};

TEST_P(MenuSteps, EachStepWritesAtOnceWithinTheRange) {
  const StepCase c = GetParam();
  settings_set_word(c.index, c.start);
  reload();
  go_to(c.item);
  // Push enters edit; each step then writes to the settings at once, with no confirming push.
  push();
  turn(c.steps);
  frame();
  EXPECT_EQ(settings_get_word(c.index), c.stored);
  EXPECT_EQ(value(), c.shown);
  EXPECT_EQ(value_color(), MENU_EDIT_COLOR);
  EXPECT_EQ(left_arrow(), c.left);
  EXPECT_EQ(right_arrow(), c.right);
}

// Traced examples: pitch trim 26 plus 3 stops at 27; roll trim counts tenths, so 15 shows "+1.5".
// Speeds below 40 are not offered: 40 minus one goes to 0, "DISABLED", and 41 minus two goes 40,
// 0. A stored volume of 12 cannot step up, and stepping down gives 11. At the stored extremes,
// INT32_MIN can still rise by one, while steps that move further out of range leave the word
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuSteps,
    testing::Values(StepCase{2, PITCH_TRIM, 26, 3, 27, "+27", 1, 0},  // stops at the limit
                    StepCase{2, PITCH_TRIM, 0, -2, -2, "-2", 1, 1},
                    StepCase{3, ROLL_TRIM, 0, 15, 15, "+1.5", 1, 1},  // tenths
                    StepCase{3, ROLL_TRIM, 0, -5, -5, "-0.5", 1, 1},
                    StepCase{4, SLIP_TRIM, 1, -1, 0, "0.0", 1, 1},
                    StepCase{17, IAS_VNE, 255, 1, 256, "256", 1, 1},  // a word, past one byte
                    StepCase{17, IAS_VNE, 300, 1, 300, "300", 1, 0},
                    StepCase{18, IAS_VMC, 40, -1, 0, "DISABLED", 0, 1},  // 40 down is off
                    StepCase{18, IAS_VMC, 0, 1, 40, "40", 1, 1},         // and back to 40
                    StepCase{19, IAS_VYSE, 41, -2, 0, "DISABLED", 0, 1},
                    StepCase{1, FUNCTION_LOCK, 0, 3, 1, "YES", 1, 0},  // toggles stop at 1
                    StepCase{35, DEMO_MODE, 0, 5, 2, "MODE 2", 1, 0},
                    StepCase{47, AUDIO_VOL, 12, 1, 12, "12", 1, 0},  // out of range from the store:
                    StepCase{47, AUDIO_VOL, 12, -1, 11, "11", 1, 0},  // only toward the range
                    StepCase{45, UI_STYLE, 0, 2, 2, "VINTAGE", 1, 0},
                    StepCase{56, TRAK_STAB, 1, -1, 0, "DISABLED", 0, 1},
                    // Stored extremes: shown as they are, stepped only toward the range.
                    StepCase{2, PITCH_TRIM, INT32_MIN, 1, INT32_MIN + 1, "-2147483647", 0, 1},
                    StepCase{3, ROLL_TRIM, INT32_MIN, -1, INT32_MIN, "-214748364.8", 0, 1},
                    StepCase{17, IAS_VNE, INT32_MAX, 1, INT32_MAX, "2147483647", 1, 0}));

TEST_F(Menu, VneReloadedShowsTheWordItStored) {
  settings_set_word(IAS_VNE, 255);
  reload();
  go_to(17);
  push();
  turn(1);
  // Push leaves edit and left closes the menu. The reload then rebuilds the copy from the stored
  // word, so the shown 256 confirms that the store kept the whole word.
  push();
  left();
  EXPECT_EQ(settings_get_word(IAS_VNE), 256);
  reload();
  go_to(17);
  EXPECT_EQ(value(), "256");
}

TEST_F(Menu, NegativeGLimitGrowsMoreNegativeClockwise) {
  settings_set(G_ALERT, 1);
  reload();
  go_to(53);
  push();
  // One clockwise step gives -3. The eleven clockwise steps in total clamp at -8, and twenty steps
  // back clamp at -1.
  turn(1);
  EXPECT_EQ(settings_get_word(G_NEG_LIM), -3);
  turn(10);
  EXPECT_EQ(settings_get_word(G_NEG_LIM), -8);
  turn(-20);
  EXPECT_EQ(settings_get_word(G_NEG_LIM), -1);
}

TEST_F(Menu, AoaLimitsStayTwoApart) {
  sim_set("aoa_deg", 0);  // no angle alert to take the knob push
  settings_set(AOA_FUNC, 1);
  settings_set(AOA_ALERT, 1);
  reload();
  go_to(49);  // high 15, low 5
  push();
  // The high limit cannot fall below the low limit plus two: 5 + 2 = 7.
  turn(-20);
  EXPECT_EQ(settings_get_word(AOA_HIGH_LIM), 7);
  frame();
  EXPECT_EQ(left_arrow(), 0);  // no lower value allowed
  EXPECT_EQ(right_arrow(), 1);
  turn(8);  // back to 15
  push();
  // Push ends editing the high limit; one step moves to the low limit at item 50, and the next
  // push edits it.
  turn(1);
  push();
  // The low limit cannot rise above the high limit minus two: 15 - 2 = 13.
  turn(20);
  EXPECT_EQ(settings_get_word(AOA_LOW_LIM), 13);
  frame();
  EXPECT_EQ(right_arrow(), 0);
}

TEST_F(Menu, AoaFunctionOffClearsTheLeftArcOfLayoutsZeroToTwo) {
  settings_set(AOA_FUNC, 1);
  reload();
  // The built-in layouts 1 and 2 show the AoA gauge at position 0.
  ASSERT_EQ(layout_get_word(9), FT_AOA);
  go_to(10);
  push();
  // One counter-clockwise step turns the AoA function off; the effect on the layouts is checked
  // without leaving edit.
  turn(-1);
  EXPECT_EQ(settings_get(AOA_FUNC), 0);
  // Each layout takes nine words, so layout * 9 is position 0 of layouts 0, 1 and 2.
  for (int layout = 0; layout < 3; ++layout)
    EXPECT_EQ(layout_get_word(layout * 9), FT_NONE) << layout;
  EXPECT_EQ(field_type_at(0, 1, 0), FT_NONE);
  EXPECT_EQ(layout_get_word(1 * 9 + 1), FT_BUS_VOLTS);  // other positions untouched
}

TEST_F(Menu, AltitudeTrimsStoreTheMeasuredAltitudeAndTheHighTrimNeedsTenThousandFeetMore) {
  go_to(7);
  push();
  // Each step stores the trim and, with it, the altitude measured at that moment.
  turn(3);
  frame();
  EXPECT_EQ(calib_get_word(ALT_TRIM_LO), 3);
  EXPECT_EQ(calib_get_word(ALT_TRIM_LO_ALT), 1000);
  EXPECT_EQ(line(0), "Measured Alt:  1000 ft");
  EXPECT_EQ(line(1), "BaroCorrAlt + Trim:  8191 ft");
  push();
  turn(1);  // ALT TRIM HI: 1000 - 1000 < 10000
  frame();
  EXPECT_EQ(value_color(), MENU_DISABLED_COLOR);
  // Push on the greyed high trim does not enter edit.
  push();
  EXPECT_EQ(menu_editing(), 0);
  // A measured altitude of 11000 is 10000 above the low trim's 1000, so the high trim becomes
  // editable and records 11000.
  sim_set("cal_counter", 11000);
  push();
  turn(-2);
  EXPECT_EQ(calib_get_word(ALT_TRIM_HI), -2);
  EXPECT_EQ(calib_get_word(ALT_TRIM_HI_ALT), 11000);
}

TEST_F(Menu, AnUnsetHighTrimReadsDashesAndStartsFromTheLowTrim) {
  // The maximum int32 word reads as an unset trim, shown as dashes.
  calib_set_word(ALT_TRIM_HI, 2147483647);
  calib_set_word(ALT_TRIM_LO, 40);
  sim_set("cal_counter", 20000);
  reload();
  go_to(8);
  EXPECT_EQ(value(), "---");
  // Editing an unset high trim starts from the low trim's value, +40, so one step stores 41.
  push();
  frame();
  EXPECT_EQ(value(), "+40");
  turn(1);
  EXPECT_EQ(calib_get_word(ALT_TRIM_HI), 41);
}

struct OatCase {
  int demo;
  // TEMP_UNITS: 0 shows Celsius, 1 shows Fahrenheit.
  int units;
  int steps;
  const char* shown;
};

class MenuOat : public MenuTest, public testing::WithParamInterface<OatCase> {};

TEST_P(MenuOat, TheTrimShowsTheTemperatureItGives) {
  const OatCase c = GetParam();
  settings_set(DEMO_MODE, c.demo);
  settings_set(TEMP_UNITS, c.units);
  reload();
  go_to(5);
  push();
  turn(c.steps);
  frame();
  EXPECT_EQ(value(), c.shown);
}

// In the demonstration modes, the temperature is steps / 3 + 23, so -72 gives -24 + 23 = -1.0.
// Outside demonstration, the probe reads +20.0 C, which shows as +68.0 F.
INSTANTIATE_TEST_SUITE_P(Table, MenuOat,
                         testing::Values(OatCase{0, 0, 0, "0=+20.0*C"},  // the probe
                                         OatCase{0, 1, 1, "+1=+68.0*F"},
                                         OatCase{1, 0, 36, "+36=+35.0*C"},  // 36 / 3 + 23
                                         OatCase{2, 0, -69, "-69=0.0*C"},   // -23 + 23
                                         OatCase{1, 0, -72, "-72=-1.0*C"}));

TEST_F(Menu, OatTemperatureNeedsAValidProbe) {
  sim_set("oat_valid", 0);
  go_to(5);
  push();
  frame();
  // Without a valid probe, only the trim is shown, with no temperature after it.
  EXPECT_EQ(value(), "0");
}

TEST_F(Menu, AudioVolumeSoundsItsSampleOnlyWhileEdited) {
  // Looked at right after the menu's step: the attitude alerts that follow
  // in the same frame drive channel 5 too.
  go_to(47);
  EXPECT_EQ(sim_alert_output(5), 0);
  push();
  // menu_draw is called instead of a full frame, so the menu's own write to channel 5 is read
  // before the alerts change it. Each push toggles edit, and the sample plays only while editing.
  menu_draw();
  EXPECT_EQ(sim_alert_output(5), 2);
  push();
  menu_draw();
  EXPECT_EQ(sim_alert_output(5), 0);
  push();
  menu_draw();
  EXPECT_EQ(sim_alert_output(5), 2);
  left();  // closing the menu mid-edit silences it too
  EXPECT_FALSE(menu_is_active());
  EXPECT_EQ(sim_alert_output(5), 0);
}

// --- Coupling rules and refusals --------------------------------------------------

TEST_F(Menu, PlstGpsIsRefusedWhileThePulsarIsOnSerialTwo) {
  // Default state: serial 2 holds value 1, the PulsarT.
  ASSERT_EQ(settings_get(SERIAL_2), 1);
  go_to(23);  // SERIAL 1, "NMEA 4800"
  push();
  turn(2);  // NMEA 9600, then PLST GPS
  // The refused choice is shown but not stored: SERIAL_1 keeps 3, the last accepted value.
  frame();
  EXPECT_EQ(settings_get(SERIAL_1), 3);
  EXPECT_EQ(value(), "PLST GPS");
  EXPECT_EQ(value_color(), MENU_REFUSED_COLOR);
  EXPECT_EQ(menu_refused_pending(), 1);
  push();  // blocked
  EXPECT_EQ(menu_editing(), 1);
  // While a refusal is pending, neither push nor left leaves; only a knob step away clears it.
  left();  // blocked too
  EXPECT_TRUE(menu_is_active());
  turn(-1);
  frame();
  EXPECT_EQ(menu_refused_pending(), 0);
  EXPECT_EQ(value(), "NMEA 9600");
  EXPECT_EQ(value_color(), MENU_EDIT_COLOR);
  push();
  EXPECT_EQ(menu_editing(), 0);
  left();
  EXPECT_FALSE(menu_is_active());
}

TEST_F(Menu, PulsarIsRefusedOnSerialTwoWhileSerialOneCarriesItsGps) {
  settings_set(SERIAL_2, 0);
  // Value 4 on serial 1 is PLST GPS, which blocks the PulsarT on serial 2.
  settings_set(SERIAL_1, 4);
  reload();
  go_to(24);
  push();
  turn(1);
  EXPECT_EQ(settings_get(SERIAL_2), 0);
  EXPECT_EQ(menu_refused_pending(), 1);
  // The refused value counts as a step, so two steps from 0 reach 2.
  turn(1);  // APA MINI is accepted
  EXPECT_EQ(settings_get(SERIAL_2), 2);
  EXPECT_EQ(menu_refused_pending(), 0);
}

TEST_F(Menu, NavigationSourceWithNoPortsCanOnlyStayNone) {
  settings_set(SERIAL_1, 0);
  settings_set(SERIAL_2, 0);
  settings_set(GPS_NAV_SRC, 0);
  reload();
  go_to(22);
  push();
  // With neither port offering a source, both port choices are refused and GPS_NAV_SRC stays 0.
  turn(1);
  frame();
  EXPECT_EQ(value(), "SERIAL 1");
  EXPECT_EQ(value_color(), MENU_REFUSED_COLOR);
  turn(1);
  frame();
  EXPECT_EQ(value(), "SERIAL 2");
  EXPECT_EQ(settings_get(GPS_NAV_SRC), 0);
  EXPECT_EQ(menu_refused_pending(), 1);
  turn(-2);
  frame();
  EXPECT_EQ(value(), "NONE");
  EXPECT_EQ(menu_refused_pending(), 0);
}

struct PortCase {
  int serial1, serial2, nav;  // before
  int item, steps;
  int want_serial1, want_serial2, want_nav;
};

class MenuPorts : public MenuTest, public testing::WithParamInterface<PortCase> {};

TEST_P(MenuPorts, PortChangesMoveTheNavigationSource) {
  const PortCase c = GetParam();
  settings_set(SERIAL_1, c.serial1);
  settings_set(SERIAL_2, c.serial2);
  settings_set(GPS_NAV_SRC, c.nav);
  reload();
  go_to(c.item);
  push();
  turn(c.steps);
  EXPECT_EQ(settings_get(SERIAL_1), c.want_serial1);
  EXPECT_EQ(settings_get(SERIAL_2), c.want_serial2);
  EXPECT_EQ(settings_get(GPS_NAV_SRC), c.want_nav);
}

// Serial 1 values: 0 NONE, 1 QD 9600, 2 NMEA 4800, 3 NMEA 9600, 4 PLST GPS. Serial 2 values: 0
// none, 1 PulsarT, 2 APA MINI, 3 AEROCRUZE. The navigation source is 0 none, 1 serial 1, 2 serial
// 2. Traced: NMEA 4800 two steps down to NONE leaves only the PulsarT, so the source moves to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuPorts,
    testing::Values(PortCase{0, 0, 0, 23, 2, 2, 0, 1},    // NMEA 4800 takes the source
                    PortCase{2, 0, 1, 23, -2, 0, 0, 0},   // back to NONE: no source
                    PortCase{2, 1, 1, 23, -2, 0, 1, 2},   // NONE with the PulsarT: serial 2
                    PortCase{2, 1, 2, 23, -2, 0, 1, 2},   // a serial-2 source stays
                    PortCase{0, 0, 0, 24, 1, 0, 1, 2},    // the PulsarT takes the source
                    PortCase{2, 1, 2, 24, -1, 2, 0, 1},   // without it serial 1 does
                    PortCase{0, 1, 2, 24, 1, 0, 2, 0},    // or nothing
                    PortCase{2, 1, 1, 24, -1, 2, 0, 1},   // a serial-1 source stays
                    PortCase{2, 1, 0, 22, 2, 2, 1, 2}));  // both ports offer a source

TEST_F(Menu, EveryPortChangeSelectsTheGpsSourceAgain) {
  settings_set(SERIAL_1, 0);
  settings_set(SERIAL_2, 0);
  settings_set(GPS_NAV_SRC, 0);
  reload();
  go_to(23);
  push();
  turn(3);  // NMEA 9600 takes the navigation source
  // gps_source is checked after each step while still editing, so it follows every port change,
  // not only leaving edit.
  EXPECT_EQ(gps_source(), 3);
  turn(-2);  // QD 9600: the aviation data format
  EXPECT_EQ(gps_source(), 1);
  turn(-1);
  EXPECT_EQ(gps_source(), 0);
  push();
  turn(1);  // SERIAL 2: the PulsarT's own GPS
  push();
  turn(1);
  // The PulsarT on serial 2 takes the navigation source, and gps_source becomes 4.
  EXPECT_EQ(settings_get(GPS_NAV_SRC), 2);
  EXPECT_EQ(gps_source(), 4);
}

TEST_F(Menu, TheAltitudeTargetIsRepairedWhenAnAutopilotIsChosen) {
  settings_set_word(ALTITUDE_TARGET, 30000);
  go_to(24);
  push();
  // Two steps from the default PulsarT reach 3; on that change, an altitude target of 30000 is set
  // to 5000.
  turn(2);  // AEROCRUZE
  EXPECT_EQ(settings_get(SERIAL_2), 3);
  EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), 5000);
}

TEST_F(Menu, SerialFourSelectsTheQdMagAiding) {
  go_to(26);
  push();
  // Choosing 1 on serial 4 also sets AID_MODE to 3, and stepping back to 0 resets it to 0.
  turn(1);
  EXPECT_EQ(settings_get(SERIAL_4), 1);
  EXPECT_EQ(settings_get(AID_MODE), 3);
  push();
  turn(1);  // AID MODE: grey while the QD-Mag is selected
  frame();
  EXPECT_EQ(title(), "AID MODE");
  EXPECT_EQ(value(), "QDMAG");
  EXPECT_EQ(value_color(), MENU_DISABLED_COLOR);
  turn(-1);
  push();
  turn(-1);
  EXPECT_EQ(settings_get(SERIAL_4), 0);
  EXPECT_EQ(settings_get(AID_MODE), 0);
}

TEST_F(Menu, AidModeOffersOnlyTheMagnetometersPresent) {
  go_to(27);
  push();
  // Five steps clamp at 2, since 3 is offered only with serial 4 set.
  turn(5);
  EXPECT_EQ(settings_get(AID_MODE), 2);  // MAG2 at most: 3 needs the QD-Mag
  frame();
  EXPECT_EQ(right_arrow(), 0);
  sim_set("internal_mag", 0);
  // With MAG1 gone, one step down passes 1 and stores 0.
  turn(-1);
  EXPECT_EQ(settings_get(AID_MODE), 0);  // MAG1 unavailable: straight to NONE
  frame();
  EXPECT_EQ(left_arrow(), 0);
  EXPECT_EQ(right_arrow(), 0);
}

TEST_F(Menu, ShowingAidModeRepairsAQdMagChoiceWithoutTheQdMag) {
  settings_set(AID_MODE, 3);
  reload();
  go_to(27);
  // Just showing the item repairs the stored setting, not only the copy.
  EXPECT_EQ(settings_get(AID_MODE), 0);
  EXPECT_EQ(value(), "NONE");
}

// --- Loading and repairs -----------------------------------------------------------

TEST_F(Menu, LoadRepairsPortChoicesInTheCopiesOnly) {
  settings_set(SERIAL_1, 9);
  settings_set(SERIAL_2, 7);
  settings_set(SERIAL_3, 3);
  settings_set(SERIAL_4, 2);
  settings_set(GPS_NAV_SRC, 5);
  reload();
  // Menu copies are indexed by item: 22 navigation source, 23 to 26 serial 1 to 4. Out-of-range
  // stored values become these copies while the store keeps them, and the menu stays closed on its
  // title page.
  EXPECT_EQ(menu_copy(23), 1);
  EXPECT_EQ(menu_copy(24), 0);
  EXPECT_EQ(menu_copy(25), 0);
  EXPECT_EQ(menu_copy(26), 1);
  EXPECT_EQ(menu_copy(22), 1);
  EXPECT_EQ(settings_get(SERIAL_1), 9);
  EXPECT_EQ(menu_item(), MENU_TITLE_PAGE);
  EXPECT_FALSE(menu_is_active());
}

struct StrengthCase {
  int source;
  int32_t stored, after;
};

class MenuFieldStrength : public MenuTest, public testing::WithParamInterface<StrengthCase> {};

TEST_P(MenuFieldStrength, AnImplausibleCalibratedStrengthIsReset) {
  const StrengthCase c = GetParam();
  calib_set(FIELD_STRENGTH_SOURCE, c.source);
  calib_set_word(FIELD_STRENGTH, c.stored);
  reload();
  EXPECT_EQ(calib_get_word(FIELD_STRENGTH), c.after);
}

// With source 2, strengths from 250 to 650 inclusive are kept and any other value becomes 500;
// with sources 0 and 1, 100 and 9000 are left alone.
INSTANTIATE_TEST_SUITE_P(Table, MenuFieldStrength,
                         testing::Values(StrengthCase{2, 249, 500}, StrengthCase{2, 250, 250},
                                         StrengthCase{2, 650, 650}, StrengthCase{2, 651, 500},
                                         StrengthCase{1, 100, 100}, StrengthCase{0, 9000, 9000}));

// --- Disabled and read-only items -------------------------------------------------

struct DisabledCase {
  int item;
  int index;  // setting that enables the item
  int enable_value;
};

class MenuDisabled : public MenuTest, public testing::WithParamInterface<DisabledCase> {};

TEST_P(MenuDisabled, GreyItemsCannotBeEdited) {
  const DisabledCase c = GetParam();
  go_to(c.item);
  EXPECT_EQ(value_color(), MENU_DISABLED_COLOR);
  push();
  frame();
  EXPECT_EQ(menu_editing(), 0);
  // A step away and back keeps the same item. The enabling setting is then written directly, and
  // the next frame takes it up without a reload.
  turn(1);
  turn(-1);
  settings_set(c.index, c.enable_value);
  frame();
  push();
  frame();
  EXPECT_EQ(menu_editing(), 1);
  EXPECT_EQ(value_color(), MENU_EDIT_COLOR);
}

// The G limits at 52 and 53 need G_ALERT, 55 needs ROLL_ALERT, 48 needs AOA_FUNC, 36 needs
// SERIAL_3 and 30 needs SERIAL_4.
INSTANTIATE_TEST_SUITE_P(Table, MenuDisabled,
                         testing::Values(DisabledCase{52, G_ALERT, 1}, DisabledCase{53, G_ALERT, 1},
                                         DisabledCase{55, ROLL_ALERT, 1},
                                         DisabledCase{48, AOA_FUNC, 1},
                                         DisabledCase{36, SERIAL_3, 1},
                                         DisabledCase{30, SERIAL_4, 1}));

TEST_F(Menu, AoaLimitsNeedTheAlertAndTheFunction) {
  settings_set(AOA_ALERT, 1);
  // With the alert on but the function off, the limit stays grey; turning the function on makes it
  // selectable on the next frame.
  go_to(49);
  EXPECT_EQ(value_color(), MENU_DISABLED_COLOR);
  settings_set(AOA_FUNC, 1);
  frame();
  EXPECT_EQ(value_color(), MENU_SETUP_COLOR);
}

TEST_F(Menu, GLimitEditKeepsTheArrowheadsOfTheFrameBefore) {
  settings_set(G_ALERT, 1);
  settings_set_word(G_POS_LIM, 8);
  reload();
  go_to(52);
  // The word is 8, taken as this item's maximum, and this is the first frame drawn in edit.
  push();
  frame();
  // At its maximum, yet the arrowheads stay as the list showed them.
  EXPECT_EQ(left_arrow(), 1);
  EXPECT_EQ(right_arrow(), 1);
}

struct InfoCase {
  int item;
  const char* sim;  // an override, or nullptr
  double sim_value;
  const char* shown;
};

class MenuInfo : public MenuTest, public testing::WithParamInterface<InfoCase> {};

TEST_P(MenuInfo, ReadOnlyItemsShowTheirTextAndStayOutOfEdit) {
  const InfoCase c = GetParam();
  // An override is applied only when one is named, before the menu opens.
  if (c.sim) sim_set(c.sim, c.sim_value);
  go_to(c.item);
  EXPECT_EQ(value(), c.shown);
  push();
  frame();
  EXPECT_EQ(menu_editing(), 0);
  // After the push, the value stays in the menu's own colour: setup for items from 45 on,
  // installation below.
  EXPECT_EQ(value_color(), c.item >= MENU_FIRST_SETUP_ITEM ? MENU_SETUP_COLOR : MENU_INSTALL_COLOR);
  EXPECT_EQ(value(), c.shown);
}

// Items 42 and 43 show N/A unless the remote-magnetometer override is set. Item 57 shows hours in
// tenths from operating minutes, truncated: 90 minutes gives 1.5, and 6005 gives 100.08, shown as
// 100.0.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuInfo,
    testing::Values(InfoCase{38, nullptr, 0, "ORV-2107388-005"}, InfoCase{39, nullptr, 0, "2.3.9"},
                    InfoCase{40, nullptr, 0, "12345678"}, InfoCase{41, nullptr, 0, "1.2.0"},
                    InfoCase{42, nullptr, 0, "N/A"},
                    InfoCase{42, "remote_mag_installed", 1, "ORV-2109062-002"},
                    InfoCase{43, nullptr, 0, "N/A"},
                    InfoCase{43, "remote_mag_installed", 1, "1.1.1"},
                    InfoCase{44, nullptr, 0, "FAA-PMA"}, InfoCase{57, nullptr, 0, "0.0"},
                    InfoCase{57, "operating_minutes", 90, "1.5"},
                    InfoCase{57, "operating_minutes", 6005, "100.0"}));

}  // namespace
