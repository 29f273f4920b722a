#pragma once
// What a GDL90 receiver made of a byte stream, taken byte by byte
// (gdl_rx_byte) or in runs (gdl_rx_bytes), so that the two entries can be
// compared on any stream: every completed frame with the output switch as it
// stood then, and the receiver's record at the end.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/gdl_crc_document.h"
#include "traffic/gdl_frame.h"

struct RxTrace {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<bool> output_on;  // the output switch after each frame
  uint32_t state = 0;           // the record at the end
  uint8_t flags = 0;
  uint16_t length = 0;
  std::vector<uint8_t> pending;  // buffer[0, length) at the end
  bool output_at_end = true;
};

inline void finish_trace(const GdlReceiver& rx, RxTrace* t) {
  t->state = rx.state;
  t->flags = rx.flags;
  t->length = rx.length;
  if (rx.length <= GDL_RX_MAX_LENGTH) t->pending.assign(rx.buffer, rx.buffer + rx.length);
  t->output_at_end = gdl_output_enabled();
}

// A receiver (fresh unless given) with the output switch on, fed one byte
// at a time.
inline RxTrace trace_bytewise(const std::vector<uint8_t>& stream, const GdlReceiver& first = {}) {
  gdl_output_enable(true);
  GdlReceiver rx = first;
  RxTrace t;
  for (uint8_t b : stream)
    if (gdl_rx_byte(b, &rx)) {
      t.frames.emplace_back(rx.buffer, rx.buffer + rx.length);
      t.output_on.push_back(gdl_output_enabled());
    }
  finish_trace(rx, &t);
  return t;
}

// The same stream in runs that end at each of the cut positions (ascending),
// each run drained by gdl_rx_bytes as a datagram would be.
inline RxTrace trace_runs(const std::vector<uint8_t>& stream, const std::vector<size_t>& cuts,
                          const GdlReceiver& first = {}) {
  gdl_output_enable(true);
  GdlReceiver rx = first;
  RxTrace t;
  size_t start = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(stream.size());
  for (size_t end : ends) {
    const uint8_t* p = stream.data() + start;
    const uint8_t* const stop = stream.data() + end;
    while (gdl_rx_bytes(&p, stop, &rx)) {
      t.frames.emplace_back(rx.buffer, rx.buffer + rx.length);
      t.output_on.push_back(gdl_output_enabled());
    }
    if (p != stop) t.frames.push_back({0xDE, 0xAD});  // a run not drained: shows as a difference
    start = end;
  }
  finish_trace(rx, &t);
  return t;
}

// Cut positions of runs of 1 to max_run bytes, the same every time.
inline std::vector<size_t> random_cuts(size_t size, size_t max_run, uint32_t seed) {
  std::vector<size_t> cuts;
  uint32_t x = seed;
  for (size_t at = 0;;) {
    x = x * 1103515245u + 12345u;
    at += 1 + (x >> 8) % max_run;
    if (at >= size) break;
    cuts.push_back(at);
  }
  return cuts;
}

// Field by field, so that a failure names what differs.
inline void expect_same_trace(const RxTrace& a, const RxTrace& b, const std::string& what) {
  EXPECT_EQ(a.frames.size(), b.frames.size()) << what;
  EXPECT_TRUE(a.frames == b.frames) << what;
  EXPECT_TRUE(a.output_on == b.output_on) << what;
  EXPECT_EQ(a.state, b.state) << what;
  EXPECT_EQ(a.flags, b.flags) << what;
  EXPECT_EQ(a.length, b.length) << what;
  EXPECT_TRUE(a.pending == b.pending) << what;
  EXPECT_EQ(a.output_at_end, b.output_at_end) << what;
}
