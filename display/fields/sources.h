#pragma once
// Where every numeric data field takes its quantity from: the demonstration
// flight when DEMO_MODE asks for it, otherwise the sensors or the GPS
// navigator, with the validity that decides between a value and "---".
//
// A reading that is no number (NaN, infinite) counts as not valid; a finite
// one is held within what a readout can write (the limits below), so no
// conversion to whole numbers ever meets a value it cannot hold. Each call
// reads its source once; the demonstration distance and climb rate advance
// with every reading, as the instrument's generator does.

// A value and whether the field may show it.
struct FieldReading {
  float value;
  bool valid;
};

// Limits of the readouts, far beyond anything the aircraft flies.
constexpr float FIELD_ALT_LIMIT_FT = 99999.0f;
constexpr float FIELD_VS_LIMIT_FPM = 99999.0f;
constexpr float FIELD_TEMP_LIMIT_C = 999.0f;
constexpr float FIELD_SPEED_LIMIT_KT = 9999.0f;
constexpr float FIELD_G_LIMIT = 99.9f;
constexpr float FIELD_VOLTS_LIMIT = 99.9f;
constexpr float FIELD_DIST_LIMIT_NM = 99999.0f;
constexpr float FIELD_XTE_LIMIT_NM = 999.9f;

// Altimeter setting in the selected unit (inHg or hPa).
FieldReading source_baro_setting();
FieldReading source_vertical_speed();  // ft/min
FieldReading source_oat();             // degrees Celsius
FieldReading source_tas();             // knots
FieldReading source_density_alt();     // feet
FieldReading source_load_factor();     // g
FieldReading source_bus_volts();
FieldReading source_heading();       // degrees
FieldReading source_mag_heading();   // degrees
FieldReading source_altitude();      // feet (valid: a number; the colour asks hal_palt_valid)
FieldReading source_distance();      // nautical miles
FieldReading source_ground_speed();  // knots
FieldReading source_cross_track();   // nautical miles, signed
FieldReading source_track();         // degrees
FieldReading source_desired_track();
FieldReading source_bearing();
// Whether the value comes from the demonstration flight (the distance and
// the tracks are written differently then).
bool source_is_demo_nav();
// The active waypoint's name, or nullptr when there is none to show.
const char* source_waypoint();

// The attitude targets and alerts the fields show. The instrument connects
// them at creation; a null entry reads 0.
constexpr int LOAD_ALERT_NONE = 0;
constexpr int LOAD_ALERT_CAUTION = 1;
constexpr int LOAD_ALERT_WARNING = 2;
constexpr int LOAD_ALERT_LIMIT = 3;
struct FieldTargetSource {
  int (*alt_target)();              // the altitude target, feet
  int (*vs_target)();               // the vertical-speed target, ft/min
  int (*baro_changed)();            // 1 once the pilot has set the altimeter
  int (*load_alert)();              // the highest load-factor alert, LOAD_ALERT_...
  float (*aoa_index)(float alpha);  // 0..1 between the AoA limits
};
void field_set_target_source(const FieldTargetSource& source);
int source_alt_target();
int source_vs_target();
bool source_baro_changed();
int source_load_alert();
float source_aoa_index(float alpha);

// v held within -limit..limit; NaN reads as 0.
float field_limit(float v, float limit);
