// UDP sockets through Winsock 2.2: non-blocking, so polling never stalls the
// frame tick.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h>

#include "host/platform/platform.h"
#include "host/platform/windows/win_text.h"

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace {
bool winsock_ready(int* code) {
  static int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  *code = started;
  return started == 0;
}

sockaddr_in to_sockaddr(uint32_t ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(static_cast<u_short>(port));
  return a;
}
}  // namespace

bool plat_ipv4_parse(const std::string& text, uint32_t* ip) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  if (ip) *ip = ntohl(a.s_addr);
  return true;
}

bool plat_ipv4_resolve(const std::string& host, uint32_t* ip, int* code) {
  if (plat_ipv4_parse(host, ip)) return true;
  if (!winsock_ready(code)) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || !found) {
    *code = rc;
    return false;
  }
  *ip = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

PlatSocket plat_udp_open(const std::string& address, int port, PlatError* error,
                         int* bound_port) {
  uint32_t ip = 0;
  if (!plat_ipv4_parse(address, &ip)) {
    *error = {PlatError::ADDRESS, 0, "'" + address + "' is not an IPv4 address"};
    return PLAT_NO_SOCKET;
  }
  int code = 0;
  if (!winsock_ready(&code)) {
    *error = {PlatError::SOCKET, code, "cannot start Winsock: " + win_error_text(code)};
    return PLAT_NO_SOCKET;
  }
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) {
    code = WSAGetLastError();
    *error = {PlatError::SOCKET, code, "cannot open a UDP socket: " + win_error_text(code)};
    return PLAT_NO_SOCKET;
  }
  // Not inherited by programs this one starts.
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  sockaddr_in local = to_sockaddr(ip, port);
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    code = WSAGetLastError();
    *error = {PlatError::BIND, code,
              "cannot bind " + address + ":" + std::to_string(port) + ": " + win_error_text(code)};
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

int plat_udp_receive(PlatSocket sock, void* buf, int cap, PlatAddress* from) {
  sockaddr_in sender{};
  int len = sizeof sender;
  int n = recvfrom(static_cast<SOCKET>(sock), static_cast<char*>(buf), cap, 0,
                   reinterpret_cast<sockaddr*>(&sender), &len);
  if (n == SOCKET_ERROR) {
    // A datagram longer than the buffer fills it and reports WSAEMSGSIZE;
    // its first cap bytes are kept, as recvfrom keeps them on Linux.
    if (WSAGetLastError() != WSAEMSGSIZE) return -1;
    n = cap;
  }
  if (from) *from = {ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)};
  return n;
}

bool plat_udp_send(PlatSocket sock, const PlatAddress& to, const void* data, int length) {
  const sockaddr_in a = to_sockaddr(to.ip, to.port);
  return sendto(static_cast<SOCKET>(sock), static_cast<const char*>(data), length, 0,
                reinterpret_cast<const sockaddr*>(&a), sizeof a) == length;
}

void plat_udp_close(PlatSocket sock) {
  if (sock != PLAT_NO_SOCKET) closesocket(static_cast<SOCKET>(sock));
}
