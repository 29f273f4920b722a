// Power and LEDs: the bus, the backup battery and its power-down, the alert
// outputs (tones and discretes), the motion LED and the installation hooks.
#include "hal/hal.h"
#include "host/sim/sim.h"
#include "host/sim/sim_overrides.h"

namespace {
constexpr int ALERT_CHANNELS = 7;
struct Power {
  int alert_outputs[ALERT_CHANNELS] = {};
  int alert_silences = 0;
};
Power g_power;
}  // namespace

void sim_power_reset() { g_power = Power{}; }

float hal_bus_volts() { return pinned_f(S_BUS_VOLTS, 12.23f); }
int hal_battery_state() { return pinned_i(S_BATTERY_STATE, 2); }
float hal_battery_percent() { return pinned_f(S_BATTERY_PERCENT, 100.0f); }
int hal_external_power() { return pinned_i(S_EXTERNAL_POWER, 1); }
int hal_on_battery() { return pinned_i(S_ON_BATTERY, 0); }
int hal_power_down_pending() { return pinned_i(S_POWER_DOWN_PENDING, 0); }
void hal_power_down_cancel() {}
void hal_power_off() {}

// No tone or discrete sits behind the channels here; the last state switched
// is kept so a host or test can see what the pilot would hear.
void hal_alert_output(int channel, int state) {
  if (channel >= 0 && channel < ALERT_CHANNELS) g_power.alert_outputs[channel] = state;
}
void hal_alert_silence() { ++g_power.alert_silences; }
int sim_alert_output(int channel) {
  return channel >= 0 && channel < ALERT_CHANNELS ? g_power.alert_outputs[channel] : 0;
}
int sim_alert_silences() { return g_power.alert_silences; }
void hal_motion_led(int) {}
void hal_install_hook_a() {}
void hal_install_hook_b() {}
void hal_install_hook_c() {}
void hal_install_hook_d() {}
