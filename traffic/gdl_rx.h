#pragma once
// The instrument's GDL90 link layer on link channel 0: the receive poll that
// frames and dispatches every waiting byte and the once-a-second aging it runs
// on request. The transmit side is gdl_tx.h.
#include <cstdint>

#include "traffic/gdl_frame.h"

// Power-on state of the whole link (receiver, traffic database, output
// switch on, no aging request, decoder and output counters at start). Not
// part of the instrument's creation sequence, which relies on start values;
// the host may call it before gdl_rx_reset to run the instrument again.
void gdl_link_init();
// Clears the traffic database and the receiver record. The aging request
// and the output switch are left as they are.
void gdl_rx_reset();
// Frames and dispatches every byte waiting on link channel 0 (20 ms tick);
// then runs the requested once-a-second aging.
void gdl_rx_poll();
// The receiver record (read-only, for diagnostics and tests).
const GdlReceiver* gdl_receiver();
