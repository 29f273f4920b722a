/*
 * Simulates a flight from one file-scope record, g_demo, which demo_step advances one tick at a
 * time. Bank and pitch ramp back and forth, load factor and climb are smoothed from pitch, and
 * altitude moves by the smoothed climb between 5000 and 15000 ft. Most getters only read the
 * record, but demo_slip, demo_climb_rate, demo_distance and demo_track also advance state on each
 * call, so their values depend on how often they are called. The heading bug source sits in a
 * separate record, so demo_init leaves it in place.
 */
#include "widgets/demo.h"

#include <cmath>
#include <cstdint>

#include "hal/hal.h"
#include "settings/settings.h"

namespace {

constexpr int START_ALTITUDE = 6000;
constexpr int CEILING = 15000;
constexpr int FLOOR = 5000;
constexpr float START_DISTANCE = 20.0f;
// Turns hPa into inHg: 1013.25 hPa gives about 29.92.
constexpr float INHG_PER_HPA = 1.0f / 33.8639f;

struct Demo {
  float bank;
  int bank_direction;
  float pitch;
  int pitch_direction;
  float load_accumulator;
  float load_factor;
  float climb_accumulator;
  int altitude;
  int altitude_direction;
  float slip_accumulator;
  float track;
  float distance;
};
constexpr Demo DEMO_START = {0.0f,           1, 0.0f, 1,    0.0f,          0.0f, 0.0f,
                             START_ALTITUDE, 1, 0.0f, 0.0f, START_DISTANCE};
Demo g_demo = DEMO_START;

// Where the track turns to: the heading bug of the heading page, registered
// at creation (none: north).
struct DemoSources {
  float (*heading_bug)();
};
DemoSources g_sources;

// Nearest integer, half away from zero. The inputs come from the hardware
// layer, so a value that no int holds (or NaN) is bounded rather than
// converted out of range.
int round_to_int(float v) {
  // NaN is the only value unequal to itself.
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31, so any value reaching the cast fits an int.
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483520.0f) return INT32_MIN;
  return static_cast<int>(std::lround(v));
}

// The altimeter correction polynomial of the pressure sensor for a setting
// in inHg, here without its 28..31 inHg validity limit.
float altimeter_correction(float inhg) {
  // b counts hundredths of inHg above 28: at 29.92, b = 192 and the result is about -9.
  const float b = (inhg - 28.0f) * 100.0f;
  return -(-0.0000003f * b * b * b + 0.0014f * b * b - 9.7612f * b + 1833.92f);
}

float setting_inhg() {
  const float setting = hal_baro_setting();
  // A nonzero BARO_UNITS marks the setting as hPa.
  return settings_get(BARO_UNITS) != 0 ? setting * INHG_PER_HPA : setting;
}

}  // namespace

void demo_init() { g_demo = DEMO_START; }

void demo_step() {
  Demo& d = g_demo;
  d.bank += static_cast<float>(d.bank_direction) * 0.02f;
  if (std::fabs(d.bank) > 5.0f) d.bank_direction = -d.bank_direction;

  // Smoothing with time constant 40, and the output is read before the accumulator moves, so it
  // lags one tick. Level flight (pitch 0) settles at 1.
  d.load_factor = d.load_accumulator / 40.0f;
  d.load_accumulator += (d.pitch / 12.0f + 1.0f) - d.load_factor;

  const float climb = d.climb_accumulator / 200.0f;
  d.climb_accumulator += d.pitch - climb;
  // A steady pitch p drives climb toward p, so v tends to 180 p: pitch 5 gives 900.
  const int v = round_to_int(climb * 180.0f);

  // Integer division drops the remainder: v = 900 moves 9 ft per tick, and any |v| below 100 moves
  // nothing. altitude_direction, not the sign of the climb, decides whether this adds or
  // subtracts.
  d.altitude += (v / 100) * d.altitude_direction;
  if (d.altitude > CEILING) {
    d.altitude = CEILING;
    d.altitude_direction = -1;
  } else if (d.altitude < FLOOR) {
    d.altitude = FLOOR;
    d.altitude_direction = 1;
  }

  // Pitch rises 0.02 per tick and falls three times as fast, turning back past 10 and below -5.
  if (d.pitch_direction > 0)
    d.pitch += 0.02f * static_cast<float>(d.pitch_direction);
  else
    d.pitch += 0.06f * static_cast<float>(d.pitch_direction);
  if (d.pitch > 10.0f && d.pitch_direction == 1)
    d.pitch_direction = -1;
  else if (d.pitch < -5.0f && d.pitch_direction == -1)
    d.pitch_direction = 1;
}

// Directions, slip, track and distance keep their values.
void demo_reset() {
  g_demo.bank = 0.0f;
  g_demo.pitch = 0.0f;
  g_demo.load_accumulator = 0.0f;
  g_demo.load_factor = 0.0f;
  g_demo.climb_accumulator = 0.0f;
  g_demo.altitude = START_ALTITUDE;
}

float demo_bank() { return g_demo.bank; }
float demo_pitch() { return g_demo.pitch; }
float demo_pitch_or_sensor() {
  return settings_get(DEMO_MODE) == 1 ? g_demo.pitch : hal_pitch_deg();
}
float demo_load_factor() { return g_demo.load_factor; }
// Pitch 10 gives 60.
float demo_airspeed() { return 100.0f - 4.0f * g_demo.pitch; }

float demo_slip() {
  // Smoothing with constant 10 toward bank / 5; it returns the value from before this call's
  // update.
  const float slip = g_demo.slip_accumulator / 10.0f;
  g_demo.slip_accumulator += g_demo.bank / 5.0f - slip;
  return slip;
}

int demo_climb_rate() {
  // Shares climb_accumulator with demo_step, so each call is one more smoothing step of it;
  // returns 0.9 times the old accumulator, rounded.
  const float old = g_demo.climb_accumulator;
  g_demo.climb_accumulator += g_demo.pitch - old / 200.0f;
  return round_to_int(180.0f * old / 200.0f);
}

int demo_altitude() {
  const int correction = round_to_int(altimeter_correction(setting_inhg()));
  // Saturating: an absurd setting must not overflow the sum.
  const long long sum = static_cast<long long>(g_demo.altitude) + correction;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int>(sum);
}

float demo_altitude_float() { return static_cast<float>(demo_altitude()); }
int demo_altitude_raw() { return g_demo.altitude; }
const char* demo_waypoint() { return " KABQ"; }

float demo_distance() {
  // Starting from 20, 10000 calls reach 0.
  g_demo.distance -= 0.002f;
  if (g_demo.distance < 0.0f) g_demo.distance = START_DISTANCE;
  return g_demo.distance;
}

float demo_bearing() { return 16.0f; }
float demo_cross_track() { return -0.5f; }

float demo_track() {
  const float bug = g_sources.heading_bug ? g_sources.heading_bug() : 0.0f;
  // Signed shortest turn in [-180, 180): track 350 and bug 10 give diff 20, so the track becomes
  // 350.2.
  float diff = std::fmod(bug - g_demo.track, 360.0f);
  if (diff < -180.0f) diff += 360.0f;
  if (diff >= 180.0f) diff -= 360.0f;
  float track = std::fmod(g_demo.track + diff * 0.01f, 360.0f);
  if (track < 0.0f) track += 360.0f;
  g_demo.track = track;
  return track;
}

float demo_desired_track() { return 24.0f; }
float demo_ground_speed() { return 155.0f; }
// Integer division truncates toward zero: a trim of 6 gives 25, and a trim of -4 gives 22.
float demo_oat() { return static_cast<float>(settings_get_word(OAT_TRIM) / 3 + 23); }

void demo_set_heading_bug_source(float (*heading_bug)()) { g_sources.heading_bug = heading_bug; }
