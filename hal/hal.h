#pragma once
// The hardware layer: everything the firmware knows of the world. The firmware
// calls these operations and nothing else of the platform, and owns this
// contract; a platform supplies the bodies at link time. The desktop build
// links host/'s simulated layer (settings in memory, simulated sensors, the
// transponder and calibration simulations, the link over UDP), where every
// simulated value can also be overridden by name (host/sim_overrides.h).
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Persistent store: three banks of signed 32-bit words that keep their
// values across power cycles. The store knows no settings, widths or
// defaults (settings/settings.h gives the words their meaning); it starts
// all zero. A word outside its bank reads 0 and writes nothing.
enum HalBank : int {
  HAL_BANK_SETTINGS = 0,
  HAL_BANK_LAYOUT = 1,
  HAL_BANK_CALIB = 2,
};
constexpr int HAL_SETTINGS_WORDS = 200;
constexpr int HAL_LAYOUT_WORDS = 64;
constexpr int HAL_CALIB_WORDS = 200;

int32_t hal_store_read(HalBank bank, int index);
void hal_store_write(HalBank bank, int index, int32_t value);

// ---------------------------------------------------------------------------
// Time base: the tick clock counts 10 ms units, advanced by 2 per 20 ms tick.
void hal_tick_advance();
uint32_t hal_tick_clock();
void hal_delay(int n);  // blocks for n x 10 ms

// ---------------------------------------------------------------------------
// Attitude and air data.
float hal_roll_deg();
float hal_pitch_deg();
float hal_heading_deg();
void hal_heading_nudge(int delta);
void hal_heading_set_offset(int value);
float hal_ias_kt();  // advances the airspeed sweep
float hal_tas_kt();  // advances the same sweep, reads 5 kt above it
float hal_vs_fpm();
float hal_aoa_deg();
float hal_g_load();
float hal_slip();
float hal_accel_z_g();
float hal_accel_x_g();
float hal_accel_y_g();
float hal_oat_c();
float hal_bus_volts();
float hal_baro_setting();        // inHg (29.92) or whole hPa (1013) by BARO_UNITS
void hal_baro_adjust(int step);  // knob steps in the selected unit
float hal_pressure_alt_ft();
int hal_baro_alt_ft();
float hal_density_alt_ft();

// Validity and presence flags (0/1).
int hal_ahrs_valid();
int hal_attitude_ok();
int hal_ahrs_degraded();
int hal_aoa_valid();
int hal_ias_valid();
int hal_tas_valid();
int hal_vs_valid();
int hal_palt_valid();
int hal_dalt_valid();
int hal_oat_installed();
int hal_oat_valid();
int hal_storage_faults();  // bit 2 cfg, 3 overlay, 4 provisioning, 6 cal value, 7 cal reset

// ---------------------------------------------------------------------------
// Power.
int hal_battery_state();  // 2 normal, 1 under test, other failed
float hal_battery_percent();
int hal_external_power();
int hal_on_battery();
int hal_power_down_pending();
void hal_power_down_cancel();
void hal_power_off();

// ---------------------------------------------------------------------------
// Transponder (PulsarT).
void hal_xpdr_init();
void hal_xpdr_second();
void hal_xpdr_ident();
int hal_xpdr_ident_active();
int hal_xpdr_squawk();
void hal_xpdr_set_squawk(int code);
uint8_t hal_xpdr_mode();  // 0 standby, 1 on, 2 altitude reporting
void hal_xpdr_set_mode(uint8_t mode);
int hal_xpdr_status();  // bit 0: transponder not connected
int hal_xpdr_replying();
uint8_t hal_xpdr_nic();
uint8_t hal_xpdr_nacp();
const char* hal_xpdr_registration();
const char* hal_xpdr_flight_id();  // 9-byte buffer
void hal_xpdr_set_flight_id(const char* text);
int hal_xpdr_vfr_code();
int hal_ident_request();
void hal_ident_request_clear();
// The transponder's own GPS receiver (the navigation source "PLST GPS" or
// serial 2 "PULSAR T"): ground speed in knots, magnetic variation in degrees
// (east positive), position in degrees (north and east positive) and its
// altitude in feet. The simulation reports a receiver standing at 0 N 0 E.
int hal_xpdr_gps_ground_speed();
float hal_xpdr_gps_variation();
float hal_xpdr_gps_latitude();
float hal_xpdr_gps_longitude();
float hal_xpdr_gps_altitude();

// ---------------------------------------------------------------------------
// Calibration and monitoring.
void hal_gyro_cal_start();
void hal_gyro_cal_cancel();
// Gyro calibration states (hal_gyro_cal_poll).
enum GyroCalState : int {
  GYRO_CAL_IDLE = 0,
  GYRO_CAL_STABILISE = 1,
  GYRO_CAL_MEASURING = 2,
  GYRO_CAL_SAVING = 3,
  GYRO_CAL_COMPLETE = 4,
  GYRO_CAL_FAILED = 5,
  GYRO_CAL_CANCELLED = 6,  // never answered: the next poll finds it idle
};
int hal_gyro_cal_poll();      // GyroCalState
int hal_gyro_cal_progress();  // percent
int hal_warmup_remaining();   // seconds
void hal_zero_cal_start();
// Out values: status (0 = good) and the measured pitot-static difference.
// Returns 1 when the measurement has finished.
int hal_zero_cal_step(int* status, float* difference);
int hal_zero_cal_state();  // 0 idle/finished, 1 measuring, 2 armed
void hal_vibration_enable(int flag);
void hal_vibration_reset();
int hal_vibration_accel(int* peak);  // peak may be null
int hal_vibration_gyro(int* peak);   // peak may be null
int hal_cal_counter();               // measured (uncorrected) altitude, feet
int hal_operating_minutes();
uint32_t hal_firmware_crc(uint32_t start, uint32_t end, uint32_t seed);

// ---------------------------------------------------------------------------
// Magnetometer and sensor-processing inputs.
constexpr int REMOTE_MAG_VERSION_SIZE = 17;
int hal_remote_mag_installed();
void hal_remote_mag_version(uint8_t record[REMOTE_MAG_VERSION_SIZE]);
const char* hal_remote_mag_part_number();
uint32_t hal_remote_mag_query();
float hal_mag_x();
float hal_mag_y();
float hal_mag_z();
float hal_rate_x();
float hal_rate_y();
float hal_rate_z();
float hal_remote_mag_x();
float hal_remote_mag_y();
float hal_remote_mag_z();
float hal_aux_roll_deg();
float hal_aux_pitch_deg();
int hal_aux_attitude_selected();
int hal_mag_valid();
int hal_internal_mag();
int hal_remote_mag_cal_valid();
float hal_remote_mag_cal_a();
float hal_remote_mag_cal_b();
int hal_sensor_temperature();
void hal_mag_command(int channel, float value);
int hal_align_complete();
int hal_align_complete_2();
void hal_xpdr_gtm_request();
int hal_xpdr_gtm_pending();

// ---------------------------------------------------------------------------
// Outputs and hooks (no effect in the simulation).
void hal_alert_output(int channel, int state);  // channel 0..6, state 0 off / 2 on
void hal_alert_silence();
void hal_motion_led(int flag);
void hal_install_hook_a();
void hal_install_hook_b();
void hal_install_hook_c();
void hal_install_hook_d();

// ---------------------------------------------------------------------------
// Other.
float hal_debug_value(int n);
void* hal_alloc(std::size_t bytes);  // start-up allocations that live for the run

// Serial channels (0 link module, 1 GPS). One byte per read: *got = 1 with
// the byte, 0 when nothing waits. Writes go out as one frame (datagram).
void hal_uart_read(int channel, uint8_t* byte, int count, int* got);
void hal_uart_write(int channel, const uint8_t* data, int length);

// ---------------------------------------------------------------------------
// Controls of the bezel (set by the host's mouse and key handling).
int hal_knob_down();
int hal_left_down();
int hal_right_down();
int hal_take_rotation();  // pending step -1, 0, +1; reading resets it
