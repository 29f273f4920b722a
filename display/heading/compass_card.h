#pragma once
// What the heading pictures share: the heading display's state between
// frames, the heading bug as the pictures show it, and the rotating compass
// card with its labels (the rose, the HSI and the arc draw it).
#include "graphics/frame.h"
#include "widgets/display_mode.h"

// What the heading display keeps between frames (one instance). The pictures
// of hsi.h read it after heading_display_draw has smoothed it.
struct NavDisplayState {
  NavPage nav_page;
  NavSource nav_source;  // directional gyro or GPS
  float shown_heading;   // degrees 0..360 at the top of the card
  float shown_course;    // desired track
  float shown_bearing;   // to the active waypoint
  float shown_xtk;       // cross-track error, nautical miles
  float shown_distance;  // to the waypoint, nautical miles
  int scale_index;       // arc range, index into ARC_SCALES
  float shown_scale;     // arc range in nautical miles, at least 1
  float cdi_factor;      // deviation multiplier of the HSI
  float stab_offset;     // gyro turn since the last GPS fix, degrees
  float stab_last_heading;
  Color outline_color, course_color, rose_color;
};
NavDisplayState& nav_display_state();

// Arc ranges in nautical miles, by scale_index.
constexpr int ARC_SCALE_COUNT = 7;
constexpr float ARC_SCALES[ARC_SCALE_COUNT] = {1, 2, 5, 10, 20, 50, 100};

// Heading bug, whole degrees 0..360 (0 and 360 both mean north).
float hdg_bug_get();
// Start-up: the bug and its smoothed copy both at `bug`.
void hdg_bug_reset(float bug);
// The bug editor's new value; the smoothed copy follows it frame by frame.
void hdg_bug_put(float bug);
// Advances the smoothed copy of the bug (half the way each call) and
// returns it.
float hdg_bug_smoothed();
// Set by the heading fields while they are drawn: the bug is shown and can
// be edited.
int hdg_bug_in_use();
void hdg_bug_in_use_set(int flag);

// The rotating card of the rose and HSI, centred on (160, 120), into bg,
// with the bearing bug (GPS source) and the heading bug (when in use).
void compass_rose_draw(Color* fg, Color* bg, Color color);
// One card label ("N", "E", "S", "W" or the tens) turned by -theta degrees
// and centred on (x, y), replacing the layer's pixels under it.
void rose_label_draw(Color* layer, float x, float y, float theta, int tens, Color color);
