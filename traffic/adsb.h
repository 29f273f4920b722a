#pragma once
// Raw 1090 MHz extended squitters relayed by the link module in 1090_BASIC
// and 1090_LONG messages (RTCA DO-260B, ICAO Annex 10 vol. IV).
//
// The decoder checks the Mode S parity, keeps one AircraftState per 24-bit
// address in a table of 256, applies each extended squitter's ME field to it
// (identification, surface and airborne position, airborne velocity,
// aircraft status) and hands the state back to the GDL90 dispatcher as a
// traffic report.
#include <cstdint>

#include "traffic/traffic_list.h"

// The link module's GPS fix, the reference for local CPR decoding; refreshed
// by every EXT_GPS message.
struct LinkGpsFix {
  int32_t latitude;   // degrees x 10^7
  int32_t longitude;  // degrees x 10^7
  uint8_t fix_type;
};

constexpr int ADSB_TABLE_SIZE = 256;

// Validity bits of AircraftState::valid.
constexpr uint16_t AS_POSITION = 0x01;
constexpr uint16_t AS_ALTITUDE = 0x02;
constexpr uint16_t AS_TRACK = 0x04;
constexpr uint16_t AS_SPEED = 0x08;
constexpr uint16_t AS_CALLSIGN = 0x10;
constexpr uint16_t AS_SQUAWK = 0x20;
constexpr uint16_t AS_VRATE = 0x80;
constexpr uint16_t AS_GEO_MINUS_BARO = 0x100;

// AircraftState::report_mode.
constexpr uint8_t REPORT_UNKNOWN = 0;
constexpr uint8_t REPORT_AIRBORNE = 1;  // supersonic velocity seen
constexpr uint8_t REPORT_SURFACE = 2;

// What the decoder knows of one aircraft (one of 256 entries).
struct AircraftState {
  uint32_t address;             // 0 marks a never-used entry
  uint32_t reference_distance;  // metres from the reference fix; 0xFFFFFFFF none
  uint32_t time_stamp;
  int32_t latitude, longitude;  // degrees x 10^7
  int32_t altitude;             // feet
  uint32_t speed;               // knots x 1000
  uint16_t squawk;              // Mode A code as four decimal digits (7700)
  uint16_t track;               // hundredths of a degree, 0..35999
  int16_t vertical_rate;        // feet per minute
  uint32_t cpr_odd_lat, cpr_even_lat, cpr_odd_lon, cpr_even_lon;  // 17-bit codes
  uint8_t cpr_odd_count, cpr_even_count;  // 25 while a frame of that kind is stored
  uint8_t source_code;                    // 0..7, lower is the better source
  int16_t geo_minus_baro;                 // feet
  uint16_t valid;                         // AS_ bits
  uint8_t alt_is_gnss;                    // altitude is the GNSS height (type codes 20-22)
  uint8_t emergency;                      // emergency state 0..7
  uint8_t emitter_category;               // GDL90 emitter category
  uint8_t report_mode;                    // REPORT_ values
  uint8_t freshness;                      // 60 at each accepted message, one less a second; 0 free
  char callsign[8];
  uint8_t position_from;  // frame kind behind the position: 0 none, 1 even, 2 odd
};

// How frames fared since adsb_init (diagnostics and tests).
struct AdsbStats {
  uint32_t frames;             // frames offered to adsb_apply_frame
  uint32_t short_frames;       // 7-byte (or other non-14-byte) frames refused
  uint32_t parity_errors;      // parity field wrong or zero
  uint32_t format_errors;      // not DF 17/18/19, DF 18 CF 4, address 0 or 0xFFFFFF
  uint32_t table_full;         // new address with no replaceable entry
  uint32_t source_ignored;     // worse source while a better one is fresh
  uint32_t positions;          // positions decoded
  uint32_t position_failures;  // position frames that decoded no position
};

// What the latest position frame did with its CPR codes.
constexpr uint8_t CPR_RESULT_NONE = 0;       // no position (waiting for a pair, or failed)
constexpr uint8_t CPR_RESULT_LOCAL = 1;      // local decode near the previous position
constexpr uint8_t CPR_RESULT_REFERENCE = 2;  // local decode near the reference fix
constexpr uint8_t CPR_RESULT_GLOBAL = 3;     // global decode of an even/odd pair
constexpr uint8_t CPR_RESULT_REPEAT = 4;     // the frame behind the position again: kept

// Power-on state: empty aircraft table, reference fix zero.
void adsb_init();
// Once a second (the 1 s tick, beside the traffic aging): every entry's
// freshness falls by one, and an entry that reaches 0 (an aircraft silent
// for a minute) is freed: it is cleared, so the aircraft starts again
// from nothing when heard next.
void adsb_age_second();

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

// Applies a 14-byte frame to the aircraft table. Returns the aircraft's
// entry, also when the frame changed nothing in it (a coarse TIS-B frame, or
// a worse source while a better one is fresh), so the traffic list keeps
// what is known; null when the frame was refused (length, parity, format,
// address, or a full table). fix may be null (no reference fix).
AircraftState* adsb_apply_frame(const uint8_t* frame, int length, uint32_t time_stamp,
                                const LinkGpsFix* fix);
// Fills the report fields of a traffic record from an aircraft state: the
// valid values, and always the address type, emitter category, emergency
// code and airborne flag. The address itself comes from the frame.
void adsb_fill_target(const AircraftState* state, TrafficTarget* target);

// The entry for an address, or null.
const AircraftState* adsb_find(uint32_t address);
// Entry i of the table (0..255), or null.
const AircraftState* adsb_entry(int i);
const AdsbStats* adsb_stats();
// CPR_RESULT_ of the latest position frame applied.
uint8_t adsb_last_cpr_result();
