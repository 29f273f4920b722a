#include "gps/gps.h"

// The GPS input arrives with its own issue; the desktop host never runs its
// serial task, so every navigation value stays invalid. The source selection
// the installation menu makes is kept already.
namespace {
struct Gps {
  int source;
};
Gps g_gps;
}  // namespace

void gps_second_tick() {}

void gps_select_source(int nav_source, int serial1, int serial2) {
  if (nav_source < 0 || nav_source > 2 || serial1 < 0 || serial1 > 4 || serial2 < 0 || serial2 > 4)
    return;
  if (nav_source == 1)
    g_gps.source = serial1;  // 1 aviation format, 2 and 3 NMEA, 4 the PulsarT's GPS
  else if (nav_source == 2 && serial2 == 1)
    g_gps.source = 4;
  else
    g_gps.source = 0;
}

int gps_source() { return g_gps.source; }

int gps_track_valid() { return 0; }
int gps_magnetic_track() { return 0; }
int gps_true_track_valid() { return 0; }
int gps_true_track() { return 0; }
uint32_t gps_track_time() { return 0; }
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
int gps_variation_valid() { return 0; }
int gps_magnetic_variation() { return 0; }
int gps_receiving() { return 0; }
