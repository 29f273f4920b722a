// Ctrl-C and termination requests (SIGINT, SIGTERM), and the resident
// memory from /proc/self/status.
#include <signal.h>

#include <cstdio>
#include <cstring>

#include "host/platform/platform.h"

namespace {

// Read by the signal handler on every delivery, so clearing it stops the hook from being called
// even before the old handlers are back.
void (*g_hook)() = nullptr;
struct sigaction g_previous_int {};
struct sigaction g_previous_term {};
// Guards the saving of the previous handlers: a second install would otherwise save on_signal
// itself as the handler to restore.
bool g_installed = false;

void on_signal(int) {
  void (*hook)() = g_hook;
  if (hook) hook();
}

long status_kib(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long value = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      std::sscanf(line + n + 1, "%ld", &value);
      break;
    }
  std::fclose(f);
  return value;
}

}  // namespace

void plat_set_interrupt_hook(void (*on_interrupt)()) {
  g_hook = on_interrupt;
  if (on_interrupt && !g_installed) {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &g_previous_int);
    ::sigaction(SIGTERM, &sa, &g_previous_term);
    g_installed = true;
  } else if (!on_interrupt && g_installed) {
    // Whatever handled the signals before (the default, or a test
    // framework's own) handles them again.
    ::sigaction(SIGINT, &g_previous_int, nullptr);
    ::sigaction(SIGTERM, &g_previous_term, nullptr);
    g_installed = false;
  }
}

long plat_resident_kib() { return status_kib("VmRSS"); }
long plat_peak_resident_kib() { return status_kib("VmHWM"); }
