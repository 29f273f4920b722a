// The traffic database as JSON, for scripts and tests: the status, the link
// silence, the ownship record and every listed target, each field under the
// record's own name and null while its validity bit is clear.
#include "host/output/traffic_json.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/output/listings.h"
#include "traffic/traffic_list.h"

namespace {

using Json = nlohmann::ordered_json;

// Unknown status values come out as "UNKNOWN" rather than failing, so the file can always be
// written.
const char* status_name(uint8_t status) {
  switch (status) {
    case TRAFFIC_NO_DATA: return "TRAFFIC_NO_DATA";
    case TRAFFIC_NO_GPS: return "TRAFFIC_NO_GPS";
    case TRAFFIC_NO_ALTITUDE: return "TRAFFIC_NO_ALTITUDE";
    case TRAFFIC_OK: return "TRAFFIC_OK";
    default: return "UNKNOWN";
  }
}

// Gives the value only when the record's flags carry bit, otherwise JSON null.
template <typename T>
Json field(const TrafficTarget& t, uint32_t bit, T value) {
  return (t.flags & bit) ? Json(value) : Json(nullptr);
}

Json record_json(const TrafficTarget& t, bool is_target) {
  Json j;
  char address[8];
  // Only the low 24 bits are printed, as six upper-case hex digits with leading zeros: 0x00A1B2
  // gives "00A1B2", and eight bytes hold the digits and the terminator.
  std::snprintf(address, sizeof address, "%06X", static_cast<unsigned>(t.address & 0xFFFFFFu));
  j["address"] = field(t, TT_ADDRESS, std::string(address));
  j["address_type"] = field(t, TT_ADDR_TYPE, int{t.address_type});
  // The stored value is divided by 1e7, so 473977420 is written as 47.397742.
  j["latitude"] = field(t, TT_POSITION, t.latitude / 1e7);
  j["longitude"] = field(t, TT_POSITION, t.longitude / 1e7);
  j["geo_altitude"] = field(t, TT_GEO_ALT, t.geo_altitude);
  j["pressure_altitude"] = field(t, TT_PRESS_ALT, t.pressure_altitude);
  j["own_baro_altitude"] = field(t, TT_OWN_BARO, t.own_baro_altitude);
  j["track"] = field(t, TT_TRACK, int{t.track});
  j["magnetic_track"] = field(t, TT_MAG_TRACK, int{t.magnetic_track});
  j["ground_speed"] = field(t, TT_SPEED, t.ground_speed);
  j["vertical_rate"] = field(t, TT_VRATE, int{t.vertical_rate});
  j["emitter_category"] = field(t, TT_EMITTER, int{t.emitter_category});
  j["emergency_code"] = field(t, TT_EMERGENCY, int{t.emergency_code});
  j["alert_status"] = field(t, TT_ALERT, int{t.alert_status});
  j["airborne"] = field(t, TT_AIRBORNE, t.airborne != 0);
  // The callsign bytes come from the link: not necessarily text.
  std::string callsign;
  // Stops at the first zero byte or after eight bytes. Every byte outside printable ASCII becomes
  // '?', so "AB\x01" gives "AB?" and dump() never meets bytes that are not valid UTF-8, which it
  // would refuse.
  for (int i = 0; i < 8 && t.callsign[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(t.callsign[i]);
    callsign += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  j["callsign"] = field(t, TT_CALLSIGN, callsign);
  if (is_target) {
    // JSON has no number for NaN or infinity, so such a range is written as null. Range and age
    // appear only for listed targets, not for ownship.
    j["range_nm"] = std::isfinite(t.range_nm) ? Json(t.range_nm) : Json(nullptr);
    j["age"] = t.age;
  }
  return j;
}

}  // namespace

bool traffic_json_write(const char* path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!path || !*path) return fail("no traffic file named");
  Json j;
  j["traffic_status"] = status_name(traffic_status());
  j["link_silence"] = traffic_link_silence();
  j["ownship"] = record_json(*ownship_record(), false);
  // ordered_json keeps insertion order, so the keys come out in the order set here. An empty list
  // still gives "targets": [].
  Json targets = Json::array();
  for (const TrafficTarget* t = traffic_head(); t; t = traffic_next(t))
    targets.push_back(record_json(*t, true));
  j["targets"] = std::move(targets);
  const std::string text = j.dump(2) + "\n";
  return text_file_write(path, text, error);
}
