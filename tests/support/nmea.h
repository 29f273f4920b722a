#pragma once
// NMEA 0183 sentences for the tests that feed a GPS navigator.
#include <cstdio>
#include <string>
#include <string_view>

// "$" + body + "*hh" + CR LF, the checksum as NMEA 0183 defines it.
inline std::string nmea(std::string_view body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + std::string(body) + tail;
}
