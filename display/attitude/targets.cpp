#include "display/attitude/targets.h"

#include "host/hal.h"
#include "setup/config.h"
#include "ui/input.h"

// The targets and alerts arrive with their own issue. Until then the three
// knob steps keep just the open/changed state the focus sequences walk, and
// the altimeter setting moves with the knob; nothing is drawn.
namespace {
struct Targets {
  int set_baro_active;
  int set_baro_changed;
  int set_alt_active;
  int set_alt_changed;
  int set_vs_active;
  int baro_changed;
};
Targets g_targets;
}  // namespace

void targets_init() { g_targets = {}; }
void alerts_init() {}

float aoa_index(float alpha) {
  const int high = settings_get_word(AOA_HIGH_LIM);
  const int low = settings_get_word(AOA_LOW_LIM);
  if (high == low) return 0.0f;
  const float fraction =
      (alpha - static_cast<float>(low)) / static_cast<float>(high - low);
  // A sensor fault can deliver NaN; it must not leak into the index.
  if (!(fraction > 0.0f)) return 0.0f;
  return fraction < 1.0f ? fraction : 1.0f;
}

void alerts_update(Color*) {}
void alert_acknowledge() {}
int alert_any_get() { return 0; }
int alert_active_get(int) { return 0; }

void set_baro_enter() {
  g_targets.set_baro_active = 1;
  g_targets.set_baro_changed = 0;
}
void set_baro_leave() {
  g_targets.set_baro_active = 0;
  g_targets.set_baro_changed = 0;
}
int set_baro_finished() { return g_targets.set_baro_changed; }
int set_baro_active() { return g_targets.set_baro_active; }

void set_alt_enter() {
  g_targets.set_alt_active = 1;
  g_targets.set_alt_changed = 0;
}
void set_alt_leave() {
  g_targets.set_alt_active = 0;
  g_targets.set_alt_changed = 0;
}
int set_alt_finished() { return g_targets.set_alt_changed; }
int set_alt_active() { return g_targets.set_alt_active; }

void set_vs_enter() { g_targets.set_vs_active = 1; }
void set_vs_leave() { g_targets.set_vs_active = 0; }
int set_vs_active() { return g_targets.set_vs_active; }

int set_baro_handle(int event) {
  if (!g_targets.set_baro_active) return event;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    const int k = input_accel();
    hal_baro_adjust(event == EV_KNOB_CW ? k : -k);
    g_targets.set_baro_changed = 1;
    g_targets.baro_changed = 1;
  }
  return 0;
}

int set_alt_handle(int event) {
  if (!g_targets.set_alt_active) return event;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) g_targets.set_alt_changed = 1;
  return 0;
}

int set_vs_handle(int event) { return g_targets.set_vs_active ? 0 : event; }

void set_baro_show() {}
void set_alt_vs_show() {}

int alt_target_get() { return settings_get_word(ALTITUDE_TARGET); }
int vs_target_get() { return 0; }
int baro_changed_get() { return g_targets.baro_changed; }

void power_status_draw(Color*) {}
