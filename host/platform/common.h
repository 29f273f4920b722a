#pragma once
// What every platform's bodies share, in portable C++ (no operating-system
// header): the dotted text of an address and the one-line failure text, so
// that the desktop on Linux and on Windows and the board name a failure in
// the same words. plat_ipv4_parse (platform.h) is defined beside these, once
// for every platform: Winsock's and newlib's own parsers take forms the
// POSIX one refuses ("1.2.3", hexadecimal parts, leading zeros).
#include <cstdint>
#include <string>

#include "host/platform/platform.h"

// "127.0.0.1" for 0x7F000001.
std::string plat_ipv4_text(uint32_t address);
// Fills *error, when given: the system's code, the step, and the line
// "WHAT: REASON" ("cannot bind 127.0.0.1:5555: Address already in use").
void plat_fail(PlatError* error, PlatStep step, int code, const std::string& what,
               const std::string& reason);
// False, with *error (step Argument, the given code) when given, for a port
// outside 0..65535; true otherwise.
bool plat_port_in_range(int port, int code, PlatError* error);
