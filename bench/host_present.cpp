// The per-frame costs of the host: presenting a composed frame into the
// bezel picture, and the full-screen blend of the overlay over the base that
// produces that frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/frame.h"
#include "host/core/bezel.h"
#include "host/core/host.h"
#include "host/core/present.h"

namespace {

void fill_pattern(Color* pixels, int count, uint32_t seed) {
  uint32_t x = seed;
  for (int i = 0; i < count; ++i) {
    x = x * 1664525u + 1013904223u;
    pixels[i] = x;
  }
}

void BM_PresentFrame(benchmark::State& state) {
  bezel_load(nullptr);
  std::vector<Color> frame(SCREEN_PIXELS), client(CLIENT_W * CLIENT_H);
  fill_pattern(frame.data(), SCREEN_PIXELS, 1);
  for (auto _ : state) {
    present_frame(frame.data(), bezel_mask(), bezel_face(), client.data());
    benchmark::DoNotOptimize(client.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentFrame);

// What each composed frame costs after the first: the glass only.
void BM_PresentScreen(benchmark::State& state) {
  bezel_load(nullptr);
  std::vector<Color> frame(SCREEN_PIXELS), client(CLIENT_W * CLIENT_H);
  fill_pattern(frame.data(), SCREEN_PIXELS, 1);
  present_frame(frame.data(), bezel_mask(), bezel_face(), client.data());
  for (auto _ : state) {
    present_screen(frame.data(), bezel_mask(), bezel_face(), client.data());
    benchmark::DoNotOptimize(client.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentScreen);

// Overlay alpha: 0 = fully transparent (the common case), 255 = opaque,
// -1 = every alpha value (the worst case: a float mix per pixel).
void BM_FullFrameBlend(benchmark::State& state) {
  std::vector<Color> overlay(SCREEN_PIXELS), base(SCREEN_PIXELS), output(SCREEN_PIXELS);
  fill_pattern(base.data(), SCREEN_PIXELS, 2);
  fill_pattern(overlay.data(), SCREEN_PIXELS, 3);
  const int alpha = static_cast<int>(state.range(0));
  if (alpha >= 0)
    for (Color& c : overlay) c = (c & 0x00FFFFFF) | (static_cast<Color>(alpha) << 24);
  for (auto _ : state) {
    gfx_blend(output.data(), overlay.data(), base.data(), SCREEN_W, SCREEN_H, 0, 0, SCREEN_W,
              SCREEN_H);
    gfx_wait();
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrameBlend)->Arg(0)->Arg(255)->Arg(-1);

// One whole paint that composes and presents (filters, input, the composer
// of this build, presentation).
void BM_PresentedPaint(benchmark::State& state) {
  HostConfig config;
  config.link_enabled = false;
  host_create(config);
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(host_on_paint());
  }
  host_destroy();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentedPaint);

}  // namespace
