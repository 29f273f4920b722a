#pragma once
// Serial GPS input and navigation state.

// Once-a-second freshness countdowns.
void gps_second_tick();

// Navigation queries: each value with its validity (fresh and some data
// received). Tracks and bearings are degrees 0..360, distances nautical miles.
int gps_track_valid();
int gps_magnetic_track();
int gps_speed_valid();
int gps_ground_speed();
int gps_distance_valid();
float gps_waypoint_distance();
int gps_xtk_valid();
float gps_cross_track();
int gps_dtk_valid();
float gps_desired_track();
int gps_waypoint_valid();
const char* gps_waypoint_name();  // up to 5 characters
int gps_bearing_valid();
float gps_waypoint_bearing();
// Selects the navigation source from GPS_NAV_SRC and the devices on serial
// ports 1 and 2 (arguments out of range change nothing).
void gps_select_source(int nav_source, int serial1, int serial2);
// 0 none, 1 aviation data format, 2 and 3 NMEA, 4 transponder.
int gps_source();
