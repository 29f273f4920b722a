#include "traffic/gdl_tx.h"

#include <cstring>

#include "hal/hal.h"
#include "traffic/gdl_frame.h"

namespace {

constexpr int LINK_CHANNEL = 0;

// One frame being sent: flags plus every byte stuffed.
uint8_t g_tx[GDL_TX_FRAME_SIZE];

}  // namespace

void gdl_send(const uint8_t* message, uint16_t length) {
  if (!gdl_output_enabled() || !message || length == 0) return;
  std::memset(g_tx, 0, sizeof g_tx);
  const int n = gdl_frame_encode(message, length, g_tx);
  hal_uart_write(LINK_CHANNEL, g_tx, n);
}
