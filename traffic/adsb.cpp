#include "traffic/adsb.h"

#include <cstring>

namespace {

struct Adsb {
  LinkGpsFix fix;
};
Adsb s;

uint32_t crc24(const uint8_t* data, int bits) {
  uint32_t crc = 0;
  for (int i = 0; i < bits; ++i) {
    const uint32_t bit = (data[i / 8] >> (7 - i % 8)) & 1u;
    const uint32_t top = ((crc >> 23) & 1u) ^ bit;
    crc = (crc << 1) & 0xFFFFFFu;
    if (top) crc ^= 0xFFF409u;
  }
  return crc;
}

}  // namespace

void adsb_init() { std::memset(&s, 0, sizeof s); }

bool adsb_parity_ok(const uint8_t* frame, int length) {
  if (!frame || (length != 7 && length != 14)) return false;
  const uint32_t parity = (uint32_t{frame[length - 3]} << 16) | (uint32_t{frame[length - 2]} << 8) |
                          frame[length - 1];
  return parity != 0 && crc24(frame, length * 8 - 24) == parity;
}

bool adsb_frame_address(const uint8_t* frame, int length, uint32_t* address) {
  if (!adsb_parity_ok(frame, length)) return false;
  const int df = frame[0] >> 3;
  const int cf = frame[0] & 7;
  if (df != 17 && df != 18 && df != 19) return false;
  if (df == 18 && cf == 4) return false;
  const uint32_t a = (uint32_t{frame[1]} << 16) | (uint32_t{frame[2]} << 8) | frame[3];
  if (a == 0 || a == 0xFFFFFFu) return false;
  if (address) *address = a;
  return true;
}

void adsb_set_reference_fix(uint8_t fix_type, int32_t latitude, int32_t longitude) {
  s.fix.fix_type = fix_type;
  if (fix_type >= 2) {
    s.fix.latitude = latitude;
    s.fix.longitude = longitude;
  }
}

const LinkGpsFix* adsb_reference_fix() { return &s.fix; }

// The aircraft-state decoder is a later piece of work: until then no frame
// is applied, so 1090 messages contribute their address only.
AircraftState* adsb_apply_frame(const uint8_t*, int, uint32_t, const LinkGpsFix*) { return nullptr; }

void adsb_fill_target(const AircraftState*, TrafficTarget*) {}
