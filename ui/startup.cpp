#include "ui/startup.h"

// The start-up screen arrives with the display framework.
void startup_set_state(int) {}
void startup_second() {}
