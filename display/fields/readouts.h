#pragma once
// The numeric data fields: a small label above a value, both centred on the
// field's point and drawn into the overlay, each with a shadow.
#include "display/fields/fields.h"

// Shadows: opaque dark grey for most readouts, translucent black for the
// altimeter setting, the temperature and the split readouts.
constexpr Color READOUT_SHADOW = 0xFF303030;
constexpr Color READOUT_SHADOW_SOFT = 0x90000000;
constexpr Color READOUT_GREY = 0xFF808080;

// Horizontal nudge of a readout's label away from the bezel, by quarter of
// the glass: +2 upper left, -2 upper right, +5 lower right, 0 in the lower
// left and on the centre lines.
int label_dx(int x, int y);

// One renderer per readout type, each drawing at the context's point with
// its font and field colour.
void readout_hdg(FieldContext& ctx);         // 15 "HDG"
void readout_bus_volts(FieldContext& ctx);   // 16 "BUS VOLTS"
void readout_set_alt(FieldContext& ctx);     // 17 "SET ALT" (raises set_alt_shown)
void readout_vert_spd(FieldContext& ctx);    // 18 "VERT SPD"
void readout_gload(FieldContext& ctx);       // 19 "GLOAD"
void readout_mag_hdg(FieldContext& ctx);     // 20 "MAG HDG"
void readout_oat(FieldContext& ctx);         // 21 "OAT"
void readout_tas(FieldContext& ctx);         // 22 "TAS"
void readout_dalt(FieldContext& ctx);        // 23 "DALT"
void readout_gps_wpt(FieldContext& ctx);     // 24 "GPS WPT"
void readout_gps_dist(FieldContext& ctx);    // 25 "GPS DIST"
void readout_gps_gs(FieldContext& ctx);      // 26 "GPS GS"
void readout_gps_trk(FieldContext& ctx);     // 27 "GPS TRK"
void readout_gps_xte(FieldContext& ctx);     // 28 "GPS XTE"
void readout_gps_dtrk(FieldContext& ctx);    // 29 "GPS DTRK"
void readout_gps_brg(FieldContext& ctx);     // 30 "GPS BRG"
void readout_baro(FieldContext& ctx);        // 63 "BARO"
// "BARO ALT" on the heading display: the altitude in thousands and tens of
// feet (raises altitude_field_shown).
void readout_altitude(FieldContext& ctx);
