#include "display/fields/gauges.h"

// The gauges arrive with the data-field issue.
void vtrend_reset() {}
void ias_tape_init() {}
