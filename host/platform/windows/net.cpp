// IPv4 addresses and UDP sockets through Winsock 2.2: non-blocking, so
// polling never stalls the frame tick.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h>

#include "host/platform/common.h"
#include "host/platform/windows/win_text.h"

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace {

// Winsock is started once, on first use, for the life of the process.
int winsock_start_error() {
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  return started;
}

sockaddr_in socket_address(uint32_t address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(static_cast<u_short>(port));
  return a;
}

void fail(PlatError* error, PlatStep step, int code, const std::string& what) {
  plat_fail(error, step, code, what, win_error_text(static_cast<unsigned long>(code)));
}

}  // namespace

bool plat_ipv4_resolve(const char* host, uint32_t* address, PlatError* error) {
  if (plat_ipv4_parse(host, address)) return true;
  const int started = winsock_start_error();
  if (started != 0) {
    fail(error, PlatStep::Open, started, "cannot start Winsock");
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = host ? getaddrinfo(host, nullptr, &hints, &found) : WSAHOST_NOT_FOUND;
  if (rc != 0 || !found) {
    fail(error, PlatStep::Open, rc != 0 ? rc : WSANO_DATA,
         std::string("cannot resolve ") + (host ? host : ""));
    if (found) freeaddrinfo(found);
    return false;
  }
  *address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

PlatSocket plat_udp_open(uint32_t address, int port, PlatError* error, int* bound_port) {
  if (!plat_port_in_range(port, WSAEINVAL, error)) return PLAT_NO_SOCKET;
  const int started = winsock_start_error();
  if (started != 0) {
    fail(error, PlatStep::Open, started, "cannot start Winsock");
    return PLAT_NO_SOCKET;
  }
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) {
    fail(error, PlatStep::Open, WSAGetLastError(), "cannot open a UDP socket");
    return PLAT_NO_SOCKET;
  }
  // Not inherited by programs this one starts.
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  // Another program on the same port is refused, as on Linux (Windows would
  // otherwise let a second socket share a port bound to every address).
  BOOL exclusive = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
             sizeof exclusive);
  sockaddr_in local = socket_address(address, port);
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    fail(error, PlatStep::Bind, WSAGetLastError(),
         "cannot bind " + plat_ipv4_text(address) + ":" + std::to_string(port));
    closesocket(s);
    return PLAT_NO_SOCKET;
  }
  u_long nonblocking = 1;
  ioctlsocket(s, FIONBIO, &nonblocking);
  // Windows reports an ICMP "port unreachable" for an earlier datagram as
  // an error on the next receive (WSAECONNRESET); a link module that is not
  // running yet must read as silence, as on Linux.
  BOOL report = FALSE;
  DWORD unused = 0;
  WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &unused, nullptr, nullptr);
  if (bound_port) {
    int len = sizeof local;
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &len);
    *bound_port = ntohs(local.sin_port);
  }
  return static_cast<PlatSocket>(s);
}

int plat_udp_receive(PlatSocket sock, uint8_t* buffer, int cap, uint32_t* from_address,
                     int* from_port) {
  if (sock == PLAT_NO_SOCKET || cap < 0) return -1;
  sockaddr_in from{};
  int len = sizeof from;
  int n = recvfrom(static_cast<SOCKET>(sock), reinterpret_cast<char*>(buffer), cap, 0,
                   reinterpret_cast<sockaddr*>(&from), &len);
  if (n == SOCKET_ERROR) {
    // A datagram longer than the buffer fills it and reports WSAEMSGSIZE;
    // its first cap bytes are kept and the rest is lost, as on Linux.
    if (WSAGetLastError() != WSAEMSGSIZE) return -1;
    n = cap;
  }
  if (from_address) *from_address = ntohl(from.sin_addr.s_addr);
  if (from_port) *from_port = ntohs(from.sin_port);
  return n;
}

bool plat_udp_send(PlatSocket sock, uint32_t address, int port, const uint8_t* data, int length) {
  if (sock == PLAT_NO_SOCKET || length < 0) return false;
  const sockaddr_in to = socket_address(address, port);
  return sendto(static_cast<SOCKET>(sock), reinterpret_cast<const char*>(data), length, 0,
                reinterpret_cast<const sockaddr*>(&to), sizeof to) == length;
}

void plat_udp_close(PlatSocket sock) {
  if (sock != PLAT_NO_SOCKET) closesocket(static_cast<SOCKET>(sock));
}
