#pragma once
// Magnetometer sensor processing.

void mag_init();
// One run of the sensor chain (every 200 ms).
void sensor_task();
