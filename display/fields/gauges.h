#pragma once
// Gauge data fields of the attitude display: the airspeed tape on the left
// edge, the altitude box on the right edge, and the arc gauges in the lower
// corners (angle of attack, vertical trend, load factor on either side).
#include "graphics/frame.h"

// Clears what the gauges keep from frame to frame: the altitude box's width
// and thousands, the airspeed-above-VSO flag (start-up).
void vtrend_reset();
// Precomputes the airspeed tape's arc edge tables (radii 107 and 104).
void ias_tape_init();

// "IAS": the tape with its V-speed bands and marks, the readout box and
// speed, all into layer.
void ias_tape_draw(Color* layer, Color label);
// "BARO ALT" on the attitude display: the altitude box (wide from the frame
// after the altitude reaches 10 000 ft), thousands and tens of feet.
void alt_readout_draw(Color* layer, Color label);
// "AOA": ten segments lit up to the angle-of-attack index; label into bg.
void aoa_gauge_draw(Color* fg, Color* bg, Color label);
// "V TREND": scale and label into bg, the vertical-speed pointer and (with
// target_shown, an altitude target flown by the autopilot) the target bug
// into fg. altitude_shown: an altitude box was drawn this frame, so a wide
// box pushes the gauge left.
void vtrend_draw(Color* fg, Color* bg, Color label, int altitude_shown, int target_shown);
// "G LOAD" on the left (side 0) or right (side 1) arc.
void g_meter_draw(Color* fg, Color* bg, Color label, int side);

// State for the tests and the neighbouring gauges.
int alt_box_wide_get();
int alt_thousands_get();
int ias_above_vso_get();
