#pragma once
// Per-frame composition by display mode.
#include "graphics/frame.h"

// Start values: two fully cleared frames to come, blink phase 0, display
// mode from UNIT_FUNCTION.
void compose_init();
// Composes the whole frame into the 320 x 240 output.
void compose_frame(Color* output);
// Toggles the 1 Hz blink phase (host 1 s tick).
void blink_toggle();
int blink_phase_get();

// DisplayMode: 0 attitude, 1 heading and navigation, 4 traffic; 2 and 3
// compose nothing. Refreshed from UNIT_FUNCTION (values above 4 read as 0) at
// the start of every composed frame.
int display_mode_get();
void display_mode_refresh();

// The data-field layout in use is the transponder layout (3 in display
// modes 0 and 1, 1 in display mode 4).
int transponder_layout_active();
