#include "display/attitude/targets.h"

void targets_init() {}
void alerts_init() {}
