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

// Polls a control must be held for its long press.
constexpr int LONG_PRESS_POLLS = 100;
// Seconds without input before every edit closes.
constexpr int INACTIVITY_SECONDS = 30;

// The 26 knob focus sequences.
enum FocusSequenceId : int {
  FS_NONE = -1,
  FS_BARO_DG_HDG,
  FS_BARO_HDG_DG,
  FS_HDG,
  FS_BARO_DG_HDG_ALT,
  FS_BARO_ALT,
  FS_AP_DG,
  FS_BARO_HDG_ALT_DG,
  FS_AP,
  FS_AP_AIDED,
  FS_CRS_HDG,
  FS_CRS_HDG_BARO,
  FS_CRS_HDG_BARO_ALT,
  FS_HDG_CRS,
  FS_HDG_BARO_CRS,
  FS_AP_CRS,
  FS_CRS_HDG_ALT,
  FS_HDG_BARO_ALT_CRS,
  FS_AP_CRS_AIDED,
  FS_AP_NO_HDG,
  FS_AP_HDG,
  FS_HDG_BARO_ALT,
  FS_HDG_ALT,
  FS_BARO_HDG,
  FS_HDG_BARO,
  FS_BARO,
  FS_XPDR,
  FOCUS_SEQUENCE_COUNT,
};

// Start of a run: no event pending, poll state cleared, the control latches
// taken from the controls as they are (a control held at start gives no
// press), display mode from UNIT_FUNCTION, no focus sequence.
void input_init();
// Turns the control flags into at most one pending event (every paint).
void input_poll();
// Hands the pending event to its owner and clears it.
void input_dispatch();
// Knob acceleration for editors: 1 for slow turning, up to 40.
int input_accel();
// 1 when no page is in an edit mode.
int ui_idle();
void focus_reset();
// Closes every edit mode (the autopilot selection without applying it).
void leave_all_edits();
void inactivity_restart();
// Once a second: counts the inactivity timer down; when it has run out,
// clears the knob label, leaves every edit and ends the focus sequence.
void inactivity_second();

// Observation points for tests and diagnostics.
int input_pending_event();
// Makes an event pending as input_poll would (for driving the dispatcher).
void input_inject_event(int event);
FocusSequenceId focus_sequence_current();
int focus_position();
int focus_sticky();
int inactivity_remaining();
