#pragma once
// Attitude indicator and slip indicator.

// Clears the attitude state flag (start-up).
void attitude_init();
// Slip indicator: offset 0, smoothing channel 0 with time constant 75.
void slip_indicator_init();
