// The interrupt hook on POSIX: SIGINT and SIGTERM reach it while it is set.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "host/platform/platform.h"

namespace {
std::atomic<int> g_interrupts{0};
void count_interrupt() { g_interrupts.fetch_add(1); }
}  // namespace

TEST(PlatformProcess, CtrlCReachesTheHookWhileItIsSet) {
  g_interrupts = 0;
  plat_set_interrupt_hook(count_interrupt);
  std::raise(SIGINT);
  std::raise(SIGTERM);
  EXPECT_EQ(g_interrupts.load(), 2);
  plat_set_interrupt_hook(nullptr);
  // Removed, the signal goes back to whatever handled it before: a handler
  // of the test's own shows that it is the previous one, not the hook.
  static std::atomic<int> previous{0};
  auto* before = std::signal(SIGINT, [](int) { previous.fetch_add(1); });
  plat_set_interrupt_hook(count_interrupt);
  plat_set_interrupt_hook(nullptr);
  std::raise(SIGINT);
  EXPECT_EQ(previous.load(), 1);
  EXPECT_EQ(g_interrupts.load(), 2);
  std::signal(SIGINT, before);
}
