#pragma once
// A local UDP port for the host's inputs (the sensor feed, the GPS
// navigator): bound to one IPv4 address, non-blocking.
#include <string>

#include "host/platform/platform.h"

// Binds ADDR:PORT (a dotted IPv4 address; 127.0.0.1 when empty; port 0 lets
// the system choose). Returns the socket, or PLAT_NO_SOCKET with *error (one
// line). *bound_port, when given, receives the port actually bound.
PlatSocket udp_bind_local(const std::string& address, int port, std::string* error,
                          int* bound_port = nullptr);
