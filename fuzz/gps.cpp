// Arbitrary serial bytes through the GPS input task, for each source: the
// aviation data format, NMEA at either speed, and the PulsarT transponder
// (whose GPS values the bytes choose, NaN and infinities included). The bytes
// arrive in chunks of varying size with once-a-second steps in between, as a
// navigator's line does. After every step the navigation state must be one a
// display can draw: every angle inside its circle, every number finite and
// within what a sentence can carry, the waypoint name terminated.
//
// Input: byte 0 chooses the source (low two bits, 1..4), byte 1 the chunk
// size; the rest is the line (or, for the transponder, its values).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gps/gps.h"
#include "hal/hal.h"
#include "host/gps_feed.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"

namespace {

[[noreturn]] void broken(const char* what, double value) {
  std::fprintf(stderr, "navigation state invariant broken: %s (%g)\n", what, value);
  std::abort();
}

void check_angle(const char* what, float a) {
  if (!(a >= 0.0f && a < 360.0f)) broken(what, a);
}

void check_state() {
  const int track = gps_magnetic_track(), true_track = gps_true_track();
  if (track < 0 || track >= 360) broken("magnetic track", track);
  if (true_track < 0 || true_track >= 360) broken("true track", true_track);
  check_angle("desired track", gps_desired_track());
  check_angle("waypoint bearing", gps_waypoint_bearing());
  if (gps_ground_speed() < 0 || gps_ground_speed() > 999)
    broken("ground speed", gps_ground_speed());
  const float xtk = gps_cross_track(), dist = gps_waypoint_distance();
  if (!(std::fabs(xtk) <= 200.0f)) broken("cross-track", xtk);
  if (!(dist >= 0.0f && dist <= 9999.9f)) broken("distance", dist);
  if (std::abs(gps_magnetic_variation()) > 180) broken("variation", gps_magnetic_variation());
  if (!(std::fabs(gps_latitude()) <= 90.0f)) broken("latitude", gps_latitude());
  if (!(std::fabs(gps_longitude()) <= 180.0f)) broken("longitude", gps_longitude());
  if (std::memchr(gps_waypoint_name(), 0, 6) == nullptr) broken("waypoint name not terminated", 0);
  const int flags[] = {gps_track_valid(),    gps_true_track_valid(), gps_speed_valid(),
                       gps_distance_valid(), gps_xtk_valid(),        gps_dtk_valid(),
                       gps_waypoint_valid(), gps_bearing_valid(),    gps_variation_valid(),
                       gps_receiving(),      gps_position_valid()};
  for (int f : flags)
    if (f != 0 && f != 1) broken("validity not 0 or 1", f);
}

double take_double(const uint8_t*& p, const uint8_t* end) {
  double v = 0;
  if (end - p >= 8) {
    std::memcpy(&v, p, 8);
    p += 8;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  sim_reset();
  settings_load_defaults();
  hal_xpdr_init();
  gps_feed_reset();
  gps_feed_unlimited(1);
  const int source = (data[0] & 3) + 1;
  settings_set(GPS_NAV_SRC, 1);
  settings_set(SERIAL_1, source);
  gps_input_init();
  if (gps_source() != source) broken("source", gps_source());
  const size_t chunk = static_cast<size_t>(data[1]) + 1;
  const uint8_t* p = data + 2;
  const uint8_t* const end = data + size;

  if (source == 4) {
    // Each round: status, mode, NIC, NACp, then speed, variation, position,
    // altitude and heading as raw doubles.
    while (end - p >= 4) {
      sim_set("xpdr_status", p[0]);
      sim_set("xpdr_mode", p[1] & 3);
      sim_set("xpdr_nic", p[2] & 15);
      sim_set("xpdr_nacp", p[3] & 15);
      p += 4;
      const double speed = take_double(p, end);
      if (std::isfinite(speed) && std::fabs(speed) < 2e9) sim_set("xpdr_gps_ground_speed", speed);
      sim_set("xpdr_gps_variation", take_double(p, end));
      sim_set("xpdr_gps_latitude", take_double(p, end));
      sim_set("xpdr_gps_longitude", take_double(p, end));
      sim_set("xpdr_gps_altitude", take_double(p, end));
      sim_set("heading_deg", take_double(p, end));
      gps_input_task();
      check_state();
      gps_second_tick();
    }
    return 0;
  }

  int chunks = 0;
  while (p < end) {
    const size_t n = static_cast<size_t>(end - p) < chunk ? static_cast<size_t>(end - p) : chunk;
    gps_feed_inject(p, n);
    p += n;
    gps_input_task();
    check_state();
    if (++chunks % 7 == 0) gps_second_tick();
  }
  gps_input_task();
  check_state();
  gps_feed_reset();
  return 0;
}
