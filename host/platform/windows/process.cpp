// Ctrl-C, Ctrl-Break and closing the console (Win32), and the process's
// memory from the process status API.
#include <windows.h>

#include <psapi.h>

#include <atomic>

#include "host/platform/platform.h"

namespace {

std::atomic<void (*)()> g_hook{nullptr};
bool g_installed = false;

// Runs on a thread the system starts for the event. Ctrl-C and Ctrl-Break
// only call the hook (the run ends at its next tick). Closing the console
// window ends the process once this returns, so that case gives the run a
// moment to write its files first.
BOOL WINAPI on_console_event(DWORD event) {
  void (*hook)() = g_hook.load();
  if (!hook) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      hook();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      hook();
      Sleep(2000);
      return TRUE;
    default:
      return FALSE;
  }
}

PROCESS_MEMORY_COUNTERS memory() {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return PROCESS_MEMORY_COUNTERS{};
  return c;
}

}  // namespace

void plat_set_interrupt_hook(void (*on_interrupt)()) {
  g_hook = on_interrupt;
  if (on_interrupt && !g_installed) {
    SetConsoleCtrlHandler(on_console_event, TRUE);
    g_installed = true;
  } else if (!on_interrupt && g_installed) {
    SetConsoleCtrlHandler(on_console_event, FALSE);
    g_installed = false;
  }
}

long plat_resident_kib() { return static_cast<long>(memory().WorkingSetSize / 1024); }
long plat_peak_resident_kib() { return static_cast<long>(memory().PeakWorkingSetSize / 1024); }
