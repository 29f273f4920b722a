#include "setup/calibration.h"

// The procedures arrive with their own issue.
void calibration_reset() {}
