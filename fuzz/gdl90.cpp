// Arbitrary link bytes through the instrument's whole receive path: framer,
// CRC, dispatcher, decoders and the traffic list, with the once-a-second
// steps interleaved. After every completed frame the list must hold its
// invariants: each pool record either listed or free (never both, none
// lost), the list doubly linked, its count its length.
//
// To reach the decoders past the CRC, a frame may carry the marker byte 0xC3
// as its last byte: the harness then replaces that byte and its predecessor
// by the correct CRC (the first byte 0xC3 means nothing to the instrument).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/sim_overrides.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"

namespace {

[[noreturn]] void broken(const char* what, int index) {
  std::fprintf(stderr, "traffic list invariant broken: %s (record %d)\n", what, index);
  std::abort();
}

void check_invariants() {
  const TrafficDb* db = traffic_db();
  uint8_t seen[TRAFFIC_POOL_SIZE] = {};  // 1 listed, 2 free
  int length = 0;
  int prev = TRAFFIC_NONE;
  for (int i = db->list_head; i != TRAFFIC_NONE; i = db->pool[i].next) {
    if (i >= TRAFFIC_POOL_SIZE) broken("list link out of the pool", i);
    if (seen[i]) broken("list cycle", i);
    seen[i] = 1;
    if (db->pool[i].prev != prev) broken("prev link", i);
    prev = i;
    ++length;
  }
  if (db->list_tail != prev) broken("list tail", prev);
  if (db->list_count != length) broken("list count", length);
  int free_count = 0;
  for (int i = db->free_head; i != TRAFFIC_NONE; i = db->pool[i].next) {
    if (i >= TRAFFIC_POOL_SIZE) broken("free link out of the pool", i);
    if (seen[i] == 1) broken("record both listed and free", i);
    if (seen[i] == 2) broken("free chain cycle", i);
    seen[i] = 2;
    ++free_count;
  }
  if (length + free_count != TRAFFIC_POOL_SIZE) broken("record lost", length + free_count);
  for (int i = 0; i < TRAFFIC_POOL_SIZE; ++i) {
    const TrafficTarget& t = db->pool[i];
    if (t.index != i) broken("index", i);
    if (seen[i] == 1 && (t.flags & TT_CALLSIGN) &&
        std::memchr(t.callsign, 0, sizeof t.callsign) == nullptr)
      broken("callsign not terminated", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    sim_reset();
    return true;
  }();
  (void)once;
  gdl_link_init();
  GdlReceiver rx{};
  for (size_t i = 0; i < size; ++i) {
    if (!gdl_rx_byte(data[i], &rx)) {
      // A second's worth of aging now and then, as the 1 s tick requests it.
      if ((i & 0x3F) == 0x3F) {
        ownship_refresh_baro();
        traffic_age_targets(13);
        ownship_update_status(13);
        link_silence_tick(5);
        check_invariants();
      }
      continue;
    }
    if (rx.length >= 3 && rx.buffer[rx.length - 1] == 0xC3) gdl_crc_append(rx.buffer, rx.length);
    link_silence_reset();
    if (gdl_dispatch(rx.buffer, rx.length)) gdl_output_enable(true);
    check_invariants();
  }
  // The queries the traffic page makes must hold up on whatever is listed.
  const TrafficTarget* own = ownship_record();
  for (const TrafficTarget* t = traffic_head(); t; t = traffic_next(t)) {
    int kind;
    (void)relative_altitude(own, t, &kind);
    const float e = traffic_east_nm(own, t);
    const float s = traffic_south_nm(t, own);
    if (std::isnan(e) || std::isnan(s) || std::isnan(traffic_range_nm(own, t)))
      broken("NaN geometry", t->index);
  }
  return 0;
}
