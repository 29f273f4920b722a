// The attitude display per composed frame, by style: the whole display-mode-0
// composition with the picture banked and pitched so that labels, ladder,
// roll marks and the slip indicator all draw; and the attitude picture alone.
#include <benchmark/benchmark.h>

#include "display/attitude/attitude.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "widgets/filter.h"

namespace {

void fly(int style, double roll, double pitch) {
  instrument_ready();
  set_unit_function(0);
  settings_set(UI_STYLE, style);
  settings_set(DEMO_MODE, 0);
  sim_set("roll_deg", roll);
  sim_set("pitch_deg", pitch);
  sim_set("slip", 2.0);
}

void BM_AttitudeComposeFrame(benchmark::State& state) {
  fly(static_cast<int>(state.range(0)), -20.0, 5.0);
  for (auto _ : state) {
    filter_step();
    benchmark::DoNotOptimize(compose()[0]);
  }
}
BENCHMARK(BM_AttitudeComposeFrame)->ArgName("style")->Arg(0)->Arg(1)->Arg(2);

// The demonstration flight: a different attitude every frame.
void BM_AttitudeComposeDemo(benchmark::State& state) {
  fly(static_cast<int>(state.range(0)), 0.0, 0.0);
  settings_set(DEMO_MODE, 1);
  for (auto _ : state) {
    filter_step();
    benchmark::DoNotOptimize(compose()[0]);
  }
}
BENCHMARK(BM_AttitudeComposeDemo)->ArgName("style")->Arg(0)->Arg(1)->Arg(2);

// attitude_draw alone into cleared layers (level, and banked 120 degrees).
void BM_AttitudeDraw(benchmark::State& state) {
  fly(0, static_cast<double>(state.range(0)), 5.0);
  for (auto _ : state) {
    gfx_clear(layer_overlay);
    gfx_clear(layer_base);
    attitude_draw(layer_overlay, layer_base);
    benchmark::DoNotOptimize(layer_base[0]);
  }
}
BENCHMARK(BM_AttitudeDraw)->ArgName("roll")->Arg(0)->Arg(-20)->Arg(-120);

}  // namespace
