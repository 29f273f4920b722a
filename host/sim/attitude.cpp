// Attitude and rates: the AHRS's roll, pitch and heading, the
// accelerations, load factor and slip, the gyro rates, the auxiliary
// attitude source and the alignment flags.
#include "hal/hal.h"
#include "host/sim/sim.h"

namespace {
// Only the heading changes over time here; heading_offset records how much of it came from nudges
// and set_offset, so that part can later be swapped out.
struct Attitude {
  float heading = 0.0f;
  int heading_offset = 0;
};
Attitude g_att;
}  // namespace

void sim_attitude_reset() { g_att = Attitude{}; }
// Replaces the heading outright but keeps heading_offset, so a later hal_heading_set_offset still
// subtracts that old offset from the new value.
void sim_attitude_set_heading(double value) { g_att.heading = static_cast<float>(value); }

float hal_roll_deg() { return pinned_f(S_ROLL_DEG, 4.0f); }
float hal_pitch_deg() { return pinned_f(S_PITCH_DEG, 2.0f); }
float hal_heading_deg() { return g_att.heading; }
// Moves the heading and the recorded offset together; nothing wraps, so heading 359 nudged by 2
// reads 361.
void hal_heading_nudge(int delta) {
  g_att.heading_offset += delta;
  g_att.heading += static_cast<float>(delta);
}
// Swaps the old offset for the new one: heading 100 with offset 5, set to 8, gives 100 - 5 + 8 =
// 103 and offset 8.
void hal_heading_set_offset(int value) {
  g_att.heading =
      g_att.heading - static_cast<float>(g_att.heading_offset) + static_cast<float>(value);
  g_att.heading_offset = value;
}
float hal_g_load() { return pinned_f(S_G_LOAD, 0.2f); }
float hal_slip() { return pinned_f(S_SLIP, -0.4f); }
// Without an override this is 1 + 4/150 + 1/15, about 1.093 g.
float hal_accel_z_g() {
  const float one = 1.0f;
  return pinned_f(S_ACCEL_Z_G, one + 4.0f / 150.0f + 1.0f / 15.0f);
}
float hal_accel_x_g() { return pinned_f(S_ACCEL_X_G, 0.0f); }
float hal_accel_y_g() { return pinned_f(S_ACCEL_Y_G, 0.0f); }

int hal_ahrs_valid() { return pinned_i(S_AHRS_VALID, 1); }
int hal_attitude_ok() { return pinned_i(S_ATTITUDE_OK, 1); }
int hal_ahrs_degraded() { return pinned_i(S_AHRS_DEGRADED, 0); }

float hal_rate_x() { return pinned_f(S_RATE_X, 0.0f); }
float hal_rate_y() { return pinned_f(S_RATE_Y, 0.0f); }
float hal_rate_z() { return pinned_f(S_RATE_Z, 0.0f); }
float hal_aux_roll_deg() { return pinned_f(S_AUX_ROLL_DEG, 0.0f); }
float hal_aux_pitch_deg() { return pinned_f(S_AUX_PITCH_DEG, 0.0f); }
int hal_aux_attitude_selected() { return pinned_i(S_AUX_ATTITUDE_SELECTED, 1); }
int hal_align_complete() { return pinned_i(S_ALIGN_COMPLETE, 1); }
int hal_align_complete_2() { return pinned_i(S_ALIGN_COMPLETE_2, 1); }
int hal_sensor_temperature() { return pinned_i(S_SENSOR_TEMPERATURE, 0); }
