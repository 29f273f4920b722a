// The link over UDP, or over a serial port, through the platform.
// Non-blocking reads stand in for the original 1 ms receive time-out, so
// polling never stalls the frame tick.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/io/link.h"
#include "host/platform/platform.h"

namespace {
struct Link {
  PlatSocket socket = PLAT_NO_SOCKET;
  PlatSerial serial = PLAT_NO_SERIAL;  // the serial port in use instead of the socket
  bool open = false;
  uint32_t peer_address = 0;
  int peer_port = 0;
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
uint64_t g_received = 0;  // kept across reopening: a count, never reset

int fail(const char* format, int code) {
  std::snprintf(g_link.error, sizeof g_link.error, format, code);
  plat_udp_close(g_link.socket);
  g_link.socket = PLAT_NO_SOCKET;
  return 0;
}
}  // namespace

int link_open(const char* peer_host, int peer_port, int local_port) {
  link_close();
  g_link.error[0] = '\0';
  PlatError failure;
  g_link.socket = plat_udp_open(PLAT_IPV4_ANY, local_port, &failure, nullptr);
  if (g_link.socket == PLAT_NO_SOCKET)
    return fail(failure.step == PlatStep::Bind ? "Failed to bind to socket with error %d"
                                               : "Socket failed with error %d",
                failure.code);
  uint32_t peer = 0;
  if (!plat_ipv4_resolve(peer_host, &peer, &failure))
    return fail("Failed to resolve the link peer (error %d)", failure.code);
  g_link.peer_address = peer;
  g_link.peer_port = peer_port;
  g_link.length = g_link.position = 0;
  g_link.open = true;
  return 1;
}

int link_open_serial(const char* device, int baud) {
  link_close();
  g_link.error[0] = '\0';
  PlatError failure;
  const PlatSerial port = plat_serial_open(device, baud, &failure);
  if (port == PLAT_NO_SERIAL) {
    std::snprintf(g_link.error, sizeof g_link.error, "%s", failure.text.c_str());
    return 0;
  }
  g_link.serial = port;
  g_link.length = g_link.position = 0;
  g_link.open = true;
  return 1;
}

const char* link_error() { return g_link.error; }

void link_close() {
  plat_udp_close(g_link.socket);
  plat_serial_close(g_link.serial);
  g_link.socket = PLAT_NO_SOCKET;
  g_link.serial = PLAT_NO_SERIAL;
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
    const int n = g_link.serial != PLAT_NO_SERIAL
                      ? plat_serial_read(g_link.serial, g_link.buffer, sizeof g_link.buffer)
                      : plat_udp_receive(g_link.socket, g_link.buffer, sizeof g_link.buffer,
                                         nullptr, nullptr);
    if (n > 0) {
      g_received += static_cast<uint64_t>(n);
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

uint64_t link_bytes_received() { return g_received; }

int link_write(const uint8_t* data, int length) {
  if (g_link.open && data && length > 0 && g_link.serial != PLAT_NO_SERIAL) {
    // A full output buffer (nobody reading the port) drops the rest of the
    // frame rather than stall the instrument; the receiver resynchronises
    // on the next flag byte.
    (void)plat_serial_write(g_link.serial, data, length);
    return 0;
  }
  if (g_link.open && data && length > 0)
    (void)plat_udp_send(g_link.socket, g_link.peer_address, g_link.peer_port, data, length);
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
