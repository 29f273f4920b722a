#pragma once
// The GPS HSI and arc pictures of the heading display. Every value comes
// from nav_display_state() (compass_card.h), smoothed by heading_display_draw.
#include "graphics/frame.h"
#include "widgets/events.h"

// "GPS HSI": the card of the rose with course pointer and deviation bar.
void hsi_draw(Color* fg, Color* bg);
// Course pointer, deviation dots and deviation bar (30 px a nautical mile,
// at most 70 px), about (160, 120).
void cdi_draw(Color* fg, Color* bg);
// "GPS ARC": a 90-degree slice of the card over the aircraft at (160, 190),
// with the waypoint and course line at the selected range.
void arc_draw(Color* fg, Color* bg);
void arc_card_draw(Color* fg, Color* bg, Color color);
void arc_waypoint_draw(Color* fg, Color* bg);
// The arc card without bugs (also the traffic page's heading arc): marks
// above row 100 only, fading out beyond 100 px either side of the centre.
void heading_arc_draw(Color* layer, Color color, float heading);
// The arc's range knob: 13 widens, 12 narrows; the event stays pending.
InputEvent arc_range_handle(InputEvent event);
