#pragma once
// Magnetometer sensor processing.

// Loads the calibration for the magnetometer SERIAL_4 selects.
void mag_init();
// One run of the sensor chain (every 200 ms).
void sensor_task();

// The QD-Mag is the selected magnetometer (magnetometer heading aiding).
int remote_mag_available();
// The QD-Mag data path is delivering (the aiding check).
int remote_mag_data_ok();
// Tilt-compensated magnetic heading, degrees 0..360, and whether the last
// computation produced one.
float mag_heading_get();
int mag_heading_valid_get();
// The magnetometer calibration in use is valid.
int mag_cal_valid_get();
// 0 idle, 1 start requested, 2 collecting, 3 computing, 4 complete,
// 5 failed, 6 cancel requested.
int magcal_state_get();
void magcal_cancel();
// The pilot finished a heading adjustment (directional gyro or course).
void heading_adjust_done();
// The directional-gyro adjust flag for the hardware layer.
void gyro_adjust_mode_set(int flag);
