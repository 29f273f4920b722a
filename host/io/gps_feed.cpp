// The desktop's GPS navigator on serial channel 1: a file played once or UDP
// datagrams, released at the serial line's rate one 20 ms tick at a time, so
// a headless run on its virtual clock sees exactly what the instrument's UART
// would deliver.
#include "host/io/gps_feed.h"
#include "host/io/udp_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t FILE_MAX = 64u << 20;
constexpr int TICKS_PER_SECOND = 50;
constexpr int DATAGRAM_MAX = 65536;

struct Feed {
  bool active = false;
  bool unlimited = false;
  PlatSocket socket = PLAT_NO_SOCKET;
  int bound_port = 0;
  std::vector<uint8_t> pending;  // bytes not yet read
  std::size_t position = 0;      // next unread byte of pending
  // Room for one whole datagram, taken when the port opens: a board without
  // a network, and a run fed from a file, keep none.
  std::vector<uint8_t> datagram;
  // Bytes the line has carried but the firmware not yet read, in fiftieths of
  // a byte so that 480 bytes a second is exactly 9.6 a tick.
  long budget = 0;
  std::size_t bytes_read = 0;
  std::size_t dropped = 0;
};
Feed g_feed;

std::size_t waiting() { return g_feed.pending.size() - g_feed.position; }

// Read bytes are discarded from the front once they are the larger part.
void compact() {
  if (g_feed.position > 4096 && g_feed.position * 2 > g_feed.pending.size()) {
    g_feed.pending.erase(g_feed.pending.begin(),
                         g_feed.pending.begin() + static_cast<long>(g_feed.position));
    g_feed.position = 0;
  }
}

}  // namespace

int gps_feed_line_rate(int serial1_device) { return serial1_device == 2 ? 480 : 960; }

void gps_feed_reset() {
  plat_udp_close(g_feed.socket);
  g_feed = Feed{};
}

bool gps_feed_open_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > FILE_MAX) {
      *error = "'" + path + "' is larger than 64 MiB";
      return false;
    }
  }
  if (in.bad()) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  g_feed.pending.insert(g_feed.pending.end(), bytes.begin(), bytes.end());
  g_feed.active = true;
  return true;
}

bool gps_feed_open_port(const std::string& address, int port, std::string* error) {
  plat_udp_close(g_feed.socket);
  g_feed.socket = udp_bind_local(address, port, error, &g_feed.bound_port);
  if (g_feed.socket == PLAT_NO_SOCKET) return false;
  g_feed.datagram.resize(DATAGRAM_MAX);
  g_feed.active = true;
  return true;
}

int gps_feed_bound_port() { return g_feed.bound_port; }

void gps_feed_inject(const uint8_t* data, std::size_t length) {
  if (data && length) g_feed.pending.insert(g_feed.pending.end(), data, data + length);
  g_feed.active = true;
}

int gps_feed_active() { return g_feed.active ? 1 : 0; }

void gps_feed_tick(int bytes_per_second) {
  if (!g_feed.active) return;
  if (bytes_per_second < 1) bytes_per_second = 1;
  // What the line carried but nobody read stays in the receiver, one byte at
  // most: the line cannot run ahead while the firmware is not reading.
  if (g_feed.budget > TICKS_PER_SECOND) g_feed.budget = TICKS_PER_SECOND;
  g_feed.budget += bytes_per_second;
  if (g_feed.socket != PLAT_NO_SOCKET) {
    uint8_t* const datagram = g_feed.datagram.data();
    const std::size_t limit = 2 * static_cast<std::size_t>(bytes_per_second);
    for (;;) {
      const int n = plat_udp_receive(g_feed.socket, datagram, DATAGRAM_MAX, nullptr, nullptr);
      if (n <= 0) break;
      if (waiting() + static_cast<std::size_t>(n) > limit) {
        ++g_feed.dropped;
        continue;
      }
      compact();
      g_feed.pending.insert(g_feed.pending.end(), datagram, datagram + n);
    }
  }
}

void gps_feed_unlimited(int on) { g_feed.unlimited = on != 0; }

uint8_t gps_feed_read_byte(int* got) {
  if (!g_feed.active || waiting() == 0 || (!g_feed.unlimited && g_feed.budget < TICKS_PER_SECOND)) {
    *got = 0;
    return 0;
  }
  if (!g_feed.unlimited) g_feed.budget -= TICKS_PER_SECOND;
  const uint8_t b = g_feed.pending[g_feed.position++];
  ++g_feed.bytes_read;
  if (waiting() == 0) {
    g_feed.pending.clear();
    g_feed.position = 0;
  }
  *got = 1;
  return b;
}

std::size_t gps_feed_bytes_read() { return g_feed.bytes_read; }
std::size_t gps_feed_datagrams_dropped() { return g_feed.dropped; }
