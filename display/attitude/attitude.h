#pragma once
// Attitude indicator and slip indicator.
#include "graphics/frame.h"

// Clears the attitude state flag (start-up).
void attitude_init();
// Slip indicator: offset 0, smoothing channel 0 with time constant 75.
void slip_indicator_init();

// One frame of the attitude indicator: sky and ground into bg, lines,
// numbers and the aircraft symbol into fg. First drawer of every attitude
// composition.
void attitude_draw(Color* fg, Color* bg);
// The slip tube into bg and the ball into fg; drawn after the page overlays.
void slip_indicator_draw(Color* fg, Color* bg);
// Rows the slip indicator has slid up (0 at rest, -39 with an edit open);
// the ON BATTERY label moves with it.
int slip_offset_get();
