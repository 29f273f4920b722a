#pragma once
// The once-a-second GDL90 output to the link module: the ForeFlight AHRS
// message, the module maker's attitude and air-data message, IDENTIFICATION
// every fifth second, and the device record once after start.
#include <cstdint>

constexpr int GDL_AHRS_LENGTH = 15;
constexpr int GDL_AIR_DATA_LENGTH = 38;
constexpr int GDL_IDENTIFICATION_LENGTH = 28;
constexpr int GDL_DEVICE_RECORD_LENGTH = 121;
constexpr int GDL_OUTPUT_BUFFER_SIZE = 568;

// Firmware version 2.3.9 and the hardware identifier, as the messages carry them.
constexpr uint8_t GDL_FIRMWARE_VERSION[3] = {2, 3, 9};
constexpr uint8_t GDL_HARDWARE_ID = 0x37;

// The instrument's values for the attitude and air-data message.
struct GdlAirData {
  float roll, pitch, heading;       // degrees
  float ias, tas;                   // knots
  float pressure_alt;               // feet
  float unnamed;                    // the hardware layer's spare value (0 here)
  float accel_x, accel_y, accel_z;  // g
  float aoa_index;                  // 0..1
  float vs;                         // feet per minute
  float oat;                        // degrees C
  float density_alt;                // feet
  float baro_setting;               // inHg or hPa, as the setting's unit
};

// Each builder writes the whole message, CRC included, and returns its
// length. The AHRS builder returns 0 (message refused) when roll or pitch is
// beyond +-180 degrees or not a number.
int gdl_build_ahrs(uint8_t* out, float roll, float pitch, float heading, float ias, float tas);
int gdl_build_air_data(uint8_t* out, const GdlAirData& d);
int gdl_build_identification(uint8_t* out, uint64_t serial);
int gdl_build_device_record(uint8_t* out, uint64_t serial);

// The instrument's 64-bit serial number (0 in the desktop build).
uint64_t device_serial_number();

// Power-on state: device record not yet attempted, second counter 0.
void gdl_output_init();
// Where the air-data message's angle-of-attack index (0..1) comes from (null:
// always 0).
void gdl_output_set_aoa_index(float (*aoa_index)(float alpha));
// The host's 1 s tick, last step.
void gdl_output_second();
