// libFuzzer harness of the 1090 extended-squitter decoder.
//
// Input: a 9-byte header (fix type, then the reference fix latitude and
// longitude in degrees x 10^7, little-endian), then 14-byte frames applied
// in order to one aircraft table; a shorter tail is offered as a short
// frame. Every eighth frame goes through the GDL90 dispatcher as a 1090_LONG
// message instead, and the traffic list and the aircraft table age once in
// a while (up to a minute at a time), so the dispatcher hook, the
// mean-position fallback and the freeing of silent aircraft run too.
//
// The custom mutator recomputes the Mode S parity of each frame after
// mutating (most of the time), so that mutations reach the ME decoders
// instead of dying at the parity check.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "traffic/adsb.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

constexpr size_t HEADER = 9;
constexpr size_t FRAME = 14;

uint32_t crc24(const uint8_t* data, int bytes) {
  uint32_t crc = 0;
  for (int i = 0; i < bytes * 8; ++i) {
    const uint32_t top = ((crc >> 23) & 1u) ^ ((data[i / 8] >> (7 - i % 8)) & 1u);
    crc = (crc << 1) & 0xFFFFFFu;
    if (top) crc ^= 0xFFF409u;
  }
  return crc;
}

int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

void check_state(const AircraftState* e) {
  if (!e) return;
  // Positions the decoder keeps are on the globe, tracks within a turn.
  if ((e->valid & AS_POSITION) && (e->latitude < -900000000 || e->latitude > 900000000 ||
                                   e->longitude < -1800000000 || e->longitude > 1800000000))
    __builtin_trap();
  if ((e->valid & AS_TRACK) && e->track >= 36000) __builtin_trap();
  TrafficTarget t{};
  adsb_fill_target(e, &t);
  if ((t.flags & TT_TRACK) && t.track > 360) __builtin_trap();
  if ((t.flags & TT_CALLSIGN) && std::strlen(t.callsign) > 8) __builtin_trap();
}

// An entry whose freshness ran out was cleared; one that never accepted a
// message holds nothing either.
void check_table() {
  for (int i = 0; i < ADSB_TABLE_SIZE; ++i) {
    const AircraftState* e = adsb_entry(i);
    if (e->freshness == 0 && e->valid != 0) __builtin_trap();
    if (e->freshness > 60) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  adsb_init();
  gdl_rx_reset();
  LinkGpsFix fix{};
  if (size >= HEADER) {
    fix.fix_type = data[0];
    fix.latitude = le32(data + 1);
    fix.longitude = le32(data + 5);
    data += HEADER;
    size -= HEADER;
  }
  adsb_set_reference_fix(fix.fix_type, fix.latitude, fix.longitude);
  int n = 0;
  while (size > 0) {
    const size_t len = size < FRAME ? size : FRAME;
    if (len == FRAME && ++n % 8 == 0) {
      uint8_t m[4 + FRAME + 2] = {33, static_cast<uint8_t>(n), 0, 0};
      std::memcpy(m + 4, data, FRAME);
      gdl_crc_append(m, sizeof m);
      gdl_dispatch(m, sizeof m);
      uint32_t address = 0;
      if (adsb_frame_address(data, FRAME, &address)) check_state(adsb_find(address));
    } else {
      check_state(adsb_apply_frame(data, static_cast<int>(len), static_cast<uint32_t>(n), &fix));
    }
    if (n % 32 == 31) {
      // Up to a minute of 1 s ticks: the traffic list ages, and so do the
      // aircraft, whose entries are freed after a silent minute.
      for (int second = 1 + data[len - 1] % 61; second > 0; --second) {
        traffic_age_targets(13);
        adsb_age_second();
      }
      check_table();
    }
    data += len;
    size -= len;
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, max_size);
  // One time in sixteen the parity stays as mutated, for the refusal paths.
  if (seed % 16 == 0 || size < HEADER) return size;
  for (size_t at = HEADER; at + FRAME <= size; at += FRAME) {
    const uint32_t p = crc24(data + at, 11);
    data[at + 11] = static_cast<uint8_t>(p >> 16);
    data[at + 12] = static_cast<uint8_t>(p >> 8);
    data[at + 13] = static_cast<uint8_t>(p);
  }
  return size;
}
