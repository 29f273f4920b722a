// UDP sockets (POSIX): non-blocking, so polling never stalls the frame tick.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform/platform.h"

namespace {
// Host byte order in, network byte order out; the port is cut to 16 bits.
sockaddr_in to_sockaddr(uint32_t ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}
}  // namespace

// inet_pton does the checking. ip may be null when only the form matters, and it is left as it was
// on failure.
bool plat_ipv4_parse(const std::string& text, uint32_t* ip) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  if (ip) *ip = ntohl(a.s_addr);
  return true;
}

bool plat_ipv4_resolve(const std::string& host, uint32_t* ip, int* code) {
  // A dotted address skips the name server. Otherwise the first IPv4 result is taken, and on
  // failure *code receives the resolver's own error code.
  if (plat_ipv4_parse(host, ip)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || !found) {
    *code = rc;
    return false;
  }
  *ip = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return true;
}

PlatSocket plat_udp_open(const std::string& address, int port, PlatError* error,
                         int* bound_port) {
  uint32_t ip = 0;
  // The address must be dotted text. Names are refused with code 0, since no system call failed.
  if (!plat_ipv4_parse(address, &ip)) {
    *error = {PlatError::ADDRESS, 0, "'" + address + "' is not an IPv4 address"};
    return PLAT_NO_SOCKET;
  }
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    *error = {PlatError::SOCKET, errno,
              std::string("cannot open a UDP socket: ") + std::strerror(errno)};
    return PLAT_NO_SOCKET;
  }
  sockaddr_in local = to_sockaddr(ip, port);
  // On a failed bind the socket is closed. The error line names the address as the caller gave it,
  // with its port.
  if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    *error = {PlatError::BIND, errno,
              "cannot bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno)};
    ::close(s);
    return PLAT_NO_SOCKET;
  }
  // With port 0 the system chooses, and getsockname reads back the port it picked.
  if (bound_port) {
    socklen_t len = sizeof local;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &len);
    *bound_port = ntohs(local.sin_port);
  }
  return s;
}

int plat_udp_receive(PlatSocket sock, void* buf, int cap, PlatAddress* from) {
  sockaddr_in sender{};
  socklen_t len = sizeof sender;
  // A longer datagram is cut: recvfrom drops what does not fit.
  const ssize_t n = ::recvfrom(static_cast<int>(sock), buf, static_cast<size_t>(cap), 0,
                               reinterpret_cast<sockaddr*>(&sender), &len);
  // -1 covers both an empty queue on the non-blocking socket and a failed call; 0 is an empty
  // datagram.
  if (n < 0) return -1;
  // The sender is stored in host byte order.
  if (from) *from = {ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)};
  return static_cast<int>(n);
}

bool plat_udp_send(PlatSocket sock, const PlatAddress& to, const void* data, int length) {
  const sockaddr_in a = to_sockaddr(to.ip, to.port);
  // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE. A partial send counts as failure.
  return ::sendto(static_cast<int>(sock), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&a), sizeof a) == length;
}

void plat_udp_close(PlatSocket sock) {
  if (sock != PLAT_NO_SOCKET) ::close(static_cast<int>(sock));
}
