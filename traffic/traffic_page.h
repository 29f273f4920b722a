#pragma once
// The traffic page (display mode 4): a heading-up plan view of the traffic
// list around the own aircraft, with range rings, target symbols and their
// relative-altitude tags, a select mode that shows one target's details, and
// an options menu for the altitude filter and the ownship's own address.
#include <cstdint>

#include "graphics/frame.h"
#include "widgets/display_mode.h"
#include "widgets/events.h"

// Page state from the settings: range 15 NM, no selection, menu closed;
// TRAFFIC_FILTER repaired (above 4 becomes 0), TRAFFIC_GPS_SOURCE forced to
// QD-LINK, the address edit buffer from OWNSHIP_ICAO.
void traffic_page_init();
// The own aircraft's heading, from the heading display's traffic heading
// source. The instrument connects it at creation; without one the page has
// no heading.
struct TrafficHeadingSource {
  void (*init)();
  void (*select)(TrafficHeadingFrom source);
  // 1 when a heading is available; writes the magnetic and true headings and
  // draws the page's heading arc into bg.
  int (*get)(Color* fg, Color* bg, float* magnetic, float* true_heading);
};
void traffic_page_set_heading_source(const TrafficHeadingSource& source);
// The picture into base, texts and the select band into overlay.
void traffic_page_draw(Color* overlay, Color* base);
// Fills the knob label while the options menu is open.
void traffic_menu_draw();
// The page's soft-key captions; drawn last.
void traffic_softkeys_draw(Color* overlay);
// Knob and button events of display mode 4 and of the options menu; returns
// 0 when used, else the event unchanged.
InputEvent traffic_page_event(InputEvent event);
// MENU: opens the options menu at its FILTER row and leaves select mode.
void traffic_menu_open();
// DONE: closes the menu and commits the address being edited.
void traffic_menu_close();
int traffic_menu_is_open();

// Observation points (tests, diagnostics, the soak check).
int traffic_page_range_index();
int traffic_page_range_nm();
int traffic_page_select_mode();
uint32_t traffic_page_selected_address();
int traffic_page_shown_count();
int traffic_page_filter();
uint32_t traffic_page_own_address();
// The address edit buffer (six hex digits), its cursor and digit mode.
const char* traffic_page_address_text();
int traffic_page_cursor();
int traffic_page_digit_mode();
int traffic_page_menu_row();
int traffic_page_menu_editing();
float traffic_page_display_heading();
int traffic_page_heading_valid();
// Frames the page has drawn since start (the soak's every-frame check).
uint32_t traffic_page_frames();
// Whether the altitude filter keeps a target at this relative altitude
// (kind as relative_altitude gives it) under the current filter.
bool traffic_page_filter_keeps(int32_t relative_ft, int kind);
