#include "setup/sensors.h"

#include <cstdlib>

#include "hal/hal.h"
#include "setup/config.h"

// Sensor processing arrives with its own issue. Until then only the validity
// of the stored calibration is worked out at start-up (the heading-aiding
// warning of the displays depends on it); no heading is computed.
namespace {
struct Sensors {
  int cal_valid;
  int magcal_state;
};
Sensors g_sensors;

int magnitude_at_most(int32_t raw, int32_t limit) {
  // |INT32_MIN| does not fit an int: compare in 64 bits.
  const long long v = raw;
  return (v < 0 ? -v : v) <= limit;
}
}  // namespace

void mag_init() {
  g_sensors = {};
  const bool remote = settings_get(SERIAL_4) == 1;
  const int ox = remote ? REMOTE_MAG_OFFSET_X : MAG_OFFSET_X;
  // Offsets are stored x 100000; a stored set counts as a calibration when
  // at least one of them is a plausible field (below 800 uT).
  int valid = 0;
  for (int i = 0; i < 3; ++i)
    if (magnitude_at_most(calib_get_word(ox + i), 80000000)) valid = 1;
  if (remote) {
    for (int i = 0; i < 3; ++i)
      if (!magnitude_at_most(calib_get_word(REMOTE_MAG_SCALE_X + i), 400000)) valid = 0;
  }
  g_sensors.cal_valid = valid;
}

void sensor_task() {}

int remote_mag_available() { return hal_remote_mag_installed(); }
int remote_mag_data_ok() { return hal_aux_attitude_selected(); }
int mag_cal_valid_get() { return g_sensors.cal_valid; }
int magcal_state_get() { return g_sensors.magcal_state; }
void magcal_cancel() { g_sensors.magcal_state = 6; }
void heading_adjust_done() { hal_mag_command(2, static_cast<float>(hal_sensor_temperature())); }
void gyro_adjust_mode_set(int) {}
