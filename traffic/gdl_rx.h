#pragma once
// GDL90 receive framing, CRC and the transmit framing.

// Resets the traffic list and the receive framer.
void gdl_rx_reset();
// Frames and dispatches every byte waiting on the link (20 ms tick).
void gdl_rx_poll();
