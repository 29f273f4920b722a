#pragma once
// Every overridable value of the simulated hardware, once: its id, its name
// (the operation without hal_), how an override acts (Float and Int pin
// what the operation returns, State writes the simulation's own state, Text
// is one of the transponder's texts, set through sim_set_text), and what
// --list-sims shows now, read without advancing any simulation.
//
// A new value is one line here; a device reads it with pinned_f / pinned_i
// (host/sim/sim.h), and a State value also gets its case in sim_set
// (host/sim/registry.cpp).
#define SIM_VALUES(X)                                                               \
  X(ROLL_DEG, roll_deg, Float, hal_roll_deg())                                      \
  X(PITCH_DEG, pitch_deg, Float, hal_pitch_deg())                                   \
  X(HEADING_DEG, heading_deg, State, hal_heading_deg())                             \
  X(IAS_KT, ias_kt, Float, pinned_f(S_IAS_KT, sim_air_data_sweep_peek()))               \
  X(TAS_KT, tas_kt, Float, pinned_f(S_TAS_KT, sim_air_data_sweep_peek() + 5.0f))        \
  X(VS_FPM, vs_fpm, Float, hal_vs_fpm())                                            \
  X(AOA_DEG, aoa_deg, Float, hal_aoa_deg())                                         \
  X(G_LOAD, g_load, Float, hal_g_load())                                            \
  X(SLIP, slip, Float, hal_slip())                                                  \
  X(ACCEL_Z_G, accel_z_g, Float, hal_accel_z_g())                                   \
  X(ACCEL_X_G, accel_x_g, Float, hal_accel_x_g())                                   \
  X(ACCEL_Y_G, accel_y_g, Float, hal_accel_y_g())                                   \
  X(OAT_C, oat_c, Float, hal_oat_c())                                               \
  X(BUS_VOLTS, bus_volts, Float, hal_bus_volts())                                   \
  X(BARO_SETTING, baro_setting, State, hal_baro_setting())                          \
  X(PRESSURE_ALT_FT, pressure_alt_ft, Float, hal_pressure_alt_ft())                 \
  X(BARO_ALT_FT, baro_alt_ft, Int, hal_baro_alt_ft())                               \
  X(DENSITY_ALT_FT, density_alt_ft, Float, hal_density_alt_ft())                    \
  X(AHRS_VALID, ahrs_valid, Int, hal_ahrs_valid())                                  \
  X(ATTITUDE_OK, attitude_ok, Int, hal_attitude_ok())                               \
  X(AHRS_DEGRADED, ahrs_degraded, Int, hal_ahrs_degraded())                         \
  X(AOA_VALID, aoa_valid, Int, hal_aoa_valid())                                     \
  X(IAS_VALID, ias_valid, Int, hal_ias_valid())                                     \
  X(TAS_VALID, tas_valid, Int, hal_tas_valid())                                     \
  X(VS_VALID, vs_valid, Int, hal_vs_valid())                                        \
  X(PALT_VALID, palt_valid, Int, hal_palt_valid())                                  \
  X(DALT_VALID, dalt_valid, Int, hal_dalt_valid())                                  \
  X(OAT_INSTALLED, oat_installed, Int, hal_oat_installed())                         \
  X(OAT_VALID, oat_valid, Int, hal_oat_valid())                                     \
  X(STORAGE_FAULTS, storage_faults, Int, hal_storage_faults())                      \
  X(BATTERY_STATE, battery_state, Int, hal_battery_state())                         \
  X(BATTERY_PERCENT, battery_percent, Float, hal_battery_percent())                 \
  X(EXTERNAL_POWER, external_power, Int, hal_external_power())                      \
  X(ON_BATTERY, on_battery, Int, hal_on_battery())                                  \
  X(POWER_DOWN_PENDING, power_down_pending, Int, hal_power_down_pending())          \
  X(XPDR_SQUAWK, xpdr_squawk, State, hal_xpdr_squawk())                             \
  X(XPDR_MODE, xpdr_mode, State, hal_xpdr_mode())                                   \
  X(XPDR_STATUS, xpdr_status, Int, hal_xpdr_status())                               \
  X(XPDR_REPLYING, xpdr_replying, Int, hal_xpdr_replying())                         \
  X(XPDR_NIC, xpdr_nic, Int, hal_xpdr_nic())                                        \
  X(XPDR_NACP, xpdr_nacp, Int, hal_xpdr_nacp())                                     \
  X(XPDR_VFR_CODE, xpdr_vfr_code, Int, hal_xpdr_vfr_code())                         \
  X(IDENT_REQUEST, ident_request, Int, hal_ident_request())                         \
  X(XPDR_GTM_PENDING, xpdr_gtm_pending, Int, hal_xpdr_gtm_pending())                \
  X(XPDR_IDENT_ACTIVE, xpdr_ident_active, State, hal_xpdr_ident_active())           \
  X(XPDR_GPS_GROUND_SPEED, xpdr_gps_ground_speed, Int, hal_xpdr_gps_ground_speed()) \
  X(XPDR_GPS_VARIATION, xpdr_gps_variation, Float, hal_xpdr_gps_variation())        \
  X(XPDR_GPS_LATITUDE, xpdr_gps_latitude, Float, hal_xpdr_gps_latitude())           \
  X(XPDR_GPS_LONGITUDE, xpdr_gps_longitude, Float, hal_xpdr_gps_longitude())        \
  X(XPDR_GPS_ALTITUDE, xpdr_gps_altitude, Float, hal_xpdr_gps_altitude())           \
  X(CAL_COUNTER, cal_counter, Int, hal_cal_counter())                               \
  X(OPERATING_MINUTES, operating_minutes, Int, hal_operating_minutes())             \
  X(WARMUP_REMAINING, warmup_remaining, Int, hal_warmup_remaining())                \
  X(REMOTE_MAG_INSTALLED, remote_mag_installed, Int, hal_remote_mag_installed())    \
  X(MAG_X, mag_x, Float, hal_mag_x())                                               \
  X(MAG_Y, mag_y, Float, hal_mag_y())                                               \
  X(MAG_Z, mag_z, Float, hal_mag_z())                                               \
  X(RATE_X, rate_x, Float, hal_rate_x())                                            \
  X(RATE_Y, rate_y, Float, hal_rate_y())                                            \
  X(RATE_Z, rate_z, Float, hal_rate_z())                                            \
  X(REMOTE_MAG_X, remote_mag_x, Float, hal_remote_mag_x())                          \
  X(REMOTE_MAG_Y, remote_mag_y, Float, hal_remote_mag_y())                          \
  X(REMOTE_MAG_Z, remote_mag_z, Float, hal_remote_mag_z())                          \
  X(AUX_ROLL_DEG, aux_roll_deg, Float, hal_aux_roll_deg())                          \
  X(AUX_PITCH_DEG, aux_pitch_deg, Float, hal_aux_pitch_deg())                       \
  X(AUX_ATTITUDE_SELECTED, aux_attitude_selected, Int, hal_aux_attitude_selected()) \
  X(MAG_VALID, mag_valid, Int, hal_mag_valid())                                     \
  X(INTERNAL_MAG, internal_mag, Int, hal_internal_mag())                            \
  X(REMOTE_MAG_CAL_VALID, remote_mag_cal_valid, Int, hal_remote_mag_cal_valid())    \
  X(REMOTE_MAG_CAL_A, remote_mag_cal_a, Float, hal_remote_mag_cal_a())              \
  X(REMOTE_MAG_CAL_B, remote_mag_cal_b, Float, hal_remote_mag_cal_b())              \
  X(SENSOR_TEMPERATURE, sensor_temperature, Int, hal_sensor_temperature())          \
  X(ALIGN_COMPLETE, align_complete, Int, hal_align_complete())                      \
  X(ALIGN_COMPLETE_2, align_complete_2, Int, hal_align_complete_2())                \
  X(DEBUG_VALUE, debug_value, Float, hal_debug_value(19))                           \
  X(XPDR_FLIGHT_ID, xpdr_flight_id, Text, 0.0)                                      \
  X(XPDR_REGISTRATION, xpdr_registration, Text, 0.0)                                \
  X(MAG_FIELD, mag_field, Float, pinned_f(S_MAG_FIELD, 0.0f))
