// The interrupt hook on Windows: a Ctrl-C console event reaches it while it
// is set, and no longer once it is removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "host/platform/platform.h"

namespace {
std::atomic<int> g_interrupts{0};
void count_interrupt() { g_interrupts.fetch_add(1); }

// The system delivers console events on a thread of its own: wait a while.
bool interrupts_reach(int count) {
  for (int i = 0; i < 200 && g_interrupts.load() < count; ++i) Sleep(10);
  return g_interrupts.load() >= count;
}

// A handler of the test's own, behind the hook: it keeps the default one
// (which would end the process) from seeing the events.
BOOL WINAPI swallow(DWORD) { return TRUE; }
}  // namespace

TEST(PlatformProcess, CtrlCReachesTheHookWhileItIsSet) {
  if (!GetConsoleWindow() && !AllocConsole()) GTEST_SKIP() << "no console to send Ctrl-C to";
  SetConsoleCtrlHandler(nullptr, FALSE);  // Ctrl-C not ignored by this process
  SetConsoleCtrlHandler(swallow, TRUE);
  g_interrupts = 0;
  plat_set_interrupt_hook(count_interrupt);
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_TRUE(interrupts_reach(1));
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0));
  EXPECT_TRUE(interrupts_reach(2));
  plat_set_interrupt_hook(nullptr);
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  Sleep(300);
  EXPECT_EQ(g_interrupts.load(), 2);
  SetConsoleCtrlHandler(swallow, FALSE);
}
