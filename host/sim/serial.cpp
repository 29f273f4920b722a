// The serial channels: channel 0 the link module, channel 1 the GPS
// navigator. Both read the one link stream (host/io/link.h), unless a
// navigator is connected to channel 1 (host/io/gps_feed.h), whose line
// carries its bytes as the tick clock runs.
#include "hal/hal.h"
#include "host/io/gps_feed.h"
#include "host/io/link.h"
#include "host/sim/sim.h"
#include "settings/settings.h"

void sim_serial_tick() {
  gps_feed_tick(gps_feed_line_rate(sim_setting_byte(SERIAL_1)));
}

void hal_uart_read(int channel, uint8_t* byte, int, int* got) {
  // Without a link nothing arrives.
  int g = 0;
  const uint8_t b = channel == 1 && gps_feed_active() ? gps_feed_read_byte(&g) : link_read_byte(&g);
  if (byte && g) *byte = b;
  if (got) *got = g;
}

void hal_uart_write(int, const uint8_t* data, int length) {
  if (data && length > 0) link_write(data, length);
}
