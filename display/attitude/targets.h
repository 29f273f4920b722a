#pragma once
// Altimeter-setting, altitude and vertical-speed targets; attitude alerts.

// Loads the altitude target (out-of-range ALTITUDE_TARGET becomes 5000).
void targets_init();
// Clears the alert states (start-up).
void alerts_init();

// Angle-of-attack index 0..1 between AOA_LOW_LIM and AOA_HIGH_LIM (0 when
// the limits are equal or the angle is not a number).
float aoa_index(float alpha);
