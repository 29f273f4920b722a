// Arbitrary link bytes through the instrument's whole receive path: framer,
// CRC, dispatcher, decoders and the traffic list, with the once-a-second
// steps interleaved. After every completed frame the list must hold its
// invariants: each pool record either listed or free (never both, none
// lost), the list doubly linked, its count its length.
//
// To reach the decoders past the CRC, a frame may carry the marker byte 0xC3
// as its last byte: the harness then replaces that byte and its predecessor
// by the correct CRC (the first byte 0xC3 means nothing to the instrument).
//
// The same bytes also go through the receiver in runs (gdl_rx_bytes, cut
// where the bytes themselves say), which must frame them exactly as byte by
// byte does; and every frame's CRC must be the interface document's
// byte-at-a-time one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/sim/sim_overrides.h"
#include "tests/support/gdl_crc_document.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"

namespace {

[[noreturn]] void broken(const char* what, int index) {
  std::fprintf(stderr, "traffic list invariant broken: %s (record %d)\n", what, index);
  std::abort();
}

[[noreturn]] void differs(const char* what, size_t index) {
  std::fprintf(stderr, "receive paths differ: %s (at %zu)\n", what, index);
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

struct RunFrames {
  std::vector<std::vector<uint8_t>> frames;
  GdlReceiver rx{};
};

// The bytes in runs; a run ends after each byte whose value says so, so the
// fuzzer chooses where runs break (inside escapes, at flags, mid-frame).
void frame_in_runs(const uint8_t* data, size_t size, RunFrames* out) {
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && (data[i] * 7u + i) % 11u != 0) continue;
    const size_t end = i < size ? i + 1 : size;
    const uint8_t* p = data + start;
    while (gdl_rx_bytes(&p, data + end, &out->rx))
      out->frames.emplace_back(out->rx.buffer, out->rx.buffer + out->rx.length);
    if (p != data + end) differs("a run not drained", end);
    start = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    sim_reset();
    return true;
  }();
  (void)once;
  RunFrames runs;
  frame_in_runs(data, size, &runs);
  size_t next_run_frame = 0;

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
    if (next_run_frame >= runs.frames.size() || runs.frames[next_run_frame].size() != rx.length ||
        std::memcmp(runs.frames[next_run_frame].data(), rx.buffer, rx.length) != 0)
      differs("frame in runs", next_run_frame);
    ++next_run_frame;
    if (rx.length >= 2 &&
        gdl_crc(rx.buffer, rx.length - 2u) != crc_by_the_document(rx.buffer, rx.length - 2u))
      differs("CRC against the byte-wise rule", rx.length);
    if (rx.length >= 3 && rx.buffer[rx.length - 1] == 0xC3) gdl_crc_append(rx.buffer, rx.length);
    link_silence_reset();
    if (gdl_dispatch(rx.buffer, rx.length)) gdl_output_enable(true);
    check_invariants();
  }
  if (next_run_frame != runs.frames.size()) differs("more frames in runs", next_run_frame);
  if (runs.rx.state != rx.state || runs.rx.flags != rx.flags || runs.rx.length != rx.length)
    differs("receiver record after runs", rx.length);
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
