#include "host/udp_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int udp_bind_local(const std::string& address, int port, std::string* error, int* bound_port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(port));
  const std::string where = address.empty() ? "127.0.0.1" : address;
  if (::inet_pton(AF_INET, where.c_str(), &local.sin_addr) != 1) {
    std::string shown;
    for (char c : where.substr(0, 40)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    *error = "'" + shown + "' is not an IPv4 address";
    return -1;
  }
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    *error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
    return -1;
  }
  if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    *error = "cannot bind " + where + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(s);
    return -1;
  }
  if (bound_port) {
    socklen_t len = sizeof local;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &len);
    *bound_port = ntohs(local.sin_port);
  }
  return s;
}
