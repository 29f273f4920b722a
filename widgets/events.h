#pragma once
// Input events: the codes every page handler takes, the event generator that
// turns the held controls and the knob step into at most one pending event
// per paint, the knob acceleration editors read, and what a page may ask of
// the dispatcher above it (the dispatcher registers itself when it starts).

// InputEvent codes. Page handlers take an event and return what remains
// (EV_NONE = consumed).
enum InputEvent : int {
  EV_NONE = 0,
  EV_KNOB_PRESS = 1,
  EV_KNOB_RELEASE = 2,
  EV_KNOB_LONG = 3,
  EV_LEFT_PRESS = 4,
  EV_LEFT_RELEASE = 5,
  EV_LEFT_LONG = 6,
  EV_RIGHT_PRESS = 7,
  EV_RIGHT_RELEASE = 8,
  EV_RIGHT_LONG = 9,
  EV_CHORD_PRESS = 10,
  EV_CHORD_RELEASE = 11,
  EV_KNOB_CW = 12,
  EV_KNOB_CCW = 13,
};

// Polls a control must be held for its long press.
constexpr int LONG_PRESS_POLLS = 100;

// Start of a run: no event pending, poll state cleared, the control latches
// taken from the controls as they are (a control held at start gives no
// press).
void events_init();
// Turns the control flags into at most one pending event (every paint).
void input_poll();
// Knob acceleration for editors: 1 for slow turning, up to 40.
int input_accel();
InputEvent input_pending_event();
// Makes an event pending as input_poll would (for driving the dispatcher).
void input_inject_event(InputEvent event);
// The pending event, which is cleared.
InputEvent input_take_event();

// What the pages may ask of the dispatcher. Until one is registered no
// editor is open and there is nothing to leave.
struct DispatcherHooks {
  int (*idle)() = nullptr;              // 1 when no page is in an edit mode
  void (*leave_all_edits)() = nullptr;  // closes every edit mode
  void (*keep_alive)() = nullptr;       // restarts the inactivity timer
};
void events_set_dispatcher(const DispatcherHooks& hooks);
// 1 when no page is in an edit mode.
int ui_idle();
// Closes every edit mode (the autopilot selection without applying it).
void leave_all_edits();
// Restarts the inactivity timer: screens that must stay up without input
// (a procedure running) call it every frame.
void inactivity_keep_alive();
