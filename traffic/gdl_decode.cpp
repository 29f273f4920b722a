/*
 * Turns CRC-checked GDL90 messages into TrafficTarget records and applies them to the ownship
 * record or the traffic list. gdl_dispatch counts every frame, rejects it through gdl_crc_ok, and
 * then routes it by its identifier byte. Ownship reports (10) and external GPS records (39) are
 * decoded into one shared scratch record. Traffic reports and 1090 squitters go into a freshly
 * allocated record, which is merged into the target with the same address or inserted. gdl_decode
 * clears the record and picks a decoder; the TT_ flag bits then say which fields were filled. The
 * track hysteresis is shared by messages 10 and 39, so their interleaving decides when a slow
 * ownship track counts as valid.
 */
#include "traffic/gdl_decode.h"

#include <cmath>
#include <cstring>

#include "numeric/fmath.h"
#include "setup/magvar.h"
#include "traffic/adsb.h"
#include "traffic/gdl_crc.h"

namespace {

struct GdlDecode {
  // Starts at 1, so a speed inside the hysteresis band is trusted until a speed below
  // TRACK_SPEED_LOW has been seen.
  uint8_t track_speed_ok = 1;  // ownship track hysteresis, shared by 10 and 39
  GdlStats stats{};
  // Reused for every ownship and GPS message; gdl_decode clears it first, so nothing carries over
  // between messages.
  TrafficTarget scratch{};  // ownship and external-GPS reports
};
GdlDecode s;

// Who hears of a new ownship report (registered at creation, kept over
// gdl_decode_init).
struct GdlDecodeHooks {
  void (*ownship_replaced)();
};
// Left untouched by gdl_decode_init, which resets only s.
GdlDecodeHooks g_hooks;

// Lengths with the CRC: the GDL90 report layout is 28 bytes before it.
constexpr uint16_t REPORT_LENGTH = 28 + 2;
// Identifier, 24-bit time stamp and 7-byte squitter, then CRC: 1 + 3 + 7 + 2 = 13, written as 4 +
// 7 + 2.
constexpr uint16_t EXT_GPS_LENGTH = 31 + 2;
constexpr uint16_t BASIC_1090_LENGTH = 4 + 7 + 2;
constexpr uint16_t LONG_1090_LENGTH = 4 + 14 + 2;

// Ground speed band (m/s) in which the ownship track keeps its last verdict:
// below it the track of a crawling receiver is noise, above it trusted.
constexpr float TRACK_SPEED_LOW = 2.57f;
constexpr float TRACK_SPEED_HIGH = 3.6f;
constexpr float KNOTS_PER_MPS = 1.943846f;

struct NamedId {
  uint8_t id;
  const char* name;
};
// Searched linearly by gdl_message_name; identifiers absent here have no name.
constexpr NamedId MESSAGE_NAMES[] = {
    {0, "HEARTBEAT"},      {2, "INITIALIZATION"}, {7, "UPLINK_DATA"},     {9, "HGHT_ABV_TERRAIN"},
    {10, "OWNSHIP_REP"},   {11, "OWN_GEO_ALT"},   {20, "TRAFFIC_REP"},    {30, "BASIC_REPORT"},
    {31, "LONG_REPORT"},   {32, "1090_BASIC"},    {33, "1090_LONG"},      {34, "RAW_UPLINK_DATA"},
    {35, "RAW_BASIC_REP"}, {36, "RAW_LONG_REP"},  {37, "IDENTIFICATION"}, {38, "ENCRYPTED"},
    {39, "EXT_GPS"},       {40, "SENSOR"},        {41, "REPLAY_REQ"},     {42, "NMEA_PASSTHRU"},
    {48, "UBX_PASSTHRU"},  {76, "STRATUX_AHRS"},  {101, "FOREFLIGHT"},    {117, "ORVANTIS"},
};

uint32_t be24(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }
int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

// 24-bit two's complement in units of 180 / 2^23 degrees, to 1e-7 degrees.
int32_t semicircle24_to_e7(uint32_t raw) {
  // Sign-extends bit 23. The scale 3600000000 / 2^24 is 180 degrees times 1e7 over 2^23. Example:
  // 0x400000 gives 4194304 × 3600000000 / 16777216 = 900000000, that is 90 degrees. 0x800000 gives
  // -1800000000. The integer division truncates toward zero.
  const int64_t v = (raw & 0x800000u) ? static_cast<int64_t>(raw) - 0x1000000 : raw;
  return static_cast<int32_t>(v * 3600000000LL / 16777216LL);
}

// The ownship track hysteresis on ground speed in m/s.
bool track_speed_passes(float mps) {
  if (mps < TRACK_SPEED_LOW) {
    s.track_speed_ok = 0;
    return false;
  }
  if (mps > TRACK_SPEED_HIGH) {
    s.track_speed_ok = 1;
    return true;
  }
  // Inside the band, from 2.57 through 3.6 m/s inclusive, the previous verdict stands. Example:
  // 3.0 m/s passes only if the last speed outside the band was above it.
  return s.track_speed_ok != 0;
}

// Angle brought into 0 <= a < 360.
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // Catches a tiny negative input, where adding 360 rounds up to exactly 360.0f.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

// OWNSHIP_REP (10) and TRAFFIC_REP (20): the GDL 90 interface document,
// section 3.5.1 report layout.
bool decode_report(const uint8_t* m, uint16_t n, TrafficTarget* r) {
  if (n < REPORT_LENGTH) return false;
  const bool ownship = m[0] == GDL_OWNSHIP_REP;

  r->alert_status = m[1] >> 4;
  r->address_type = m[1] & 0x0F;
  r->address = be24(m + 2);
  r->flags |= TT_ALERT | TT_ADDR_TYPE | TT_ADDRESS;

  const uint32_t raw_lat = be24(m + 5);
  const uint32_t raw_lon = be24(m + 8);
  r->latitude = semicircle24_to_e7(raw_lat);
  r->longitude = semicircle24_to_e7(raw_lon);
  // An ownship at exactly 0, 0 is a receiver without a fix.
  if (!ownship || raw_lat != 0 || raw_lon != 0) r->flags |= TT_POSITION;

  const unsigned ddd = (unsigned{m[11]} << 4) | (m[12] >> 4);
  if (ddd != 0xFFF) {
    // Steps of 25 ft from -1000 ft. Example: ddd 160 gives 3000 ft. 0xFFF means no altitude, and
    // then neither altitude flag is set.
    const int32_t feet = static_cast<int32_t>(ddd) * 25 - 1000;
    if (m[27] & 0x02) {
      r->pressure_altitude = feet;
      r->flags |= TT_PRESS_ALT;
    } else {
      r->geo_altitude = feet;
      r->flags |= TT_GEO_ALT;
    }
  }
  const unsigned misc = m[12] & 0x0F;
  r->airborne = (misc & 0x08) ? 1 : 0;
  r->flags |= TT_AIRBORNE;

  const unsigned hhh = (unsigned{m[14]} << 4) | (m[15] >> 4);
  const bool speed_valid = hhh != 0xFFF;
  if (speed_valid) {
    // Kept in knots as sent; only the ownship hysteresis below converts it to m/s.
    r->ground_speed = static_cast<int32_t>(hhh);
    r->flags |= TT_SPEED;
  }

  const unsigned vvv = ((m[15] & 0x0Fu) << 8) | m[16];
  if (vvv == 0x1FE) {
    r->vertical_rate = 32576;
    r->flags |= TT_VRATE;
  } else if (vvv == 0xE02) {
    r->vertical_rate = -32576;
    r->flags |= TT_VRATE;
  } else if (vvv != 0x800 && !(vvv >= 0x1FF && vvv <= 0xE01)) {
    // A 12-bit two's complement value in 64 fpm units. Example: 0xFFF is -1, giving -64 fpm. 0x800
    // and the codes 0x1FF..0xE01 set no rate. 0x1FE and 0xE02 are pinned at ±32576.
    const int v = (vvv & 0x800u) ? static_cast<int>(vvv) - 0x1000 : static_cast<int>(vvv);
    r->vertical_rate = static_cast<int16_t>(v * 64);
    r->flags |= TT_VRATE;
  }

  // 360/255, not 360/256: a track byte of 255 reads 360.
  const unsigned tt = m[17];
  // Rounded integer form of tt × 360 / 255. Example: 128 gives (92160 + 255) / 510 = 181.
  r->track = static_cast<uint16_t>((tt * 720u + 255u) / 510u);
  if (ownship) {
    // An ownship track needs a valid speed that passes the hysteresis; the track-type bits are not
    // consulted for ownship.
    if (speed_valid && track_speed_passes(static_cast<float>(hhh) / KNOTS_PER_MPS))
      r->flags |= TT_TRACK;
  } else if ((misc & 0x03) != 0) {
    // Track type 00 in the miscellaneous field means the angle is not valid.
    r->flags |= TT_TRACK;
  }

  r->emitter_category = m[18];
  r->flags |= TT_EMITTER;

  std::memcpy(r->callsign, m + 19, 8);
  r->callsign[8] = '\0';
  // Trailing spaces are stripped only when the last callsign byte is a space. An all-space
  // callsign ends up empty and so sets no TT_CALLSIGN.
  if (m[26] == ' ')
    for (int i = 7; i >= 0 && r->callsign[i] == ' '; --i) r->callsign[i] = '\0';
  if (r->callsign[0] != '\0') r->flags |= TT_CALLSIGN;

  r->emergency_code = m[27] >> 4;
  r->flags |= TT_EMERGENCY;
  return true;
}

// EXT_GPS (39): the module maker's little-endian GPS record.
void decode_ext_gps(const uint8_t* m, uint16_t n, TrafficTarget* r) {
  if (n < EXT_GPS_LENGTH) return;
  const uint8_t fix = m[1];
  const int32_t lat = le32(m + 7);
  const int32_t lon = le32(m + 11);
  // The receiver's fix and raw position go to the ADS-B decoder whatever the fix value; the
  // position is used here only from fix 2 up.
  adsb_set_reference_fix(fix, lat, lon);
  if (fix >= 2) {
    r->latitude = lat;
    r->longitude = lon;
    // Divides by 304.8, the millimetres in a foot, to get feet.
    r->geo_altitude = static_cast<int32_t>(static_cast<float>(le32(m + 27)) / 304.8f);
    r->flags |= TT_POSITION | TT_GEO_ALT;
  }
  const float north = static_cast<float>(le32(m + 15));
  const float east = static_cast<float>(le32(m + 19));
  const float mps = std::sqrt(north * north + east * east) / 1000.0f;
  if (track_speed_passes(mps)) {
    // atan2(east, north) measures clockwise from north. Example: equal east and north give 45
    // degrees. The speed passed to the hysteresis is the velocity magnitude divided by 1000.
    const float deg = num_atan2f(east, north) * 57.29578f;
    r->track = static_cast<uint16_t>(std::round(wrap360(deg)));
    r->flags |= TT_TRACK;
  }
}

// 1090_BASIC (32) and 1090_LONG (33): a raw extended squitter after a 24-bit
// little-endian time stamp.
void decode_1090(const uint8_t* m, uint16_t n, TrafficTarget* r) {
  const int frame_length = m[0] == GDL_1090_LONG ? 14 : 7;
  if (n < (frame_length == 14 ? LONG_1090_LENGTH : BASIC_1090_LENGTH)) return;
  const uint8_t* frame = m + 4;
  uint32_t address = 0;
  // Both frame lengths yield an address when one can be extracted. Only 14-byte frames, with their
  // little-endian stamp and the current reference fix, go on to full position decoding.
  if (adsb_frame_address(frame, frame_length, &address)) {
    r->address = address;
    r->flags |= TT_ADDRESS;
  }
  if (frame_length != 14) return;
  const uint32_t stamp = uint32_t{m[1]} | (uint32_t{m[2]} << 8) | (uint32_t{m[3]} << 16);
  if (const AircraftState* state =
          adsb_apply_frame(frame, frame_length, stamp, adsb_reference_fix()))
    adsb_fill_target(state, r);
}

// Magnetic track of an ownship record from its true track and the variation
// at its position, for the build-date year.
void derive_magnetic_track(TrafficTarget* r) {
  const int32_t altitude = target_altitude(r);
  // Needs a track, a position and a known altitude. The altitude in feet is multiplied by 304.8
  // for mag_variation.
  if (!(r->flags & TT_TRACK) || !(r->flags & TT_POSITION) || altitude == ALTITUDE_UNKNOWN) return;
  const float variation = mag_variation(r->latitude, r->longitude,
                                        static_cast<float>(altitude) * 304.8f, GDL_BUILD_YEAR);
  if (!std::isfinite(variation)) return;
  // Variation is subtracted from true track. Example: track 10 and variation 15 give -5, wrapped
  // to 355.
  r->magnetic_track =
      static_cast<uint16_t>(std::round(wrap360(static_cast<float>(r->track) - variation)));
  r->flags |= TT_MAG_TRACK;
}

}  // namespace

const char* gdl_message_name(uint8_t id) {
  for (const NamedId& e : MESSAGE_NAMES)
    if (e.id == id) return e.name;
  return nullptr;
}

void gdl_decode_init() { s = GdlDecode{}; }

const GdlStats* gdl_stats() { return &s.stats; }

bool gdl_decode(const uint8_t* message, uint16_t length, TrafficTarget* record) {
  if (!record) return false;
  // Cleared before the message checks, so a rejected message still leaves an empty record.
  traffic_report_clear(record);
  if (!message || length == 0) return false;
  switch (message[0]) {
    case GDL_OWNSHIP_REP:
    case GDL_TRAFFIC_REP: decode_report(message, length, record); break;
    case GDL_EXT_GPS: decode_ext_gps(message, length, record); break;
    case GDL_1090_BASIC:
    case GDL_1090_LONG: decode_1090(message, length, record); break;
    default: break;
  }
  // Any single flag counts. A 1090 basic frame with only an address returns true; unknown
  // identifiers return false.
  return record->flags != 0;
}

bool gdl_dispatch(const uint8_t* message, uint16_t length) {
  s.stats.frames++;
  // Frames shorter than 4 bytes fail gdl_crc_ok, so they are counted here too.
  if (length == 0 || !gdl_crc_ok(message, length)) {
    s.stats.crc_errors++;
    return false;
  }
  // Indexed by the identifier byte; 256 entries cover every value.
  s.stats.by_id[message[0]]++;
  bool accepted = false;
  switch (message[0]) {
    case GDL_OWNSHIP_REP:
    case GDL_EXT_GPS:
      if (gdl_decode(message, length, &s.scratch)) {
        // Magnetic track is derived before the record is applied, so both paths receive it.
        derive_magnetic_track(&s.scratch);
        if (message[0] == GDL_OWNSHIP_REP) {
          ownship_replace(&s.scratch);
          // The heading displays' track extrapolation restarts.
          if (g_hooks.ownship_replaced) g_hooks.ownship_replaced();
        } else {
          ownship_merge_gps(&s.scratch);
        }
        accepted = true;
      }
      break;
    case GDL_TRAFFIC_REP:
    case GDL_1090_BASIC:
    case GDL_1090_LONG: {
      TrafficTarget* record = traffic_alloc();
      // With no free record the message is dropped unaccepted.
      if (!record) break;
      if (!gdl_decode(message, length, record)) {
        // A record that decoded to nothing goes back to the pool before any lookup.
        traffic_release(record);
        break;
      }
      // Matched on the decoded address; an existing target takes the new fields, otherwise the
      // record itself joins the list.
      if (TrafficTarget* target = traffic_find(record->address))
        traffic_merge_into(target, record);
      else
        traffic_insert(record);
      accepted = true;
      break;
    }
    case GDL_IDENTIFICATION:
    // Accepted without decoding: they count as accepted and let the caller treat the link as live.
    case GDL_SENSOR: accepted = true; break;
    default: break;
  }
  if (accepted) s.stats.accepted++;
  return accepted;
}

void gdl_set_ownship_hook(void (*ownship_replaced)()) {
  g_hooks.ownship_replaced = ownship_replaced;
}
