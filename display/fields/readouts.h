#pragma once
// The numeric data fields: a small label above a value, both centred on the
// field's point and drawn into the overlay, each with a shadow.
#include "display/fields/field_types.h"

// Shadows: opaque dark grey for most readouts, translucent black for the
// altimeter setting, the temperature and the split readouts.
constexpr Color READOUT_SHADOW = 0xFF303030;
constexpr Color READOUT_SHADOW_SOFT = 0x90000000;
constexpr Color READOUT_GREY = 0xFF808080;

// Horizontal nudge of a readout's label away from the bezel, by quarter of
// the glass: +2 upper left, -2 upper right, +5 lower right, 0 in the lower
// left and on the centre lines.
int label_dx(int x, int y);

// Value texts, as the readouts write them (out: at least 16 bytes). Every
// one takes any float: a value that is no number writes "---", a finite one
// is held within the readout's limits first.
// Altimeter setting: hPa (whole, four digits: 0998) or inHg (29.92).
void baro_text(float setting, bool hpa, char* out, int size);
// Temperature, whole degrees with "+" above zero (+68), Fahrenheit or Celsius.
void temperature_text(float celsius, bool fahrenheit, char* out, int size);
// Whole knots or miles per hour, truncated.
void speed_text(float knots, bool mph, char* out, int size);
// Load factor to the tenth, "+" above and "-" below zero (+1.3, 0.0).
void load_factor_text(float g, char* out, int size);
// Volts, the tenth truncated (12.2 for 12.23).
void volts_text(float volts, char* out, int size);
// Distance: tenths below 100 nm, whole miles from 100 on; the GPS value is
// rounded to tenths first, the demonstration value truncated.
void distance_text(float nm, bool demonstration, char* out, int size);
// Cross-track error to the tenth, without sign.
void cross_track_text(float nm, char* out, int size);
// Direction in three digits, rounded (GPS) or truncated (demonstration), 360
// kept as 360 and 0 as 000.
void direction_text(float degrees, bool demonstration, char* out, int size);

// The split readouts: thousands in the large font, the rest in the small
// one; shift moves both 5 pixels right for wide thousands.
struct SplitText {
  char thousands[12];
  char rest[12];
  int shift;
};
// Altitude target: thousands and hundreds (3 500 ft: "3" "500").
SplitText set_alt_text(int target_ft);
// Density altitude to the hundred feet, "-0" between 0 and -1000 ft.
SplitText density_alt_text(float feet);
// Altitude to ten feet, truncated (8 191 ft: "8" "190").
SplitText altitude_text(int feet);
// Vertical speed: signed, to 10 ft/min, 0 below 100 ft/min. Below
// 1000 ft/min one text (thousands; rest empty: "+500", "0"), otherwise the
// signed thousands and the hundreds ("+1" "200").
SplitText vertical_speed_text(float fpm);

// One renderer per readout type, each drawing at the context's point with
// its font and field colour.
void readout_hdg(FieldContext& ctx);        // 15 "HDG"
void readout_bus_volts(FieldContext& ctx);  // 16 "BUS VOLTS"
void readout_set_alt(FieldContext& ctx);    // 17 "SET ALT" (raises set_alt_shown)
void readout_vert_spd(FieldContext& ctx);   // 18 "VERT SPD"
void readout_gload(FieldContext& ctx);      // 19 "GLOAD"
void readout_mag_hdg(FieldContext& ctx);    // 20 "MAG HDG"
void readout_oat(FieldContext& ctx);        // 21 "OAT"
void readout_tas(FieldContext& ctx);        // 22 "TAS"
void readout_dalt(FieldContext& ctx);       // 23 "DALT"
void readout_gps_wpt(FieldContext& ctx);    // 24 "GPS WPT"
void readout_gps_dist(FieldContext& ctx);   // 25 "GPS DIST"
void readout_gps_gs(FieldContext& ctx);     // 26 "GPS GS"
void readout_gps_trk(FieldContext& ctx);    // 27 "GPS TRK"
void readout_gps_xte(FieldContext& ctx);    // 28 "GPS XTE"
void readout_gps_dtrk(FieldContext& ctx);   // 29 "GPS DTRK"
void readout_gps_brg(FieldContext& ctx);    // 30 "GPS BRG"
void readout_baro(FieldContext& ctx);       // 63 "BARO"
// "BARO ALT" on the heading display: the altitude in thousands and tens of
// feet (raises altitude_field_shown).
void readout_altitude(FieldContext& ctx);
