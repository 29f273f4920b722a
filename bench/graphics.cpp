// Costs of the graphics engine: start-up decoding of the images, and the
// per-frame primitives the pages lean on most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "graphics/aa.h"
#include "graphics/draw.h"
#include "graphics/embedded.h"
#include "graphics/frame.h"
#include "graphics/images.h"
#include "graphics/text.h"

QD50_EMBEDDED_TABLE(qd50_images);

namespace {

// images_load decodes once per run, so the start-up cost is measured by
// decoding the same 68 files through the same decoder, releasing each pass.
void BM_ImagesDecodeAll(benchmark::State& state) {
  std::vector<void*> taken;
  auto take = [](std::size_t n) -> void* { return std::malloc(n); };
  for (auto _ : state) {
    for (int i = 0; i < qd50_images_count; ++i) {
      Canvas c{};
      image_decode(qd50_images[i].data, qd50_images[i].size, take, &c);
      benchmark::DoNotOptimize(c.pixels);
      std::free(c.pixels);
    }
  }
  state.SetItemsProcessed(state.iterations() * qd50_images_count);
}
BENCHMARK(BM_ImagesDecodeAll)->Unit(benchmark::kMillisecond);

void BM_LineAA(benchmark::State& state) {
  std::vector<Color> layer(SCREEN_PIXELS, 0xFF3878A8);
  float k = 0.0f;
  for (auto _ : state) {
    // A pitch-ladder-like line, its ends moving a little every time.
    gfx_line_aa(layer.data(), SCREEN_W, SCREEN_H, 110.0f + k, 90.3f, 210.0f - k, 101.7f,
                0xFFFFFFFF);
    k = (k > 5.0f) ? 0.0f : k + 0.37f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineAA);

void BM_LineAASteepLong(benchmark::State& state) {
  std::vector<Color> layer(SCREEN_PIXELS, 0);
  for (auto _ : state) {
    gfx_line_aa(layer.data(), SCREEN_W, SCREEN_H, 159.5f, 20.0f, 161.0f, 230.0f, 0xFF808080);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineAASteepLong);

void BM_DrawTransformedTile32(benchmark::State& state) {
  // A 32 x 32 tile turned by 20 degrees, drawn with opacity as the roll
  // index marks and pitch labels are.
  std::vector<Color> tile(32 * 32);
  for (int i = 0; i < 32 * 32; ++i) tile[static_cast<size_t>(i)] = (i % 7) ? 0xC0FFFFFF : 0;
  std::vector<Color> layer(SCREEN_PIXELS, 0);
  Transform2D t;
  transform_rotate(&t, 0.349f);
  const float mix = static_cast<float>(state.range(0)) / 100.0f;
  for (auto _ : state) {
    gfx_draw_transformed(layer.data(), SCREEN_W, SCREEN_H, tile.data(), 32, 32, 150.5f, 60.25f, t,
                         mix);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTransformedTile32)->Arg(0)->Arg(60);

void BM_TextLabel15(benchmark::State& state) {
  // A 15-character knob label in font 6, shadow and colour as pages draw it.
  std::vector<Color> layer(SCREEN_PIXELS, 0);
  const char* label = "MANUAL BRT 100%";
  for (auto _ : state) {
    text_draw_centered(layer.data(), SCREEN_W, SCREEN_H, 6, 161, 205, 0xFF303030, label);
    text_draw_centered(layer.data(), SCREEN_W, SCREEN_H, 6, 160, 204, 0xFFFFFFFF, label);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLabel15);

void BM_TextLabel15Single(benchmark::State& state) {
  std::vector<Color> layer(SCREEN_PIXELS, 0);
  for (auto _ : state) {
    text_draw(layer.data(), SCREEN_W, SCREEN_H, 5, 20, 40, 0xFFFFFFFF, "SOFTWARE VERSIO");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLabel15Single);

void BM_SpriteRotated(benchmark::State& state) {
  // A traffic symbol: 16 x 16 mask turned 37 degrees.
  std::vector<Color> mask(16 * 16);
  for (int i = 0; i < 256; ++i)
    mask[static_cast<size_t>(i)] = ((i / 16 + i % 16) % 3) ? 0xFFFFFFFF : 0;
  Canvas sprite{mask.data(), 16, 16};
  std::vector<Color> layer(SCREEN_PIXELS, 0xFF000000);
  Canvas dest{layer.data(), SCREEN_W, SCREEN_H};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        aa_draw_sprite_rotated(&dest, &dest, &sprite, 0xFF00FFFF, 120.3f, 88.6f, 37));
  }
}
BENCHMARK(BM_SpriteRotated);

void BM_AACircle150(benchmark::State& state) {
  std::vector<Color> layer(SCREEN_PIXELS, 0);
  Canvas c{layer.data(), SCREEN_W, SCREEN_H};
  for (auto _ : state) {
    aa_circle(&c, 0xFF404040, 160, 160, 150.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AACircle150);

// The attitude display's ground: the whole base in one colour, every frame.
void BM_FillScreen(benchmark::State& state) {
  std::vector<Color> layer(SCREEN_PIXELS, 0);
  for (auto _ : state) {
    gfx_fill_rect(layer.data(), 0, 0, SCREEN_W, SCREEN_H, 0xFF6B4A2A);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillScreen);

}  // namespace
