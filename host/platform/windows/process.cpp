// Ctrl-C, Ctrl-Break and closing the console (Win32), and the process's
// memory from the process status API.
#include <windows.h>

#include <psapi.h>

#include <atomic>

#include "host/platform/platform.h"

namespace {
std::atomic<bool> g_stop{false};

// Runs on a thread the system starts for the event. Ctrl-C and Ctrl-Break
// only ask the run to end at its next tick. Closing the console window ends
// the process once this returns, so that case waits a little for the run to
// write its files.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_stop = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_stop = true;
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

void plat_interrupt_begin() {
  g_stop = false;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void plat_interrupt_end() { SetConsoleCtrlHandler(on_console_event, FALSE); }

bool plat_interrupted() { return g_stop; }

long plat_resident_kib() { return static_cast<long>(memory().WorkingSetSize / 1024); }
long plat_peak_resident_kib() { return static_cast<long>(memory().PeakWorkingSetSize / 1024); }
