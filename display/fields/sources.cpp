/*
 * Chooses the quantity behind each readout and makes it safe to format. Each source_ function
 * takes a demonstration value when DEMO_MODE is set (for the vertical speed and load factor only
 * in mode 1), otherwise the sensor or GPS value with its validity flag. The value then passes
 * through reading(), which rejects non-finite numbers and clamps finite ones to the readout's
 * range. The renderers call these once per draw and never keep the result.
 */
#include "display/fields/sources.h"

#include <algorithm>
#include <cmath>

#include "display/attitude/targets.h"
#include "gps/gps.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "setup/sensors.h"
#include "widgets/demo.h"

namespace {

// DEMO_MODE 1 replaces every quantity; mode 2 keeps the attitude, the
// vertical speed and the load factor on the sensors.
bool demo_all() { return settings_get(DEMO_MODE) == 1; }
// Any non-zero mode counts, so mode 2 and mode 1 both take the demonstration navigation and air
// data.
bool demo_any() { return settings_get(DEMO_MODE) != 0; }

// A non-finite value is invalid whatever the source claims: NaN from hal_tas_kt with hal_tas_valid
// set still gives {0, false}. A finite value keeps the caller's validity after clamping.
FieldReading reading(float value, bool valid, float low, float high) {
  if (!std::isfinite(value)) return {0.0f, false};
  return {std::clamp(value, low, high), valid};
}

FieldReading signed_reading(float value, bool valid, float limit) {
  return reading(value, valid, -limit, limit);
}

// Speeds, distances and voltages below zero mean nothing on a readout.
FieldReading positive_reading(float value, bool valid, float limit) {
  return reading(value, valid, 0.0f, limit);
}

// Directions wrap, so any finite number can be shown.
FieldReading direction(float value, bool valid) { return reading(value, valid, -3.0e38f, 3.0e38f); }

}  // namespace

// Unlike reading(), an infinity is not rejected here but held at ±limit; only NaN becomes 0.
float field_limit(float v, float limit) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, -limit, limit);
}

// Always valid; held within 0..9999 in either unit.
FieldReading source_baro_setting() { return positive_reading(hal_baro_setting(), true, 9999.0f); }

FieldReading source_vertical_speed() {
  if (demo_all())
    return signed_reading(static_cast<float>(demo_climb_rate()), true, FIELD_VS_LIMIT_FPM);
  return signed_reading(hal_vs_fpm(), hal_vs_valid() != 0, FIELD_VS_LIMIT_FPM);
}

FieldReading source_oat() {
  if (demo_any()) return signed_reading(demo_oat(), true, FIELD_TEMP_LIMIT_C);
  return signed_reading(hal_oat_c(), hal_oat_installed() && hal_oat_valid(), FIELD_TEMP_LIMIT_C);
}

FieldReading source_tas() {
  if (demo_any()) return positive_reading(demo_airspeed(), true, FIELD_SPEED_LIMIT_KT);
  return positive_reading(hal_tas_kt(), hal_tas_valid() != 0, FIELD_SPEED_LIMIT_KT);
}

FieldReading source_density_alt() {
  if (demo_any()) return signed_reading(demo_altitude_float(), true, FIELD_ALT_LIMIT_FT);
  return signed_reading(hal_density_alt_ft(), hal_dalt_valid() != 0, FIELD_ALT_LIMIT_FT);
}

// No validity flag is read: the load factor is valid whenever it is a finite number.
FieldReading source_load_factor() {
  const float g = demo_all() ? demo_load_factor() : hal_g_load();
  return signed_reading(g, true, FIELD_G_LIMIT);
}

// Always valid; negative voltages clamp to 0.
FieldReading source_bus_volts() {
  return positive_reading(hal_bus_volts(), true, FIELD_VOLTS_LIMIT);
}

// Always valid apart from a non-finite value.
FieldReading source_heading() { return direction(hal_heading_deg(), true); }

FieldReading source_mag_heading() {
  return direction(mag_heading_get(), mag_heading_valid_get() != 0);
}

// The whole-foot altitude is always valid; the renderer judges its colour separately.
FieldReading source_altitude() {
  const int feet = demo_any() ? demo_altitude() : hal_baro_alt_ft();
  return signed_reading(static_cast<float>(feet), true, FIELD_ALT_LIMIT_FT);
}

bool source_is_demo_nav() { return demo_any(); }

FieldReading source_distance() {
  if (demo_any()) return positive_reading(demo_distance(), true, FIELD_DIST_LIMIT_NM);
  return positive_reading(gps_waypoint_distance(), gps_distance_valid() != 0, FIELD_DIST_LIMIT_NM);
}

FieldReading source_ground_speed() {
  if (demo_any()) return positive_reading(demo_ground_speed(), true, FIELD_SPEED_LIMIT_KT);
  return positive_reading(static_cast<float>(gps_ground_speed()), gps_speed_valid() != 0,
                          FIELD_SPEED_LIMIT_KT);
}

FieldReading source_cross_track() {
  if (demo_any()) return signed_reading(demo_cross_track(), true, FIELD_XTE_LIMIT_NM);
  return signed_reading(gps_cross_track(), gps_xtk_valid() != 0, FIELD_XTE_LIMIT_NM);
}

FieldReading source_track() {
  if (demo_any()) return direction(demo_track(), true);
  return direction(static_cast<float>(gps_magnetic_track()), gps_track_valid() != 0);
}

FieldReading source_desired_track() {
  if (demo_any()) return direction(demo_desired_track(), true);
  return direction(gps_desired_track(), gps_dtk_valid() != 0);
}

FieldReading source_bearing() {
  if (demo_any()) return direction(demo_bearing(), true);
  return direction(gps_waypoint_bearing(), gps_bearing_valid() != 0);
}

const char* source_waypoint() {
  if (demo_any()) return demo_waypoint();
  if (!gps_waypoint_valid()) return nullptr;
  const char* name = gps_waypoint_name();
  // A missing name with a valid waypoint becomes "", so the readout draws a blank value rather
  // than dashes.
  return name ? name : "";
}
