// IPv4 addresses and UDP sockets over BSD sockets.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform/common.h"

namespace {

// Takes the address and port in host byte order and converts both to network order; the port is
// cut to 16 bits.
sockaddr_in socket_address(uint32_t address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

void fail(PlatError* error, PlatStep step, int code, const std::string& what) {
  plat_fail(error, step, code, what, std::strerror(code));
}

}  // namespace

bool plat_ipv4_resolve(const char* host, uint32_t* address, PlatError* error) {
  // A dotted address is taken as it is, without asking the name server. Only the first IPv4 result
  // of a lookup is used.
  if (plat_ipv4_parse(host, address)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // A null host fails like an unknown name. error->code then holds the resolver's own code, not an
  // errno value.
  const int rc = host ? ::getaddrinfo(host, nullptr, &hints, &found) : EAI_NONAME;
  if (rc != 0 || !found) {
    plat_fail(error, PlatStep::Open, rc, std::string("cannot resolve ") + (host ? host : ""),
              rc != 0 ? ::gai_strerror(rc) : "no address");
    if (found) ::freeaddrinfo(found);
    return false;
  }
  *address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return true;
}

PlatSocket plat_udp_open(uint32_t address, int port, PlatError* error, int* bound_port) {
  // An out-of-range port is refused with EINVAL before any socket exists.
  if (!plat_port_in_range(port, EINVAL, error)) return PLAT_NO_SOCKET;
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    fail(error, PlatStep::Open, errno, "cannot open a UDP socket");
    return PLAT_NO_SOCKET;
  }
  sockaddr_in local = socket_address(address, port);
  // On a failed bind the socket is closed, so no descriptor is left open. With port 0 the system
  // picks the port, which getsockname reads back below.
  if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    fail(error, PlatStep::Bind, errno, "cannot bind " + plat_ipv4_text(address) + ":" + std::to_string(port));
    ::close(s);
    return PLAT_NO_SOCKET;
  }
  if (bound_port) {
    socklen_t len = sizeof local;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &len);
    *bound_port = ntohs(local.sin_port);
  }
  return s;
}

int plat_udp_receive(PlatSocket sock, uint8_t* buffer, int cap, uint32_t* from_address,
                     int* from_port) {
  if (sock == PLAT_NO_SOCKET || cap < 0) return -1;
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t n;
  // A call cut short by a signal is retried. The socket is non-blocking, so -1 means either that
  // no datagram waits or that the call failed, while 0 is an empty datagram.
  do {
    n = ::recvfrom(static_cast<int>(sock), buffer, static_cast<size_t>(cap), 0,
                   reinterpret_cast<sockaddr*>(&from), &len);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  if (from_address) *from_address = ntohl(from.sin_addr.s_addr);
  if (from_port) *from_port = ntohs(from.sin_port);
  return static_cast<int>(n);
}

bool plat_udp_send(PlatSocket sock, uint32_t address, int port, const uint8_t* data, int length) {
  if (sock == PLAT_NO_SOCKET || length < 0) return false;
  const sockaddr_in to = socket_address(address, port);
  // A short send counts as a failure. MSG_NOSIGNAL keeps a failed send from raising SIGPIPE.
  return ::sendto(static_cast<int>(sock), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to) == length;
}

void plat_udp_close(PlatSocket sock) {
  if (sock != PLAT_NO_SOCKET) ::close(static_cast<int>(sock));
}
