#pragma once
// Demonstration generator: a synthetic flight for DEMO_MODE. It advances
// once per composed frame whatever the mode.

// Every value at its start of program (directions and distance included).
void demo_init();
void demo_step();
// Restarts the flight: bank, pitch, load and climb smoothing 0, 6000 ft.
void demo_reset();

float demo_bank();
float demo_pitch();
// Demonstration pitch when DEMO_MODE is 1, else the sensor pitch.
float demo_pitch_or_sensor();
float demo_load_factor();
float demo_airspeed();
// Each call is one smoothing step.
float demo_slip();
int demo_climb_rate();
// Pressure altitude corrected for the altimeter setting.
int demo_altitude();
float demo_altitude_float();
int demo_altitude_raw();
const char* demo_waypoint();
// Each call moves 0.002 nm closer; below 0 starts again at 20.
float demo_distance();
float demo_bearing();
float demo_cross_track();
// Each call turns 1 % of the way toward the heading bug.
float demo_track();
// Where the heading bug is read (the heading page's; set at creation and
// kept over demo_init).
void demo_set_heading_bug_source(float (*heading_bug)());
float demo_desired_track();
float demo_ground_speed();
float demo_oat();
