// How fast the headless runner flies: one instrument second is 50 frame
// ticks (each with its paint, link poll and, every tenth, the sensor task)
// and one second tick. items_per_second is instrument seconds per wall
// second on the virtual clock.
#include <benchmark/benchmark.h>

#include "host/core/host.h"
#include "host/sim/sim_overrides.h"

namespace {

void BM_InstrumentSecond(benchmark::State& state) {
  HostConfig config;
  config.link_enabled = false;
  host_create(config);
  sim_set_delays(0);
  for (auto _ : state) {
    for (int tick = 0; tick < 50; ++tick) host_on_frame_tick();
    host_on_second_tick();
  }
  host_destroy();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstrumentSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
