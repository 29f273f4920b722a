// Decoding speed of the 1090 decoder: frames per second over the corpus of
// real squitters and encoded sweeps (tests/data/adsb), and the steady state
// of tracked aircraft.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "traffic/adsb.h"
#include "traffic/traffic_list.h"

namespace {

using Frame = std::vector<uint8_t>;

std::vector<Frame> load(const char* name) {
  std::vector<Frame> frames;
  std::ifstream in(std::string(QD50_SOURCE_DIR) + "/tests/data/adsb/" + name);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() != 28) continue;
    Frame f(14);
    for (int i = 0; i < 14; ++i)
      f[i] = static_cast<uint8_t>(std::stoi(line.substr(2 * i, 2), nullptr, 16));
    frames.push_back(f);
  }
  return frames;
}

const std::vector<Frame>& corpus() {
  static const std::vector<Frame> all = [] {
    std::vector<Frame> a = load("real.txt");
    const std::vector<Frame> b = load("synthetic.txt");
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }();
  return all;
}

// The whole corpus, in order, into one aircraft table (as a stream from the
// link would arrive): parity, table lookup and every ME decoder.
void BM_DecodeCorpus(benchmark::State& state) {
  const auto& frames = corpus();
  adsb_init();
  traffic_clear();
  LinkGpsFix fix{};
  for (auto _ : state) {
    for (const Frame& f : frames) benchmark::DoNotOptimize(adsb_apply_frame(f.data(), 14, 0, &fix));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames.size()));
}
BENCHMARK(BM_DecodeCorpus);

// The parity check alone.
void BM_Parity(benchmark::State& state) {
  const auto& frames = corpus();
  for (auto _ : state) {
    for (const Frame& f : frames) benchmark::DoNotOptimize(adsb_parity_ok(f.data(), 14));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames.size()));
}
BENCHMARK(BM_Parity);

uint32_t crc24(const uint8_t* data, int bytes) {
  uint32_t crc = 0;
  for (int i = 0; i < bytes * 8; ++i) {
    const uint32_t top = ((crc >> 23) & 1u) ^ ((data[i / 8] >> (7 - i % 8)) & 1u);
    crc = (crc << 1) & 0xFFFFFFu;
    if (top) crc ^= 0xFFF409u;
  }
  return crc;
}

// A full table of 256 tracked aircraft: each of the corpus's DF 17 frames
// sent again under 256 addresses (parity rebuilt), as traffic over a busy
// area would arrive. Lookups run over the whole table.
void BM_DecodeFullTable(benchmark::State& state) {
  std::vector<Frame> frames;
  for (const Frame& f : corpus()) {
    if ((f[0] >> 3) != 17) continue;
    for (uint32_t a = 0; a < 256; ++a) {
      Frame g = f;
      g[1] = 0x70;
      g[2] = static_cast<uint8_t>(a);
      g[3] = 0x01;
      const uint32_t p = crc24(g.data(), 11);
      g[11] = static_cast<uint8_t>(p >> 16);
      g[12] = static_cast<uint8_t>(p >> 8);
      g[13] = static_cast<uint8_t>(p);
      frames.push_back(g);
    }
  }
  adsb_init();
  traffic_clear();
  LinkGpsFix fix{};
  for (auto _ : state) {
    for (const Frame& g : frames) benchmark::DoNotOptimize(adsb_apply_frame(g.data(), 14, 0, &fix));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames.size()));
}
BENCHMARK(BM_DecodeFullTable);

}  // namespace
