#pragma once
// Decoding of received GDL90 messages into traffic records, and the
// dispatcher that applies them to the ownship record and the traffic list.
#include <cstdint>

#include "traffic/traffic_list.h"

// GDL90 message identifiers the instrument names (the GDL 90 interface
// document, table 2, plus the module maker's family).
enum GdlMessageId : uint8_t {
  GDL_HEARTBEAT = 0,
  GDL_INITIALIZATION = 2,
  GDL_UPLINK_DATA = 7,
  GDL_HGHT_ABV_TERRAIN = 9,
  GDL_OWNSHIP_REP = 10,
  GDL_OWN_GEO_ALT = 11,
  GDL_TRAFFIC_REP = 20,
  GDL_BASIC_REPORT = 30,
  GDL_LONG_REPORT = 31,
  GDL_1090_BASIC = 32,
  GDL_1090_LONG = 33,
  GDL_RAW_UPLINK_DATA = 34,
  GDL_RAW_BASIC_REP = 35,
  GDL_RAW_LONG_REP = 36,
  GDL_IDENTIFICATION = 37,
  GDL_ENCRYPTED = 38,
  GDL_EXT_GPS = 39,
  GDL_SENSOR = 40,
  GDL_REPLAY_REQ = 41,
  GDL_NMEA_PASSTHRU = 42,
  GDL_UBX_PASSTHRU = 48,
  GDL_STRATUX_AHRS = 76,
  GDL_FOREFLIGHT = 101,
  GDL_ORVANTIS = 117,
};

// The instrument's name of a message identifier ("TRAFFIC_REP"), or null.
const char* gdl_message_name(uint8_t id);

// The firmware's build date as a decimal year, the date the magnetic model
// is evaluated for: February 2023, the release of version 2.3.9.
constexpr float GDL_BUILD_YEAR = 2023.0f + (2 - 1) / 12.0f;

// Power-on state: the ownship track hysteresis says "valid".
void gdl_decode_init();

// Decodes one CRC-checked message (identifier first, CRC bytes last, length
// including them) into the report fields of record, which it clears first.
// True when any validity bit is set. Messages too short for their layout
// yield nothing.
bool gdl_decode(const uint8_t* message, uint16_t length, TrafficTarget* record);

// Called after an OWNSHIP_REP replaces the ownship record (null: nobody).
void gdl_set_ownship_hook(void (*ownship_replaced)());

// Tests the CRC, decodes and applies one received message. True when the
// message was accepted (the link output may then go on again).
bool gdl_dispatch(const uint8_t* message, uint16_t length);

// Counters of what the dispatcher has seen since power-on (diagnostics).
struct GdlStats {
  uint32_t frames;      // complete frames handed to the dispatcher
  uint32_t crc_errors;  // of those, dropped for their CRC or length
  uint32_t accepted;    // accepted messages
  uint32_t by_id[256];  // CRC-good frames by identifier
};
const GdlStats* gdl_stats();
