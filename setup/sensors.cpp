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
  int magcal_method;
  int rose_index;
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
  g_sensors.rose_index = 11;
}

void sensor_task() {}

int remote_mag_available() { return hal_remote_mag_installed(); }
int remote_mag_data_ok() { return hal_aux_attitude_selected(); }
int mag_cal_valid_get() { return g_sensors.cal_valid; }
int magcal_state_get() { return g_sensors.magcal_state; }
void magcal_cancel() { g_sensors.magcal_state = 6; }
void heading_adjust_done() { hal_mag_command(2, static_cast<float>(hal_sensor_temperature())); }
void gyro_adjust_mode_set(int) {}

// ---------------------------------------------------------------------------
// Least bodies for the installation procedures until the sensor chain lands:
// the calibration requests are kept, but no sample is ever taken, so a
// started calibration waits in state 1; the monitor reads the hardware's
// raw vector with the neutral calibration.
float mag_heading_get() { return 0.0f; }
int mag_heading_valid_get() { return 0; }
void magcal_start() {
  if (g_sensors.magcal_state == 0) g_sensors.magcal_state = 1;
}
void magcal_set_method(int method) {
  if (method == 0 || method == 1) g_sensors.magcal_method = method;
}
void rose_next_point() { g_sensors.rose_index = (g_sensors.rose_index + 1) % 12; }
int rose_point_heading() { return 30 * g_sensors.rose_index; }
int rose_next_heading() { return 30 * ((g_sensors.rose_index + 1) % 12); }
int rose_collecting() { return 0; }
int rose_points_left() { return 12; }
int magcal_progress() { return 0; }
void mount_compute() {}
void mount_yaw_changed() {}
float mag_field_ref() { return 50.0f; }
void mag_read_raw(float out[3]) {
  const bool remote = settings_get(SERIAL_4) == 1;
  out[0] = remote ? hal_remote_mag_x() : hal_mag_x();
  out[1] = remote ? hal_remote_mag_y() : hal_mag_y();
  out[2] = remote ? hal_remote_mag_z() : hal_mag_z();
}
MagMonitor mag_monitor_get() {
  MagMonitor m{};
  m.scale[0] = m.scale[1] = m.scale[2] = 1.0f;
  return m;
}
