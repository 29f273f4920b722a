#pragma once
// Input events, the dispatcher and the knob focus sequences.

// InputEvent codes.
enum : int {
  EV_NONE = 0,
  EV_KNOB_PRESS = 1, EV_KNOB_RELEASE = 2, EV_KNOB_LONG = 3,
  EV_LEFT_PRESS = 4, EV_LEFT_RELEASE = 5, EV_LEFT_LONG = 6,
  EV_RIGHT_PRESS = 7, EV_RIGHT_RELEASE = 8, EV_RIGHT_LONG = 9,
  EV_CHORD_PRESS = 10, EV_CHORD_RELEASE = 11,
  EV_KNOB_CW = 12, EV_KNOB_CCW = 13,
};

void input_init();
void input_poll();
void input_dispatch();
void inactivity_second();
