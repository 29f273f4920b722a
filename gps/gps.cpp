#include "gps/gps.h"

// The GPS input arrives with its own issue; the desktop host never runs its
// serial task, so every navigation value stays invalid.
void gps_second_tick() {}

int gps_track_valid() { return 0; }
int gps_magnetic_track() { return 0; }
int gps_speed_valid() { return 0; }
int gps_ground_speed() { return 0; }
int gps_distance_valid() { return 0; }
float gps_waypoint_distance() { return 0.0f; }
int gps_xtk_valid() { return 0; }
float gps_cross_track() { return 0.0f; }
int gps_dtk_valid() { return 0; }
float gps_desired_track() { return 0.0f; }
int gps_waypoint_valid() { return 0; }
const char* gps_waypoint_name() { return ""; }
int gps_bearing_valid() { return 0; }
float gps_waypoint_bearing() { return 0.0f; }
