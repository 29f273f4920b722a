#pragma once
// The display mode the unit function selects, and the 1 Hz blink phase:
// what every page may ask of the frame being composed.

// DisplayMode: 0 attitude, 1 heading and navigation, 4 traffic; 2 and 3
// compose nothing.
// Start of a run: blink phase 0, display mode from UNIT_FUNCTION.
void display_mode_init();
// Refreshed from UNIT_FUNCTION (values above 4 read as 0) at the start of
// every composed frame.
int display_mode_get();
void display_mode_refresh();
// Toggles the 1 Hz blink phase (1 s tick).
void blink_toggle();
int blink_phase_get();
