// The data-field menu: its two levels, stepping through the allowed types,
// the knob label and arrows, the soft keys, saving on close and the
// right-button layout cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "soft_keys.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/widgets.h"

namespace {

constexpr Color GREEN = 0xFF00FF00;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREY = 0xFF808080;
constexpr Color MAGENTA = 0xFFFF00FF;
// colour_strength projects a pixel on the probe's RGB, so a white glyph pixel scores 1 against RED
// while a pure green one (0xFF00FF00) has no red channel and scores 0.
constexpr Color RED = 0xFFFF0000;  // a probe: white has it, green has not

// SetUp calls instrument_ready before each test, so every test starts on display 0, layout 0, with
// the menu closed; the positions and type lists below rely on that.
class FieldMenu : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
  // Opens the menu with the left button and walks to a position.
  void open_at(int position) {
    // ASSERT_TRUE in a void helper only returns from open_at, so a failure to open is reported but
    // the test body carries on.
    dispatch_event(EV_LEFT_RELEASE);
    ASSERT_TRUE(field_menu_open());
    while (field_menu_pos() < position) dispatch_event(EV_KNOB_CW);
    while (field_menu_pos() > position) dispatch_event(EV_KNOB_CCW);
  }
  // One frame, so the knob label and arrows are as the pilot sees them.
  void frame() { compose(); }
  // Reads the type stored at the menu's current position for the current display mode and layout:
  // the value the change level edits.
  FieldType selected() {
    return field_type_at(display_mode_get(), field_layout_current(), field_menu_pos());
  }
  // The types a pilot meets stepping clockwise from the selected one until
  // the knob stops changing it.
  std::vector<int> walk_clockwise() {
    std::vector<int> seen{selected()};
    // The walk ends when a clockwise step leaves the type unchanged, i.e. at the top of the
    // allowed list; 70 steps bound the loop should the list never stop.
    for (int i = 0; i < 70; ++i) {
      dispatch_event(EV_KNOB_CW);
      if (selected() == seen.back()) break;
      seen.push_back(selected());
    }
    return seen;
  }
};

TEST_F(FieldMenu, OpensOnTheMainPictureOfEachDisplay) {
  // No knob step is needed here, since touched stays false: the menu opens at position 4 on
  // display 0 and, as the end of the test shows, at 3 on unit function 1.
  open_at(4);
  EXPECT_EQ(field_menu_pos(), 4);
  EXPECT_FALSE(field_menu_change());
  EXPECT_FALSE(field_menu_touched());
  leave_all_edits();
  set_unit_function(1);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_EQ(field_menu_pos(), 3);
}

TEST_F(FieldMenu, SelectionStopsAtBothEndsButStillCountsAsTouched) {
  // Walking from 4 up to 8 turns the knob, which sets touched.
  open_at(8);
  EXPECT_TRUE(field_menu_touched());
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(field_menu_pos(), 8) << "no position 9";
  // Eight counter-clockwise steps take 8 down to 0.
  for (int i = 0; i < 8; ++i) dispatch_event(EV_KNOB_CCW);
  ASSERT_EQ(field_menu_pos(), 0);
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(field_menu_pos(), 0);
  // Moved stays set even though the last step at the bottom end changed nothing.
  EXPECT_TRUE(field_menu_moved());
}

TEST_F(FieldMenu, PushTogglesTheChangeLevelAndLeavingItClearsMoved) {
  open_at(5);
  ASSERT_TRUE(field_menu_moved());
  // Only touched survives leaving the change level; it later decides whether DONE closes
  // everything or the setup menu follows.
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_TRUE(field_menu_change());
  EXPECT_TRUE(field_menu_open()) << "the change level lives inside the open menu";
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_FALSE(field_menu_change());
  EXPECT_FALSE(field_menu_moved());
  EXPECT_TRUE(field_menu_touched());
}

TEST_F(FieldMenu, NoneAndHdgAreNeighbours) {
  open_at(5);  // layout 0: "-NONE-"
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(selected(), FT_HDG);
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), FT_NONE);
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), FT_NONE) << "nothing below -NONE-";
}

// Position 1 has no "BARO": the list ends at "GPS BRG" and the right arrow goes.
TEST_F(FieldMenu, ListEndsAtGpsBrgWithoutBaro) {
  open_at(1);
  dispatch_event(EV_KNOB_RELEASE);
  // Fourteen clockwise steps take position 1 to the last type of its list; the assertion guards
  // that count.
  for (int i = 0; i < 14; ++i) dispatch_event(EV_KNOB_CW);
  ASSERT_EQ(selected(), FT_GPS_BRG);
  frame();
  EXPECT_FALSE(knob_label_right_arrow());
  EXPECT_TRUE(knob_label_left_arrow());
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(selected(), FT_GPS_BRG);
}

TEST_F(FieldMenu, DemonstrationOffersEveryNumericTypeWithMagneticHeading) {
  use_layout(0, 0, {});
  open_at(7);
  dispatch_event(EV_KNOB_RELEASE);
  std::vector<int> want{0};
  // The expected walk has 18 entries: "-NONE-" (0), codes 15 to 30, then 63 at the top.
  for (int c = 15; c <= 30; ++c) want.push_back(c);
  want.push_back(63);
  EXPECT_EQ(walk_clockwise(), want);
}

TEST_F(FieldMenu, WithoutDemonstrationGpsOrProbeTheListIsShort) {
  // With demonstration off, no OAT probe and unit function 1, only 0, 10 and 15 to 19 remain.
  settings_set(DEMO_MODE, 0);
  sim_set("oat_installed", 0);
  set_unit_function(1);
  open_at(5);
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_EQ(walk_clockwise(), (std::vector<int>{0, 10, 15, 16, 17, 18, 19}));
  // Back down the same way.
  for (int expected : {18, 17, 16, 15, 10, 0}) {
    dispatch_event(EV_KNOB_CCW);
    EXPECT_EQ(selected(), expected);
  }
}

TEST_F(FieldMenu, WithoutGpsTheMainFieldStaysTheRoseWithNoArrows) {
  settings_set(DEMO_MODE, 0);
  set_unit_function(1);
  // Position 3 is the main field of unit function 1; its list holds only the rose, so both knob
  // steps leave it there and the label shows no arrows.
  open_at(3);
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CW);
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), FT_HDG_ROSE);
  frame();
  EXPECT_FALSE(knob_label_left_arrow());
  EXPECT_FALSE(knob_label_right_arrow());
  EXPECT_STREQ(knob_label_value(), "HDG ROSE");
}

// A type stored before the equipment went away stays drawn and can be left.
TEST_F(FieldMenu, AStoredTypeOutsideTheNarrowedListCanBeSteppedAway) {
  settings_set(DEMO_MODE, 0);
  // The stored GPS DIST is outside the narrowed list: clockwise keeps it, counter-clockwise steps
  // to FT_DALT.
  use_layout(0, 0, {{5, FT_GPS_DIST}});
  open_at(5);
  dispatch_event(EV_KNOB_RELEASE);
  frame();
  EXPECT_STREQ(knob_label_value(), "GPS DIST");
  EXPECT_TRUE(knob_label_left_arrow());
  EXPECT_FALSE(knob_label_right_arrow()) << "no GPS type above it is offered";
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(selected(), FT_GPS_DIST);
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), FT_DALT);
}

TEST_F(FieldMenu, PairedBaroCannotBeChangedAndShowsNoArrows) {
  open_at(7);  // layout 0: "BARO ALT" at 6, "BARO" at 7
  dispatch_event(EV_KNOB_RELEASE);
  // Position 7 is held by the BARO ALT at 6, so neither knob direction changes it.
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), FT_BARO);
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(selected(), FT_BARO);
  frame();
  EXPECT_STREQ(knob_label_value(), "BARO");
  EXPECT_FALSE(knob_label_left_arrow());
  EXPECT_FALSE(knob_label_right_arrow());
  // Taking the altitude box away frees position 7 again.
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CCW);  // position 6
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CCW);  // "BARO ALT" -> "-NONE-"
  EXPECT_EQ(field_type_at(0, 0, 6), FT_NONE);
  EXPECT_EQ(field_type_at(0, 0, 7), FT_BARO) << "kept, no longer held";
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CW);  // position 7
  dispatch_event(EV_KNOB_RELEASE);
  // With 6 no longer BARO ALT, position 7 is free again and steps down to FT_GPS_BRG.
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), FT_GPS_BRG);
}

TEST_F(FieldMenu, ChoosingBaroAltPairsBaroAtOnce) {
  // Position 7 starts as OAT so the test can see that choosing BARO ALT at 6 overwrites it.
  use_layout(0, 0, {{7, FT_OAT}});
  open_at(6);
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(field_type_at(0, 0, 6), FT_BARO_ALT);
  // The pairing is written by the knob step itself, not by compose.
  EXPECT_EQ(field_type_at(0, 0, 7), FT_BARO) << "before any frame is drawn";
}

// --- Knob label ----------------------------------------------------------------

TEST_F(FieldMenu, KnobLabelThroughBothLevels) {
  open_at(4);
  frame();
  // At the selection level before any move the label reads "EDIT FIELDS" / "SEL FIELD"; once moved
  // it turns to "PUSH TO" / "CHANGE".
  EXPECT_STREQ(knob_label_title(), "EDIT FIELDS");
  EXPECT_STREQ(knob_label_value(), "SEL FIELD");
  EXPECT_EQ(knob_label_title_color(), GREEN);
  EXPECT_EQ(knob_label_value_color(), GREEN);
  EXPECT_EQ(knob_label_title_style(), 0);
  EXPECT_EQ(knob_label_value_style(), 0);
  EXPECT_TRUE(knob_label_left_arrow());
  EXPECT_TRUE(knob_label_right_arrow());

  dispatch_event(EV_KNOB_CW);
  frame();
  EXPECT_STREQ(knob_label_title(), "PUSH TO");
  EXPECT_STREQ(knob_label_value(), "CHANGE");

  dispatch_event(EV_KNOB_RELEASE);  // position 5, "-NONE-"
  frame();
  EXPECT_STREQ(knob_label_title(), "DISPLAY");
  // At the change level the title is grey and the value magenta, unlike the green of the selection
  // level.
  EXPECT_EQ(knob_label_title_color(), GREY);
  EXPECT_STREQ(knob_label_value(), "-NONE-");
  EXPECT_EQ(knob_label_value_color(), MAGENTA);
  EXPECT_FALSE(knob_label_left_arrow());
  EXPECT_TRUE(knob_label_right_arrow());

  // Leaving the change level clears moved, so the title goes back to "EDIT FIELDS" rather than
  // "PUSH TO".
  dispatch_event(EV_KNOB_RELEASE);  // back to the selection level, not moved since
  frame();
  EXPECT_STREQ(knob_label_title(), "EDIT FIELDS");
}

// stored is the code put at position 5; after_ccw and after_cw are the types one knob step each
// way from it.
struct UnnamedCase {
  int stored;
  int after_ccw, after_cw;
};

class FieldMenuUnnamed : public FieldMenu, public testing::WithParamInterface<UnnamedCase> {};

// A stored code without a name shows no value and can be stepped away from.
TEST_P(FieldMenuUnnamed, EmptyValueLineAndSteppingAway) {
  use_layout(0, 0, {{5, GetParam().stored}});
  open_at(5);
  dispatch_event(EV_KNOB_RELEASE);
  frame();
  EXPECT_STREQ(knob_label_title(), "DISPLAY");
  EXPECT_STREQ(knob_label_value(), "");
  EXPECT_TRUE(knob_label_left_arrow());
  // The right arrow shows only when a clockwise step leaves the stored code: code 8 lies below 15
  // and steps to it, while codes above 30 stay put.
  EXPECT_EQ(knob_label_right_arrow(), GetParam().after_cw != GetParam().stored);
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(selected(), GetParam().after_cw);
  // The clockwise step changed position 5, so the stored code is put back before the
  // counter-clockwise half.
  use_layout(0, 0, {{5, GetParam().stored}});
  open_at(5);
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(selected(), GetParam().after_ccw);
}

// Position 5 takes "-NONE-" and 15..30.
INSTANTIATE_TEST_SUITE_P(Codes, FieldMenuUnnamed,
                         testing::Values(UnnamedCase{8, 0, 15}, UnnamedCase{40, 30, 40},
                                         UnnamedCase{200, 30, 200}, UnnamedCase{65535, 30, 65535}));

TEST_F(FieldMenu, NoLabelWithTheMenuClosed) {
  frame();
  EXPECT_STREQ(knob_label_title(), "");
  EXPECT_STREQ(knob_label_value(), "");
}

// --- Saving ---------------------------------------------------------------------

TEST_F(FieldMenu, ChangesReachTheBankOnlyWhenTheMenuCloses) {
  open_at(5);
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CW);
  ASSERT_EQ(selected(), FT_HDG);
  // The bank still holds the old word while the menu is open; edits live only in the working
  // layout.
  EXPECT_EQ(layout_get_word(5), FT_NONE) << "still open";
  // The write count taken here shows closing the menu writes the bank exactly once.
  const int writes = sim_layout_writes();
  dispatch_event(EV_LEFT_RELEASE);  // touched: DONE closes everything
  EXPECT_FALSE(field_menu_active());
  EXPECT_FALSE(menu_is_active()) << "not on to the setup menu once touched";
  EXPECT_EQ(layout_get_word(5), FT_HDG);
  EXPECT_EQ(sim_layout_writes(), writes + 1);
}

TEST_F(FieldMenu, InactivityClosesTheMenuAndSavesToo) {
  open_at(5);
  dispatch_event(EV_KNOB_RELEASE);
  dispatch_event(EV_KNOB_CW);
  // INACTIVITY_SECONDS + 1 ticks, one past the limit, close the menu and save the edit.
  for (int s = 0; s <= INACTIVITY_SECONDS; ++s) inactivity_second();
  EXPECT_FALSE(field_menu_active());
  EXPECT_EQ(layout_get_word(5), FT_HDG);
}

TEST_F(FieldMenu, UntouchedMenuGoesOnToTheSetupMenu) {
  // The first release opens the menu; the second, with nothing touched, hands over to the setup
  // menu.
  dispatch_event(EV_LEFT_RELEASE);
  dispatch_event(EV_LEFT_RELEASE);
  EXPECT_FALSE(field_menu_active());
  EXPECT_TRUE(menu_is_active());
}

TEST_F(FieldMenu, EveryOtherEventIsConsumedWhileOpen) {
  dispatch_event(EV_LEFT_RELEASE);
  // While open, each of these events is swallowed as EV_NONE, including the right release that
  // would otherwise cycle layouts.
  for (int e : {EV_KNOB_PRESS, EV_RIGHT_PRESS, EV_RIGHT_RELEASE, EV_RIGHT_LONG, EV_LEFT_LONG,
                EV_CHORD_PRESS, EV_CHORD_RELEASE})
    EXPECT_EQ(field_menu_handle(e), EV_NONE) << e;
  EXPECT_EQ(field_layout_current(), 0) << "the right button does not cycle layouts";
  field_menu_leave();
  // After field_menu_leave the handler returns knob events unchanged for the next handler.
  EXPECT_EQ(field_menu_handle(EV_KNOB_CW), EV_KNOB_CW) << "closed: passed on";
  EXPECT_EQ(field_menu_handle(EV_KNOB_RELEASE), EV_KNOB_RELEASE);
}

// --- Layout cycle -----------------------------------------------------------------

TEST_F(FieldMenu, RightButtonCyclesTheLayoutsOfEachDisplay) {
  // Display 0 cycles four layouts, 1, 2, 3 then back to 0, and each step is written to
  // FIELD_LAYOUT; unit function 4 has two.
  for (int expected : {1, 2, 3, 0}) {
    EXPECT_EQ(field_menu_handle(EV_RIGHT_RELEASE), EV_RIGHT_RELEASE) << "passed on";
    EXPECT_EQ(field_layout_current(), expected);
    EXPECT_EQ(settings_get(FIELD_LAYOUT), expected);
  }
  set_unit_function(4);
  for (int expected : {1, 0, 1}) {
    field_menu_handle(EV_RIGHT_RELEASE);
    EXPECT_EQ(field_layout_current(), expected);
  }
  // Each display remembers its own layout.
  set_unit_function(0);
  // One step on display 0 leaves display 4 at the layout 1 it reached above.
  field_menu_handle(EV_RIGHT_RELEASE);
  set_unit_function(4);
  EXPECT_EQ(field_layout_current(), 1);
}

// The demonstration restart re-reads the layout number of the display in
// use; the others keep theirs until the instrument starts again.
TEST_F(FieldMenu, RestartKeepsTheOtherDisplaysLayoutNumbers) {
  set_unit_function(4);
  field_menu_handle(EV_RIGHT_RELEASE);
  set_unit_function(0);
  settings_set(FIELD_LAYOUT, 2);
  // Holding both buttons while the chord press arrives triggers the demonstration restart, which
  // reads FIELD_LAYOUT (2) for the display in use only.
  controls_set_left(1);
  controls_set_right(1);
  dispatch_event(EV_CHORD_PRESS);
  controls_set_left(0);
  controls_set_right(0);
  EXPECT_EQ(field_layout_current(), 2);
  set_unit_function(4);
  EXPECT_EQ(field_layout_current(), 1);
  // A full instrument_ready start puts display 4 back to layout 0.
  instrument_ready();
  set_unit_function(4);
  EXPECT_EQ(field_layout_current(), 0) << "a fresh start";
}

TEST_F(FieldMenu, RightButtonClosesOpenEdits) {
  set_baro_enter();
  ASSERT_TRUE(set_baro_active());
  // The right release both closes SET BARO and cycles the layout to 1.
  field_menu_handle(EV_RIGHT_RELEASE);
  EXPECT_FALSE(set_baro_active());
  EXPECT_EQ(field_layout_current(), 1);
}

// --- Soft keys, on pixels -------------------------------------------------------

std::string left_key(const Color* frame, Color colour) {
  // The left key is read at (60, 225) in the given colour; the right key at x 238 in white, its
  // row 225 unless given, as the transponder layout needs 226.
  return soft_key_read(frame, 60, 225, colour, soft_key_texts());
}
std::string right_key(const Color* frame, int y = 225) {
  return soft_key_read(frame, 238, y, WHITE, soft_key_texts());
}

TEST_F(FieldMenu, SoftKeysMenuAndLayoutNumber) {
  const Color* f = compose();
  EXPECT_EQ(left_key(f, WHITE), "MENU");
  // Layout 0 shows "1:3" and layout 1 "2:3": the number shown is the layout index plus one.
  EXPECT_EQ(right_key(f), "1:3");
  dispatch_event(EV_RIGHT_RELEASE);
  f = compose();
  EXPECT_EQ(left_key(f, WHITE), "MENU");
  EXPECT_EQ(right_key(f), "2:3");
}

TEST_F(FieldMenu, SoftKeysNextThenDoneAndNoLayoutNumber) {
  dispatch_event(EV_LEFT_RELEASE);
  const Color* f = compose();
  EXPECT_EQ(left_key(f, GREEN), "NEXT");
  // Green glyphs have no red, so against RED the empty candidate fits best.
  EXPECT_EQ(left_key(f, RED), "") << "green, not white";
  EXPECT_EQ(right_key(f), "") << "no layout number while the menu is open";
  dispatch_event(EV_KNOB_CW);
  f = compose();
  EXPECT_EQ(left_key(f, WHITE), "DONE");
  // The same read now finds the label, so DONE is drawn in white.
  EXPECT_EQ(left_key(f, RED), "DONE") << "white, not green";
}

TEST_F(FieldMenu, SoftKeysOnTheTransponderLayout) {
  // Three right presses from layout 0 reach layout 3, the transponder layout.
  for (int i = 0; i < 3; ++i) dispatch_event(EV_RIGHT_RELEASE);
  ASSERT_TRUE(transponder_layout_active());
  const Color* f = compose();
  EXPECT_EQ(right_key(f, 226), "AI");
  EXPECT_EQ(left_key(f, WHITE), "IDENT") << "the transponder page's key, not MENU";
}

TEST_F(FieldMenu, SoftKeysGiveWayToAnotherEditor) {
  // With the menu closed, a clockwise knob turn opens SET BARO instead.
  dispatch_event(EV_KNOB_CW);  // opens SET BARO
  ASSERT_TRUE(set_baro_active());
  const Color* f = compose();
  EXPECT_EQ(left_key(f, WHITE), "");
  EXPECT_EQ(right_key(f), "");
  // The brightness menu brings its own keys.
  leave_all_edits();
  brightness_menu_open();
  f = compose();
  EXPECT_EQ(soft_key_read(f, 60, 225, 0xFFFFFFFF, soft_key_texts()), "MODE");
  // With only "MENU" and "" as candidates, the empty text fits better, so MENU is not drawn under
  // the brightness keys.
  EXPECT_NE(soft_key_read(f, 60, 225, 0xFFFFFFFF, {"MENU"}), "MENU");
}

TEST_F(FieldMenu, SoftKeysOfTheHeadingDisplay) {
  set_unit_function(1);
  dispatch_event(EV_RIGHT_RELEASE);
  dispatch_event(EV_RIGHT_RELEASE);
  const Color* f = compose();
  EXPECT_EQ(left_key(f, WHITE), "MENU");
  // Two presses on unit function 1 reach its layout 2, shown as "3:3".
  EXPECT_EQ(right_key(f), "3:3");
}

}  // namespace
