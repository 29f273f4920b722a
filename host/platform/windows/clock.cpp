// The monotonic clock and sleeping to a deadline (Win32). The performance
// counter never steps back; the system timer is asked for 1 ms resolution
// once, or a sleep would end on the next 15.6 ms timer tick and the 20 ms
// schedule would stutter.
#include <windows.h>

#include <timeapi.h>

#include "host/platform/platform.h"

namespace {
int64_t counter_frequency() {
  static const int64_t f = [] {
    LARGE_INTEGER q;
    QueryPerformanceFrequency(&q);
    return static_cast<int64_t>(q.QuadPart);
  }();
  return f;
}
}  // namespace

int64_t plat_monotonic_ns() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const int64_t f = counter_frequency();
  // Whole seconds and the remainder apart: counter * 1e9 would overflow
  // after a few weeks of uptime at a 10 MHz counter.
  const int64_t seconds = c.QuadPart / f;
  const int64_t rest = c.QuadPart % f;
  return seconds * 1000000000 + rest * 1000000000 / f;
}

void plat_sleep_until_ns(int64_t deadline) {
  static const bool fine_timer = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)fine_timer;
  for (;;) {
    const int64_t left = deadline - plat_monotonic_ns();
    if (left <= 0) return;
    // Whole milliseconds, rounded up: waking a little late is harmless,
    // waking early would only loop once more.
    Sleep(static_cast<DWORD>((left + 999999) / 1000000));
  }
}
