#pragma once
// ARM semihosting: the board's way to the host's files and console while it
// runs under a debugger or an emulator (Arm's "Semihosting for AArch32 and
// AArch64", version 2). Each call is a BKPT 0xAB with the operation in r0
// and a pointer to its argument block in r1.
#include <cstddef>
#include <cstdint>

enum SemihostOp : uint32_t {
  SH_OPEN = 0x01,
  SH_CLOSE = 0x02,
  SH_WRITE0 = 0x04,
  SH_WRITE = 0x05,
  SH_READ = 0x06,
  SH_ISTTY = 0x09,
  SH_SEEK = 0x0A,
  SH_FLEN = 0x0C,
  SH_REMOVE = 0x0E,
  SH_RENAME = 0x0F,
  SH_ERRNO = 0x13,
  SH_GET_CMDLINE = 0x15,
  SH_EXIT = 0x18,
  SH_EXIT_EXTENDED = 0x20,
};

// The modes of SH_OPEN, as fopen's mode strings.
enum SemihostMode : uint32_t {
  SH_MODE_RB = 1,
  SH_MODE_RPLUSB = 3,
  SH_MODE_WB = 5,
  SH_MODE_WPLUSB = 7,
  SH_MODE_AB = 9,
  SH_MODE_APLUSB = 11,
};

int32_t semihost_call(uint32_t op, const void* args);
// Ends the emulation with the program's exit status.
[[noreturn]] void semihost_exit(int status);
// The command line the host gave (words separated by blanks), or "".
const char* semihost_command_line();
