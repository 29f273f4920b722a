/*
 * Builds the instrument's own GDL90 messages and sends them once a second. Every builder fills a
 * fixed-length layout, writing multi-byte fields big-endian except the serial numbers, and
 * finishes with gdl_crc_append over the last two bytes. gdl_output_second sends a device record on
 * its first call. When SERIAL_3 selects QDLINK it then sends an AHRS message, an air-data message,
 * and an identification message every fifth counted second. All of them are built in the one
 * shared buffer and passed to gdl_send.
 */
#include "traffic/gdl_output.h"

#include <cmath>
#include <cstring>

#include "hal/hal.h"
#include "settings/settings.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_rx.h"

namespace {

struct GdlOutput {
  // Each builder overwrites this buffer, so only one message is held at a time.
  uint8_t message[GDL_OUTPUT_BUFFER_SIZE]{};
  uint8_t device_record_done = 0;
  // Advances on every call, including calls made while the output setting is not QDLINK.
  uint32_t second_counter = 0;
};
GdlOutput s;

// The angle-of-attack index the air-data message carries comes from the
// attitude alerts' scale (registered at creation, kept over gdl_output_init).
struct GdlOutputSources {
  float (*aoa_index)(float alpha);
};
GdlOutputSources g_sources;

constexpr int SERIAL_3_QDLINK = 1;
constexpr int IDENTIFICATION_PERIOD = 5;

// Rounds half away from zero. A value that is not a number or beyond any
// 32-bit integer cannot be converted; it is sent as 0 or at the nearest end.
int32_t round_i32(float v) {
  if (std::isnan(v)) return 0;
  const float r = std::round(v);
  // 2147483520 is the largest float below 2^31; anything rounding to it or beyond is clamped to
  // INT32_MAX.
  if (r >= 2147483520.0f) return 2147483647;
  if (r <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

int32_t trunc_i32(float v) {
  if (std::isnan(v)) return 0;
  // Truncates toward zero. Example: 99.9 kt is sent as 99.
  if (v >= 2147483520.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

void put16(uint8_t* p, int32_t v) {
  // Only the low 16 bits are written. Negative values come out in two's complement: -123 becomes
  // 0xFF85.
  p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}

void put32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u >> 24);
  p[1] = static_cast<uint8_t>(u >> 16);
  p[2] = static_cast<uint8_t>(u >> 8);
  p[3] = static_cast<uint8_t>(u);
}

void put_serial_le(uint8_t* p, uint64_t serial) {
  // Least significant byte first, unlike the other fields.
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(serial >> (8 * i));
}

// ForeFlight marks an unknown heading or airspeed with 0xFFFF.
constexpr int32_t FOREFLIGHT_INVALID = 0xFFFF;

}  // namespace

uint64_t device_serial_number() { return 0; }

int gdl_build_ahrs(uint8_t* out, float roll, float pitch, float heading, float ias, float tas) {
  if (!out) return 0;
  // NaN fails both comparisons, so NaN or out-of-range attitude yields 0 bytes and the caller
  // sends nothing.
  if (!(std::fabs(roll) <= 180.0f) || !(std::fabs(pitch) <= 180.0f)) return 0;
  std::memset(out, 0, GDL_AHRS_LENGTH);
  out[0] = 0x65;  // ForeFlight extension
  out[1] = 0x01;  // AHRS
  put16(out + 2, round_i32(roll * 10.0f));
  put16(out + 4, round_i32(pitch * 10.0f));
  if (std::isfinite(heading)) {
    // Wrapped into 0..360 first. Example: -10 becomes 350, sent as 3500.
    float h = std::fmod(heading, 360.0f);
    if (h < 0.0f) h += 360.0f;
    if (h >= 360.0f) h -= 360.0f;
    put16(out + 6, round_i32(h * 10.0f) & 0x7FFF);  // bit 15 clear: true heading
  } else {
    put16(out + 6, FOREFLIGHT_INVALID);
  }
  out[8] = 0;
  // NaN speeds are marked with 0xFFFF; any other value is truncated.
  put16(out + 9, std::isnan(ias) ? FOREFLIGHT_INVALID : trunc_i32(ias));
  put16(out + 11, std::isnan(tas) ? FOREFLIGHT_INVALID : trunc_i32(tas));
  gdl_crc_append(out, GDL_AHRS_LENGTH);
  return GDL_AHRS_LENGTH;
}

int gdl_build_air_data(uint8_t* out, const GdlAirData& d) {
  if (!out) return 0;
  std::memset(out, 0, GDL_AIR_DATA_LENGTH);
  out[0] = 0x75;
  out[1] = 0x41;
  out[2] = 0x38;
  out[3] = 0x01;
  int32_t roll = 32767;
  // A NaN roll fails this test and is sent as 32767, like an out-of-range roll.
  if (std::fabs(d.roll) <= 180.0f) {
    roll = round_i32(d.roll * 10.0f);
    if (roll == -1800) roll = 1800;  // wings inverted reads the same either way
  }
  put16(out + 4, roll);
  put16(out + 6, std::fabs(d.pitch) <= 90.0f ? round_i32(d.pitch * 10.0f) : 32767);
  int32_t heading = 0xFFFF;
  if (std::fabs(d.heading) <= 360.0f) {
    // Headings from -360 to 360 are sent scaled by 10 without wrapping; NaN or larger values send
    // 0xFFFF.
    heading = round_i32(d.heading * 10.0f);
    if (heading == 0) heading = 3600;  // north is sent as 360.0
  }
  put16(out + 8, heading);
  put16(out + 10, round_i32(d.ias * 10.0f));
  put32(out + 12, round_i32(d.pressure_alt));
  put16(out + 16, round_i32(d.unnamed * 10.0f));
  put16(out + 18, round_i32(d.accel_x * 1000.0f));
  put16(out + 20, round_i32(d.accel_y * 1000.0f));
  put16(out + 22, round_i32(d.accel_z * 1000.0f));
  // Only the low byte of the rounded index × 100 is kept.
  out[24] = static_cast<uint8_t>(round_i32(d.aoa_index * 100.0f) & 0xFF);
  put16(out + 25, round_i32(d.vs));
  // Only the low byte of the rounded temperature is kept.
  out[27] = static_cast<uint8_t>(round_i32(d.oat) & 0xFF);
  put16(out + 28, round_i32(d.tas * 10.0f));
  put32(out + 30, round_i32(d.density_alt));
  put16(out + 34, round_i32(d.baro_setting * 100.0f));
  gdl_crc_append(out, GDL_AIR_DATA_LENGTH);
  return GDL_AIR_DATA_LENGTH;
}

int gdl_build_identification(uint8_t* out, uint64_t serial) {
  if (!out) return 0;
  std::memset(out, 0, GDL_IDENTIFICATION_LENGTH);
  // The same identifier the decoder names GDL_IDENTIFICATION.
  out[0] = 37;
  out[1] = 0x01;
  std::memcpy(out + 2, GDL_FIRMWARE_VERSION, 3);
  out[5] = GDL_HARDWARE_ID;
  put_serial_le(out + 6, serial);
  gdl_crc_append(out, GDL_IDENTIFICATION_LENGTH);
  return GDL_IDENTIFICATION_LENGTH;
}

int gdl_build_device_record(uint8_t* out, uint64_t serial) {
  if (!out) return 0;
  out[0] = 0x75;
  out[1] = 0x41;
  out[2] = 0x0B;
  out[3] = 0x01;
  std::memcpy(out + 4, GDL_FIRMWARE_VERSION, 3);
  out[7] = GDL_HARDWARE_ID;
  put_serial_le(out + 8, serial);
  // Bytes 16 through 118 are filled with 0xFF rather than zero; this builder does not memset the
  // whole buffer first.
  std::memset(out + 16, 0xFF, 119 - 16);
  gdl_crc_append(out, GDL_DEVICE_RECORD_LENGTH);
  return GDL_DEVICE_RECORD_LENGTH;
}

void gdl_output_init() { s = GdlOutput{}; }

void gdl_output_second() {
  if (!s.device_record_done) {
    // Attempted once: with the output switched off now it is never sent.
    gdl_send(s.message,
             static_cast<uint16_t>(gdl_build_device_record(s.message, device_serial_number())));
    s.device_record_done = 1;
  }
  // Outside QDLINK only the counter moves, so the five-second identification phase keeps running.
  if (settings_get(SERIAL_3) != SERIAL_3_QDLINK) {
    s.second_counter++;
    return;
  }

  // The hardware reads advance simulated sweeps: keep their order.
  {
    const float roll = hal_roll_deg();
    const float pitch = hal_pitch_deg();
    const float heading = hal_heading_deg();
    const float ias = hal_ias_kt();
    const float tas = hal_tas_kt();
    const int n = gdl_build_ahrs(s.message, roll, pitch, heading, ias, tas);
    if (n > 0) gdl_send(s.message, static_cast<uint16_t>(n));
  }

  GdlAirData d{};
  d.baro_setting = hal_baro_setting();
  d.density_alt = hal_density_alt_ft();
  d.tas = hal_tas_kt();
  d.oat = hal_oat_c();
  d.vs = hal_vs_fpm();
  // Without a registered source the index is sent as 0.
  d.aoa_index = g_sources.aoa_index ? g_sources.aoa_index(hal_aoa_deg()) : 0.0f;
  d.accel_z = hal_accel_z_g();
  d.accel_y = hal_accel_y_g();
  d.accel_x = hal_accel_x_g();
  d.unnamed = 0.0f;  // the spare hardware value has no source in this build
  d.pressure_alt = hal_pressure_alt_ft();
  d.ias = hal_ias_kt();
  // These are fresh hardware reads, not the AHRS values above, so the two messages may carry
  // different samples.
  d.heading = hal_heading_deg();
  d.pitch = hal_pitch_deg();
  d.roll = hal_roll_deg();
  gdl_send(s.message, static_cast<uint16_t>(gdl_build_air_data(s.message, d)));

  // Sent when the counter is 0, 5, 10 and so on, counting seconds from gdl_output_init.
  if (s.second_counter % IDENTIFICATION_PERIOD == 0)
    gdl_send(s.message,
             static_cast<uint16_t>(gdl_build_identification(s.message, device_serial_number())));
  s.second_counter++;
}

void gdl_output_set_aoa_index(float (*aoa_index)(float alpha)) { g_sources.aoa_index = aoa_index; }
