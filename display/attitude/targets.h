#pragma once
// Altimeter-setting, altitude and vertical-speed targets; attitude alerts;
// the power status indicator.
#include "graphics/frame.h"
#include "widgets/events.h"

// Loads the altitude target (out-of-range ALTITUDE_TARGET becomes 5000).
void targets_init();
// Attitude alert identifiers: the load-factor and angle-of-attack groups of
// three levels each, then the two bank alerts (which share one output).
enum AlertId : int {
  ALERT_G_CAUTION,
  ALERT_G_WARNING,
  ALERT_G_LIMIT,
  ALERT_AOA_CAUTION,
  ALERT_AOA_WARNING,
  ALERT_AOA_LIMIT,
  ALERT_BANK_LEFT,
  ALERT_BANK_RIGHT,
  ALERT_COUNT,
};
constexpr int ALERT_GROUP_SIZE = 3;

// Clears the alert states (start-up).
void alerts_init();

// Angle-of-attack index 0..1 between AOA_LOW_LIM and AOA_HIGH_LIM (0 when
// the limits are equal or the angle is not a number).
float aoa_index(float alpha);

// Attitude alerts: evaluated and drawn once per attitude frame outside the
// transponder layout; a knob click acknowledges them.
void alerts_update(Color* fg);
void alert_acknowledge();
int alert_any_get();              // 1 when an alert was active at the last evaluation
int alert_active_get(int index);  // AlertId
// The highest load-factor alert active: 0 none, 1 caution, 2 warning, 3 limit.
int load_alert_level();
// The banner's frame counter (20 while no alert is shown) and whether an
// alert has fired during its condition's present excursion.
int alert_flash_get();
int alert_latched_get(int index);  // AlertId

// Knob steps of the focus sequences. Enter opens the edit, leave closes it,
// finished answers whether the pilot changed the value since entering.
void set_baro_enter();
void set_baro_leave();
int set_baro_finished();
int set_baro_active();
void set_alt_enter();
void set_alt_leave();
int set_alt_finished();
int set_alt_active();
void set_vs_enter();
void set_vs_leave();
int set_vs_active();

// Event handlers: return the event unchanged while their step is closed,
// 0 (consumed) for every event while it is open.
InputEvent set_baro_handle(InputEvent event);
InputEvent set_alt_handle(InputEvent event);
InputEvent set_vs_handle(InputEvent event);

// Knob-label updaters, every frame of display modes 0 and 1.
void set_baro_show();
void set_alt_vs_show();

// Queries for the data fields.
int alt_target_get();
int vs_target_get();
int baro_changed_get();

// Battery, external power and on-battery indication (lower right corner).
void power_status_draw(Color* fg);
