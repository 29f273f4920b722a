#pragma once
// Altimeter-setting, altitude and vertical-speed targets; attitude alerts.

// Loads the altitude target (out-of-range ALTITUDE_TARGET becomes 5000).
void targets_init();
// Clears the alert states (start-up).
void alerts_init();
