// The GPS navigation state as JSON, for scripts and tests: what the heading
// displays and data fields would read, each value null while its query says
// it is not valid.
#include "host/output/nav_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "gps/gps.h"
#include "host/output/listings.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json when(int valid, T value) {
  return valid ? Json(value) : Json(nullptr);
}
// Floats are written as the nearest short decimal of their single-precision
// value, so 0.3 reads 0.3 and not 0.30000001192092896.
Json when_f(int valid, float value) {
  if (!valid || !std::isfinite(value)) return Json(nullptr);
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return Json(std::strtod(text, nullptr));
}

}  // namespace

std::string nav_json_text() {
  Json j;
  j["source"] = gps_source();
  j["receiving"] = gps_receiving() != 0;
  j["magnetic_track"] = when(gps_track_valid(), gps_magnetic_track());
  j["true_track"] = when(gps_true_track_valid(), gps_true_track());
  j["track_time"] = gps_track_time();
  j["ground_speed"] = when(gps_speed_valid(), gps_ground_speed());
  j["waypoint"] = when(gps_waypoint_valid(), std::string(gps_waypoint_name()));
  j["waypoint_distance"] = when_f(gps_distance_valid(), gps_waypoint_distance());
  j["waypoint_bearing"] = when_f(gps_bearing_valid(), gps_waypoint_bearing());
  j["desired_track"] = when_f(gps_dtk_valid(), gps_desired_track());
  j["cross_track"] = when_f(gps_xtk_valid(), gps_cross_track());
  j["magnetic_variation"] = when(gps_variation_valid(), gps_magnetic_variation());
  j["latitude"] = when_f(gps_position_valid(), gps_latitude());
  j["longitude"] = when_f(gps_position_valid(), gps_longitude());
  return j.dump(2) + "\n";
}

bool nav_json_write(const char* path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!path || !*path) return fail("no navigation file named");
  const std::string text = nav_json_text();
  return text_file_write(path, text, error);
}
