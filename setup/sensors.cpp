#include "setup/sensors.h"

// Sensor processing arrives with its own issue.
void mag_init() {}
void sensor_task() {}
