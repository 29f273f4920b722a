#include "traffic/gdl_rx.h"

// The GDL90 receiver arrives with the link issue.
void gdl_rx_reset() {}
void gdl_rx_poll() {}
