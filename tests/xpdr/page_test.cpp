// The squawk and flight-ID entry: opening and closing with what is sent each
// time, digit and character editing, the cursor, the right button's mode
// cycle / VFR / CLEAR, long pushes between the pages, and the left button's
// IDENT and VFR on every transponder layout. Everything goes through the
// real dispatcher into the simulated transponder.
#include <cstring>

#include "display/fields/fields.h"
#include "ui/compose.h"
#include "ui/startup.h"
#include "xpdr_fixture.h"

namespace {

// Knob steps from a blank to a character of the entry cycle.
int steps_to(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= '0' && c <= '9') return c - '0' + 27;
  return 0;
}

class Entry : public TransponderLayout {
 protected:
  // Types text from the cursor on, as a pilot does: push, turn to the
  // character, push, one step right.
  static void type(const char* text) {
    for (const char* c = text; *c; ++c) {
      push();
      turn(steps_to(*c));
      push();
      turn(1);
    }
  }
};

struct StartCase {
  const char* held_id;  // the transponder's flight ID and squawk
  int held_squawk;
  int status;
  const char* flight_id;  // the entry's after the start
  int squawk;
  const char* sent_id;  // what the transponder holds then
};

class Start : public Entry, public testing::WithParamInterface<StartCase> {};

// At the start the entry takes what the transponder reports, and sending the
// flight ID back changes nothing there.
TEST_P(Start, ClosedWithWhatTheTransponderReports) {
  const StartCase& c = GetParam();
  sim_set_text("xpdr_flight_id", c.held_id);
  sim_set("xpdr_squawk", c.held_squawk);
  sim_set("xpdr_status", c.status);
  xpdr_init();
  EXPECT_EQ(xpdr_page_state(), 0);
  EXPECT_STREQ(xpdr_flight_id(), c.flight_id);
  EXPECT_EQ(xpdr_squawk_code(), c.squawk);
  EXPECT_EQ(sent_flight_id(), c.sent_id);
}

INSTANTIATE_TEST_SUITE_P(Reports, Start,
                         testing::Values(StartCase{"DLH123", 4721, 0, "DLH123  ", 4721, "DLH123"},
                                         StartCase{"", 1200, 0, "        ", 1200, ""},
                                         StartCase{"N4", -1, 4, "N4      ", 0,
                                                   "N4"},  // no code: none taken
                                         // Not answering: nothing taken, nothing reaches it.
                                         StartCase{"OLD", 4721, 1, "        ", 0, "OLD"}));

// One push to look and DONE, with a change of page on the way, leave the
// transponder as it was.
TEST_F(Entry, LookingAtTheEntryChangesNothing) {
  sim_set_text("xpdr_flight_id", "DLH123");
  hal_xpdr_set_squawk(4721);
  open_squawk();
  EXPECT_STREQ(xpdr_squawk_digits(), "4721");
  long_push();
  EXPECT_STREQ(xpdr_flight_id(), "DLH123  ");
  long_push();
  left();
  EXPECT_EQ(xpdr_page_state(), 0);
  EXPECT_EQ(hal_xpdr_squawk(), 4721);
  EXPECT_EQ(sent_flight_id(), "DLH123");
}

// Each opening starts again from the transponder: a code or ID set at the
// transponder itself meanwhile is what the entry shows and sends.
TEST_F(Entry, OpeningTakesWhatTheTransponderHoldsNow) {
  sim_set("xpdr_vfr_code", 7000);
  xpdr_vfr();
  EXPECT_EQ(hal_xpdr_squawk(), 7000);
  hal_xpdr_set_squawk(4321);  // changed at the transponder itself
  hal_xpdr_set_flight_id("ABC");
  push();
  EXPECT_STREQ(xpdr_squawk_digits(), "4321");
  EXPECT_STREQ(xpdr_flight_id(), "ABC     ");
  EXPECT_EQ(hal_xpdr_squawk(), 4321);
  EXPECT_EQ(sent_flight_id(), "ABC");
  left();
  // A transponder reporting no code: the entry keeps its own, sent as before.
  sim_set("xpdr_squawk", -1);
  push();
  EXPECT_STREQ(xpdr_squawk_digits(), "4321");
  EXPECT_EQ(hal_xpdr_squawk(), 4321);
}

struct DigitCase {
  int code;    // squawk loaded before the entry opens
  int cursor;  // knob steps moving the cursor (not editing)
  int steps;   // knob steps on the digit (negative: anticlockwise)
  const char* digits;
};

class SquawkDigits : public Entry, public testing::WithParamInterface<DigitCase> {};

TEST_P(SquawkDigits, StepOctallyAndAreSentAtClose) {
  const DigitCase& c = GetParam();
  sim_set("xpdr_vfr_code", c.code);
  xpdr_vfr();
  open_squawk();
  push();  // leave the digit: the knob moves the cursor
  turn(c.cursor);
  push();
  turn(c.steps);
  EXPECT_STREQ(xpdr_squawk_digits(), c.digits);
  const int code = std::atoi(c.digits);
  EXPECT_EQ(xpdr_squawk_code(), code);
  EXPECT_EQ(hal_xpdr_squawk(), c.code) << "not sent while editing";
  left();
  EXPECT_EQ(hal_xpdr_squawk(), code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SquawkDigits,
    testing::Values(DigitCase{7777, 3, 1, "7770"},      // 7 + 1 wraps to 0
                    DigitCase{0, 0, -1, "7000"},        // 0 - 1 wraps to 7
                    DigitCase{1200, 1, 6, "1000"},      // 2 + 6 = 8 wraps to 0
                    DigitCase{1200, 2, -1, "1270"},     // 0 - 1 on the third digit
                    DigitCase{4567, 3, 9, "4560"},      // 7 + 9 = 16 wraps twice
                    DigitCase{1234, 9, 1, "1235"},      // the cursor stops on the last digit
                    DigitCase{1234, -4, -2, "7234"}));  // and on the first

struct VfrCase {
  int vfr_code;
  const char* digits;
};

class VfrCode : public Entry, public testing::WithParamInterface<VfrCase> {};

TEST_P(VfrCode, NonOctalCodesBecome1200) {
  sim_set("xpdr_vfr_code", GetParam().vfr_code);
  hal_xpdr_set_squawk(4321);
  dispatch_event(EV_LEFT_LONG);  // the VFR key
  EXPECT_EQ(xpdr_squawk_loaded(), 1);
  EXPECT_STREQ(xpdr_squawk_digits(), GetParam().digits);
  EXPECT_EQ(hal_xpdr_squawk(), std::atoi(GetParam().digits));
}

INSTANTIATE_TEST_SUITE_P(Codes, VfrCode,
                         testing::Values(VfrCase{1200, "1200"}, VfrCase{7000, "7000"},
                                         VfrCase{12, "0012"}, VfrCase{0, "0000"},
                                         VfrCase{7777, "7777"}, VfrCase{1280, "1200"},
                                         VfrCase{9999, "1200"}, VfrCase{8000, "1200"},
                                         VfrCase{-5, "1200"}, VfrCase{12345, "1200"}));

TEST_F(Entry, RightButtonCyclesTheModeWhileNoDigitIsEdited) {
  open_squawk();
  push();
  ASSERT_EQ(hal_xpdr_mode(), 2);
  const int expected[] = {0, 1, 2, 0};  // ALT -> STBY -> ON -> ALT -> STBY
  for (int mode : expected) {
    right();
    EXPECT_EQ(hal_xpdr_mode(), mode);
  }
  EXPECT_EQ(xpdr_page_state(), 1) << "the right button stays on the page";
}

TEST_F(Entry, RightButtonOnASquawkDigitLoadsTheVfrCode) {
  sim_set("xpdr_vfr_code", 7000);
  open_squawk();
  turn(3);
  ASSERT_STRNE(xpdr_squawk_digits(), "7000");
  right();
  EXPECT_STREQ(xpdr_squawk_digits(), "7000");
  EXPECT_EQ(hal_xpdr_squawk(), 7000);
  EXPECT_EQ(xpdr_char_edit_get(), 0);
  EXPECT_EQ(hal_xpdr_mode(), 2) << "the mode is left alone";
}

struct CycleCase {
  int steps;
  char shown;
};

class FlightIdCharacters : public Entry, public testing::WithParamInterface<CycleCase> {};

TEST_P(FlightIdCharacters, CycleThroughLettersDigitsAndBlank) {
  open_flight_id();
  push();
  turn(GetParam().steps);
  EXPECT_EQ(xpdr_flight_id()[0], GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Steps, FlightIdCharacters,
                         testing::Values(CycleCase{1, 'A'}, CycleCase{26, 'Z'}, CycleCase{27, '0'},
                                         CycleCase{36, '9'}, CycleCase{37, ' '}, CycleCase{38, 'A'},
                                         CycleCase{-1, '9'}, CycleCase{-10, '0'},
                                         CycleCase{-11, 'Z'}, CycleCase{-37, ' '}));

TEST_F(Entry, CursorNeverPassesABlank) {
  open_flight_id();
  turn(3);
  EXPECT_EQ(xpdr_cursor_get(), 0) << "a blank first character ends the entry";
  type("N");
  EXPECT_EQ(xpdr_cursor_get(), 1);
  turn(5);
  EXPECT_EQ(xpdr_cursor_get(), 1) << "onto the blank after N, not beyond";
  type("12");
  turn(-9);
  EXPECT_EQ(xpdr_cursor_get(), 0);
}

TEST_F(Entry, CursorStopsOnTheLastCharacter) {
  open_flight_id();
  type("ABCDEFGH");
  EXPECT_STREQ(xpdr_flight_id(), "ABCDEFGH");
  EXPECT_EQ(xpdr_cursor_get(), 7);
  turn(3);
  EXPECT_EQ(xpdr_cursor_get(), 7);
}

TEST_F(Entry, InnerBlankIsClosedUpWhenTheCharacterIsLeftAndSentAtClose) {
  open_flight_id();
  type("NX123");
  turn(-4);  // back to the X
  ASSERT_EQ(xpdr_cursor_get(), 1);
  push();
  turn(-steps_to('X'));
  EXPECT_STREQ(xpdr_flight_id(), "N 123   ");
  EXPECT_EQ(sent_flight_id(), "") << "nothing sent while editing";
  push();
  EXPECT_STREQ(xpdr_flight_id(), "N123    ");
  left();
  EXPECT_EQ(xpdr_page_state(), 0);
  EXPECT_EQ(sent_flight_id(), "N123");
}

TEST_F(Entry, ClearedFlightIdIsSentAsNone) {
  sim_set_text("xpdr_flight_id", "OLD");
  open_flight_id();
  ASSERT_STREQ(xpdr_flight_id(), "OLD     ");
  push();
  right();  // CLEAR
  left();
  EXPECT_EQ(sent_flight_id(), "");
}

TEST_F(Entry, RightButtonOnAFlightIdCharacterClearsTheWholeId) {
  open_flight_id();
  type("AB");
  long_push();
  long_push();  // back on the flight ID: sent as "AB" on the way
  ASSERT_EQ(sent_flight_id(), "AB");
  turn(1);
  push();
  right();
  EXPECT_STREQ(xpdr_flight_id(), "        ");
  EXPECT_EQ(sent_flight_id(), "");
  EXPECT_EQ(xpdr_char_edit_get(), 0);
  EXPECT_EQ(xpdr_cursor_get(), 0);
  EXPECT_EQ(hal_xpdr_mode(), 2);
}

TEST_F(Entry, LongPushesSwitchPagesSendingWhatWasEntered) {
  sim_set("xpdr_vfr_code", 1200);
  xpdr_vfr();
  open_squawk();
  push();
  turn(1);
  push();
  turn(3);  // 1500
  long_push();
  EXPECT_EQ(xpdr_page_state(), 2);
  EXPECT_EQ(xpdr_cursor_get(), 0);
  EXPECT_EQ(xpdr_char_edit_get(), 0);
  EXPECT_EQ(hal_xpdr_squawk(), 1500);
  type("Q7");
  push();  // editing the next character when the page changes
  long_push();
  EXPECT_EQ(xpdr_page_state(), 1);
  EXPECT_EQ(xpdr_cursor_get(), 0);
  EXPECT_EQ(xpdr_char_edit_get(), 0);
  EXPECT_EQ(sent_flight_id(), "Q7");
}

TEST_F(Entry, EveryEventIsThePagesWhileOpen) {
  open_squawk();
  dispatch_event(EV_RIGHT_LONG);
  EXPECT_FALSE(brightness_menu_is_open());
  dispatch_event(EV_KNOB_LONG);
  EXPECT_EQ(settings_get(UNIT_FUNCTION), 0) << "a long push switches pages, not the function";
  dispatch_event(EV_LEFT_LONG);
  dispatch_event(EV_CHORD_PRESS);
  EXPECT_EQ(xpdr_page_state(), 2);
  for (int event = EV_KNOB_PRESS; event <= EV_KNOB_CCW; ++event)
    EXPECT_EQ(xpdr_handle_event(static_cast<InputEvent>(event)), EV_NONE) << event;
}

TEST_F(Entry, AClosedPageReturnsEveryEvent) {
  for (int event = EV_NONE; event <= EV_KNOB_CCW; ++event)
    EXPECT_EQ(xpdr_handle_event(static_cast<InputEvent>(event)), event) << event;
}

TEST_F(Entry, InactivityClosesThePageAndSends) {
  sim_set("xpdr_vfr_code", 7000);
  compose();  // the strip's first frame loads the transponder's code
  ASSERT_EQ(xpdr_squawk_loaded(), 1);
  open_flight_id();
  type("AB");
  hal_xpdr_set_squawk(4321);
  for (int s = 0; s <= INACTIVITY_SECONDS; ++s) inactivity_second();
  EXPECT_EQ(xpdr_page_state(), 0);
  EXPECT_EQ(sent_flight_id(), "AB");
  EXPECT_EQ(hal_xpdr_squawk(), 1200) << "the entry's code, sent over the one set meanwhile";
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  push();
  EXPECT_EQ(xpdr_page_state(), 1) << "the next push opens it again";
}

TEST_F(Entry, ReplyIndicationAgesOneSecondAfterTheLastReply) {
  FrameLayer layer;
  xpdr_draw_status(layer);
  EXPECT_EQ(xpdr_reply_timer(), 1);
  sim_set("xpdr_replying", 0);
  xpdr_draw_status(layer);
  EXPECT_EQ(xpdr_reply_timer(), 1);
  xpdr_second();
  EXPECT_EQ(xpdr_reply_timer(), 0);
  xpdr_second();
  EXPECT_EQ(xpdr_reply_timer(), 0);
}

// --- The left button on each transponder layout ----------------------------

struct LayoutCase {
  int mode;
  int layout;
  bool transponder;
};

class LeftButton : public TransponderLayout, public testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    TransponderLayout::SetUp();
    const LayoutCase& c = GetParam();
    if (c.mode == 4) {
      settings_set(SERIAL_3, 1);
      set_unit_function(4);
      settings_set(FIELD_LAYOUT, c.layout);
      fields_load();
    } else {
      use_layout(c.mode, c.layout, {});
    }
    ASSERT_EQ(transponder_layout_active(), c.transponder ? 1 : 0);
  }
};

TEST_P(LeftButton, ShortPressIdentsAndLongPressLoadsVfrOnlyOnTheTransponderLayout) {
  const bool t = GetParam().transponder;
  left();
  EXPECT_EQ(hal_xpdr_ident_active(), t ? 1 : 0);
  if (!t) leave_all_edits();  // the press opened the data-field menu there
  sim_set("xpdr_vfr_code", 7000);
  dispatch_event(EV_LEFT_LONG);
  EXPECT_EQ(hal_xpdr_squawk(), t ? 7000 : 1200);
  push();
  EXPECT_EQ(xpdr_page_state(), t ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LeftButton,
                         testing::Values(LayoutCase{0, 3, true}, LayoutCase{1, 3, true},
                                         LayoutCase{4, 1, true}, LayoutCase{0, 2, false},
                                         LayoutCase{1, 0, false}, LayoutCase{4, 0, false}));

TEST_F(TransponderLayout, IdentLastsEighteenSecondsAndIsNotRestarted) {
  left();
  ASSERT_EQ(hal_xpdr_ident_active(), 1);
  for (int s = 0; s < 10; ++s) hal_xpdr_second();
  left();  // a second press while it runs
  for (int s = 0; s < 7; ++s) hal_xpdr_second();
  EXPECT_EQ(hal_xpdr_ident_active(), 1);
  hal_xpdr_second();
  EXPECT_EQ(hal_xpdr_ident_active(), 0) << "18 s after the first press";
}

}  // namespace
