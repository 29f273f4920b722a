// Ctrl-C and SIGTERM, and the process's memory from /proc (Linux).
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/platform/platform.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
void (*g_previous_int)(int) = SIG_DFL;
void (*g_previous_term)(int) = SIG_DFL;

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

void plat_interrupt_begin() {
  g_stop = 0;
  g_previous_int = std::signal(SIGINT, on_signal);
  g_previous_term = std::signal(SIGTERM, on_signal);
}

void plat_interrupt_end() {
  std::signal(SIGINT, g_previous_int);
  std::signal(SIGTERM, g_previous_term);
}

bool plat_interrupted() { return g_stop != 0; }

long plat_resident_kib() { return status_kib("VmRSS"); }
long plat_peak_resident_kib() { return status_kib("VmHWM"); }
