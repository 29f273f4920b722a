#include "traffic/gdl_rx.h"

#include <cstring>

#include "hal/hal.h"
#include "traffic/adsb.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_output.h"
#include "traffic/traffic_list.h"

namespace {

constexpr int LINK_CHANNEL = 0;
// Once-a-second limits: targets and the ownship go stale after 13 silent
// seconds; the link counts as lost after the fifth silent second.
constexpr int TARGET_AGE_LIMIT = 13;
constexpr int OWNSHIP_AGE_LIMIT = 13;
constexpr int LINK_SILENCE_LIMIT = 5;

struct GdlLink {
  GdlReceiver rx;
  uint8_t received;
  uint8_t aging_requested;
};
GdlLink s;

}  // namespace

void gdl_link_init() {
  std::memset(&s, 0, sizeof s);
  gdl_output_enable(true);
  gdl_decode_init();
  gdl_output_init();
  adsb_init();
  gdl_rx_reset();
}

void gdl_rx_reset() {
  traffic_clear();
  std::memset(&s.rx, 0, sizeof s.rx);
}

void traffic_request_aging() { s.aging_requested = 1; }

const GdlReceiver* gdl_receiver() { return &s.rx; }

void gdl_rx_poll() {
  for (;;) {
    int got = 0;
    hal_uart_read(LINK_CHANNEL, &s.received, 1, &got);
    if (got == 0) break;
    if (gdl_rx_byte(s.received, &s.rx)) {
      // Any complete frame proves the link alive, even one whose CRC fails.
      link_silence_reset();
      // A frame with a good CRC shows the module speaks GDL90 again after a
      // text line, whether or not it is one the instrument applies: a module
      // with no fix and no traffic sends heartbeats only.
      const bool good = gdl_crc_ok(s.rx.buffer, s.rx.length);
      gdl_dispatch(s.rx.buffer, s.rx.length);
      if (good) gdl_output_enable(true);
    }
  }
  if (s.aging_requested) {
    traffic_age_targets(TARGET_AGE_LIMIT);
    adsb_age_second();
    ownship_update_status(OWNSHIP_AGE_LIMIT);
    link_silence_tick(LINK_SILENCE_LIMIT);
    s.aging_requested = 0;
  }
}
