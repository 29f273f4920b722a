// The monotonic clock and sleeping to a deadline (POSIX).
#include <cerrno>
#include <ctime>

#include "host/platform/platform.h"

int64_t plat_monotonic_ns() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void plat_sleep_until_ns(int64_t deadline) {
  // An absolute deadline on the same clock: a signal that interrupts the
  // sleep does not stretch it, and a late wake-up is not added to the next.
  timespec t{};
  t.tv_sec = static_cast<time_t>(deadline / 1000000000);
  t.tv_nsec = static_cast<long>(deadline % 1000000000);
  if (deadline <= 0) return;
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}
