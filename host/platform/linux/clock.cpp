// The steady clock and sleeping on it: CLOCK_MONOTONIC.
#include <time.h>

#include <cerrno>

#include "host/platform/platform.h"

int64_t plat_monotonic_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void plat_sleep_until_ns(int64_t deadline) {
  if (deadline <= 0) return;
  timespec when{};
  when.tv_sec = static_cast<time_t>(deadline / 1000000000);
  when.tv_nsec = static_cast<long>(deadline % 1000000000);
  // An absolute deadline: a signal that interrupts the sleep does not
  // stretch it when it resumes.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}
