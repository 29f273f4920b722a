// The board's serial channels as the runner feeds them: the link module's
// UART (channel 0) carries the bytes of a replayed capture (--link-input);
// what the instrument sends on it is counted and dropped, since no link
// module is wired to the emulated board. The board has no network and no
// second serial port for a GPS navigator.
#include <cstdint>
#include <vector>

#include "host/gps_feed.h"
#include "host/link.h"

namespace {

struct Channels {
  std::vector<uint8_t> injected;  // link bytes not read yet, from `next` on
  size_t next = 0;
  size_t written = 0;  // bytes the instrument sent on the link
};
Channels g_channels;

}  // namespace

int link_open(const char*, int, int) { return 0; }
int link_open_serial(const char*, int) { return 0; }
const char* link_error() { return "the board has no network and no link port"; }
void link_close() {
  g_channels.injected.clear();
  g_channels.next = 0;
}
int link_is_open() { return 0; }

uint8_t link_read_byte(int* got) {
  if (g_channels.next >= g_channels.injected.size()) {
    *got = 0;
    return 0;
  }
  const uint8_t b = g_channels.injected[g_channels.next++];
  if (g_channels.next == g_channels.injected.size()) {
    g_channels.injected.clear();
    g_channels.next = 0;
  }
  *got = 1;
  return b;
}

int link_write(const uint8_t* data, int length) {
  if (data && length > 0) g_channels.written += static_cast<size_t>(length);
  return 0;
}

void link_inject(const uint8_t* data, std::size_t length) {
  if (data && length) g_channels.injected.insert(g_channels.injected.end(), data, data + length);
}

// No navigator on serial 1.
int gps_feed_line_rate(int serial1_device) { return serial1_device == 2 ? 480 : 960; }
void gps_feed_reset() {}
int gps_feed_active() { return 0; }
void gps_feed_tick(int) {}
uint8_t gps_feed_read_byte(int* got) {
  *got = 0;
  return 0;
}
