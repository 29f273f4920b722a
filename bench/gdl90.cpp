// Receive-path throughput on a real recording, and the magnetic model's cost.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "host/io/link.h"
#include "host/sim/sim_overrides.h"
#include "setup/magvar.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"

namespace {

std::vector<uint8_t> recording(const char* name) {
  std::ifstream in(std::string(QD50_SOURCE_DIR) + "/tests/data/gdl90/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The instrument's own path: bytes queued on the link, drained by the 20 ms
// poll through hal_uart_read, framed, checked, decoded and applied.
void BM_ReceivePoll(benchmark::State& state, const char* name) {
  const std::vector<uint8_t> bytes = recording(name);
  sim_reset();
  gdl_link_init();
  for (auto _ : state) {
    link_inject(bytes.data(), bytes.size());
    gdl_rx_poll();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
  state.counters["frames"] = static_cast<double>(gdl_stats()->frames);
}
BENCHMARK_CAPTURE(BM_ReceivePoll, flight_log, "replayed-flight-log.bin")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceivePoll, stratux, "stratux-ground-2018.bin")
    ->Unit(benchmark::kMicrosecond);

// Framer and dispatcher alone, without the link's byte queue.
void BM_FrameAndDispatch(benchmark::State& state) {
  const std::vector<uint8_t> bytes = recording("replayed-flight-log.bin");
  sim_reset();
  gdl_link_init();
  GdlReceiver rx{};
  for (auto _ : state) {
    for (uint8_t b : bytes)
      if (gdl_rx_byte(b, &rx)) benchmark::DoNotOptimize(gdl_dispatch(rx.buffer, rx.length));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FrameAndDispatch)->Unit(benchmark::kMillisecond);

// Framing, CRC check and decoding into a record, without the list, the
// magnetic track or the link's byte queue: what a bare GDL90 parser does,
// for comparing like with like. The recording goes through the receiver in
// runs (gdl_rx_bytes, as a datagram or a capture file would) or byte by byte
// (gdl_rx_byte, as the poll reads the link). ns_per_frame counts every
// complete frame.
void BM_FrameCrcDecode(benchmark::State& state, const char* name, bool runs) {
  const std::vector<uint8_t> bytes = recording(name);
  sim_reset();
  gdl_link_init();
  long frames = 0;
  {
    GdlReceiver rx{};
    for (uint8_t b : bytes) frames += gdl_rx_byte(b, &rx);
  }
  TrafficTarget record{};
  for (auto _ : state) {
    GdlReceiver rx{};
    auto take = [&] {
      if (!gdl_crc_ok(rx.buffer, rx.length)) return;
      gdl_decode(rx.buffer, rx.length, &record);
      benchmark::DoNotOptimize(record.flags);
    };
    if (runs) {
      const uint8_t* p = bytes.data();
      const uint8_t* const end = p + bytes.size();
      while (gdl_rx_bytes(&p, end, &rx)) take();
    } else {
      for (uint8_t b : bytes)
        if (gdl_rx_byte(b, &rx)) take();
    }
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(BM_FrameCrcDecode, flight_log, "replayed-flight-log.bin", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameCrcDecode, flight_log_bytewise, "replayed-flight-log.bin", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameCrcDecode, stratux, "stratux-ground-2018.bin", true)
    ->Unit(benchmark::kMicrosecond);

// The CRC of a GDL90 report (28 bytes before the check) and of a heartbeat.
void BM_Crc(benchmark::State& state) {
  const std::vector<uint8_t> m(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(gdl_crc(m.data(), m.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc)->Arg(28)->Arg(7);

void BM_MagVariation(benchmark::State& state) {
  int32_t lat = -800000000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mag_variation(lat, 96000000, 0.0f, GDL_BUILD_YEAR));
    lat += 12345679;
    if (lat > 800000000) lat = -800000000;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MagVariation);

}  // namespace
