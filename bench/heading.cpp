// The heading displays per composed frame, by picture and style: display
// mode 1 with the rose (gyro), the HSI and the arc (demonstration GPS
// values, the heading bug in use), and display mode 0 with the heading tape
// ("DG HDG" in layout 0, "GPS TRK" with its bearing bug in layout 1). Also
// the tape and the arc card alone.
#include <benchmark/benchmark.h>

#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "display/heading/hsi.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "widgets/filter.h"

namespace {

// The default layouts of a display mode, in the demonstration flight with
// the heading bug at 40 and the gyro at 25.
void fly(int mode, int layout, int style) {
  instrument_ready();
  settings_set(UI_STYLE, style);
  settings_set(DEMO_MODE, 1);
  settings_set_word(HEADING_BUG, 40);
  hdg_bug_init();
  sim_set("heading_deg", 25.0);
  set_unit_function(mode);
  settings_set(FIELD_LAYOUT, layout);
  fields_load();
}

void compose_loop(benchmark::State& state) {
  for (auto _ : state) {
    for (int k = 0; k < 10; ++k) filter_step();  // a frame's worth of paints
    benchmark::DoNotOptimize(compose()[0]);
  }
}

// Display mode 1: layout 0 rose, 1 HSI, 2 arc.
void BM_HeadingComposeFrame(benchmark::State& state) {
  fly(1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  compose_loop(state);
}
BENCHMARK(BM_HeadingComposeFrame)
    ->ArgNames({"picture", "style"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}});

// Display mode 0 with the heading tape: layout 0 gyro, 1 GPS track.
void BM_TapeComposeFrame(benchmark::State& state) {
  fly(0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  compose_loop(state);
}
BENCHMARK(BM_TapeComposeFrame)->ArgNames({"tape", "style"})->ArgsProduct({{0, 1}, {0, 1, 2}});

void BM_HeadingTapeDraw(benchmark::State& state) {
  fly(0, 1, 0);
  hdg_bug_in_use_set(1);
  for (auto _ : state) {
    filter_step();
    heading_tape_draw(layer_overlay, layer_base, 1);
    benchmark::DoNotOptimize(layer_overlay[0]);
  }
}
BENCHMARK(BM_HeadingTapeDraw);

void BM_HeadingArcDraw(benchmark::State& state) {
  fly(1, 2, 0);
  float heading = 0.0f;
  for (auto _ : state) {
    heading_arc_draw(layer_base, 0xFFB0B0B0, heading);
    heading = heading >= 359.0f ? 0.0f : heading + 1.0f;
    benchmark::DoNotOptimize(layer_base[0]);
  }
}
BENCHMARK(BM_HeadingArcDraw);

}  // namespace
