#pragma once
// Directional gyro, heading tape and card, heading bug, autopilot strip, and
// the traffic page's heading source.
#include "display/heading/compass_card.h"
#include "graphics/frame.h"
#include "widgets/display_mode.h"
#include "widgets/events.h"

// Heading bug from HEADING_BUG, edit flags cleared (start-up).
void hdg_bug_init();
// Decodes the tape pictures; smoothing channels 1 and 2 (k 50 and 100); the
// tape's stabilisation and the attitude display's DG ADJ flags cleared.
void heading_tape_init();
// Autopilot mode from AUTOPILOT_MODE (above 4 becomes 0 and is written back).
void ap_mode_init();

// The "DG HDG" (source 0) and "GPS TRK" (source 1) heading tapes: tape and
// bugs into fg (the overlay), the source header into bg (the base).
void heading_tape_draw(Color* fg, Color* bg, NavSource source);
// The heading display of display mode 1 (rose, HSI or arc by nav_page).
void heading_display_draw(Color* fg, Color* bg);

// Knob steps. DG ADJ exists twice: dg_adj_* is reached from the attitude
// display, crs_adj_* from the heading display (whose handler passes the
// events it does not use on, for the arc range).
void dg_adj_enter();
void dg_adj_leave();
int dg_adj_finished();
int dg_adj_active();
InputEvent dg_adj_handle(InputEvent event);
void dg_adj_show();
void crs_adj_enter();
void crs_adj_leave();
int crs_adj_finished();
int crs_adj_active();
InputEvent crs_adj_handle(InputEvent event);
void crs_adj_show();

void hdg_bug_enter();
void hdg_bug_leave();
int hdg_bug_finished();
int hdg_bug_active();
InputEvent hdg_bug_handle(InputEvent event);
void hdg_bug_show();

// AUTOPILOT: leave applies the pending mode; cancel closes without applying.
void ap_mode_enter();
void ap_mode_leave();
void ap_mode_cancel();
int ap_mode_finished();
int ap_mode_active();
InputEvent ap_mode_handle(InputEvent event);
void ap_mode_show();
// AUTOPILOT_MODE: the autopilot's lateral mode.
enum ApMode : int {
  AP_OFF = 0,
  AP_HDG_BUG = 1,   // steers the heading bug (gyro heading)
  AP_TRK_BUG = 2,   // steers the bug as a GPS track
  AP_WPT_DTRK = 3,  // the desired track to the waypoint
  AP_WPT_BRG = 4,   // the bearing to the waypoint
  AP_MODE_COUNT,
};
ApMode ap_mode_get();
int ap_engaged_get();
// The data-field layer tells whether a gyro heading field ("DG HDG" or
// "HDG ROSE") was drawn in the frame just composed.
void gyro_field_drawn_set(int flag);

// The heading display's picture and source, set by its main data field.
NavPage nav_page_get();
void nav_page_set(NavPage page);
NavSource nav_source_get();
void nav_source_set(NavSource source);
// Source of the heading tape drawn last.
NavSource tape_source_get();
// Restarts the track extrapolation (stabilisation offsets 0): a new GPS fix
// or ownship report has arrived.
void stab_reset();

// Heading source of the traffic page: the GPS input or the link's ownship
// record (the initial source).
void traffic_heading_init();
void traffic_heading_source_set(TrafficHeadingFrom source);
// 1 when a heading is available; writes the magnetic and true headings
// through the outputs given, and with both layers given draws the page's
// heading arc into bg.
int traffic_heading_get(Color* fg, Color* bg, float* out_magnetic, float* out_true);
