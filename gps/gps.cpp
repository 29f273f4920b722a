#include "gps/gps.h"

// The GPS input arrives with its own issue; the desktop host never runs its
// serial task, so every navigation value stays invalid.
void gps_second_tick() {}
// No source is selected until the GPS input's own start-up runs.
int gps_source() { return 0; }
