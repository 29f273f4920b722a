#include "ui/demo.h"

// The synthetic flight arrives with the display framework.
void demo_step() {}
void demo_reset() {}
