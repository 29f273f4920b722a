#pragma once
// The display mode the unit function selects, and the 1 Hz blink phase:
// what every page may ask of the frame being composed.

// DisplayMode: what the unit function shows; 2 and 3 compose nothing.
enum DisplayMode : int {
  DISPLAY_ATTITUDE = 0,
  DISPLAY_HEADING = 1,
  DISPLAY_BLANK_2 = 2,
  DISPLAY_BLANK_3 = 3,
  DISPLAY_TRAFFIC = 4,
};
// UI_STYLE: the colour scheme every page follows.
enum UiStyle : int {
  STYLE_LEGACY = 0,
  STYLE_EFIS = 1,
  STYLE_VINTAGE = 2,
  STYLE_COUNT,
};
// The picture of the heading display's main field (nav_page_get).
enum NavPage : int {
  NAV_ROSE = 1,
  NAV_HSI = 2,
  NAV_ARC = 3,
};
// Where the traffic page takes the own aircraft's heading from.
enum TrafficHeadingFrom : int {
  TRAFFIC_HEADING_FROM_GPS = 1,      // the GPS input
  TRAFFIC_HEADING_FROM_OWNSHIP = 2,  // the link's ownship record
};
// Where the heading pictures and tapes take their heading from.
enum NavSource : int {
  NAV_SOURCE_GYRO = 0,
  NAV_SOURCE_GPS = 1,
};

// Start of a run: blink phase 0, display mode from UNIT_FUNCTION.
void display_mode_init();
// Refreshed from UNIT_FUNCTION (values above 4 read as 0) at the start of
// every composed frame.
DisplayMode display_mode_get();
void display_mode_refresh();
// UI_STYLE as the pages read it (a stored value beyond the three styles is
// passed on as it is; each page's tables say what it draws then).
UiStyle ui_style_get();
// Toggles the 1 Hz blink phase (1 s tick).
void blink_toggle();
int blink_phase_get();
