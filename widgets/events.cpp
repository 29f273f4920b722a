#include "widgets/events.h"

#include "hal/hal.h"

namespace {

struct Events {
  InputEvent pending_event;
  int knob_latched, left_latched, right_latched;
  int knob_counting, left_counting, right_counting;
  int knob_hold, left_hold, right_hold;
  int long_reported;
  int chord;
  int step;  // magnitude of the last rotation, two per detent
  DispatcherHooks dispatcher;
};
Events g_events;

void hold_counters_clear() { g_events.knob_hold = g_events.left_hold = g_events.right_hold = 0; }

}  // namespace

void events_init() {
  // The dispatcher registered itself at program start, not per run.
  const DispatcherHooks dispatcher = g_events.dispatcher;
  g_events = {};
  g_events.dispatcher = dispatcher;
  // A control already held at start must not produce a press.
  g_events.knob_latched = hal_knob_down() ? 1 : 0;
  g_events.left_latched = hal_left_down() ? 1 : 0;
  g_events.right_latched = hal_right_down() ? 1 : 0;
}

void input_poll() {
  if (g_events.pending_event != EV_NONE) return;
  Events& s = g_events;
  const int k = hal_knob_down() ? 1 : 0;
  const int l = hal_left_down() ? 1 : 0;
  const int r = hal_right_down() ? 1 : 0;
  InputEvent event = EV_NONE;

  if (l && r && !s.chord) {
    event = EV_CHORD_PRESS;
    s.left_latched = s.right_latched = 1;
    s.left_counting = s.right_counting = 1;
    s.left_hold = s.right_hold = 0;
    s.chord = 1;
    s.long_reported = 1;
  } else if (!l && s.chord && !r) {
    event = EV_CHORD_RELEASE;
    s.left_latched = s.right_latched = 0;
    s.left_counting = s.right_counting = 0;
    s.left_hold = s.right_hold = 0;
    s.chord = 0;
  } else {
    // Counting stops just past the long press, so a control stuck down for
    // months cannot overflow its counter or report a second long press.
    if (s.knob_counting && s.knob_hold <= LONG_PRESS_POLLS) ++s.knob_hold;
    if (s.left_counting && s.left_hold <= LONG_PRESS_POLLS) ++s.left_hold;
    if (s.right_counting && s.right_hold <= LONG_PRESS_POLLS) ++s.right_hold;
    if (s.knob_counting && s.knob_hold == LONG_PRESS_POLLS)
      event = EV_KNOB_LONG;
    else if (s.left_counting && s.left_hold == LONG_PRESS_POLLS)
      event = EV_LEFT_LONG;
    else if (s.right_counting && s.right_hold == LONG_PRESS_POLLS)
      event = EV_RIGHT_LONG;

    if (event != EV_NONE) {
      s.long_reported = 1;
    } else if (k && !s.knob_latched) {
      event = EV_KNOB_PRESS;
      s.long_reported = 0;
      s.knob_latched = s.knob_counting = 1;
      hold_counters_clear();
    } else if (!k && s.knob_latched) {
      if (s.long_reported)
        s.long_reported = 0;
      else
        event = EV_KNOB_RELEASE;
      s.knob_latched = s.knob_counting = 0;
      hold_counters_clear();
    } else if (l && !s.left_latched) {
      event = EV_LEFT_PRESS;
      s.long_reported = 0;
      s.left_latched = s.left_counting = 1;
      hold_counters_clear();
    } else if (!l && s.left_latched) {
      if (s.long_reported)
        s.long_reported = 0;
      else if (!s.chord)
        event = EV_LEFT_RELEASE;
      s.left_latched = s.left_counting = 0;
      hold_counters_clear();
    } else if (r && !s.right_latched) {
      event = EV_RIGHT_PRESS;
      s.long_reported = 0;
      s.right_latched = s.right_counting = 1;
      hold_counters_clear();
    } else if (!r && s.right_latched) {
      if (s.long_reported)
        s.long_reported = 0;
      else if (!s.chord)
        event = EV_RIGHT_RELEASE;
      hold_counters_clear();
      s.right_latched = s.right_counting = 0;
    }
    // A chord ends as soon as one of its buttons is up: the other button's
    // later release is then an ordinary short release.
    if (!r || !l) s.chord = 0;
  }

  if (event == EV_NONE) {
    // Taken only now, so a turn during a button edge waits for the next poll.
    const int rotation = hal_take_rotation();
    if (rotation != 0) {
      event = rotation > 0 ? EV_KNOB_CW : EV_KNOB_CCW;
      // The host reports single detents; a larger step is bounded before
      // doubling so no magnitude can overflow.
      const int magnitude = rotation > 0 ? (rotation > 1000 ? 1000 : rotation)
                                         : (rotation < -1000 ? 1000 : -rotation);
      s.step = 2 * magnitude;
    }
  }
  s.pending_event = event;
}

int input_accel() {
  if (g_events.step < 3) return 1;
  if (g_events.step <= 40) return g_events.step;
  g_events.step = 40;
  return 40;
}

InputEvent input_pending_event() { return g_events.pending_event; }
void input_inject_event(InputEvent event) { g_events.pending_event = event; }

InputEvent input_take_event() {
  const InputEvent event = g_events.pending_event;
  g_events.pending_event = EV_NONE;
  return event;
}

void events_set_dispatcher(const DispatcherHooks& hooks) { g_events.dispatcher = hooks; }

int ui_idle() { return g_events.dispatcher.idle ? g_events.dispatcher.idle() : 1; }

void leave_all_edits() {
  if (g_events.dispatcher.leave_all_edits) g_events.dispatcher.leave_all_edits();
}

void inactivity_keep_alive() {
  if (g_events.dispatcher.keep_alive) g_events.dispatcher.keep_alive();
}
