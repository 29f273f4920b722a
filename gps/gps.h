#pragma once
// Serial GPS input and navigation state: the navigator's values, each with
// its own freshness (valid for four once-a-second steps after it was set).

#include <cstdint>

// Once-a-second freshness countdowns.
void gps_second_tick();

// Queries: each value and whether it is valid (0/1).
int gps_track_valid();
int gps_magnetic_track();  // degrees 0..360
int gps_true_track_valid();
int gps_true_track();
uint32_t gps_track_time();  // tick clock (10 ms units) when the track last arrived
int gps_speed_valid();
int gps_ground_speed();  // knots
int gps_distance_valid();
float gps_waypoint_distance();  // nautical miles
int gps_xtk_valid();
float gps_cross_track();  // nautical miles
int gps_dtk_valid();
float gps_desired_track();  // degrees magnetic, 0..360
int gps_waypoint_valid();
const char* gps_waypoint_name();  // up to 5 characters
int gps_bearing_valid();
float gps_waypoint_bearing();  // degrees magnetic, 0..360
int gps_variation_valid();
int gps_magnetic_variation();  // degrees, east positive
int gps_receiving();  // bytes arrived in the last seconds
int gps_source();     // 0 none, 1 aviation data format, 2 and 3 NMEA, 4 transponder

// Selects the navigation source from GPS_NAV_SRC and the devices on serial
// ports 1 and 2 (arguments out of range change nothing).
void gps_select_source(int nav_source, int serial1, int serial2);
