#include "display/heading/heading.h"

#include <cmath>

#include "hal/hal.h"
#include "setup/config.h"
#include "setup/sensors.h"
#include "widgets/events.h"

// The heading displays arrive with their own issue. Until then the knob
// steps keep the open/changed state that the focus sequences walk, the bug
// and the gyro adjustment move with the knob, and nothing is drawn.
namespace {
struct Heading {
  float hdg_bug;
  float hdg_bug_shown;
  int hdg_bug_active;
  int hdg_bug_changed;
  int hdg_bug_in_use;
  int dg_active, dg_changed;
  int crs_active, crs_changed;
  int ap_mode, ap_pending, ap_active, ap_changed;
  int nav_page, nav_source, tape_source;
};
Heading g_heading = {0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};

// The bug moves 2k - 1 degrees per detent and wraps so that 360 stays 360.
float wrap_bug(float v) {
  if (v == 360.0f) return v;
  float r = std::fmod(v, 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

int dg_step(int event, int* changed) {
  const int k = input_accel();
  if (event == EV_KNOB_CW) {
    hal_heading_nudge(k);
  } else if (event == EV_KNOB_CCW) {
    hal_heading_nudge(-k);
  } else {
    return event;
  }
  *changed = 1;
  return 0;
}
}  // namespace

void hdg_bug_init() {
  const int stored = settings_get_word(HEADING_BUG);
  g_heading.hdg_bug = static_cast<float>(stored >= 0 && stored <= 360 ? stored : 0);
  g_heading.hdg_bug_shown = g_heading.hdg_bug;
  g_heading.hdg_bug_active = 0;
  g_heading.hdg_bug_changed = 0;
}
void heading_tape_init() {
  g_heading.dg_active = g_heading.dg_changed = 0;
  g_heading.crs_active = g_heading.crs_changed = 0;
}
void ap_mode_init() {
  int mode = settings_get(AUTOPILOT_MODE);
  if (mode > 4) {
    mode = 0;
    settings_set(AUTOPILOT_MODE, 0);
  }
  g_heading.ap_mode = mode;
  g_heading.ap_pending = mode;
  g_heading.ap_active = 0;
  g_heading.ap_changed = 0;
}

void heading_tape_draw(Color*, Color*, int source) { g_heading.tape_source = source; }
void heading_display_draw(Color*, Color*) {}

void dg_adj_enter() {
  gyro_adjust_mode_set(1);
  g_heading.dg_active = 1;
  g_heading.dg_changed = 0;
}
void dg_adj_leave() {
  gyro_adjust_mode_set(0);
  g_heading.dg_active = 0;
  g_heading.dg_changed = 0;
}
int dg_adj_finished() { return g_heading.dg_changed; }
int dg_adj_active() { return g_heading.dg_active; }
int dg_adj_handle(int event) {
  if (!g_heading.dg_active) return event;
  dg_step(event, &g_heading.dg_changed);
  return 0;  // the attitude display's copy keeps every event
}
void dg_adj_show() {}

void crs_adj_enter() {
  gyro_adjust_mode_set(1);
  g_heading.crs_active = 1;
  g_heading.crs_changed = 0;
}
void crs_adj_leave() {
  gyro_adjust_mode_set(0);
  g_heading.crs_active = 0;
  g_heading.crs_changed = 0;
}
int crs_adj_finished() { return g_heading.crs_changed; }
int crs_adj_active() { return g_heading.crs_active; }
int crs_adj_handle(int event) {
  if (!g_heading.crs_active) return event;
  return dg_step(event, &g_heading.crs_changed);
}
void crs_adj_show() {}

void hdg_bug_enter() {
  g_heading.hdg_bug_active = 1;
  g_heading.hdg_bug_changed = 0;
}
void hdg_bug_leave() { g_heading.hdg_bug_active = 0; }
int hdg_bug_finished() { return g_heading.hdg_bug_changed; }
int hdg_bug_active() { return g_heading.hdg_bug_active; }
int hdg_bug_handle(int event) {
  if (!g_heading.hdg_bug_active) return event;
  const int step = 2 * input_accel() - 1;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    g_heading.hdg_bug =
        wrap_bug(g_heading.hdg_bug + static_cast<float>(event == EV_KNOB_CW ? step : -step));
    g_heading.hdg_bug_changed = 1;
  }
  return 0;
}
void hdg_bug_show() {}

void ap_mode_enter() {
  g_heading.ap_active = 1;
  g_heading.ap_changed = 0;
}
void ap_mode_leave() {
  g_heading.ap_mode = g_heading.ap_pending;
  settings_set(AUTOPILOT_MODE, g_heading.ap_mode);
  g_heading.ap_active = 0;
  g_heading.ap_changed = 0;
}
void ap_mode_cancel() {
  g_heading.ap_pending = g_heading.ap_mode;
  g_heading.ap_active = 0;
  g_heading.ap_changed = 0;
}
int ap_mode_finished() { return g_heading.ap_changed; }
int ap_mode_active() { return g_heading.ap_active; }
int ap_mode_handle(int event) {
  if (!g_heading.ap_active) return event;
  if (event == EV_KNOB_CW && g_heading.ap_pending < 4) {
    ++g_heading.ap_pending;
    g_heading.ap_changed = 1;
  } else if (event == EV_KNOB_CCW && g_heading.ap_pending > 0) {
    --g_heading.ap_pending;
    g_heading.ap_changed = 1;
  } else if (event == EV_LEFT_RELEASE) {
    ap_mode_cancel();
  }
  return 0;
}
void ap_mode_show() {}
int ap_mode_get() { return g_heading.ap_mode; }
int ap_engaged_get() { return g_heading.ap_mode != 0; }

float hdg_bug_get() { return g_heading.hdg_bug; }
float hdg_bug_smoothed() { return g_heading.hdg_bug; }
int hdg_bug_in_use() { return g_heading.hdg_bug_in_use; }
void hdg_bug_in_use_set(int flag) { g_heading.hdg_bug_in_use = flag; }

int nav_page_get() { return g_heading.nav_page; }
void nav_page_set(int page) { g_heading.nav_page = page; }
int nav_source_get() { return g_heading.nav_source; }
void nav_source_set(int source) { g_heading.nav_source = source; }
int tape_source_get() { return g_heading.tape_source; }
void stab_reset() {}

