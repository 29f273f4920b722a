// The link-module simulator's flood (hundreds of targets, with damaged
// frames, garbage and stray "$" lines mixed in) through the instrument's
// receive path: framed in datagram runs exactly as byte by byte, every CRC
// verdict the interface document's, and the 20 ms poll counting the same.
// A program of its own: it links the flood generator of qd50-link.
#include <gtest/gtest.h>

#include <string>

#include "host/io/link.h"
#include "host/sim/sim_overrides.h"
#include "rx_trace.h"
#include "tools/qd50-link/flood.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"

namespace {

struct FloodStream {
  Bytes bytes;
  std::vector<size_t> datagram_ends;  // where each item ends, as sent
  long messages = 0;                  // intact frames the flood sent
};

FloodStream flood_stream(double corrupt, int seconds) {
  FloodConfig config;
  config.corrupt = corrupt;
  config.seed = 7;
  Flood flood(config);
  FloodStream s;
  for (int second = 0; second < seconds; ++second)
    for (const Bytes& item : flood.next_second()) {
      s.bytes.insert(s.bytes.end(), item.begin(), item.end());
      s.datagram_ends.push_back(s.bytes.size());
    }
  s.datagram_ends.pop_back();  // the last run ends at the end of the stream
  s.messages = flood.counts().messages;
  return s;
}

bool crc_good_by_the_document(const Bytes& frame) {
  if (frame.size() < 4) return false;
  const size_t n = frame.size() - 2;
  return crc_by_the_document(frame.data(), n) == (frame[n] | (frame[n + 1] << 8));
}

class FloodReceive : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    sim_reset();
    gdl_link_init();
  }
};

TEST_P(FloodReceive, DatagramRunsFrameAsByteByByteAndEveryCrcIsTheDocuments) {
  const FloodStream flood = flood_stream(GetParam(), 10);
  const RxTrace byte_by_byte = trace_bytewise(flood.bytes);
  ASSERT_GE(byte_by_byte.frames.size(), static_cast<size_t>(flood.messages * 9 / 10));
  expect_same_trace(trace_runs(flood.bytes, flood.datagram_ends), byte_by_byte, "datagrams");
  expect_same_trace(trace_runs(flood.bytes, {}), byte_by_byte, "one run");

  long good = 0;
  for (const Bytes& frame : byte_by_byte.frames) {
    const bool by_document = crc_good_by_the_document(frame);
    ASSERT_EQ(gdl_crc_ok(frame.data(), static_cast<uint16_t>(frame.size())), by_document)
        << "frame of " << frame.size() << " bytes, identifier " << int(frame[0]);
    good += by_document;
  }
  if (GetParam() == 0.0) {
    EXPECT_EQ(good, flood.messages) << "an undamaged flood";
  }

  // The instrument's own poll over the same bytes accepts exactly those.
  link_inject(flood.bytes.data(), flood.bytes.size());
  gdl_rx_poll();
  const GdlStats* st = gdl_stats();
  EXPECT_EQ(st->frames, byte_by_byte.frames.size());
  EXPECT_EQ(st->frames - st->crc_errors, static_cast<uint32_t>(good));
}

INSTANTIATE_TEST_SUITE_P(Damage, FloodReceive, ::testing::Values(0.0, 0.05, 0.3),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return "percent_" + std::to_string(static_cast<int>(p.param * 100));
                         });

}  // namespace
