#include "traffic/adsb.h"

#include <array>
#include <cmath>
#include <cstring>

#include "numeric/fmath.h"
#include "traffic/cpr.h"

namespace {

constexpr int LONG_FRAME = 14;
constexpr uint8_t FRESH = 60;           // every accepted message
constexpr uint8_t FRESH_PRIORITY = 55;  // a better source above this keeps the entry
constexpr uint8_t CPR_STORED = 25;
constexpr uint32_t NO_DISTANCE = 0xFFFFFFFFu;
constexpr uint8_t FROM_EVEN = 1, FROM_ODD = 2;  // AircraftState::position_from

struct Adsb {
  LinkGpsFix fix;
  AircraftState table[ADSB_TABLE_SIZE];
  AdsbStats stats;
  uint8_t last_cpr;
};
Adsb s;

// Mode S parity (ICAO Annex 10 vol. IV, 3.1.2.3.3): CRC-24 with generator
// 0x1FFF409, most significant bit first, one table step per byte.
constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 16;
    for (int b = 0; b < 8; ++b) c = (c & 0x800000u) ? ((c << 1) ^ 0xFFF409u) : (c << 1);
    t[i] = c & 0xFFFFFFu;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

uint32_t crc24(const uint8_t* data, int bytes) {
  uint32_t crc = 0;
  for (int i = 0; i < bytes; ++i)
    crc = ((crc << 8) ^ kCrcTable[((crc >> 16) ^ data[i]) & 0xFFu]) & 0xFFFFFFu;
  return crc;
}

// Bits first..first+count-1 of the 56-bit ME field, numbered from 1 as in
// DO-260B.
uint32_t me_bits(const uint8_t* me, int first, int count) {
  uint32_t v = 0;
  for (int b = first - 1; b < first - 1 + count; ++b)
    v = (v << 1) | ((me[b / 8] >> (7 - b % 8)) & 1u);
  return v;
}

uint32_t be24(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

// Where a frame came from, by downlink format and CF/AF field; lower is
// better. DO-260B 2.2.3.2.1.2 (DF 18 control field).
uint8_t source_code(int df, int cf) {
  if (df == 17) return 0;
  if (df == 19) return cf == 0 ? 0 : 7;
  static constexpr uint8_t kDf18[8] = {0, 1, 6, 6, 0, 5, 3, 7};  // CF 4 never gets here
  return kDf18[cf & 7];
}

// GDL90 emitter category from the identification type code and category.
uint8_t emitter_category(int tc, int ca) {
  static constexpr uint8_t kTc4[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  static constexpr uint8_t kTc3[8] = {0, 9, 10, 11, 12, 0, 14, 15};
  static constexpr uint8_t kTc2[8] = {0, 17, 18, 19, 19, 19, 0, 0};
  switch (tc) {
    case 4: return kTc4[ca & 7];
    case 3: return kTc3[ca & 7];
    case 2: return kTc2[ca & 7];
    default: return 0;
  }
}

// The 6-bit character set of the identification message: A-Z, 0-9, the
// rest blank.
char callsign_char(uint32_t code) {
  if (code >= 1 && code <= 26) return static_cast<char>('A' + code - 1);
  if (code >= 48 && code <= 57) return static_cast<char>('0' + code - 48);
  return ' ';
}

uint32_t gray_to_binary(uint32_t g) {
  g ^= g >> 8;
  g ^= g >> 4;
  g ^= g >> 2;
  g ^= g >> 1;
  return g;
}

// Gillham (Mode C) altitude of a 12-bit altitude field with Q = 0, laid out
// C1 A1 C2 A2 C4 A4 B1 D1 B2 D2 B4 D4 (ICAO Annex 10 vol. IV, 3.1.1.7.12.2).
// False for codes that are not altitudes.
bool gillham_feet(uint32_t field, int32_t* feet) {
  auto bit = [field](int index) { return (field >> index) & 1u; };
  const uint32_t c1 = bit(11), a1 = bit(10), c2 = bit(9), a2 = bit(8), c4 = bit(7), a4 = bit(6);
  const uint32_t b1 = bit(5), d1 = bit(4), b2 = bit(3), d2 = bit(2), b4 = bit(1), d4 = bit(0);
  // 500-ft steps: D1 D2 D4 A1 A2 A4 B1 B2 B4 in Gray code.
  const uint32_t g500 = (d1 << 8) | (d2 << 7) | (d4 << 6) | (a1 << 5) | (a2 << 4) | (a4 << 3) |
                        (b1 << 2) | (b2 << 1) | b4;
  const int32_t n500 = static_cast<int32_t>(gray_to_binary(g500));
  // 100-ft steps: C1 C2 C4, a reflected code of five values.
  int32_t n100 = static_cast<int32_t>(gray_to_binary((c1 << 2) | (c2 << 1) | c4));
  if (n100 == 7) n100 = 5;
  if (n100 < 1 || n100 > 5) return false;
  if (n500 & 1) n100 = 6 - n100;
  *feet = (n500 * 5 + n100 - 13) * 100;
  return true;
}

// Mode A code of a 13-bit identity field C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4
// D4, as the four digits read by the pilot (7700 for 7700).
uint16_t squawk_digits(uint32_t field) {
  auto bit = [field](int index) { return (field >> index) & 1u; };
  const uint32_t a = (bit(7) << 2) | (bit(9) << 1) | bit(11);
  const uint32_t b = (bit(1) << 2) | (bit(3) << 1) | bit(5);
  const uint32_t c = (bit(8) << 2) | (bit(10) << 1) | bit(12);
  const uint32_t d = (bit(0) << 2) | (bit(2) << 1) | bit(4);
  return static_cast<uint16_t>(a * 1000 + b * 100 + c * 10 + d);
}

// Surface ground speed from the movement code, knots x 1000 (DO-260B
// 2.2.3.2.4.2: quantisation bands of 0.146, 0.25, 0.5, 1, 2 and 5 kt).
// False for "no information" (0) and the reserved codes 125-127.
bool movement_speed(uint32_t m, uint32_t* speed) {
  if (m == 1)
    *speed = 0;  // stopped
  else if (m >= 2 && m <= 8)
    *speed = 146 * m - 167;  // 0.125 kt and up
  else if (m >= 9 && m <= 12)
    *speed = 250 * m - 1250;
  else if (m >= 13 && m <= 38)
    *speed = 500 * m - 4500;
  else if (m >= 39 && m <= 93)
    *speed = (m - 24) * 1000;
  else if (m >= 94 && m <= 108)
    *speed = (2 * m - 118) * 1000;
  else if (m >= 109 && m <= 123)
    *speed = (5 * m - 445) * 1000;
  else if (m == 124)
    *speed = 175000;  // 175 kt or more
  else
    return false;
  return true;
}

void discard_cpr(AircraftState* e) {
  e->position_from = 0;
  e->cpr_odd_count = e->cpr_even_count = 0;
  e->cpr_odd_lat = e->cpr_even_lat = e->cpr_odd_lon = e->cpr_even_lon = 0;
}

float e7_to_deg(int32_t e7) { return static_cast<float>(e7) / 10000000.0f; }

// The reference for surface ambiguity and distances: the link module's fix,
// or, while it is at 0, 0, the mean position of the listed targets.
bool reference_position(const LinkGpsFix* fix, float* lat, float* lon) {
  if (fix->latitude != 0 || fix->longitude != 0) {
    *lat = e7_to_deg(fix->latitude);
    *lon = e7_to_deg(fix->longitude);
    return true;
  }
  return traffic_mean_position(lat, lon);
}

// Decodes the CPR codes just stored (odd tells which) into the entry's
// position: near its own position, else near a 3D reference fix, else from
// an even/odd pair.
void decode_position(AircraftState* e, float zone, bool odd, const LinkGpsFix* fix) {
  const uint32_t yz = odd ? e->cpr_odd_lat : e->cpr_even_lat;
  const uint32_t xz = odd ? e->cpr_odd_lon : e->cpr_even_lon;
  float lat = 0.0f, lon = 0.0f;
  uint8_t result = CPR_RESULT_NONE;
  if (e->valid & AS_POSITION) {
    if (cpr_local_decode(zone, odd, e7_to_deg(e->latitude), e7_to_deg(e->longitude), yz, xz, &lat,
                         &lon))
      result = CPR_RESULT_LOCAL;
  } else if (fix->fix_type >= 3) {
    if (cpr_local_decode(zone, odd, e7_to_deg(fix->latitude), e7_to_deg(fix->longitude), yz, xz,
                         &lat, &lon))
      result = CPR_RESULT_REFERENCE;
  } else if (e->cpr_odd_count != 0 && e->cpr_even_count != 0) {
    bool ok;
    if (zone == CPR_ZONE_AIRBORNE) {
      ok = cpr_global_airborne(e->cpr_even_lat, e->cpr_even_lon, e->cpr_odd_lat, e->cpr_odd_lon,
                               odd, &lat, &lon);
    } else {
      float ref_lat, ref_lon;
      ok = reference_position(fix, &ref_lat, &ref_lon) &&
           cpr_global_surface(e->cpr_even_lat, e->cpr_even_lon, e->cpr_odd_lat, e->cpr_odd_lon, odd,
                              ref_lat, ref_lon, &lat, &lon);
    }
    if (ok) result = CPR_RESULT_GLOBAL;
  }
  s.last_cpr = result;
  if (result == CPR_RESULT_NONE) {
    s.stats.position_failures++;
    return;
  }
  // The decoders return positions on the globe only, so these fit.
  e->latitude = static_cast<int32_t>(static_cast<double>(lat) * 1e7);
  e->longitude = static_cast<int32_t>(static_cast<double>(lon) * 1e7);
  e->valid |= AS_POSITION;
  e->position_from = odd ? FROM_ODD : FROM_EVEN;
  float ref_lat = e7_to_deg(fix->latitude), ref_lon = e7_to_deg(fix->longitude);
  float mean_lat, mean_lon;
  if (fix->latitude == 0 && fix->longitude == 0 && traffic_mean_position(&mean_lat, &mean_lon)) {
    ref_lat = mean_lat;
    ref_lon = mean_lon;
  }
  e->reference_distance = cpr_distance_m(ref_lat, ref_lon, lat, lon);
  s.stats.positions++;
}

// Stores a frame's CPR codes; true when it repeats the very frame that gave
// the current position, which must then leave the position as it is (a
// local decode near its own result could differ in the last float bit).
bool store_cpr(AircraftState* e, bool odd, uint32_t yz, uint32_t xz) {
  const bool repeat =
      (e->valid & AS_POSITION) && e->position_from == (odd ? FROM_ODD : FROM_EVEN) &&
      (odd ? e->cpr_odd_lat == yz && e->cpr_odd_lon == xz && e->cpr_odd_count != 0
           : e->cpr_even_lat == yz && e->cpr_even_lon == xz && e->cpr_even_count != 0);
  if (odd) {
    e->cpr_odd_lat = yz;
    e->cpr_odd_lon = xz;
    e->cpr_odd_count = CPR_STORED;
  } else {
    e->cpr_even_lat = yz;
    e->cpr_even_lon = xz;
    e->cpr_even_count = CPR_STORED;
  }
  return repeat;
}

// Stores the CPR codes of a position frame and decodes them, unless the
// frame only repeats the one behind the current position.
void position_frame(AircraftState* e, const uint8_t* me, float zone, const LinkGpsFix* fix) {
  const bool odd = me_bits(me, 22, 1) != 0;
  if (store_cpr(e, odd, me_bits(me, 23, 17), me_bits(me, 40, 17))) {
    s.last_cpr = CPR_RESULT_REPEAT;
    return;
  }
  decode_position(e, zone, odd, fix);
}

// Type codes 9-18 (barometric altitude) and 20-22 (GNSS height).
void airborne_position(AircraftState* e, const uint8_t* me, int tc, const LinkGpsFix* fix) {
  if (e->report_mode == REPORT_SURFACE) {
    discard_cpr(e);
    e->report_mode = REPORT_UNKNOWN;
  }
  const uint32_t alt = me_bits(me, 9, 12);
  if (alt & 0x10u) {
    // Q = 1: 25-ft steps from -1000 ft in the 11 bits around Q.
    const int32_t n = static_cast<int32_t>(((alt >> 1) & 0x7F0u) | (alt & 0x0Fu));
    e->altitude = n * 25 - 1000;
    e->valid |= AS_ALTITUDE;
  } else if (alt == 0) {
    // All zeros: no altitude information.
    e->altitude = 0;
    e->valid &= static_cast<uint16_t>(~AS_ALTITUDE);
  } else {
    int32_t feet;
    if (gillham_feet(alt, &feet)) {
      e->altitude = feet;
      e->valid |= AS_ALTITUDE;
    }
  }
  e->alt_is_gnss = tc >= 20 ? 1 : 0;
  position_frame(e, me, CPR_ZONE_AIRBORNE, fix);
}

// Type codes 5-8.
void surface_position(AircraftState* e, const uint8_t* me, const LinkGpsFix* fix) {
  if (e->report_mode != REPORT_SURFACE) {
    discard_cpr(e);
    e->report_mode = REPORT_SURFACE;
  }
  uint32_t speed;
  if (movement_speed(me_bits(me, 6, 7), &speed)) {
    e->speed = speed;
    e->valid |= AS_SPEED;
  } else {
    e->valid &= static_cast<uint16_t>(~AS_SPEED);
  }
  e->valid &= static_cast<uint16_t>(~(AS_ALTITUDE | AS_VRATE));
  if (me_bits(me, 13, 1)) {
    e->track = static_cast<uint16_t>((me_bits(me, 14, 7) * 36000u + 64u) / 128u);
    e->valid |= AS_TRACK;
  } else {
    e->valid &= static_cast<uint16_t>(~AS_TRACK);
  }
  position_frame(e, me, CPR_ZONE_SURFACE, fix);
}

// Type code 19, subtypes 1-4. Fine TIS-B velocity gives the same results:
// velocity, heading, vertical rate and the GNSS-minus-baro difference (ground
// stations fill it in, as real TIS-B squitters show).
void airborne_velocity(AircraftState* e, const uint8_t* me) {
  const uint32_t st = me_bits(me, 6, 3);
  if (st < 1 || st > 4) return;  // reserved subtypes
  const bool supersonic = st == 2 || st == 4;
  const int32_t scale = supersonic ? 4 : 1;
  if (st <= 2) {
    const int32_t ew_raw = static_cast<int32_t>(me_bits(me, 15, 10));
    const int32_t ns_raw = static_cast<int32_t>(me_bits(me, 26, 10));
    const bool both = ew_raw != 0 && ns_raw != 0;
    // A zero component means "no information": the speed stays as it was,
    // and the track is taken from the raw values as they stand.
    int32_t vew = (both ? ew_raw - 1 : ew_raw) * scale;
    int32_t vns = (both ? ns_raw - 1 : ns_raw) * scale;
    if (me_bits(me, 14, 1)) vew = -vew;  // westward
    if (me_bits(me, 25, 1)) vns = -vns;  // southward
    const float few = static_cast<float>(vew);
    const float fns = static_cast<float>(vns);
    if (both) {
      e->speed = static_cast<uint32_t>(std::sqrt(few * few + fns * fns) * 1000.0f);
      e->valid |= AS_SPEED;
    }
    float deg = num_atan2f(few, fns) * (180.0f / 3.14159265f);
    if (deg < 0.0f) deg += 360.0f;
    uint32_t track = static_cast<uint32_t>(deg * 100.0f);
    if (track >= 36000u) track -= 36000u;  // a hair below 0 rounds up to 360
    e->track = static_cast<uint16_t>(track);
    e->valid |= AS_TRACK;
  } else {
    if (me_bits(me, 14, 1)) {
      e->track = static_cast<uint16_t>((me_bits(me, 15, 10) * 36000u + 512u) / 1024u);
      e->valid |= AS_TRACK;
    }
    const uint32_t airspeed = me_bits(me, 26, 10);
    if (airspeed > 0) {
      e->speed = (airspeed - 1) * 1000u * static_cast<uint32_t>(scale);
      e->valid |= AS_SPEED;
    }
  }
  if (e->report_mode == REPORT_SURFACE) {
    discard_cpr(e);
    e->report_mode = supersonic ? REPORT_AIRBORNE : REPORT_UNKNOWN;
  }
  const uint32_t vr = me_bits(me, 38, 9);
  if (vr > 0) {
    int32_t rate = static_cast<int32_t>(vr - 1) * 64;
    if (me_bits(me, 37, 1)) rate = -rate;
    e->vertical_rate = static_cast<int16_t>(rate);
    e->valid |= AS_VRATE;
  } else {
    e->valid &= static_cast<uint16_t>(~AS_VRATE);
  }
  const uint32_t diff = me_bits(me, 50, 7);
  if (diff > 0) {
    int32_t feet = static_cast<int32_t>(diff - 1) * 25;
    if (me_bits(me, 49, 1)) feet = -feet;
    e->geo_minus_baro = static_cast<int16_t>(feet);
    e->valid |= AS_GEO_MINUS_BARO;
  } else {
    e->geo_minus_baro = 0;
    e->valid &= static_cast<uint16_t>(~AS_GEO_MINUS_BARO);
  }
}

// Type codes 1-4.
void identification(AircraftState* e, const uint8_t* me, int tc) {
  e->emitter_category = emitter_category(tc, static_cast<int>(me_bits(me, 6, 3)));
  for (int i = 0; i < 8; ++i) e->callsign[i] = callsign_char(me_bits(me, 9 + 6 * i, 6));
  e->valid |= AS_CALLSIGN;
}

// Type code 28 subtype 1: emergency/priority status and Mode A code.
void aircraft_status(AircraftState* e, const uint8_t* me) {
  if (me_bits(me, 6, 3) != 1) return;
  e->emergency = static_cast<uint8_t>(me_bits(me, 9, 3));
  e->squawk = squawk_digits(me_bits(me, 12, 13));
  e->valid |= AS_SQUAWK;
}

AircraftState* find_entry(uint32_t address) {
  for (AircraftState& e : s.table)
    if (e.address == address) return &e;
  return nullptr;
}

// An entry for a new address: a free one, else the stalest one without a
// position, else the one farthest from the reference; null when none fits.
AircraftState* take_entry(uint32_t address) {
  AircraftState* pick = nullptr;
  for (AircraftState& e : s.table)
    if (e.freshness == 0) {
      pick = &e;
      break;
    }
  if (!pick)
    for (AircraftState& e : s.table)
      if (!(e.valid & AS_POSITION) && e.freshness < FRESH &&
          (!pick || e.freshness < pick->freshness))
        pick = &e;
  if (!pick)
    for (AircraftState& e : s.table)
      if ((e.valid & AS_POSITION) && (!pick || e.reference_distance > pick->reference_distance))
        pick = &e;
  if (!pick) return nullptr;
  std::memset(pick, 0, sizeof *pick);
  pick->reference_distance = NO_DISTANCE;
  pick->address = address;
  return pick;
}

// An extended squitter's address: DF 17, 18 (not CF 4, which is not an
// ADS-B or TIS-B message) or 19, and neither 0 nor the all-ones address.
bool squitter_address(const uint8_t* frame, uint32_t* address) {
  const int df = frame[0] >> 3;
  const int cf = frame[0] & 7;
  if (df != 17 && df != 18 && df != 19) return false;
  if (df == 18 && cf == 4) return false;
  const uint32_t a = be24(frame + 1);
  if (a == 0 || a == 0xFFFFFFu) return false;
  if (address) *address = a;
  return true;
}

}  // namespace

void adsb_init() { std::memset(&s, 0, sizeof s); }

bool adsb_parity_ok(const uint8_t* frame, int length) {
  if (!frame || (length != 7 && length != LONG_FRAME)) return false;
  const uint32_t parity = be24(frame + length - 3);
  return parity != 0 && crc24(frame, length - 3) == parity;
}

bool adsb_frame_address(const uint8_t* frame, int length, uint32_t* address) {
  return adsb_parity_ok(frame, length) && squitter_address(frame, address);
}

void adsb_set_reference_fix(uint8_t fix_type, int32_t latitude, int32_t longitude) {
  s.fix.fix_type = fix_type;
  if (fix_type >= 2) {
    s.fix.latitude = latitude;
    s.fix.longitude = longitude;
  }
}

const LinkGpsFix* adsb_reference_fix() { return &s.fix; }

AircraftState* adsb_apply_frame(const uint8_t* frame, int length, uint32_t time_stamp,
                                const LinkGpsFix* fix) {
  s.stats.frames++;
  if (!frame || length != LONG_FRAME) {
    s.stats.short_frames++;
    return nullptr;
  }
  if (!adsb_parity_ok(frame, length)) {
    s.stats.parity_errors++;
    return nullptr;
  }
  uint32_t address = 0;
  if (!squitter_address(frame, &address)) {
    s.stats.format_errors++;
    return nullptr;
  }
  AircraftState* e = find_entry(address);
  if (!e) e = take_entry(address);
  if (!e) {
    s.stats.table_full++;
    return nullptr;
  }

  const int df = frame[0] >> 3;
  const int cf = frame[0] & 7;
  const uint8_t code = source_code(df, cf);
  // Coarse TIS-B (DF 18 CF 3) carries a different position layout that the
  // instrument does not use.
  if (df == 18 && cf == 3) return e;
  if (e->source_code < code && e->freshness > FRESH_PRIORITY) {
    s.stats.source_ignored++;
    return e;
  }
  e->source_code = code;
  e->time_stamp = time_stamp & 0xFFFFFFu;
  e->freshness = FRESH;

  static const LinkGpsFix kNoFix{};
  if (!fix) fix = &kNoFix;
  const uint8_t* me = frame + 4;
  const int tc = static_cast<int>(me_bits(me, 1, 5));
  if (df == 18 && (cf == 2 || cf == 5) && tc == 19) {
    airborne_velocity(e, me);
    return e;
  }
  if (tc >= 1 && tc <= 4)
    identification(e, me, tc);
  else if (tc >= 5 && tc <= 8)
    surface_position(e, me, fix);
  else if ((tc >= 9 && tc <= 18) || (tc >= 20 && tc <= 22))
    airborne_position(e, me, tc, fix);
  else if (tc == 19)
    airborne_velocity(e, me);
  else if (tc == 28)
    aircraft_status(e, me);
  // Type code 31 (operational status): version and integrity categories,
  // which nothing on the instrument shows. Other type codes carry nothing.
  return e;
}

void adsb_fill_target(const AircraftState* state, TrafficTarget* target) {
  if (!state || !target) return;
  if (state->valid & AS_POSITION) {
    target->latitude = state->latitude;
    target->longitude = state->longitude;
    target->flags |= TT_POSITION;
  }
  if (state->valid & AS_ALTITUDE) {
    // A GNSS height goes out as the geometric altitude, whatever the
    // GNSS-minus-baro difference says.
    if (state->alt_is_gnss) {
      target->geo_altitude = state->altitude;
      target->flags |= TT_GEO_ALT;
    } else {
      target->pressure_altitude = state->altitude;
      target->flags |= TT_PRESS_ALT;
    }
  }
  if (state->valid & AS_TRACK) {
    target->track = static_cast<uint16_t>((state->track + 50u) / 100u);
    target->flags |= TT_TRACK;
  }
  if (state->valid & AS_SPEED) {
    target->ground_speed = static_cast<int32_t>(state->speed / 1000u);
    target->flags |= TT_SPEED;
  }
  if (state->valid & AS_VRATE) {
    target->vertical_rate = state->vertical_rate;
    target->flags |= TT_VRATE;
  }
  if (state->valid & AS_CALLSIGN) {
    std::memcpy(target->callsign, state->callsign, 8);
    target->callsign[8] = '\0';
    if (target->callsign[7] == ' ')
      for (int i = 7; i >= 0 && target->callsign[i] == ' '; --i) target->callsign[i] = '\0';
    if (target->callsign[0] != '\0') target->flags |= TT_CALLSIGN;
  }
  // GDL90 address type by source: ADS-B with ICAO address, self-assigned,
  // TIS-B, TIS-B track file.
  static constexpr uint8_t kAddressType[8] = {0, 1, 2, 1, 2, 3, 3, 1};
  target->address_type = kAddressType[state->source_code & 7];
  target->emitter_category = state->emitter_category;
  target->emergency_code = state->emergency;
  target->airborne = state->report_mode == REPORT_SURFACE ? 0 : 1;
  target->flags |= TT_ADDR_TYPE | TT_EMITTER | TT_EMERGENCY | TT_AIRBORNE;
}

const AircraftState* adsb_find(uint32_t address) {
  if (address == 0) return nullptr;
  return find_entry(address);
}

const AircraftState* adsb_entry(int i) {
  return i >= 0 && i < ADSB_TABLE_SIZE ? &s.table[i] : nullptr;
}

const AdsbStats* adsb_stats() { return &s.stats; }

uint8_t adsb_last_cpr_result() { return s.last_cpr; }
