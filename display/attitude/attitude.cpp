#include "display/attitude/attitude.h"

void attitude_init() {}
void slip_indicator_init() {}
