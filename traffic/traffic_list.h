#pragma once
// The traffic database: the ownship record and up to 200 traffic targets in a
// fixed pool, linked into a list; their ranges, aging and the traffic status
// that the traffic page shows.
#include <cstdint>

// Validity bits of TrafficTarget::flags: a field means something only while
// its bit is set.
constexpr uint32_t TT_MAG_TRACK = 0x1;
constexpr uint32_t TT_ADDRESS = 0x4;
constexpr uint32_t TT_POSITION = 0x8;  // latitude and longitude together
constexpr uint32_t TT_PRESS_ALT = 0x10;
constexpr uint32_t TT_GEO_ALT = 0x20;
constexpr uint32_t TT_TRACK = 0x40;
constexpr uint32_t TT_SPEED = 0x80;
constexpr uint32_t TT_CALLSIGN = 0x100;
constexpr uint32_t TT_VRATE = 0x400;
constexpr uint32_t TT_ADDR_TYPE = 0x800;
constexpr uint32_t TT_EMITTER = 0x1000;
constexpr uint32_t TT_ALERT = 0x2000;
constexpr uint32_t TT_AIRBORNE = 0x4000;
constexpr uint32_t TT_OWN_BARO = 0x80000;
constexpr uint32_t TT_EMERGENCY = 0x100000;

constexpr int TRAFFIC_POOL_SIZE = 200;
constexpr uint8_t TRAFFIC_NONE = 255;             // no record, in pool links
constexpr int32_t ALTITUDE_UNKNOWN = 2147483647;  // unknown altitude marker

// Traffic status shown by the traffic page.
constexpr uint8_t TRAFFIC_NO_DATA = 0;
constexpr uint8_t TRAFFIC_NO_GPS = 1;
constexpr uint8_t TRAFFIC_NO_ALTITUDE = 2;
constexpr uint8_t TRAFFIC_OK = 3;

// What one report says about one aircraft. A decode starts from all zero.
struct TrafficReport {
  uint32_t flags;
  int32_t latitude;           // degrees x 10^7, north positive
  int32_t longitude;          // degrees x 10^7, east positive
  int32_t geo_altitude;       // feet
  int32_t pressure_altitude;  // feet
  int32_t own_baro_altitude;  // feet, the instrument's own (ownship only)
  uint16_t track;             // true track, whole degrees 0..360
  uint16_t magnetic_track;    // whole degrees 0..360
  int32_t ground_speed;       // knots
  int16_t vertical_rate;      // feet per minute
  uint32_t address;           // 24-bit participant address
  uint8_t address_type;       // GDL90 address type 0..5
  uint8_t emitter_category;   // GDL90 emitter category 0..39
  uint8_t emergency_code;     // GDL90 emergency/priority code 0..15
  uint8_t alert_status;       // GDL90 traffic alert status (1 = alert)
  uint8_t airborne;           // 1 airborne, 0 on the ground
  char callsign[9];           // up to 8 characters, NUL-terminated
};

// A report plus the list fields. The ownship record uses only age.
struct TrafficTarget : TrafficReport {
  float range_nm;  // great-circle distance from the ownship; NaN when unknown
  uint16_t age;    // once-a-second ticks since the last update
  uint8_t shown;   // drawn by the traffic page in its latest frame
  uint8_t index;   // own position in the pool
  uint8_t prev;    // previous target in the list, TRAFFIC_NONE for none
  uint8_t next;    // next record in the list or the free chain
};

// Clears the report fields of a record, keeping its list fields.
void traffic_report_clear(TrafficTarget* record);

struct TrafficDb {
  TrafficTarget ownship;
  TrafficTarget pool[TRAFFIC_POOL_SIZE];
  uint16_t link_silence;  // seconds since the last complete frame
  uint8_t free_head;
  uint8_t list_head;
  uint8_t list_tail;
  uint16_t list_count;
  uint8_t ownship_valid;
  uint8_t traffic_status;
};

// --- Maintenance (link layer and decoder) -----------------------------------
// Empties the database: every record on the free chain in index order.
void traffic_clear();
// A free record prepared for a decode (range NaN, unlinked, age 0). When the
// pool is full the farthest target is evicted first. Never null in practice.
TrafficTarget* traffic_alloc();
// Returns a record that is not in the list to the head of the free chain.
void traffic_release(TrafficTarget* record);
// The listed target with this 24-bit address, or null.
TrafficTarget* traffic_find(uint32_t address);
// Puts a decoded record at the head of the list, with its range.
void traffic_insert(TrafficTarget* record);
// Merges a decoded report into a listed target and frees the report.
void traffic_merge_into(TrafficTarget* target, TrafficTarget* report);
// Unlinks a listed target and puts it on the free chain.
void traffic_remove(TrafficTarget* target);
// Replaces the ownship record (keeping the instrument's own pressure altitude).
void ownship_replace(const TrafficTarget* record);
// Merges an external-GPS report into the ownship record; recomputes ranges.
void ownship_merge_gps(const TrafficTarget* record);
// Copies the instrument's own pressure altitude into the ownship (1 s tick).
void ownship_refresh_baro();
// A complete frame arrived on the link.
void link_silence_reset();
// The once-a-second steps, run in this order with limits 13, 13 and 5.
void traffic_age_targets(int limit);
void ownship_update_status(int limit);
void link_silence_tick(int limit);

// --- Queries (traffic page, heading source, 1090 decoder) ------------------
TrafficTarget* ownship_record();
uint8_t traffic_status();
uint16_t traffic_link_silence();
TrafficTarget* traffic_head();
TrafficTarget* traffic_next(const TrafficTarget* target);
uint16_t traffic_count();
TrafficTarget* traffic_first_shown();
TrafficTarget* traffic_last_shown();
TrafficTarget* traffic_next_shown(const TrafficTarget* target);
TrafficTarget* traffic_prev_shown(const TrafficTarget* target);
// The whole database, read-only (diagnostics, dumps, invariant checks).
const TrafficDb* traffic_db();

// Great-circle distance between two records' positions, nautical miles
// (haversine, R = 6371008 m, whole metres). Positions are taken as they are.
float traffic_range_nm(const TrafficTarget* a, const TrafficTarget* b);
// Signed east offset of the target from the ownship, nautical miles.
float traffic_east_nm(const TrafficTarget* own, const TrafficTarget* target);
// Signed offset, positive when the target lies south of the ownship.
float traffic_south_nm(const TrafficTarget* target, const TrafficTarget* own);

// Kinds of relative-altitude comparison.
constexpr int REL_ALT_PRESSURE = 0;  // pressure against pressure (or own baro)
constexpr int REL_ALT_GEO = 1;       // geometric against geometric
constexpr int REL_ALT_OWN_BARO = 2;  // own baro on both
constexpr int REL_ALT_NONE = 3;      // nothing comparable: ALTITUDE_UNKNOWN
// Target altitude minus own altitude, feet; *kind (may be null) tells how.
int32_t relative_altitude(const TrafficTarget* own, const TrafficTarget* target, int* kind);
// Altitude for display: geometric, else own baro, else pressure, else unknown.
int32_t target_altitude(const TrafficTarget* record);
// Mean position of the listed targets with a position (recomputed by the
// aging step), degrees. False when either mean is exactly 0.
bool traffic_mean_position(float* latitude, float* longitude);

// Asks for the once-a-second aging at the end of the next link poll.
void traffic_request_aging();
