#pragma once
// The three held controls and the pending knob step, as the bezel's mouse
// and key handling sets them; the input layer reads them through hal.h.

void controls_reset();
void controls_set_knob(int down);
void controls_set_left(int down);
void controls_set_right(int down);
// A rotation arrow click: the step is overwritten, never accumulated.
void controls_set_rotation(int step);
