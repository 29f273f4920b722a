#pragma once
// Encoding of 1090 MHz extended squitters (RTCA DO-260B, ICAO Annex 10 vol.
// IV) for the simulated link module and for tests: the opposite of the
// instrument's decoder, written from the standard on its own.
//
// ME bits are numbered 1..56 as in DO-260B. Positions are degrees, double
// precision.
#include <array>
#include <cstdint>
#include <string>

namespace adsb_enc {

using Frame = std::array<uint8_t, 14>;

// The 56-bit ME field.
struct Me {
  std::array<uint8_t, 7> bytes{};
  // Sets ME bits first..first+count-1 (count <= 32) to the low bits of value.
  Me& set(int first, int count, uint32_t value);
  uint32_t get(int first, int count) const;
};

// Mode S CRC-24 (generator 0x1FFF409) over the first `bytes` bytes, bit by bit.
uint32_t crc24(const uint8_t* data, int bytes);
// A 112-bit frame: DF, the 3-bit CA/CF/AF field, address, ME, and the parity
// over the first 88 bits in the last 24.
Frame frame(int df, int ca, uint32_t address, const Me& me);
// The frame with its last three bytes replaced by the given parity field.
Frame with_parity(Frame f, uint32_t parity);
// Recomputes the parity of a frame in place.
void repair_parity(Frame* f);
// Frame from 28 hex digits (no checks beyond the digits; zeros on error).
Frame from_hex(const std::string& hex);
std::string to_hex(const Frame& f);

// --- Field encoders -------------------------------------------------------
// 12-bit altitude field with Q = 1 (25-ft steps, -1000..50175 ft).
uint32_t altitude_q(int32_t feet);
// 12-bit altitude field with Q = 0: the Gillham (Mode C) code of a multiple
// of 100 ft, -1200..126700 ft.
uint32_t altitude_gillham(int32_t feet);
// 13-bit identity field (C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4) of a Mode A
// code written as four octal digits (7700).
uint32_t identity_code(int squawk);
// 7-bit surface movement code nearest a ground speed in knots (1 = stopped).
uint32_t movement_code(double knots);
// 6-bit character code of the identification character set; blank for
// characters outside it.
uint32_t callsign_code(char c);

// CPR encoding (DO-260B A.1.7.2). surface: 90-degree zones, else 360.
void cpr_encode(double lat, double lon, bool odd, bool surface, uint32_t* yz, uint32_t* xz);
// NL, the number of longitude zones at a latitude (closed form).
int cpr_nl(double lat);

// --- Messages -------------------------------------------------------------
// Identification (type codes 1-4), category ca, up to 8 characters.
Me identification(int tc, int ca, const std::string& callsign);
// Airborne position with an altitude field as built above (type codes 9-18
// barometric, 20-22 GNSS height).
Me airborne_position(int tc, uint32_t altitude_field, bool odd, double lat, double lon);
// Airborne position from raw CPR codes.
Me airborne_position_raw(int tc, uint32_t altitude_field, bool odd, uint32_t yz, uint32_t xz);
// Surface position (type codes 5-8): movement code, track (degrees, or
// negative for none).
Me surface_position(int tc, uint32_t movement, double track_deg, bool odd, double lat, double lon);
// Airborne velocity over ground, subtype 1 (2 when supersonic): east and
// north components in knots, vertical rate in ft/min, GNSS minus baro in ft.
Me velocity_ground(double east_kt, double north_kt, int vertical_rate_fpm, int geo_minus_baro_ft,
                   bool supersonic = false);
// Airborne velocity subtypes 1/2 from raw fields (sign bits and 10-bit
// values as transmitted).
Me velocity_raw(int subtype, bool ew_west, uint32_t ew_raw, bool ns_south, uint32_t ns_raw,
                bool vr_down, uint32_t vr_raw, bool gmb_below, uint32_t gmb_raw);
// Airborne velocity, airspeed and heading (subtype 3, 4 when supersonic);
// heading negative for none, airspeed negative for none.
Me velocity_air(double heading_deg, double airspeed_kt, int vertical_rate_fpm,
                bool supersonic = false);
// Aircraft status (type code 28 subtype 1): emergency state and Mode A code.
Me aircraft_status(int emergency, int squawk);

}  // namespace adsb_enc
