// The time base: the tick clock in 10 ms units, and hal_delay, which waits
// for real unless the host runs on a virtual clock. Also the start-up
// memory and the debug value, the board's own services.
#include <cstdint>
#include <cstdlib>

#include "hal/hal.h"
#include "host/platform/platform.h"
#include "host/sim/sim.h"
#include "host/sim/sim_overrides.h"

namespace {
uint32_t g_tick_clock = 0;
// hal_delay really waits unless the host runs on a virtual clock.
bool g_delays = true;
}  // namespace

void sim_clock_reset() { g_tick_clock = 0; }
void sim_set_delays(int enabled) { g_delays = enabled != 0; }

void hal_tick_advance() {
  g_tick_clock += 2;
  sim_serial_tick();
}
uint32_t hal_tick_clock() { return g_tick_clock; }
void hal_delay(int n) {
  if (n > 0 && g_delays) plat_sleep_until_ns(plat_monotonic_ns() + int64_t{10000000} * n);
}

void* hal_alloc(std::size_t bytes) {
  // Rounded up to whole 8-byte units; a size that cannot be rounded fails.
  if (bytes > SIZE_MAX - 7) return nullptr;
  return std::malloc((bytes + 7) & ~static_cast<std::size_t>(7));
}

float hal_debug_value(int) { return pinned_f(S_DEBUG_VALUE, 0.0f); }
