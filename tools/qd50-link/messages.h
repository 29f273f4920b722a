#pragma once
// GDL90 messages of the link module's side: what the demonstration sends
// (heartbeat, ownship and traffic reports) and a one-line description of any
// message, for the listener.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Message body plus its two CRC bytes.
Bytes with_crc(Bytes body);
// Opening flag, stuffed message, closing flag.
Bytes frame(const Bytes& message);

// GDL90 heartbeat (message 0): GPS position valid, UAT initialised, the UTC
// time stamp in seconds since midnight.
Bytes heartbeat(uint32_t seconds_of_day);

// One aircraft as a GDL90 report (ownship 10 or traffic 20).
struct Report {
  uint8_t id = 20;
  uint8_t alert = 0;
  uint8_t address_type = 0;  // 0 ADS-B ICAO, 2 TIS-B ICAO, ...
  uint32_t address = 0;
  double latitude = 0, longitude = 0;  // degrees
  int altitude_ft = 0;                 // pressure altitude
  bool altitude_known = true;          // false: "invalid or unavailable" (0xFFF)
  bool airborne = true;
  bool track_valid = true;  // false: track type "not valid"
  int speed_kt = 0;
  int vertical_fpm = 0;
  double track_deg = 0;
  uint8_t emitter = 1;
  std::string callsign;
  uint8_t emergency = 0;
};
Bytes report(const Report& r);

// One line describing a message (no newline), with its CRC verdict.
std::string describe(const Bytes& message);
