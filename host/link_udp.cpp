// The link over POSIX UDP sockets, or over a serial port. Non-blocking reads
// stand in for the original 1 ms receive time-out, so polling never stalls
// the frame tick.
#include <arpa/inet.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "host/link.h"
#include "host/serial_port.h"

namespace {
struct Link {
  int socket = -1;
  int serial = -1;  // the serial port in use instead of the socket
  bool open = false;
  sockaddr_in peer{};
  uint8_t buffer[LINK_DATAGRAM_MAX];
  int length = 0;    // bytes of the buffered datagram still unread
  int position = 0;  // next unread byte
  char error[128] = {};
  // Bytes queued by link_inject, read from injected_next on. The vector
  // keeps its capacity when drained, so a replay that queues a similar
  // share every second stops allocating after the first few.
  std::vector<uint8_t> injected;
  size_t injected_next = 0;
};
Link g_link;

int fail(const char* format, int code) {
  std::snprintf(g_link.error, sizeof g_link.error, format, code);
  if (g_link.socket >= 0) ::close(g_link.socket);
  g_link.socket = -1;
  return 0;
}
}  // namespace

int link_open(const char* peer_host, int peer_port, int local_port) {
  link_close();
  g_link.error[0] = '\0';
  g_link.socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (g_link.socket < 0) return fail("Socket failed with error %d", errno);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<uint16_t>(local_port));
  if (::bind(g_link.socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    return fail("Failed to bind to socket with error %d", errno);

  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(peer_port));
  if (::inet_pton(AF_INET, peer_host, &peer.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(peer_host, nullptr, &hints, &found);
    if (rc != 0 || !found) return fail("Failed to resolve the link peer (error %d)", rc);
    peer.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  }
  g_link.peer = peer;
  g_link.length = g_link.position = 0;
  g_link.open = true;
  return 1;
}

int link_open_serial(const char* device, int baud) {
  link_close();
  g_link.error[0] = '\0';
  std::string error;
  const int fd = serial_port_open(device, baud, &error);
  if (fd < 0) {
    std::snprintf(g_link.error, sizeof g_link.error, "%s", error.c_str());
    return 0;
  }
  g_link.serial = fd;
  g_link.length = g_link.position = 0;
  g_link.open = true;
  return 1;
}

const char* link_error() { return g_link.error; }

void link_close() {
  if (g_link.socket >= 0) ::close(g_link.socket);
  if (g_link.serial >= 0) ::close(g_link.serial);
  g_link.socket = g_link.serial = -1;
  g_link.open = false;
  g_link.length = g_link.position = 0;
}

int link_is_open() { return g_link.open ? 1 : 0; }

uint8_t link_read_byte(int* got) {
  if (g_link.injected_next < g_link.injected.size()) {
    const uint8_t b = g_link.injected[g_link.injected_next++];
    if (g_link.injected_next == g_link.injected.size()) {
      g_link.injected.clear();
      g_link.injected_next = 0;
    }
    *got = 1;
    return b;
  }
  if (g_link.open && g_link.length == 0) {
    // A datagram longer than the buffer is cut: recv drops the rest. A
    // serial port gives what has arrived, the rest waits for the next read.
    const ssize_t n = g_link.serial >= 0
                          ? ::read(g_link.serial, g_link.buffer, sizeof g_link.buffer)
                          : ::recv(g_link.socket, g_link.buffer, sizeof g_link.buffer, 0);
    if (n > 0) {
      g_link.length = static_cast<int>(n);
      g_link.position = 0;
    }
  }
  if (g_link.length == 0) {
    *got = 0;
    return 0;
  }
  const uint8_t b = g_link.buffer[g_link.position++];
  if (g_link.position >= g_link.length) g_link.length = g_link.position = 0;
  *got = 1;
  return b;
}

int link_write(const uint8_t* data, int length) {
  if (g_link.open && data && length > 0 && g_link.serial >= 0) {
    // A full output buffer (nobody reading the port) drops the rest of the
    // frame rather than stall the instrument; the receiver resynchronises
    // on the next flag byte.
    int done = 0;
    while (done < length) {
      const ssize_t n = ::write(g_link.serial, data + done, static_cast<size_t>(length - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<int>(n);
    }
    return 0;
  }
  if (g_link.open && data && length > 0)
    (void)::sendto(g_link.socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&g_link.peer), sizeof g_link.peer);
  return 0;
}

void link_inject(const uint8_t* data, std::size_t length) {
  // Grow in large steps: a replay's shares vary a little from second to
  // second, and each new largest one would otherwise allocate again.
  const size_t needed = g_link.injected.size() + length;
  if (g_link.injected.capacity() < needed)
    g_link.injected.reserve(std::max<size_t>(2 * needed, 4096));
  g_link.injected.insert(g_link.injected.end(), data, data + length);
}
