#pragma once
// The GPS HSI and arc pictures of the heading display.
#include "graphics/frame.h"

void hsi_draw(Color* fg, Color* bg);
void arc_draw(Color* fg, Color* bg);
// The arc's range knob: 13 widens, 12 narrows; the event stays pending.
int arc_range_handle(int event);
// The arc card without bugs (the traffic page's heading arc), centre (160, 190).
void heading_arc_draw(Color* layer, Color colour, float heading);
