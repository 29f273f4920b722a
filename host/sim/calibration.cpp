// The calibration and monitoring procedures' hardware side: gyro
// calibration, the pitot zero, the vibration monitor, the warm-up, the
// measured altitude for the altimeter trim, operating hours and the
// firmware check.
#include "hal/hal.h"
#include "host/sim/sim.h"
#include "host/sim/sim_random.h"

namespace {

struct Calibration {
  int gyro_state = 0;
  int gyro_counter = 0;
  int cal_runs = 0;
  int zero_state = 2;
  int zero_countdown = 10;
  int vibration_enabled = 0;
  int accel_level = 0, accel_peak = 0, gyro_level = 0, gyro_peak = 0;
  // The vibration walk's steps; a reset starts the same sequence again.
  SimRandom steps;
};
Calibration g_cal;

int vibration_walk(int& level, int& peak, int* peak_out) {
  level = level + static_cast<int>(g_cal.steps.next() % 20) - 10;
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  if (level > peak) peak = level;
  if (peak_out) *peak_out = peak;
  return level;
}

}  // namespace

void sim_calibration_reset() {
  g_cal = Calibration{};
}

void hal_gyro_cal_start() { g_cal.gyro_state = GYRO_CAL_STABILISE; }
void hal_gyro_cal_cancel() { g_cal.gyro_state = GYRO_CAL_CANCELLED; }
int hal_gyro_cal_poll() {
  switch (g_cal.gyro_state) {
    case GYRO_CAL_STABILISE:
      if (++g_cal.gyro_counter > 50) {
        g_cal.gyro_counter = 0;
        g_cal.gyro_state = GYRO_CAL_MEASURING;
      }
      break;
    case GYRO_CAL_MEASURING:
      if (++g_cal.gyro_counter > 200) {
        g_cal.gyro_counter = 0;
        ++g_cal.cal_runs;
        // Every third run fails, so the failure path can be flown too.
        g_cal.gyro_state = (g_cal.cal_runs % 3 == 0) ? GYRO_CAL_FAILED : GYRO_CAL_SAVING;
      }
      break;
    case GYRO_CAL_SAVING:
      if (++g_cal.gyro_counter > 50) g_cal.gyro_state = GYRO_CAL_COMPLETE;
      break;
    case GYRO_CAL_CANCELLED:
      g_cal.gyro_counter = 0;
      g_cal.gyro_state = GYRO_CAL_IDLE;
      break;
    default: break;
  }
  return g_cal.gyro_state;
}
int hal_gyro_cal_progress() { return g_cal.gyro_counter * 100 / 200; }
int hal_warmup_remaining() {
  const uint32_t clock = hal_tick_clock();
  const int simulated = clock < 20000 ? static_cast<int>((20000 - clock) / 1000) : 0;
  return pinned_i(S_WARMUP_REMAINING, simulated);
}
void hal_zero_cal_start() {
  g_cal.zero_state = 2;
  g_cal.zero_countdown = 10;
}
int hal_zero_cal_step(int* status, float* difference) {
  // The measurement is simulated as always good with no difference; the out
  // values are written so a caller never reads what it did not initialise.
  if (status) *status = 0;
  if (difference) *difference = 0.0f;
  hal_delay(10);
  if (g_cal.zero_countdown != 0) {
    --g_cal.zero_countdown;
    g_cal.zero_state = 1;
    return 0;
  }
  g_cal.zero_state = 0;
  return 1;
}
int hal_zero_cal_state() { return g_cal.zero_state; }
void hal_vibration_enable(int flag) { g_cal.vibration_enabled = flag; }
void hal_vibration_reset() {
  g_cal.vibration_enabled = 0;
  g_cal.accel_level = g_cal.accel_peak = g_cal.gyro_level = g_cal.gyro_peak = 0;
}
int hal_vibration_accel(int* peak) {
  return vibration_walk(g_cal.accel_level, g_cal.accel_peak, peak);
}
int hal_vibration_gyro(int* peak) { return vibration_walk(g_cal.gyro_level, g_cal.gyro_peak, peak); }
int hal_cal_counter() { return pinned_i(S_CAL_COUNTER, 1000); }
int hal_operating_minutes() { return pinned_i(S_OPERATING_MINUTES, 0); }
uint32_t hal_firmware_crc(uint32_t, uint32_t, uint32_t) { return 0x12345678u; }
