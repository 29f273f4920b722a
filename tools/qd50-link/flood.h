#pragma once
// The flood: a load test for the instrument's link and traffic list. Many
// more targets than the instrument's pool holds circle around a moving
// ownship; a chosen share of what is sent is damaged the ways a noisy serial
// line or a confused module damages it. The same seed gives the same bytes.
#include <cstdint>
#include <vector>

#include "tools/qd50-link/messages.h"

struct FloodConfig {
  int targets = 500;
  int rate = 2000;       // messages per second, heartbeat and ownship included
  double corrupt = 0.0;  // share of damaged items, 0..1
  uint64_t seed = 1;
  double latitude = 47.4, longitude = 9.64;
};

// What one second of the flood held.
struct FloodCounts {
  long messages = 0;   // intact GDL90 frames
  long corrupted = 0;  // damaged items: bad CRC, truncated, garbage, "$" lines
};

class Flood {
 public:
  explicit Flood(const FloodConfig& config);
  // The items of the next second, in order: a heartbeat, the ownship report,
  // then traffic reports round-robin over the targets, damaged ones mixed in.
  // Each item is what one datagram carries.
  std::vector<Bytes> next_second();
  const FloodCounts& counts() const { return counts_; }

 private:
  struct Target {
    uint32_t address;
    double centre_bearing, centre_nm, radius_nm, period_s, rel_alt_ft, phase0;
    int vertical_fpm;
    uint8_t emitter, emergency, alert, address_type;
    bool airborne, track_valid;
  };
  uint64_t next_random();
  double uniform();  // [0, 1)
  Bytes damage(const Bytes& message);

  FloodConfig config_;
  uint64_t state_;
  long second_ = 0;
  size_t next_target_ = 0;
  std::vector<Target> targets_;
  FloodCounts counts_;
};
