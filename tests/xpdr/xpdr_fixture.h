#pragma once
// An instrument past its start-up screen on the attitude display's
// transponder layout (layout 3), with the PulsarT installed (SERIAL_2 = 1,
// the default) and flying the simulated sensors, for the transponder tests.
// The controls act through the real dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "ui/input.h"
#include "xpdr/xpdr.h"

class TransponderLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    use_layout(0, 3, {});
  }
  static void push() { dispatch_event(EV_KNOB_RELEASE); }
  static void long_push() { dispatch_event(EV_KNOB_LONG); }
  static void right() { dispatch_event(EV_RIGHT_RELEASE); }
  static void left() { dispatch_event(EV_LEFT_RELEASE); }
  static void turn(int steps) {
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
      dispatch_event(steps > 0 ? EV_KNOB_CW : EV_KNOB_CCW);
  }
  // The knob push that opens the squawk entry also starts the digit edit
  // (the push is passed on to the page).
  static void open_squawk() {
    push();
    ASSERT_EQ(xpdr_page_state(), 1);
    ASSERT_EQ(xpdr_char_edit_get(), 1);
  }
  // Opens the flight-ID entry with the cursor on the first character, not
  // editing.
  static void open_flight_id() {
    open_squawk();
    long_push();
    ASSERT_EQ(xpdr_page_state(), 2);
    ASSERT_EQ(xpdr_char_edit_get(), 0);
  }
  // What the simulated transponder holds now.
  static std::string sent_flight_id() { return hal_xpdr_flight_id(); }
};
