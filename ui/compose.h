#pragma once
// Per-frame composition by display mode.
#include "graphics/frame.h"
#include "widgets/display_mode.h"

// Start values: two fully cleared frames to come, blink phase 0, display
// mode from UNIT_FUNCTION (display_mode_init).
void compose_init();
// Composes the whole frame into the 320 x 240 output.
void compose_frame(Color* output);
// The data-field layout in use is the transponder layout (3 in display
// modes 0 and 1, 1 in display mode 4).
int transponder_layout_active();
