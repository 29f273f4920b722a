#include "semihost.h"

int32_t semihost_call(uint32_t op, const void* args) {
  register uint32_t r0 asm("r0") = op;
  register const void* r1 asm("r1") = args;
  asm volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
  return static_cast<int32_t>(r0);
}

void semihost_exit(int status) {
  // ADP_Stopped_ApplicationExit with the status (the extended form).
  const uint32_t block[2] = {0x20026, static_cast<uint32_t>(status)};
  semihost_call(SH_EXIT_EXTENDED, block);
  // A host without the extended form: at least stop.
  semihost_call(SH_EXIT, reinterpret_cast<const void*>(uintptr_t{0x20026}));
  for (;;) {
  }
}

const char* semihost_command_line() {
  static char line[4096];
  uint32_t block[2] = {reinterpret_cast<uintptr_t>(line), sizeof line - 1};
  if (semihost_call(SH_GET_CMDLINE, block) != 0) return "";
  line[block[1] < sizeof line ? block[1] : sizeof line - 1] = 0;
  return line;
}
