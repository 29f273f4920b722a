/*
 * Turns raw three-axis magnetometer readings into a tilt-compensated heading, and runs the two
 * calibrations that produce the offsets and scales it uses. The readings come from the internal
 * sensor or the remote QD-Mag, whichever SERIAL_4 selects. mag_init loads the stored calibration
 * and mounting into the shared g_sensors record and picks the axis readers. sensor_task runs
 * periodically: it samples the axes, feeds the active calibration while collect_enabled is set,
 * updates the heading while a calibration is valid, then advances the calibration state machine.
 * The rose method depends on rose_next_point being called once per heading; the in-flight method
 * counts turns on its own.
 */
#include "setup/sensors.h"

#include <cmath>
#include <cstdint>

#include "hal/hal.h"
#include "numeric/fmath.h"
#include "setup/config.h"
#include "setup/menu.h"

// The magnetometer chain: raw three-axis readings from the internal
// magnetometer or the remote QD-Mag become a tilt-compensated magnetic
// heading; the twelve-point compass rose and the in-flight circles calibrate
// it; the QD-Mag mounting rotation comes from its installation angles.
//
// Attitude matrix convention: M(roll, pitch, yaw) = Rz(yaw) * Ry(pitch) *
// Rx(roll), the aerospace Z-Y-X body-to-level direction cosine matrix with
// body axes x forward, y right, z down; out_i = sum_j M_ij * v_j (row-major).
// Levelling a body vector is M(roll, pitch, 0) * v, and the heading of a
// levelled field is -atan2(y, x): a north field (H, 0) seen with the nose at
// heading h reads (H cos h, -H sin h). M(0, 0, 0) is the identity.
namespace {

// UNSET is the largest finite float. It marks a tracked minimum or maximum as not yet seen, and
// its negation starts each axis maximum so the first sample replaces it.
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float UNSET = 3.4028235e38f;
constexpr int ROSE_POINTS = 12;
constexpr int ROSE_SAMPLES = 50;
constexpr int INFLIGHT_RUNS = 3000;  // 600 s at one run every 200 ms
// Full 360-degree heading sweeps after which in-flight collection ends before its time limit.
constexpr int INFLIGHT_TURNS = 4;
// A stored calibration word is the value x 100000 in a signed 32-bit word.
constexpr float STORE_SCALE = 100000.0f;

// Shared by both calibration methods. magcal_state_get returns these numbers, so their values are
// visible outside this file.
enum MagcalState {
  IDLE = 0,
  START = 1,
  COLLECTING = 2,
  COMPUTING = 3,
  COMPLETE = 4,
  FAILED = 5,
  CANCEL = 6
};

// One heading of the compass rose. Its fields accumulate the mount-rotated field, the hal_rate
// readings (used later as a gravity vector), pitch and roll over up to ROSE_SAMPLES samples.
// rose_compute divides them in place, so after it they hold averages, not sums.
struct RosePoint {
  int heading;
  float sum_mag[3];
  int count;
  float sum_accel[3];
  float sum_pitch;
  float sum_roll;
  uint8_t collecting;
  int remaining;
};

using AxisReader = float (*)();

struct Sensors {
  // Calibration in use.
  float offset[3];
  // Per-axis multipliers applied after the offset is subtracted; 1 leaves an axis unchanged.
  float scale[3];
  // The heading is updated only while this is set. Otherwise the last value stays.
  int cal_valid;
  // QD-Mag mounting.
  float mount_roll, mount_pitch, mount_yaw;
  float mount_matrix[3][3];
  float field_ref;
  // Set by mag_init. A null first reader makes sensor_task call mag_init before reading.
  AxisReader reader[3];
  // Outputs.
  float mag_heading;
  int mag_heading_valid;
  // The last levelled field vector from heading_of, exposed through mag_monitor_get.
  float level[3];
  // Consecutive runs with no usable magnetometer source; reset to 0 whenever one is usable.
  int missing_count;
  // Calibration control.
  int magcal_state;
  int magcal_method;
  // Turned on by the state machines only during COLLECTING; gates collect in sensor_task.
  int collect_enabled;
  // Compass rose.
  RosePoint rose[ROSE_POINTS];
  // Starts at ROSE_POINTS - 1, so the first rose_next_point wraps to point 0 (heading 0).
  int rose_index;
  float rose_level[ROSE_POINTS][3];
  // In-flight circles.
  float axis_min[3], axis_max[3], axis_mid[3];
  // unwrap accumulates the plus or minus 360 corrections that carry headings across north while
  // tracking a turn.
  float track_min, track_max, track_last, unwrap;
  int countdown;
  int turns_left;
  // Only set by gyro_adjust_mode_set and carried through mag_init here; nothing in this file reads
  // it.
  int gyro_adjust;
};
Sensors g_sensors;

int magnitude_below(int32_t raw, long long limit) {
  // |INT32_MIN| does not fit an int: compare in 64 bits.
  const long long v = raw;
  return (v < 0 ? -v : v) < limit;
}

// Results go to a temporary first, so out may be the same array as v; heading_of relies on this
// with rotate(..., raw, raw).
void rotate(const float m[3][3], const float v[3], float out[3]) {
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// Clears every point and gives point i heading 30 * i (0, 30, ..., 330) and 50 samples to take.
void rose_prepare() {
  for (int i = 0; i < ROSE_POINTS; ++i) {
    g_sensors.rose[i] = RosePoint{};
    g_sensors.rose[i].heading = 30 * i;
    g_sensors.rose[i].remaining = ROSE_SAMPLES;
  }
  g_sensors.rose_index = ROSE_POINTS - 1;
}

// Must follow any change of the mount angles: heading_of and collect use only the matrix.
void mount_rebuild() {
  attitude_matrix(g_sensors.mount_roll, g_sensors.mount_pitch, g_sensors.mount_yaw,
                  g_sensors.mount_matrix);
}

// A computed calibration value goes into a 32-bit word x 100000; values that
// do not fit (or are not numbers) cannot be stored faithfully.
bool storable(float v) { return std::isfinite(v) && std::fabs(v * STORE_SCALE) < 2147483520.0f; }
// Truncates toward zero: 1.234567 is stored as 123456.
int32_t stored(float v) { return static_cast<int32_t>(v * STORE_SCALE); }

// A remote reading is first rotated by the mounting matrix while the remote source is selected. It
// is then offset, scaled and levelled with roll and pitch at yaw 0. A levelled field of (0, -H)
// gives -atan2(-H, 0) = 90 degrees. Results lie in -180..180; mag_heading_get maps them to 0..360.
float heading_of(const float raw_in[3], float roll, float pitch) {
  Sensors& s = g_sensors;
  float raw[3] = {raw_in[0], raw_in[1], raw_in[2]};
  if (hal_remote_mag_installed() && hal_aux_attitude_selected()) rotate(s.mount_matrix, raw, raw);
  float c[3];
  for (int i = 0; i < 3; ++i) c[i] = (raw[i] - s.offset[i]) * s.scale[i];
  // The internal magnetometer's vertical axis is unreliable: a 50 uT field is
  // assumed and the vertical part follows from the horizontal ones.
  if (hal_internal_mag() && !hal_remote_mag_installed()) {
    // 2500 is the assumed 50 squared. When the horizontal parts already exceed it, the vertical
    // part is clamped to 0 rather than taking the square root of a negative.
    const float h2 = 2500.0f - c[0] * c[0] - c[1] * c[1];
    c[2] = std::sqrt(h2 > 0.0f ? h2 : 0.0f);
  }
  float m[3][3];
  attitude_matrix(roll, pitch, 0.0f, m);
  rotate(m, c, s.level);
  return -num_atan2f(s.level[1], s.level[0]) * RAD_TO_DEG;
}

// The first heading seeds track_min, and the next different heading completes an ordered min/max
// pair. After that, each heading is unwrapped across north and widens the span. Example: with last
// 350 and new 5, the difference is -345, below -270, so unwrap gains 360 and u = 365 extends the
// maximum. A span of 360 counts one turn and restarts tracking from the next heading.
void track_heading(float h) {
  Sensors& s = g_sensors;
  if (s.track_min == UNSET) {
    s.track_min = h;
  } else if (s.track_max == UNSET) {
    if (h != s.track_min) {
      s.track_max = h;
      if (h <= s.track_min) {
        s.track_max = s.track_min;
        s.track_min = h;
      }
    }
  } else {
    if (h - s.track_last > 270.0f) s.unwrap -= 360.0f;
    if (h - s.track_last < -270.0f) s.unwrap += 360.0f;
    const float u = h + s.unwrap;
    if (u < s.track_min) s.track_min = u;
    if (u > s.track_max) s.track_max = u;
    if (s.track_max - s.track_min >= 360.0f) {
      if (s.turns_left > 0) --s.turns_left;
      s.track_min = UNSET;
      s.track_max = UNSET;
      s.unwrap = 0.0f;
    }
  }
  s.track_last = h;
}

// In-flight method: keeps each raw axis's minimum and maximum, with their midpoint as the offset
// candidate, and feeds the heading to turn tracking. Rose method: samples only while the current
// point is collecting with samples left. The call after the last sample clears collecting.
void collect(const float raw[3]) {
  Sensors& s = g_sensors;
  if (s.magcal_method == 1) {
    for (int i = 0; i < 3; ++i) {
      if (raw[i] < s.axis_min[i]) s.axis_min[i] = raw[i];
      if (raw[i] > s.axis_max[i]) s.axis_max[i] = raw[i];
      s.axis_mid[i] = s.axis_min[i] + (s.axis_max[i] - s.axis_min[i]) * 0.5f;
    }
    track_heading(hal_heading_deg());
    return;
  }
  RosePoint& p = s.rose[s.rose_index];
  if (p.collecting && p.remaining >= 1) {
    float m[3];
    rotate(s.mount_matrix, raw, m);
    const float a[3] = {hal_rate_x(), hal_rate_y(), hal_rate_z()};
    for (int i = 0; i < 3; ++i) {
      p.sum_mag[i] += m[i];
      p.sum_accel[i] += a[i];
    }
    p.sum_pitch += hal_pitch_deg();
    p.sum_roll += hal_roll_deg();
    ++p.count;
    --p.remaining;
  } else if (p.remaining == 0) {
    p.collecting = 0;
  }
}

// Offsets go to three consecutive words for whichever sensor is installed. Remote scales are
// consecutive too, while internal scales are 4 words apart, matching mag_init's MAG_SCALE + 4 * i.
void store_calibration(const float off[3], const float scl[3]) {
  const int base_off = hal_remote_mag_installed() ? REMOTE_MAG_OFFSET_X : MAG_OFFSET_X;
  for (int i = 0; i < 3; ++i) calib_set_word(base_off + i, stored(off[i]));
  if (hal_remote_mag_installed()) {
    for (int i = 0; i < 3; ++i) calib_set_word(REMOTE_MAG_SCALE_X + i, stored(scl[i]));
  } else {
    calib_set_word(MAG_SCALE, stored(scl[0]));
    calib_set_word(MAG_SCALE + 4, stored(scl[1]));
    calib_set_word(MAG_SCALE + 8, stored(scl[2]));
  }
}

// Averages each point, takes roll and pitch from its averaged rate vector as gravity, and levels
// its field. The offset is the mean levelled x and y over the 12 points; z stays 0. The larger
// positive deviation sets the scale of the other axis: with dev_x 20 and dev_y 25, scl[0] = 25 /
// 20 = 1.25.
void rose_compute() {
  Sensors& s = g_sensors;
  float sum_x = 0.0f, min_x = 400.0f, max_x = -400.0f;
  for (int i = 0; i < ROSE_POINTS; ++i) {
    RosePoint& p = s.rose[i];
    // A point never visited has no samples; its averages stay 0 rather
    // than 0 / 0.
    const float n = p.count > 0 ? static_cast<float>(p.count) : 1.0f;
    for (int k = 0; k < 3; ++k) {
      p.sum_mag[k] /= n;
      p.sum_accel[k] /= n;
    }
    p.sum_pitch /= n;
    p.sum_roll /= n;
    sum_x += p.sum_mag[0];
    if (p.sum_mag[0] < min_x) min_x = p.sum_mag[0];
    if (p.sum_mag[0] > max_x) max_x = p.sum_mag[0];
    const float* a = p.sum_accel;
    const float roll = num_atan2f(a[1], a[2]) * RAD_TO_DEG;
    // A point with no samples has all-zero averages and can give NaN here. The NaN check below
    // then leaves its levelled field at 0.
    const float pitch = num_atanf(-a[0] / std::sqrt(a[1] * a[1] + a[2] * a[2])) * RAD_TO_DEG;
    s.rose_level[i][0] = s.rose_level[i][1] = s.rose_level[i][2] = 0.0f;
    if (!std::isnan(roll) && !std::isnan(pitch)) {
      float m[3][3];
      attitude_matrix(roll, pitch, 0.0f, m);
      rotate(m, p.sum_mag, s.rose_level[i]);
    }
  }
  float off[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < ROSE_POINTS; ++i) {
    off[0] += s.rose_level[i][0];
    off[1] += s.rose_level[i][1];
  }
  off[0] /= ROSE_POINTS;
  off[1] /= ROSE_POINTS;
  float dev_x = -50.0f, dev_y = -50.0f;
  for (int i = 0; i < ROSE_POINTS; ++i) {
    if (s.rose_level[i][0] - off[0] > dev_x) dev_x = s.rose_level[i][0] - off[0];
    if (s.rose_level[i][1] - off[1] > dev_y) dev_y = s.rose_level[i][1] - off[1];
  }
  float scl[3] = {1.0f, 1.0f, 1.0f};
  if (dev_y <= dev_x)
    scl[1] = dev_x / dev_y;
  else
    scl[0] = dev_y / dev_x;
  // Fails on a zero x sum, on an x spread between points below 8.333333, or on a zero scale.
  bool ok = sum_x != 0.0f && max_x - min_x >= 8.333333f && scl[0] != 0.0f && scl[1] != 0.0f;
  // Beyond the numbers check: a value that cannot be stored in its word
  // (infinite, or beyond 21474 after x 100000) is refused rather than
  // wrapped into a different calibration.
  for (int k = 0; k < 3; ++k) ok = ok && storable(off[k]) && storable(scl[k]);
  if (ok) {
    store_calibration(off, scl);
    hal_mag_command(0, 1.0f);
    s.cal_valid = 1;
    s.magcal_state = COMPLETE;
  } else {
    hal_mag_command(0, 0.0f);
    s.cal_valid = 0;
    s.magcal_state = FAILED;
  }
}

// START needs remote attitude or a valid internal magnetometer, then clears the offsets and
// heading offset. COLLECTING ends only when the last point has used all its samples, which needs
// rose_next_point to have stepped through every point. magcal_start acts only from IDLE, so after
// COMPLETE or FAILED, magcal_cancel must run before another start.
void rose_machine() {
  Sensors& s = g_sensors;
  switch (s.magcal_state) {
    case START:
      if (!hal_aux_attitude_selected() && !hal_mag_valid()) {
        s.magcal_state = FAILED;
        break;
      }
      s.offset[0] = s.offset[1] = s.offset[2] = 0.0f;
      hal_heading_set_offset(0);
      rose_prepare();
      s.magcal_state = COLLECTING;
      break;
    case COLLECTING:
      s.collect_enabled = 1;
      if (s.rose_index == ROSE_POINTS - 1 && s.rose[ROSE_POINTS - 1].remaining == 0) {
        s.collect_enabled = 0;
        s.rose[ROSE_POINTS - 1].collecting = 0;
        s.magcal_state = COMPUTING;
      }
      break;
    case COMPUTING: rose_compute(); break;
    case CANCEL:
      s.collect_enabled = 0;
      s.magcal_state = IDLE;
      break;
    default: break;
  }
}

// COLLECTING counts down one run per call and ends after 3000 runs or four turns. COMPUTING fails
// if no turn was completed, otherwise it stores the axis midpoints as internal offsets with unit
// scales.
void inflight_machine() {
  Sensors& s = g_sensors;
  switch (s.magcal_state) {
    case START:
      if (!hal_mag_valid()) {
        s.magcal_state = FAILED;
        break;
      }
      // Every tracking field is set to UNSET so track_heading starts fresh, and each axis range
      // starts inverted so the first sample sets both ends.
      s.track_min = s.track_max = s.track_last = UNSET;
      s.unwrap = 0.0f;
      for (int i = 0; i < 3; ++i) {
        s.axis_min[i] = UNSET;
        s.axis_max[i] = -UNSET;
        s.axis_mid[i] = 0.0f;
      }
      s.countdown = INFLIGHT_RUNS;
      s.turns_left = INFLIGHT_TURNS;
      s.magcal_state = COLLECTING;
      break;
    case COLLECTING:
      --s.countdown;
      s.collect_enabled = 1;
      if (s.countdown <= 0 || s.turns_left == 0) {
        s.collect_enabled = 0;
        s.magcal_state = COMPUTING;
      }
      break;
    case COMPUTING: {
      bool ok = s.turns_left != INFLIGHT_TURNS;
      for (int i = 0; i < 3; ++i) ok = ok && storable(s.axis_mid[i]);
      if (!ok) {
        s.magcal_state = FAILED;
        break;
      }
      for (int i = 0; i < 3; ++i) {
        calib_set_word(MAG_OFFSET_X + i, stored(s.axis_mid[i]));
        s.offset[i] = s.axis_mid[i];
      }
      // 100000 is a scale of 1.0 in stored form.
      calib_set_word(MAG_SCALE, 100000);
      calib_set_word(MAG_SCALE + 4, 100000);
      calib_set_word(MAG_SCALE + 8, 100000);
      hal_mag_command(0, 1.0f);
      s.cal_valid = 1;
      s.magcal_state = COMPLETE;
      break;
    }
    case CANCEL:
      s.collect_enabled = 0;
      s.magcal_state = IDLE;
      break;
    default: break;
  }
}

}  // namespace

// Example: yaw 90 with no roll or pitch gives m[0][1] = -1 and m[1][0] = 1, turning forward (1, 0,
// 0) into (0, 1, 0).
void attitude_matrix(float roll_deg, float pitch_deg, float yaw_deg, float m[3][3]) {
  const float r = roll_deg * DEG_TO_RAD, p = pitch_deg * DEG_TO_RAD, y = yaw_deg * DEG_TO_RAD;
  const float cr = num_cosf(r), sr = num_sinf(r);
  const float cp = num_cosf(p), sp = num_sinf(p);
  const float cy = num_cosf(y), sy = num_sinf(y);
  m[0][0] = cy * cp;
  m[0][1] = cy * sp * sr - sy * cr;
  m[0][2] = cy * sp * cr + sy * sr;
  m[1][0] = sy * cp;
  m[1][1] = sy * sp * sr + cy * cr;
  m[1][2] = sy * sp * cr - cy * sr;
  m[2][0] = -sp;
  m[2][1] = cp * sr;
  m[2][2] = cp * cr;
}

void sensors_init() {
  // Zeroes the whole record, calibration state included. field_ref is then set so mag_init keeps
  // 50.
  g_sensors = Sensors{};
  g_sensors.field_ref = 50.0f;
  mag_init();
}

// Rebuilds the record but keeps the calibration state, method, gyro_adjust and field_ref, so a
// reload from the menu's SERIAL 4 edit does not leave a running calibration. Samples already
// collected are lost, because the record and rose points are reset.
void mag_init() {
  Sensors& s = g_sensors;
  const float keep_field = s.field_ref > 0.0f ? s.field_ref : 50.0f;
  const int keep_state = s.magcal_state, keep_method = s.magcal_method, keep_adjust = s.gyro_adjust;
  s = Sensors{};
  s.magcal_state = keep_state;
  s.magcal_method = keep_method;
  s.gyro_adjust = keep_adjust;
  s.field_ref = keep_field;
  s.scale[0] = s.scale[1] = s.scale[2] = 1.0f;
  const bool remote = settings_get(SERIAL_4) == 1;
  int32_t raw_off[3];
  if (remote) {
    s.reader[0] = hal_remote_mag_x;
    s.reader[1] = hal_remote_mag_y;
    s.reader[2] = hal_remote_mag_z;
    for (int i = 0; i < 3; ++i) {
      raw_off[i] = calib_get_word(REMOTE_MAG_OFFSET_X + i);
      s.scale[i] = static_cast<float>(calib_get_word(REMOTE_MAG_SCALE_X + i)) / STORE_SCALE;
    }
    s.mount_pitch = static_cast<float>(calib_get_word(REMOTE_MAG_MOUNT_PITCH)) / 10.0f;
    s.mount_roll = static_cast<float>(calib_get_word(REMOTE_MAG_MOUNT_ROLL)) / 10.0f;
    s.mount_yaw = static_cast<float>(calib_get_word(REMOTE_MAG_YAW)) / 10.0f;
    // The field strength is kept in tenths: 500 reads as 50.0.
    s.field_ref = calib_get_word(FIELD_STRENGTH_SOURCE) == 0
                      ? 50.0f
                      : static_cast<float>(calib_get_word(FIELD_STRENGTH)) / 10.0f;
  } else {
    s.reader[0] = hal_mag_x;
    s.reader[1] = hal_mag_y;
    s.reader[2] = hal_mag_z;
    for (int i = 0; i < 3; ++i) {
      raw_off[i] = calib_get_word(MAG_OFFSET_X + i);
      s.scale[i] = static_cast<float>(calib_get_word(MAG_SCALE + 4 * i)) / STORE_SCALE;
    }
    // Internal scales above 4 in magnitude fall back to 1. For the remote sensor, such scales
    // instead mark the calibration invalid below.
    if (std::fabs(s.scale[0]) > 4.0f || std::fabs(s.scale[1]) > 4.0f ||
        std::fabs(s.scale[2]) > 4.0f)
      s.scale[0] = s.scale[1] = s.scale[2] = 1.0f;
  }
  mount_rebuild();
  // A stored set counts as a calibration when at least one offset is a
  // plausible field (below 800 uT).
  int valid = 0;
  for (int i = 0; i < 3; ++i)
    if (magnitude_below(raw_off[i], 80000001)) valid = 1;
  if (remote && (std::fabs(s.scale[0]) > 4.0f || std::fabs(s.scale[1]) > 4.0f ||
                 std::fabs(s.scale[2]) > 4.0f))
    valid = 0;
  s.cal_valid = valid;
  if (valid)
    for (int i = 0; i < 3; ++i) s.offset[i] = static_cast<float>(raw_off[i]) / STORE_SCALE;
  rose_prepare();
}

// The internal source is used when it is valid and AID_MODE is not 3; the remote source is used
// when aux attitude is selected. After more than 4 runs with neither, AID_MODE MAG1 or MAG2 with
// no magnetometer installed is reset to NONE, and menu_load refreshes the menu copies. Collection
// runs before the state machine, so a sample taken this run counts before COLLECTING checks for
// its end.
void sensor_task() {
  Sensors& s = g_sensors;
  if (!s.reader[0]) mag_init();
  const bool use_internal = hal_mag_valid() && settings_get(AID_MODE) != 3;
  const bool use_remote = hal_aux_attitude_selected() != 0;
  const float raw[3] = {s.reader[0](), s.reader[1](), s.reader[2]()};
  if (use_internal || use_remote) {
    s.missing_count = 0;
    if (s.collect_enabled) collect(raw);
    if (s.cal_valid) {
      const bool aux = hal_aux_attitude_selected() != 0;
      const float roll = aux ? hal_aux_roll_deg() : hal_roll_deg();
      const float pitch = aux ? hal_aux_pitch_deg() : hal_pitch_deg();
      const float h = heading_of(raw, roll, pitch);
      // A reading that is not a number gives no heading rather than a
      // NaN on the display.
      s.mag_heading = std::isnan(h) ? 0.0f : h;
      s.mag_heading_valid = std::isnan(h) ? 0 : 1;
    }
  } else {
    ++s.missing_count;
    s.mag_heading = 0.0f;
    s.mag_heading_valid = 0;
    const int aid = settings_get(AID_MODE);
    if (!hal_remote_mag_installed() && !hal_internal_mag() && s.missing_count > 4 &&
        (aid == 1 || aid == 2)) {
      settings_set(AID_MODE, 0);
      menu_load();
    }
  }
  if (s.magcal_state != IDLE) {
    if (s.magcal_method == 1)
      inflight_machine();
    else
      rose_machine();
  }
}

int remote_mag_available() { return hal_remote_mag_installed(); }
int remote_mag_data_ok() { return hal_aux_attitude_selected(); }
int mag_cal_valid_get() { return g_sensors.cal_valid; }
int magcal_state_get() { return g_sensors.magcal_state; }
void magcal_cancel() { g_sensors.magcal_state = CANCEL; }
void heading_adjust_done() { hal_mag_command(2, static_cast<float>(hal_sensor_temperature())); }
void gyro_adjust_mode_set(int flag) { g_sensors.gyro_adjust = flag ? 1 : 0; }

float mag_heading_get() {
  const float h = g_sensors.mag_heading;
  // + 0 turns a -0 (no horizontal field) into 0, never shown as "-0".
  return (h < 0.0f ? h + 360.0f : h) + 0.0f;
}
int mag_heading_valid_get() { return g_sensors.mag_heading_valid; }
void magcal_start() {
  if (g_sensors.magcal_state == IDLE) g_sensors.magcal_state = START;
}
void magcal_set_method(int method) {
  // Other values are ignored and the method stays as it was.
  if (method == 0 || method == 1) g_sensors.magcal_method = method;
}
// Wraps from point 11 to point 0 and starts collecting there.
void rose_next_point() {
  g_sensors.rose_index = (g_sensors.rose_index + 1) % ROSE_POINTS;
  g_sensors.rose[g_sensors.rose_index].collecting = 1;
}
int rose_point_heading() { return g_sensors.rose[g_sensors.rose_index].heading; }
int rose_next_heading() { return g_sensors.rose[(g_sensors.rose_index + 1) % ROSE_POINTS].heading; }
int rose_collecting() { return g_sensors.rose[g_sensors.rose_index].collecting; }
// 12 right after rose_prepare, and 0 once every point has taken its samples.
int rose_points_left() {
  int n = 0;
  for (const RosePoint& p : g_sensors.rose)
    if (p.remaining != 0) ++n;
  return n;
}
// Returns the larger of time progress and turn progress, where a partial turn adds a quarter of
// its span's share of 360. Example: 1500 runs gives 50; one turn (25) plus a 180-degree span adds
// 13, giving 38; so 50 is returned.
int magcal_progress() {
  const Sensors& s = g_sensors;
  const unsigned elapsed = static_cast<unsigned>(INFLIGHT_RUNS - s.countdown);
  const unsigned turns = static_cast<unsigned>(INFLIGHT_TURNS - s.turns_left);
  const int p_time = static_cast<int>(elapsed * 100u / INFLIGHT_RUNS);
  int p_turns = static_cast<int>(turns * 100u / INFLIGHT_TURNS);
  if (s.track_min != UNSET && s.track_max != UNSET)
    p_turns += static_cast<int>(std::lround((s.track_max - s.track_min) * 100.0f / 360.0f * 0.25f));
  return p_time > p_turns ? p_time : p_turns;
}
int magcal_turns_left() { return g_sensors.turns_left; }

// Mounting roll and pitch are the stored installation angles (tenths) minus the current tilt,
// taken from the rate readings as gravity. Example: a stored roll of 25 (2.5 degrees) and a
// measured roll of 1.0 give a mount roll of 1.5, stored as 15.
void mount_compute() {
  Sensors& s = g_sensors;
  const float a[3] = {hal_rate_x(), hal_rate_y(), hal_rate_z()};
  const float roll = static_cast<float>(calib_get_word(REMOTE_MAG_ROLL)) / 10.0f -
                     num_atan2f(a[1], a[2]) * RAD_TO_DEG;
  const float pitch = static_cast<float>(calib_get_word(REMOTE_MAG_PITCH)) / 10.0f -
                      num_atan2f(-a[0], std::sqrt(a[1] * a[1] + a[2] * a[2])) * RAD_TO_DEG;
  // A gravity reading that is not a number leaves the stored mounting as it
  // was instead of converting NaN into the bank.
  if (!std::isfinite(roll) || !std::isfinite(pitch)) return;
  s.mount_roll = roll;
  s.mount_pitch = pitch;
  s.mount_yaw = static_cast<float>(calib_get_word(REMOTE_MAG_YAW)) / 10.0f;
  calib_set_word(REMOTE_MAG_MOUNT_PITCH, static_cast<int32_t>(s.mount_pitch * 10.0f));
  calib_set_word(REMOTE_MAG_MOUNT_ROLL, static_cast<int32_t>(s.mount_roll * 10.0f));
  mount_rebuild();
}
// Called after the menu edits QDMAG YAW: rereads that word and rebuilds the matrix.
void mount_yaw_changed() {
  g_sensors.mount_yaw = static_cast<float>(calib_get_word(REMOTE_MAG_YAW)) / 10.0f;
  mount_rebuild();
}
float mag_field_ref() { return g_sensors.field_ref > 0.0f ? g_sensors.field_ref : 50.0f; }
void mag_read_raw(float out[3]) {
  // The source SERIAL_4 selects now: the installation screens may show a
  // port choice before the calibration is reloaded for it.
  const bool remote = settings_get(SERIAL_4) == 1;
  out[0] = remote ? hal_remote_mag_x() : hal_mag_x();
  out[1] = remote ? hal_remote_mag_y() : hal_mag_y();
  out[2] = remote ? hal_remote_mag_z() : hal_mag_z();
}
// A copy of the values in use, so a monitor cannot change the shared record.
MagMonitor mag_monitor_get() {
  const Sensors& s = g_sensors;
  MagMonitor m{};
  m.mount_roll = s.mount_roll;
  m.mount_pitch = s.mount_pitch;
  m.mount_yaw = s.mount_yaw;
  for (int i = 0; i < 3; ++i) {
    m.offset[i] = s.offset[i];
    m.scale[i] = s.scale[i];
    m.level[i] = s.level[i];
  }
  return m;
}
