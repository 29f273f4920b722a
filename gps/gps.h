#pragma once
// Serial GPS input and the navigation state.
//
// A navigator on serial port 1 (aviation data format or NMEA 0183) or the
// PulsarT transponder's GPS on serial port 2 feeds one navigation state:
// magnetic track, ground speed, the active waypoint's name, distance and
// bearing, desired track, cross-track error, magnetic variation and position.
// Every value carries its own freshness: it is valid while its counter, set to
// 5 when the value arrives and counted down once a second, is at least 1, so a
// value stays valid through four once-a-second steps and expires on the fifth.
// An empty field in a sentence clears the value and its freshness at once.
#include <cstdint>

// ---------------------------------------------------------------------------
// Queries (no arguments; a "valid" query answers 0 or 1).

int gps_track_valid();       // track fresh and any data received
int gps_magnetic_track();    // degrees magnetic, 0..359
int gps_true_track_valid();  // track and variation fresh, any data received
int gps_true_track();        // magnetic track + variation, 0..359
uint32_t gps_track_time();   // tick clock (10 ms units) when the track last arrived
int gps_speed_valid();
int gps_ground_speed();  // knots
int gps_distance_valid();
float gps_waypoint_distance();  // nautical miles to the active waypoint
int gps_xtk_valid();
float gps_cross_track();  // nautical miles; positive: steer right to regain the course
int gps_dtk_valid();
float gps_desired_track();  // degrees magnetic, [0, 360)
int gps_waypoint_valid();
const char* gps_waypoint_name();  // up to 5 characters, NUL-terminated
int gps_bearing_valid();
float gps_waypoint_bearing();  // degrees magnetic to the active waypoint, [0, 360)
int gps_variation_valid();
int gps_magnetic_variation();  // degrees, east positive
int gps_receiving();           // a byte arrived within the last four seconds
int gps_source();              // 0 none, 1 aviation data format, 2/3 NMEA, 4 PulsarT

// Position: fresh latitude and longitude, and either an active $GPRMC fix or
// any navigation data received.
int gps_position_valid();
float gps_latitude();   // degrees, north positive
float gps_longitude();  // degrees, east positive
float gps_altitude();   // feet, from the transponder's GPS only

// ---------------------------------------------------------------------------
// Operations.

// The once-a-second step: every freshness counter counts down by one.
void gps_second_tick();

// Chooses the source from GPS_NAV_SRC (0 none, 1 serial 1, 2 serial 2) and the
// devices on the two ports (SERIAL_1 0..4, SERIAL_2 0..4). Any argument out of
// range changes nothing. Serial 1 with device 1..4 gives source 1..4 (device 0
// gives none); serial 2 with the PulsarT (device 1) gives source 4; anything
// else gives none.
void gps_select_source(int nav_source, int serial1_device, int serial2_device);

// Clears the navigation state, then selects the source from the settings
// GPS_NAV_SRC, SERIAL_1 and SERIAL_2.
void gps_input_init();

// Back to the state at power-up (everything zero, no source) without reading
// any setting: a fresh instrument that will not run the input task.
void gps_state_reset();

// The periodic input step: reads the bytes waiting on serial channel 1 and
// parses them by the source (sources 1..3), or takes the transponder's GPS
// data (source 4).
void gps_input_task();

// Called whenever a new track arrives (the end of every $GPRMC sentence, an
// aviation-format "C" line, a transponder fix), so that the heading displays
// restart their track extrapolation. Set once at creation; null for none.
void gps_set_track_hook(void (*hook)());
