#pragma once
// Magnetometer sensor processing.

// Power-up: no calibration running, reference field 50 uT, then mag_init.
void sensors_init();
// Whom to tell after the processing has changed a setting on its own (the
// heading aiding given up for want of a magnetometer), so that the menu's
// edit copies follow it. Set at creation; null tells nobody.
void sensors_set_settings_changed_hook(void (*changed)());
// Loads the calibration for the magnetometer SERIAL_4 selects. A running or
// finished calibration keeps its state (the failure screen reloads the
// stored calibration every frame).
void mag_init();
// One run of the sensor chain (every 200 ms).
void sensor_task();

// The QD-Mag is the selected magnetometer (magnetometer heading aiding).
int remote_mag_available();
// The QD-Mag data path is delivering (the aiding check).
int remote_mag_data_ok();
// The magnetometer calibration in use is valid.
int mag_cal_valid_get();
// The aiding mode in effect: AID_MODE, except NONE (0) for MAG1 or MAG2
// while no magnetometer is installed or answering (after more than four
// runs without one); AID_MODE itself is never changed by this.
int aid_mode_effective();
// 0 idle, 1 start requested, 2 collecting, 3 computing, 4 complete,
// 5 failed, 6 cancel requested.
int magcal_state_get();
void magcal_cancel();
// The pilot finished a heading adjustment (directional gyro or course).
void heading_adjust_done();
// The directional-gyro adjust flag for the hardware layer.
void gyro_adjust_mode_set(int flag);

// --- Used by the installation procedures (menu items 28 to 34). ---
// Magnetic heading 0..360 and its validity.
float mag_heading_get();
int mag_heading_valid_get();
// Requests a calibration when none runs (state 0 -> 1).
void magcal_start();
// 0 compass rose, 1 in-flight circles; other values are ignored.
void magcal_set_method(int method);
// Compass rose: moves to the next of the twelve points and starts it.
void rose_next_point();
// Heading of the current point and of the next one (0, 30 ... 330).
int rose_point_heading();
int rose_next_heading();
// The current point is taking samples.
int rose_collecting();
// Points whose samples are not all taken yet (12 when prepared).
int rose_points_left();
// In-flight calibration progress, percent.
int magcal_progress();
// The QD-Mag mounting rotation from the stored installation angles.
void mount_compute();
// QDMAG YAW changed: the mounting rotation takes the new yaw trim.
void mount_yaw_changed();
// The reference field strength, microtesla (50.0 unless calibrated).
float mag_field_ref();
// One raw magnetometer reading through the selected source's readers.
void mag_read_raw(float out[3]);
// What the magnetometer monitor shows.
struct MagMonitor {
  float mount_roll, mount_pitch, mount_yaw;  // degrees
  float offset[3];                           // microtesla
  float scale[3];
  float level[3];  // levelled vector of the last heading computation
};
MagMonitor mag_monitor_get();

// The attitude matrix: Rz(yaw) * Ry(pitch) * Rx(roll), angles in degrees,
// body axes x forward, y right, z down; a vector transforms as
// out_i = m[i][0] * v_x + m[i][1] * v_y + m[i][2] * v_z. M(0, 0, 0) is the
// identity. The heading levelling, the compass rose and the QD-Mag
// mounting all use it.
void attitude_matrix(float roll_deg, float pitch_deg, float yaw_deg, float m[3][3]);
// Full turns still to fly in the in-flight calibration (4 when started).
int magcal_turns_left();
