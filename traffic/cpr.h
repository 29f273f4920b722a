#pragma once
// Compact Position Reporting (RTCA DO-260B section A.1.7, ICAO Annex 10
// vol. IV): the 17-bit latitude and longitude codes of the airborne (360
// degree zones) and surface (90 degree zones) position squitters.
//
// Arithmetic is single precision throughout so that every decode is
// bit-exact on every build.
#include <cstdint>

constexpr float CPR_ZONE_AIRBORNE = 360.0f;
constexpr float CPR_ZONE_SURFACE = 90.0f;

// Number of longitude zones at a latitude, 1..59 (the DO-260B NL table). The
// transition latitudes are compared on |latitude| x 10^10 as a 64-bit
// integer; 1 for |latitude| >= 87 and for anything that is not a number.
int cpr_nl(float latitude);

// Local decode of one frame near a reference position (degrees). zone is
// CPR_ZONE_AIRBORNE or CPR_ZONE_SURFACE, odd the frame's F bit, yz and xz its
// 17-bit codes. The longitude is brought into -180..180. False when the
// result is not a position on the earth (a reference far off the globe).
bool cpr_local_decode(float zone, bool odd, float ref_lat, float ref_lon, uint32_t yz, uint32_t xz,
                      float* lat, float* lon);

// Global decode of an even and an odd frame; newest_odd tells which of the
// two is the newer one, whose position is returned. For airborne frames the
// result is final. False when the two latitudes fall in different longitude
// zone counts or off the globe.
bool cpr_global_airborne(uint32_t even_yz, uint32_t even_xz, uint32_t odd_yz, uint32_t odd_xz,
                         bool newest_odd, float* lat, float* lon);

// Global decode of a surface pair: each code repeats every 90 degrees, so the
// candidate nearest the reference (degrees) is chosen, latitude first (north
// or south hemisphere) and then the longitude quadrant. False on a zone
// mismatch or when the chosen position is 200 km or more from the reference.
bool cpr_global_surface(uint32_t even_yz, uint32_t even_xz, uint32_t odd_yz, uint32_t odd_xz,
                        bool newest_odd, float ref_lat, float ref_lon, float* lat, float* lon);

// Great-circle distance in whole metres between two positions in degrees
// (haversine, mean earth radius 6371008 m), single precision.
uint32_t cpr_distance_m(float lat1, float lon1, float lat2, float lon2);
