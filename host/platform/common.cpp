/*
 * Parses and prints dotted IPv4 addresses and builds the one-line failure records that every
 * platform's bodies fill in. The parser walks the text once, building the address in host byte
 * order, and leaves *address untouched on any refusal. plat_fail and plat_port_in_range write into
 * a PlatError only when one is given.
 */
#include "host/platform/common.h"

bool plat_ipv4_parse(const char* text, uint32_t* address) {
  // Strictly four dotted decimal numbers 0..255 without leading zeros, as
  // the POSIX inet_pton takes them.
  if (!text) return false;
  uint32_t value = 0;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *p++ != '.') return false;
    if (*p < '0' || *p > '9') return false;
    unsigned byte = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
      // A second digit after a leading 0 is refused, so "0" passes but "01" does not. byte is
      // checked after each digit, so "256" and "1234" fail before they can grow.
      if (digits == 1 && byte == 0) return false;  // "01" would read as octal elsewhere
      byte = byte * 10 + static_cast<unsigned>(*p++ - '0');
      if (++digits > 3 || byte > 255) return false;
    }
    value = (value << 8) | byte;
  }
  if (*p != '\0') return false;
  *address = value;
  return true;
}

std::string plat_ipv4_text(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

void plat_fail(PlatError* error, PlatStep step, int code, const std::string& what,
               const std::string& reason) {
  if (!error) return;
  error->code = code;
  error->step = step;
  error->text = what + ": " + reason;
}

bool plat_port_in_range(int port, int code, PlatError* error) {
  if (port >= 0 && port <= 65535) return true;
  if (error)
    *error =
        PlatError{code, PlatStep::Argument, "port " + std::to_string(port) + " is not 0..65535"};
  return false;
}
