#pragma once
// Gauge data fields: airspeed tape, altitude box, AoA, vertical trend, G.

// Clears the vertical-trend gauge's stored value (start-up).
void vtrend_reset();
// Precomputes the airspeed tape's arc edge tables (radii 107 and 104).
void ias_tape_init();
