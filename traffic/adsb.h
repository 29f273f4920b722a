#pragma once
// Raw 1090 MHz extended squitters relayed by the link module in 1090_BASIC
// and 1090_LONG messages (RTCA DO-260B, ICAO Annex 10 vol. IV).
//
// The Mode S parity and address check used by the GDL90 dispatcher are
// complete here. The per-aircraft decoder (adsb_apply_frame,
// adsb_fill_target) is not built yet: it accepts no frame, so 1090 messages
// yield at most the address.
#include <cstdint>

#include "traffic/traffic_list.h"

// The link module's GPS fix, the reference for local CPR decoding; refreshed
// by every EXT_GPS message.
struct LinkGpsFix {
  int32_t latitude;   // degrees x 10^7
  int32_t longitude;  // degrees x 10^7
  uint8_t fix_type;
};

// What the decoder knows of one aircraft (one of 256 entries).
struct AircraftState {
  uint32_t address;             // 0 marks a never-used entry
  uint32_t reference_distance;  // metres from the reference fix; 0xFFFFFFFF none
  uint32_t time_stamp;
  int32_t latitude, longitude;  // degrees x 10^7
  int32_t altitude;             // feet
  uint32_t speed;               // knots x 1000
  uint16_t squawk;
  uint16_t track;               // hundredths of a degree
  int16_t vertical_rate;        // feet per minute
  uint32_t cpr_odd_lat, cpr_even_lat, cpr_odd_lon, cpr_even_lon;
  uint8_t cpr_odd_count, cpr_even_count;
  uint8_t source_code;
  int16_t geo_minus_baro;
  uint16_t valid;
  uint8_t alt_is_gnss;
  uint8_t emergency;
  uint8_t emitter_category;
  uint8_t report_mode;
  uint8_t freshness;
  char callsign[8];
};

// Power-on state: empty aircraft table, reference fix zero.
void adsb_init();

// Mode S CRC-24 (generator 0xFFF409) over the first length*8 - 24 bits of a
// 7- or 14-byte frame, compared with its last 24 bits, which must not be 0.
bool adsb_parity_ok(const uint8_t* frame, int length);
// The 24-bit address of an extended squitter: true when the parity is right,
// the downlink format is 17, 18 (not CF 4) or 19 and the address is neither
// 0 nor 0xFFFFFF.
bool adsb_frame_address(const uint8_t* frame, int length, uint32_t* address);

// Refreshes the reference fix from an EXT_GPS message: the fix type always,
// the position when the fix type is 2 or more.
void adsb_set_reference_fix(uint8_t fix_type, int32_t latitude, int32_t longitude);
const LinkGpsFix* adsb_reference_fix();

// Applies a 14-byte frame to the aircraft table; the entry it updated, or
// null when the frame was refused.
AircraftState* adsb_apply_frame(const uint8_t* frame, int length, uint32_t time_stamp,
                                const LinkGpsFix* fix);
// Fills the report fields of a traffic record from an aircraft state.
void adsb_fill_target(const AircraftState* state, TrafficTarget* target);
