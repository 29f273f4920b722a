#include "host/udp_port.h"

PlatSocket udp_bind_local(const std::string& address, int port, std::string* error,
                          int* bound_port) {
  const std::string where = address.empty() ? "127.0.0.1" : address;
  uint32_t ip = 0;
  if (!plat_ipv4_parse(where.c_str(), &ip)) {
    std::string shown;
    // Only the first 40 characters are echoed back, and each non-printable byte becomes '?', so
    // the error stays a single short printable line.
    for (char c : where.substr(0, 40)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    *error = "'" + shown + "' is not an IPv4 address";
    return PLAT_NO_SOCKET;
  }
  PlatError failure;
  const PlatSocket s = plat_udp_open(ip, port, &failure, bound_port);
  if (s == PLAT_NO_SOCKET) *error = failure.text;
  return s;
}
