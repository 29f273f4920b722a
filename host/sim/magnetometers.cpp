// The magnetometers: the internal one and the remote QD-Mag on serial 4,
// with the remote unit's identification and calibration values.
#include <cmath>
#include <cstring>

#include "hal/hal.h"
#include "host/sim/sim.h"
#include "settings/settings.h"

// The magnetometers read 0 unless a horizontal field is given (mag_field,
// microtesla): then both the internal magnetometer and the QD-Mag read that
// field as seen from the simulated heading, (H cos h, -H sin h, 0) in body
// axes (x forward, y right, z down), so a compass rose or circles can be
// flown by turning the heading. A pinned axis still wins.
namespace {
float field_axis(int axis) {
  if (!sim_pinned(S_MAG_FIELD)) return 0.0f;
  const float h = static_cast<float>(sim_pinned_value(S_MAG_FIELD));
  const float a = hal_heading_deg() * 0.017453292f;
  return axis == 0 ? h * std::cos(a) : axis == 1 ? -h * std::sin(a) : 0.0f;
}
}  // namespace

int hal_remote_mag_installed() {
  return pinned_i(S_REMOTE_MAG_INSTALLED, sim_setting_byte(SERIAL_4) == 1 ? 1 : 0);
}
void hal_remote_mag_version(uint8_t record[REMOTE_MAG_VERSION_SIZE]) {
  static constexpr uint8_t VERSION[REMOTE_MAG_VERSION_SIZE] = {
      1, 1, 1, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  if (record) std::memcpy(record, VERSION, sizeof VERSION);
}
const char* hal_remote_mag_part_number() { return "ORV-2109062-002"; }
uint32_t hal_remote_mag_query() { return 0xABABABABu; }
float hal_mag_x() { return pinned_f(S_MAG_X, field_axis(0)); }
float hal_mag_y() { return pinned_f(S_MAG_Y, field_axis(1)); }
float hal_mag_z() { return pinned_f(S_MAG_Z, field_axis(2)); }
float hal_remote_mag_x() { return pinned_f(S_REMOTE_MAG_X, field_axis(0)); }
float hal_remote_mag_y() { return pinned_f(S_REMOTE_MAG_Y, field_axis(1)); }
float hal_remote_mag_z() { return pinned_f(S_REMOTE_MAG_Z, field_axis(2)); }
int hal_mag_valid() { return pinned_i(S_MAG_VALID, 1); }
int hal_internal_mag() { return pinned_i(S_INTERNAL_MAG, 1); }
int hal_remote_mag_cal_valid() { return pinned_i(S_REMOTE_MAG_CAL_VALID, 1); }
float hal_remote_mag_cal_a() { return pinned_f(S_REMOTE_MAG_CAL_A, 0.0f); }
float hal_remote_mag_cal_b() { return pinned_f(S_REMOTE_MAG_CAL_B, 0.0f); }
void hal_mag_command(int, float) {}
