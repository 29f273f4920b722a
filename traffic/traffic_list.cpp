/*
 * Keeps the ownship record and a fixed pool of 200 target records. The records are joined by byte
 * indices into two chains: a doubly linked list of listed targets, and a free chain that runs
 * through next alone. A decode takes a record from traffic_alloc and fills it. It then either
 * inserts the record at the list head or merges it into the listed target with the same address,
 * which returns the report to the free chain. Each record caches its range from the ownship;
 * insert, merge and an ownship GPS merge refresh it. The once-a-second steps age records, remove
 * stale targets and derive the traffic status. The index fields and links that traffic_clear
 * builds are what in_pool and every walk depend on.
 */
#include "traffic/traffic_list.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "hal/hal.h"
#include "numeric/fmath.h"

namespace {

// The database plus the mean target position, which only the aging step recomputes.
struct TrafficList {
  TrafficDb db;
  double mean_latitude;  // degrees, of the listed targets with a position
  double mean_longitude;
};
TrafficList s;

constexpr float NM_METRES = 1852.0f;
constexpr float EARTH_RADIUS_M = 6371008.0f;

// NaN marks an unknown range. Every comparison with it is false, so such a target never wins a
// "farther than" test.
float nan_range() { return std::numeric_limits<float>::quiet_NaN(); }

// A record pointer that really is one of the pool's records.
bool in_pool(const TrafficTarget* t) {
  // The index test also rejects a slot whose index was never set. In an all-zero database before
  // traffic_clear, only slot 0 passes.
  return t && t >= s.db.pool && t < s.db.pool + TRAFFIC_POOL_SIZE &&
         t->index == static_cast<uint8_t>(t - s.db.pool);
}

// Turns a link into a record. TRAFFIC_NONE (255), or any index of 200 or more, gives null, and
// that ends every walk.
TrafficTarget* at(uint8_t index) { return index < TRAFFIC_POOL_SIZE ? &s.db.pool[index] : nullptr; }

float deg_to_rad(int32_t e7) {
  const float deg = static_cast<float>(e7) / 10000000.0f;
  return deg * 6.2831855f / 360.0f;
}

// Haversine distance between two positions in 1e-7 degrees, nautical miles.
float distance_nm(int32_t lat_a, int32_t lon_a, int32_t lat_b, int32_t lon_b) {
  const float pa = deg_to_rad(lat_a);
  const float pb = deg_to_rad(lat_b);
  const float dp = pb - pa;
  const float dl = deg_to_rad(lon_b) - deg_to_rad(lon_a);
  const float sp = num_sinf(dp / 2.0f);
  const float sl = num_sinf(dl / 2.0f);
  // h is the haversine term: sin² of half the latitude difference plus cos·cos·sin² of half the
  // longitude difference.
  float h = sp * sp + num_cosf(pa) * num_cosf(pb) * sl * sl;
  // Rounding can carry h a hair past 1 for antipodal points; asin would
  // then give NaN instead of half the circumference.
  if (h > 1.0f) h = 1.0f;
  if (h < 0.0f) h = 0.0f;
  float d = 2.0f * EARTH_RADIUS_M * num_asinf(std::sqrt(h));
  // Distance is kept in whole metres. For one arcminute of latitude, dp is 0.000290888 rad, which
  // gives about 1853.26 m, rounded to 1853 m, then divided by 1852 to give 1.0005 NM.
  d = std::fabs(std::round(d));
  return d / NM_METRES;
}

float range_from_ownship(const TrafficTarget* t) {
  // While the ownship is invalid, every new target gets a NaN range, which the traffic page never
  // draws.
  return s.db.ownship_valid ? traffic_range_nm(&s.db.ownship, t) : nan_range();
}

// Clearing prev is what lets traffic_remove tell a free record from a listed non-head one.
void push_free(TrafficTarget* t) {
  t->prev = TRAFFIC_NONE;
  t->next = s.db.free_head;
  s.db.free_head = t->index;
}

}  // namespace

void traffic_report_clear(TrafficTarget* record) {
  // Assigns through the TrafficReport base only, so range, age, shown, index and the links keep
  // their values.
  if (record) static_cast<TrafficReport&>(*record) = TrafficReport{};
}

void traffic_clear() {
  // Zeroing also resets the mean position, the link silence, list_count, ownship_valid and the
  // whole ownship record.
  std::memset(&s, 0, sizeof s);
  for (int i = 0; i < TRAFFIC_POOL_SIZE; ++i) {
    TrafficTarget& t = s.db.pool[i];
    t.index = static_cast<uint8_t>(i);
    t.prev = TRAFFIC_NONE;
    // Builds the chain 0→1→…→199→TRAFFIC_NONE, so allocations hand out slots in index order.
    t.next = i + 1 < TRAFFIC_POOL_SIZE ? static_cast<uint8_t>(i + 1) : TRAFFIC_NONE;
    t.age = 0;
  }
  s.db.free_head = 0;
  s.db.list_head = TRAFFIC_NONE;
  s.db.list_tail = TRAFFIC_NONE;
  s.db.traffic_status = TRAFFIC_NO_DATA;
}

void traffic_remove(TrafficTarget* t) {
  if (!in_pool(t)) return;
  // Only a listed target can be unlinked: one on the free chain would make
  // the list's head a free record and loop the chain into itself.
  if (s.db.list_head != t->index && t->prev == TRAFFIC_NONE) return;
  // Unlinks in two steps: the successor (or the tail) takes t's prev, and the predecessor (or the
  // head) takes t's next.
  s.db.list_count--;
  if (TrafficTarget* n = at(t->next))
    n->prev = t->prev;
  else
    s.db.list_tail = t->prev;
  if (TrafficTarget* p = at(t->prev))
    p->next = t->next;
  else
    s.db.list_head = t->next;
  push_free(t);
}

TrafficTarget* traffic_alloc() {
  if (s.db.free_head == TRAFFIC_NONE) {
    // Pool full: make room by dropping the farthest target. The head wins
    // ties and unknown ranges, so a fresh report never loses to a lost one.
    TrafficTarget* pick = at(s.db.list_head);
    // Compares each later target with the current pick. For ranges of 3, NaN and 8 NM, the 8 NM
    // target is evicted. With a NaN head, nothing replaces the head.
    for (TrafficTarget* t = pick ? at(pick->next) : nullptr; t; t = at(t->next)) {
      if (!std::isnan(pick->range_nm) && !std::isnan(t->range_nm) && t->range_nm > pick->range_nm)
        pick = t;
    }
    // Only reached with an empty list and no free record.
    if (!pick) return nullptr;
    traffic_remove(pick);
  }
  TrafficTarget* t = at(s.db.free_head);
  if (!t) return nullptr;
  s.db.free_head = t->next;
  // Only the list fields are reset here. The report fields keep the previous occupant's values
  // until traffic_report_clear or the decode overwrites them.
  t->range_nm = nan_range();
  t->next = TRAFFIC_NONE;
  t->prev = TRAFFIC_NONE;
  t->age = 0;
  t->shown = 0;
  return t;
}

void traffic_release(TrafficTarget* record) {
  // The record must not be listed. Only pool membership is checked, and pushing a listed record
  // would join the two chains.
  if (in_pool(record)) push_free(record);
}

TrafficTarget* traffic_find(uint32_t address) {
  // Both sides are masked to 24 bits. The walk starts at the head, so the most recently inserted
  // match wins.
  const uint32_t wanted = address & 0xFFFFFFu;
  for (TrafficTarget* t = at(s.db.list_head); t; t = at(t->next))
    if ((t->address & 0xFFFFFFu) == wanted) return t;
  return nullptr;
}

// No address check is made here. Two inserts with one address give two entries, and traffic_find
// returns the newer one.
void traffic_insert(TrafficTarget* record) {
  if (!in_pool(record)) return;
  record->range_nm = range_from_ownship(record);
  record->prev = TRAFFIC_NONE;
  record->next = s.db.list_head;
  if (TrafficTarget* old = at(s.db.list_head))
    old->prev = record->index;
  else
    s.db.list_tail = record->index;
  s.db.list_count++;
  s.db.list_head = record->index;
}

void traffic_merge_into(TrafficTarget* target, TrafficTarget* report) {
  if (!in_pool(target) || !in_pool(report)) return;
  const uint32_t rf = report->flags;
  // Each group's bit follows the report; a value moves only with its bit, so
  // a field the report lacks goes invalid and keeps its old value.
  auto take = [&](uint32_t bit, auto&& copy) {
    target->flags = (target->flags & ~bit) | (rf & bit);
    if (rf & bit) copy();
  };
  take(TT_ADDRESS, [&] { target->address = report->address; });
  take(TT_POSITION, [&] {
    target->latitude = report->latitude;
    target->longitude = report->longitude;
  });
  take(TT_PRESS_ALT, [&] { target->pressure_altitude = report->pressure_altitude; });
  take(TT_GEO_ALT, [&] { target->geo_altitude = report->geo_altitude; });
  take(TT_TRACK, [&] { target->track = report->track; });
  take(TT_SPEED, [&] { target->ground_speed = report->ground_speed; });
  take(TT_CALLSIGN,
       [&] { std::memcpy(target->callsign, report->callsign, sizeof target->callsign); });
  take(TT_VRATE, [&] { target->vertical_rate = report->vertical_rate; });
  take(TT_ADDR_TYPE, [&] { target->address_type = report->address_type; });
  take(TT_EMITTER, [&] { target->emitter_category = report->emitter_category; });
  take(TT_ALERT, [&] { target->alert_status = report->alert_status; });
  take(TT_EMERGENCY, [&] { target->emergency_code = report->emergency_code; });
  take(TT_AIRBORNE, [&] { target->airborne = report->airborne; });
  constexpr uint32_t merged = TT_ADDRESS | TT_POSITION | TT_PRESS_ALT | TT_GEO_ALT | TT_TRACK |
                              TT_SPEED | TT_CALLSIGN | TT_VRATE | TT_ADDR_TYPE | TT_EMITTER |
                              TT_ALERT | TT_EMERGENCY | TT_AIRBORNE;
  // Only a report carrying at least one merged group counts as an update. A report with only
  // TT_MAG_TRACK or TT_OWN_BARO leaves the age alone, so the target still ages out. Those two bits
  // of the target are never touched here.
  if (rf & merged) {
    target->age = 0;
    target->range_nm = range_from_ownship(target);
  }
  // The report goes back to the free chain even when it carried nothing merged.
  traffic_release(report);
}

void ownship_replace(const TrafficTarget* record) {
  if (!record) return;
  TrafficTarget& own = s.db.ownship;
  const int32_t baro = own.own_baro_altitude;
  const uint32_t baro_bit = own.flags & TT_OWN_BARO;
  // Copies every report field, then restores the instrument's own baro altitude and its bit, which
  // only ownship_refresh_baro sets. Listed ranges are not recomputed here.
  static_cast<TrafficReport&>(own) = static_cast<const TrafficReport&>(*record);
  own.own_baro_altitude = baro;
  own.flags = (own.flags & ~TT_OWN_BARO) | baro_bit;
  s.db.ownship_valid = 1;
  own.age = 0;
}

void ownship_merge_gps(const TrafficTarget* record) {
  if (!record) return;
  TrafficTarget& own = s.db.ownship;
  // Only position, the altitudes and the two tracks follow the GPS report. ownship_valid is left
  // to ownship_update_status, which derives it from the age reset below.
  const uint32_t rf = record->flags;
  auto take = [&](uint32_t bit, auto&& copy) {
    own.flags = (own.flags & ~bit) | (rf & bit);
    if (rf & bit) copy();
  };
  take(TT_POSITION, [&] {
    own.latitude = record->latitude;
    own.longitude = record->longitude;
  });
  take(TT_PRESS_ALT, [&] { own.pressure_altitude = record->pressure_altitude; });
  take(TT_GEO_ALT, [&] { own.geo_altitude = record->geo_altitude; });
  take(TT_TRACK, [&] { own.track = record->track; });
  take(TT_MAG_TRACK, [&] { own.magnetic_track = record->magnetic_track; });
  // Every listed range is recomputed against the new position.
  for (TrafficTarget* t = at(s.db.list_head); t; t = at(t->next))
    t->range_nm = traffic_range_nm(&own, t);
  own.age = 0;
}

void ownship_refresh_baro() {
  TrafficTarget& own = s.db.ownship;
  const float alt = hal_palt_valid() ? hal_pressure_alt_ft() : 0.0f;
  // Adding 0.5 before truncation rounds 1234.6 ft up to 1235.
  const float rounded = alt + 0.5f;
  // A pressure altitude that is not a number (or beyond any integer) is no
  // altitude at all: converting it would be undefined.
  if (hal_palt_valid() && std::isfinite(rounded) && rounded > -2147483520.0f &&
      rounded < 2147483520.0f) {
    own.own_baro_altitude = static_cast<int32_t>(rounded);
    own.flags |= TT_OWN_BARO;
  } else {
    own.own_baro_altitude = ALTITUDE_UNKNOWN;
    own.flags &= ~TT_OWN_BARO;
  }
}

void link_silence_reset() { s.db.link_silence = 0; }

void traffic_age_targets(int limit) {
  // The ownship age stops at the limit, so while it gets no update it stays exactly at the limit
  // and therefore invalid. Target ages stop at 0xFFFF.
  if (s.db.ownship.age < limit) s.db.ownship.age++;
  for (TrafficTarget* t = at(s.db.list_head); t; t = at(t->next))
    if (t->age < 0xFFFF) t->age++;

  // The mean is taken before the removal pass, so it includes targets about to be dropped on this
  // tick.
  double sum_lat = 0.0, sum_lon = 0.0;
  int n = 0;
  for (TrafficTarget* t = at(s.db.list_head); t; t = at(t->next)) {
    if (!(t->flags & TT_POSITION)) continue;
    sum_lat += t->latitude / 10000000.0;
    sum_lon += t->longitude / 10000000.0;
    ++n;
  }
  s.mean_latitude = n ? sum_lat / n : 0.0;
  s.mean_longitude = n ? sum_lon / n : 0.0;

  for (TrafficTarget* t = at(s.db.list_head); t;) {
    // next must be read first, because traffic_remove rewrites t->next onto the free chain. A
    // target updated at age 0 is removed on the 13th tick without an update.
    TrafficTarget* next = at(t->next);
    if (t->age >= limit) traffic_remove(t);
    t = next;
  }
}

void ownship_update_status(int limit) {
  TrafficTarget& own = s.db.ownship;
  // Valid while the age is below the limit of 13.
  s.db.ownship_valid = own.age < limit ? 1 : 0;
  if (!s.db.ownship_valid) {
    // An invalid ownship keeps only its own baro bit.
    own.flags &= TT_OWN_BARO;
    s.db.traffic_status = TRAFFIC_NO_GPS;
  } else if (own.flags & TT_POSITION) {
    s.db.traffic_status =
        (own.flags & (TT_PRESS_ALT | TT_GEO_ALT | TT_OWN_BARO)) ? TRAFFIC_OK : TRAFFIC_NO_ALTITUDE;
  } else if (own.age >= 5) {
    s.db.traffic_status = TRAFFIC_NO_GPS;
  }
}

void link_silence_tick(int limit) {
  // With limit 5, the counter climbs from 0 to 5 over five silent ticks. The sixth tick, and each
  // one after, sets NO_DATA. This step runs last, so it overrides the status step.
  if (s.db.link_silence < limit)
    s.db.link_silence++;
  else
    s.db.traffic_status = TRAFFIC_NO_DATA;
}

TrafficTarget* ownship_record() { return &s.db.ownship; }
uint8_t traffic_status() { return s.db.traffic_status; }
uint16_t traffic_link_silence() { return s.db.link_silence; }
TrafficTarget* traffic_head() { return at(s.db.list_head); }
TrafficTarget* traffic_next(const TrafficTarget* t) { return in_pool(t) ? at(t->next) : nullptr; }
uint16_t traffic_count() { return s.db.list_count; }
const TrafficDb* traffic_db() { return &s.db; }

// The shown flags are those the traffic page set in its latest frame.
TrafficTarget* traffic_first_shown() {
  for (TrafficTarget* t = at(s.db.list_head); t; t = at(t->next))
    if (t->shown) return t;
  return nullptr;
}

TrafficTarget* traffic_last_shown() {
  // Walks back from the tail through prev.
  for (TrafficTarget* t = at(s.db.list_tail); t; t = at(t->prev))
    if (t->shown) return t;
  return nullptr;
}

TrafficTarget* traffic_next_shown(const TrafficTarget* target) {
  if (!in_pool(target)) return nullptr;
  for (TrafficTarget* t = at(target->next); t; t = at(t->next))
    if (t->shown) return t;
  return nullptr;
}

TrafficTarget* traffic_prev_shown(const TrafficTarget* target) {
  if (!in_pool(target)) return nullptr;
  for (TrafficTarget* t = at(target->prev); t; t = at(t->prev))
    if (t->shown) return t;
  return nullptr;
}

float traffic_range_nm(const TrafficTarget* a, const TrafficTarget* b) {
  if (!a || !b) return nan_range();
  // Positions are used even when TT_POSITION is clear, so a record without one is measured from
  // latitude and longitude 0 or stale values.
  return distance_nm(a->latitude, a->longitude, b->latitude, b->longitude);
}

float traffic_east_nm(const TrafficTarget* own, const TrafficTarget* target) {
  if (!own || !target) return nan_range();
  // Measures along the ownship's latitude between the two longitudes. The sign comes from
  // comparing the longitudes.
  const float d = distance_nm(own->latitude, own->longitude, own->latitude, target->longitude);
  return target->longitude < own->longitude ? -d : d;
}

float traffic_south_nm(const TrafficTarget* target, const TrafficTarget* own) {
  if (!own || !target) return nan_range();
  // Measures along the target's longitude between the two latitudes. The result is negative when
  // the target lies north of the ownship.
  const float d =
      distance_nm(target->latitude, target->longitude, own->latitude, target->longitude);
  return own->latitude < target->latitude ? -d : d;
}

int32_t relative_altitude(const TrafficTarget* own, const TrafficTarget* target, int* kind) {
  int k = REL_ALT_NONE;
  int64_t rel = ALTITUDE_UNKNOWN;
  if (own && target) {
    const uint32_t of = own->flags, tf = target->flags;
    // Pairs are tried in this order: own baro on both; own baro against the target's pressure;
    // pressure on both; own pressure against the target's own baro; then geometric on both.
    if ((of & TT_OWN_BARO) && (tf & TT_OWN_BARO)) {
      rel = int64_t{target->own_baro_altitude} - own->own_baro_altitude;
      k = REL_ALT_OWN_BARO;
    } else if ((of & TT_OWN_BARO) && (tf & TT_PRESS_ALT)) {
      rel = int64_t{target->pressure_altitude} - own->own_baro_altitude;
      k = REL_ALT_PRESSURE;
    } else if ((of & TT_PRESS_ALT) && (tf & TT_PRESS_ALT)) {
      rel = int64_t{target->pressure_altitude} - own->pressure_altitude;
      k = REL_ALT_PRESSURE;
    } else if ((of & TT_PRESS_ALT) && (tf & TT_OWN_BARO)) {
      rel = int64_t{target->own_baro_altitude} - own->pressure_altitude;
      k = REL_ALT_PRESSURE;
    } else if ((of & TT_GEO_ALT) && (tf & TT_GEO_ALT)) {
      rel = int64_t{target->geo_altitude} - own->geo_altitude;
      k = REL_ALT_GEO;
    }
    // A difference of extreme values must not wrap into a plausible one or
    // collide with the unknown marker.
    if (k != REL_ALT_NONE) {
      // Differences are taken in 64 bits and can reach ±4.29e9. They are clamped to [−2147483647,
      // 2147483646], so 2147483647 (ALTITUDE_UNKNOWN) never comes out of a real comparison.
      if (rel > ALTITUDE_UNKNOWN - 1) rel = ALTITUDE_UNKNOWN - 1;
      if (rel < -ALTITUDE_UNKNOWN) rel = -ALTITUDE_UNKNOWN;
    }
  }
  if (kind) *kind = k;
  return static_cast<int32_t>(rel);
}

int32_t target_altitude(const TrafficTarget* r) {
  if (!r) return ALTITUDE_UNKNOWN;
  if (r->flags & TT_GEO_ALT) return r->geo_altitude;
  if (r->flags & TT_OWN_BARO) return r->own_baro_altitude;
  if (r->flags & TT_PRESS_ALT) return r->pressure_altitude;
  return ALTITUDE_UNKNOWN;
}

bool traffic_mean_position(float* latitude, float* longitude) {
  // The double means are narrowed to float. With no positioned targets, both are 0 and the
  // function returns false.
  if (latitude) *latitude = static_cast<float>(s.mean_latitude);
  if (longitude) *longitude = static_cast<float>(s.mean_longitude);
  return s.mean_latitude != 0.0 && s.mean_longitude != 0.0;
}
