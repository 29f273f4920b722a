#pragma once
// Directional gyro, heading tape and card, heading bug, autopilot strip, and
// the traffic page's heading source.
#include "graphics/frame.h"

// What the heading display keeps between frames (one instance). The pictures
// of hsi.h read it after heading_display_draw has smoothed it.
struct NavDisplayState {
  int nav_page;          // 1 rose, 2 HSI, 3 arc
  int nav_source;        // 0 directional gyro, 1 GPS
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

// Heading bug from HEADING_BUG, edit flags cleared (start-up).
void hdg_bug_init();
// Decodes the tape pictures; smoothing channels 1 and 2 (k 50 and 100); the
// tape's stabilisation and the attitude display's DG ADJ flags cleared.
void heading_tape_init();
// Autopilot mode from AUTOPILOT_MODE (above 4 becomes 0 and is written back).
void ap_mode_init();

// The "DG HDG" (source 0) and "GPS TRK" (source 1) heading tapes: tape and
// bugs into fg (the overlay), the source header into bg (the base).
void heading_tape_draw(Color* fg, Color* bg, int source);
// The heading display of display mode 1 (rose, HSI or arc by nav_page).
void heading_display_draw(Color* fg, Color* bg);
// The rotating card of the rose and HSI, centred on (160, 120), into bg,
// with the bearing bug (GPS source) and the heading bug (when in use).
void compass_rose_draw(Color* fg, Color* bg, Color color);
// One card label ("N", "E", "S", "W" or the tens) turned by -theta degrees
// and centred on (x, y), replacing the layer's pixels under it.
void rose_label_draw(Color* layer, float x, float y, float theta, int tens, Color color);

// Knob steps. DG ADJ exists twice: dg_adj_* is reached from the attitude
// display, crs_adj_* from the heading display (whose handler passes the
// events it does not use on, for the arc range).
void dg_adj_enter();
void dg_adj_leave();
int dg_adj_finished();
int dg_adj_active();
int dg_adj_handle(int event);
void dg_adj_show();
void crs_adj_enter();
void crs_adj_leave();
int crs_adj_finished();
int crs_adj_active();
int crs_adj_handle(int event);
void crs_adj_show();

void hdg_bug_enter();
void hdg_bug_leave();
int hdg_bug_finished();
int hdg_bug_active();
int hdg_bug_handle(int event);
void hdg_bug_show();

// AUTOPILOT: leave applies the pending mode; cancel closes without applying.
void ap_mode_enter();
void ap_mode_leave();
void ap_mode_cancel();
int ap_mode_finished();
int ap_mode_active();
int ap_mode_handle(int event);
void ap_mode_show();
int ap_mode_get();
int ap_engaged_get();
// The data-field layer tells whether a gyro heading field ("DG HDG" or
// "HDG ROSE") was drawn in the frame just composed.
void gyro_field_drawn_set(int flag);

// Heading bug, whole degrees 0..360 (0 and 360 both mean north).
float hdg_bug_get();
// Advances the smoothed copy of the bug (half the way each call) and
// returns it.
float hdg_bug_smoothed();
// Set by the heading fields while they are drawn: the bug is shown and can
// be edited.
int hdg_bug_in_use();
void hdg_bug_in_use_set(int flag);

// The heading display's picture (1 rose, 2 HSI, 3 arc) and source (0 gyro,
// 1 GPS), set by its main data field.
int nav_page_get();
void nav_page_set(int page);
int nav_source_get();
void nav_source_set(int source);
// Source of the heading tape drawn last (0 gyro, 1 GPS).
int tape_source_get();
// Restarts the track extrapolation (stabilisation offsets 0): a new GPS fix
// or ownship report has arrived.
void stab_reset();

// Three-digit heading ("005", "360" for north) or "---" when not valid (or
// no number); a buffer of 4 bytes or less gets an empty text (or as much of
// "---" as it holds).
void heading_text(int valid, float heading, char* out, int size);

// Heading source of the traffic page: 1 the GPS input, 2 the link's ownship
// record (the initial source).
void traffic_heading_init();
void traffic_heading_source_set(int source);
// 1 when a heading is available; writes the magnetic and true headings
// through the outputs given, and with both layers given draws the page's
// heading arc into bg.
int traffic_heading_get(Color* fg, Color* bg, float* out_magnetic, float* out_true);
