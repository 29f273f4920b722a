#include "ui/input.h"

// The event generator and dispatcher arrive with the input framework; until
// then the controls produce no events.
void input_init() {}
void input_poll() {}
void input_dispatch() {}
void inactivity_second() {}
