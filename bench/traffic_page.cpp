// The traffic page's cost per composed frame (display mode 4), with 0, 50
// and 200 targets on the picture at 15 and 40 NM; and a full 20 ms poll
// under the flood's load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/aa.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "host/core/host.h"
#include "host/io/link.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/startup.h"
#include "widgets/events.h"

namespace {

constexpr double OWN_LAT = 47.0, OWN_LON = 9.0, PI = 3.14159265358979323846;

uint32_t semicircle(double degrees) {
  return static_cast<uint32_t>(std::lround(degrees * 8388608.0 / 180.0)) & 0xFFFFFFu;
}

// A GDL90 ownship (10) or traffic (20) report at a pressure altitude, airborne
// with a true track, 120 kt, climbing 640 ft/min.
std::vector<uint8_t> report(uint8_t id, uint32_t address, double lat, double lon, int altitude_ft,
                            double track_deg) {
  std::vector<uint8_t> m(30, 0);
  m[0] = id;
  m[2] = address >> 16, m[3] = address >> 8, m[4] = address;
  const uint32_t la = semicircle(lat), lo = semicircle(lon);
  m[5] = la >> 16, m[6] = la >> 8, m[7] = la;
  m[8] = lo >> 16, m[9] = lo >> 8, m[10] = lo;
  const unsigned ddd = static_cast<unsigned>((altitude_ft + 1000) / 25);
  m[11] = ddd >> 4;
  m[12] = static_cast<uint8_t>((ddd & 0xF) << 4 | 0x9);
  m[14] = 120 >> 4;
  m[15] = static_cast<uint8_t>((120 & 0xF) << 4);
  m[16] = 10;  // 640 ft/min
  m[17] = static_cast<uint8_t>(std::lround(track_deg * 255.0 / 360.0));
  m[18] = 1;
  std::memcpy(&m[19], "BENCH   ", 8);
  m[27] = 0x02;  // pressure altitude
  gdl_crc_append(m.data(), static_cast<uint16_t>(m.size()));
  return m;
}

// A fresh instrument on the traffic page with `targets` targets spread over
// the upper part of the picture within the range, all drawn.
bool traffic_instrument(int targets, int range_index, benchmark::State& state) {
  HostConfig config;
  config.link_enabled = false;
  config.settings = {{"DEMO_MODE", 0}, {"UNIT_FUNCTION", 4}};
  host_create(config);
  startup_skip();
  const int ranges[] = {1, 2, 5, 10, 15, 20, 30, 40};
  const double range = ranges[range_index];
  for (int i = traffic_page_range_index(); i < range_index; ++i) traffic_page_event(EV_KNOB_CCW);
  auto apply = [](const std::vector<uint8_t>& m) {
    gdl_dispatch(m.data(), static_cast<uint16_t>(m.size()));
  };
  apply(report(10, 0xF0CAFE, OWN_LAT, OWN_LON, 8200, 0));
  const double coslat = std::cos(OWN_LAT * PI / 180.0);
  for (int i = 0; i < targets; ++i) {
    // Rings of targets from 20 % to 90 % of the range, 75 degrees either
    // side of the nose.
    const double d = range * (0.2 + 0.7 * (i % 10) / 9.0);
    const double bearing =
        (-75.0 + 150.0 * (i / 10) / std::max(1, (targets - 1) / 10)) * PI / 180.0;
    apply(report(20, 0x100000u + static_cast<uint32_t>(i), OWN_LAT + d * std::cos(bearing) / 60.0,
                 OWN_LON + d * std::sin(bearing) / 60.0 / coslat, 8200 + (i % 7) * 300 - 900,
                 15.0 * i));
  }
  traffic_request_aging();
  gdl_rx_poll();
  static FrameLayer out;
  compose_frame(out);
  compose_frame(out);
  if (traffic_status() != TRAFFIC_OK || traffic_page_shown_count() != targets) {
    state.SkipWithError("the targets are not all on the picture");
    return false;
  }
  return true;
}

void BM_TrafficCompose(benchmark::State& state) {
  const int targets = static_cast<int>(state.range(0));
  if (!traffic_instrument(targets, static_cast<int>(state.range(1)), state)) return;
  static FrameLayer out;
  for (auto _ : state) {
    compose_frame(out);
    benchmark::ClobberMemory();
  }
  state.counters["shown"] = traffic_page_shown_count();
  host_destroy();
}
BENCHMARK(BM_TrafficCompose)
    ->ArgNames({"targets", "range_index"})
    ->Args({0, 4})
    ->Args({50, 4})
    ->Args({200, 4})
    ->Args({0, 7})
    ->Args({50, 7})
    ->Args({200, 7})
    ->Unit(benchmark::kMicrosecond);

// One target's parts alone, each drawn at 160 places over the opaque black
// picture (a grid one symbol apart, the centres at odd fractions of a
// pixel, the angles stepped through the whole turn): the arrowhead symbol,
// the trend arrow beside it, the velocity vector and the altitude tag. The
// time is per part drawn.
void BM_TargetParts(benchmark::State& state) {
  images_load();
  AaSprite arrow, trend;
  aa_sprite_prepare(image_canvas(22), &arrow);
  aa_sprite_prepare(image_canvas(23), &trend);
  static FrameLayer base;
  Canvas dest{base, SCREEN_W, SCREEN_H};
  const int part = static_cast<int>(state.range(0));
  constexpr int PLACES = 160;
  for (auto _ : state) {
    state.PauseTiming();
    for (Color& p : base) p = 0xFF000000;
    state.ResumeTiming();
    for (int k = 0; k < PLACES; ++k) {
      const float x = 12.4f + static_cast<float>(k % 16) * 19.37f;
      const float y = 12.3f + static_cast<float>(k / 16) * 21.53f;
      const int angle = k * 360 / PLACES;
      const float theta = static_cast<float>(angle) * 3.14159265f / 180.0f;
      switch (part) {
        case 0: aa_draw_prepared_rotated(&dest, &dest, &arrow, 0xFF00FDFD, x, y, angle); break;
        case 1:
          aa_draw_prepared_rotated(&dest, &dest, &trend, 0xFF00FDFD, x, y, (k & 1) * 180);
          break;
        case 2:
          aa_line(&dest, x + 10.0f * std::sin(theta), y - 10.0f * std::cos(theta),
                  x + 30.0f * std::sin(theta), y - 30.0f * std::cos(theta), 0xFF00AD8D);
          break;
        default:
          text_draw_centered(base, SCREEN_W, SCREEN_H, font_for_size(10), static_cast<int>(x),
                             static_cast<int>(y), 0xFF00FDFD, k & 1 ? "+05" : "-12");
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * PLACES);
}
BENCHMARK(BM_TargetParts)->ArgName("part")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
