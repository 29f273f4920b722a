#pragma once
// Per-frame composition by display mode.
#include "graphics/frame.h"

// Composes the whole frame into the 320 x 240 output.
void compose_frame(Color* output);
// Toggles the 1 Hz blink phase (host 1 s tick).
void blink_toggle();
