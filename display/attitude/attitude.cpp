#include "display/attitude/attitude.h"

// The attitude picture arrives with its own issue; until then the attitude
// composition shows only what the framework draws around it.
void attitude_init() {}
void slip_indicator_init() {}
void attitude_draw(Color*, Color*) {}
void slip_indicator_draw(Color*, Color*) {}
