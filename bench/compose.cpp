// The framework's own cost per composed frame, by display mode: clearing
// and merging the layers, the knob label, the warning and soft-key images,
// and every page drawer the composer calls (empty where a page is still to
// come). Also the per-paint input steps.
#include <benchmark/benchmark.h>

#include "display/attitude/attitude.h"
#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/fields/gauges.h"
#include "display/heading/heading.h"
#include "graphics/images.h"
#include "host/controls.h"
#include "host/hal.h"
#include "host/sim_overrides.h"
#include "setup/config.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/demo.h"
#include "ui/filter.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "ui/widgets.h"
#include "xpdr/xpdr.h"

namespace {

FrameLayer g_output;

// The creation sequence of the firmware modules (no link).
void power_on(int function, int layout) {
  static bool images = false;
  sim_reset();
  controls_reset();
  filter_init();
  settings_load_defaults();
  settings_set(UNIT_FUNCTION, function);
  settings_set(FIELD_LAYOUT, layout);
  input_init();
  compose_init();
  demo_init();
  if (!images) {
    images_load();
    images = true;
  }
  startup_set_state(0);
  hdg_bug_init();
  ap_mode_init();
  vtrend_reset();
  targets_init();
  alerts_init();
  knob_label_init();
  fields_load();
  fields_install_defaults();
  attitude_init();
  traffic_page_init();
  slip_indicator_init();
  heading_tape_init();
  ias_tape_init();
  menu_load();
  xpdr_init();
  mag_init();
  hal_xpdr_init();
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
