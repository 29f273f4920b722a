// The framework's own cost per composed frame, by display mode: clearing
// and merging the layers, the knob label, the warning and soft-key images,
// and every page drawer the composer calls (empty where a page is still to
// come). Also the per-paint input steps.
#include <benchmark/benchmark.h>

#include "app/instrument.h"
#include "hal/hal.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/widgets.h"

namespace {

FrameLayer g_output;

struct Start {
  int function, layout;
};

void select_layout(void* context) {
  const Start& s = *static_cast<const Start*>(context);
  settings_set(UNIT_FUNCTION, s.function);
  settings_set(FIELD_LAYOUT, s.layout);
}

// A freshly created instrument (no link) showing the given unit function and
// data-field layout from the start.
void power_on(int function, int layout) {
  sim_reset();
  controls_reset();
  Start s{function, layout};
  InstrumentStart start;
  start.settings_loaded = select_layout;
  start.context = &s;
  instrument_create(start);
}

void BM_ComposeFrame(benchmark::State& state) {
  power_on(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  startup_skip();
  // The warning flag and an open knob label make the framework draw its own
  // pictures too.
  sim_set("ahrs_valid", 0);
  blink_toggle();
  for (auto _ : state) {
    knob_label_set_title("SET BARO", 0, 0xFFFF00FF);
    compose_frame(g_output);
    benchmark::DoNotOptimize(g_output[0]);
  }
}
// (unit function, layout): attitude, heading, traffic, transponder layout,
// and a function that composes nothing.
BENCHMARK(BM_ComposeFrame)
    ->ArgNames({"function", "layout"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({0, 3})
    ->Args({2, 0});

void BM_ComposeStartupScreen(benchmark::State& state) {
  power_on(0, 0);
  for (auto _ : state) {
    compose_frame(g_output);
    benchmark::DoNotOptimize(g_output[0]);
  }
}
BENCHMARK(BM_ComposeStartupScreen);

void BM_ComposeBrightnessMenu(benchmark::State& state) {
  power_on(0, 0);
  startup_skip();
  brightness_menu_open();
  for (auto _ : state) {
    compose_frame(g_output);
    benchmark::DoNotOptimize(g_output[0]);
  }
}
BENCHMARK(BM_ComposeBrightnessMenu);

// The steps every paint message runs: poll the controls and dispatch.
void BM_InputPollDispatch(benchmark::State& state) {
  power_on(0, 0);
  startup_skip();
  int n = 0;
  for (auto _ : state) {
    controls_set_knob((++n & 63) == 0);
    input_poll();
    input_dispatch();
  }
}
BENCHMARK(BM_InputPollDispatch);

}  // namespace
