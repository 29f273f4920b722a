// The traffic database: pool and list invariants, eviction of the farthest,
// merging, the ownship record, aging and the traffic status, geometry.
#include <cmath>
#include <cstring>
#include <set>

#include "link_fixture.h"

namespace {

class TrafficListTest : public LinkTest {};

// Every record is either listed or free, never both; the list is doubly
// linked and its length is the count.
void expect_invariants() {
  const TrafficDb* db = traffic_db();
  std::set<int> listed, free_chain;
  int prev = TRAFFIC_NONE;
  for (int i = db->list_head; i != TRAFFIC_NONE; i = db->pool[i].next) {
    ASSERT_LT(i, TRAFFIC_POOL_SIZE);
    ASSERT_TRUE(listed.insert(i).second) << "cycle at " << i;
    EXPECT_EQ(db->pool[i].prev, prev);
    prev = i;
  }
  EXPECT_EQ(db->list_tail, prev);
  for (int i = db->free_head; i != TRAFFIC_NONE; i = db->pool[i].next) {
    ASSERT_LT(i, TRAFFIC_POOL_SIZE);
    ASSERT_TRUE(free_chain.insert(i).second) << "cycle in free chain at " << i;
    EXPECT_FALSE(listed.count(i)) << i << " both listed and free";
  }
  EXPECT_EQ(listed.size() + free_chain.size(), static_cast<size_t>(TRAFFIC_POOL_SIZE));
  EXPECT_EQ(db->list_count, listed.size());
  for (int i = 0; i < TRAFFIC_POOL_SIZE; ++i) EXPECT_EQ(db->pool[i].index, i);
}

// A decoded target at a position, inserted or merged as the dispatcher does.
TrafficTarget* add_target(uint32_t address, int32_t lat_e7, int32_t lon_e7) {
  TrafficTarget* r = traffic_alloc();
  traffic_report_clear(r);
  r->address = address;
  r->latitude = lat_e7;
  r->longitude = lon_e7;
  r->flags = TT_ADDRESS | TT_POSITION;
  if (TrafficTarget* t = traffic_find(address)) {
    traffic_merge_into(t, r);
    return t;
  }
  traffic_insert(r);
  return r;
}

void set_ownship(int32_t lat_e7, int32_t lon_e7, uint32_t extra_flags = TT_GEO_ALT) {
  TrafficTarget own{};
  own.latitude = lat_e7;
  own.longitude = lon_e7;
  own.geo_altitude = 3000;
  own.flags = TT_POSITION | extra_flags;
  ownship_replace(&own);
}

// Latitude offset in 1e-7 degrees that puts a target n nautical miles north
// of the equator's ownship (one minute of latitude per mile on this sphere).
int32_t nm_north(double nm) {
  const double metres = nm * 1852.0;
  return static_cast<int32_t>(std::lround(metres / 6371008.0 * 180.0 / M_PI * 1e7));
}

TEST_F(TrafficListTest, ClearChainsEveryRecordInIndexOrder) {
  const TrafficDb* db = traffic_db();
  EXPECT_EQ(db->free_head, 0);
  EXPECT_EQ(db->list_head, TRAFFIC_NONE);
  EXPECT_EQ(db->list_tail, TRAFFIC_NONE);
  EXPECT_EQ(db->list_count, 0);
  EXPECT_EQ(db->traffic_status, TRAFFIC_NO_DATA);
  for (int i = 0; i < TRAFFIC_POOL_SIZE; ++i)
    EXPECT_EQ(db->pool[i].next, i + 1 < TRAFFIC_POOL_SIZE ? i + 1 : TRAFFIC_NONE);
  expect_invariants();
}

TEST_F(TrafficListTest, InsertPutsNewestAtHeadAndFindsByAddress) {
  add_target(0x000001, 0, 0);
  add_target(0x000002, 0, 0);
  TrafficTarget* third = add_target(0x000003, 0, 0);
  EXPECT_EQ(traffic_head(), third);
  EXPECT_EQ(traffic_count(), 3);
  EXPECT_EQ(traffic_find(0x000002)->address, 0x000002u);
  EXPECT_EQ(traffic_find(0x000004), nullptr);
  // Walking the list gives 3, 2, 1.
  uint32_t expected = 3;
  for (TrafficTarget* t = traffic_head(); t; t = traffic_next(t)) EXPECT_EQ(t->address, expected--);
  expect_invariants();
}

TEST_F(TrafficListTest, FullPoolEvictsTheFarthestTarget) {
  set_ownship(0, 0);
  // 200 targets at 1..200 NM; the farthest sits at the list's tail end.
  for (int nm = 1; nm <= TRAFFIC_POOL_SIZE; ++nm)
    add_target(static_cast<uint32_t>(nm), nm_north(nm), 0);
  ASSERT_EQ(traffic_count(), TRAFFIC_POOL_SIZE);
  EXPECT_NEAR(traffic_find(200)->range_nm, 200.0f, 0.01f);
  TrafficTarget* fresh = add_target(0xF00001, nm_north(0.5), 0);
  EXPECT_EQ(traffic_find(200), nullptr) << "the 200 NM target should be gone";
  EXPECT_EQ(traffic_head(), fresh);
  EXPECT_EQ(traffic_count(), TRAFFIC_POOL_SIZE);
  expect_invariants();
}

TEST_F(TrafficListTest, EvictionTiesAndUnknownRanges) {
  // Equal maxima: the first in list order (nearest the head) goes.
  set_ownship(0, 0);
  for (int i = 0; i < TRAFFIC_POOL_SIZE; ++i) add_target(0x100 + i, nm_north(i < 2 ? 50 : 10), 0);
  // Targets 0x100 and 0x101 are both at 50 NM; 0x101 is nearer the head.
  add_target(0xF00001, 0, 0);
  EXPECT_EQ(traffic_find(0x101), nullptr);
  EXPECT_NE(traffic_find(0x100), nullptr);
  expect_invariants();

  // Head with an unknown range: it is the one evicted.
  traffic_clear();
  set_ownship(0, 0);
  for (int i = 0; i < TRAFFIC_POOL_SIZE - 1; ++i) add_target(0x200 + i, nm_north(100), 0);
  TrafficTarget* head = add_target(0x2FF, nm_north(1), 0);
  head->range_nm = NAN;
  add_target(0xF00002, 0, 0);
  EXPECT_EQ(traffic_find(0x2FF), nullptr);
  expect_invariants();
}

TEST_F(TrafficListTest, RangesAreUnknownWithoutAFreshOwnship) {
  TrafficTarget* t = add_target(1, nm_north(5), 0);
  EXPECT_TRUE(std::isnan(t->range_nm));
  set_ownship(0, 0);
  // ownship_replace itself does not recompute; the next report does.
  EXPECT_TRUE(std::isnan(t->range_nm));
  add_target(1, nm_north(5), 0);
  EXPECT_NEAR(t->range_nm, 5.0f, 0.01f);
}

TEST_F(TrafficListTest, MergeTakesEachFieldGroupFromTheReport) {
  TrafficTarget* t = traffic_alloc();
  traffic_report_clear(t);
  t->address = 0x123456;
  t->pressure_altitude = 5000;
  t->ground_speed = 120;
  std::strcpy(t->callsign, "N123");
  t->flags = TT_ADDRESS | TT_PRESS_ALT | TT_SPEED | TT_CALLSIGN;
  traffic_insert(t);
  t->age = 7;

  TrafficTarget* r = traffic_alloc();
  traffic_report_clear(r);
  r->address = 0x123456;
  r->pressure_altitude = 5600;
  r->vertical_rate = 640;
  r->flags = TT_ADDRESS | TT_PRESS_ALT | TT_VRATE;
  traffic_merge_into(t, r);

  EXPECT_EQ(t->pressure_altitude, 5600);
  EXPECT_EQ(t->vertical_rate, 640);
  // Fields the report lacked go invalid but keep their old values.
  EXPECT_FALSE(t->flags & TT_SPEED);
  EXPECT_FALSE(t->flags & TT_CALLSIGN);
  EXPECT_EQ(t->ground_speed, 120);
  EXPECT_STREQ(t->callsign, "N123");
  EXPECT_EQ(t->age, 0);
  EXPECT_EQ(traffic_count(), 1);
  expect_invariants();
}

TEST_F(TrafficListTest, TargetsAgeOutOnTheThirteenthSilentSecond) {
  set_ownship(0, 0);
  add_target(1, nm_north(1), 0);
  add_target(2, nm_north(2), 0);
  for (int second = 1; second <= 24; ++second) {
    if (second % 12 == 0) add_target(1, nm_north(1), 0);  // refreshed every 12 s
    age_one_second();
    EXPECT_NE(traffic_find(1), nullptr) << "second " << second;
    EXPECT_EQ(traffic_find(2) != nullptr, second < 13) << "second " << second;
  }
  expect_invariants();
}

TEST_F(TrafficListTest, MeanPositionOfListedTargets) {
  float lat = 1, lon = 1;
  EXPECT_FALSE(traffic_mean_position(&lat, &lon));
  add_target(1, 470000000, 95000000);
  add_target(2, 480000000, 96000000);
  TrafficTarget* no_position = add_target(3, 0, 0);
  no_position->flags &= ~TT_POSITION;
  age_one_second();
  ASSERT_TRUE(traffic_mean_position(&lat, &lon));
  EXPECT_FLOAT_EQ(lat, 47.5f);
  EXPECT_FLOAT_EQ(lon, 9.55f);
}

TEST_F(TrafficListTest, OwnshipReplaceKeepsTheInstrumentsOwnAltitude) {
  sim_set("pressure_alt_ft", 4499.6);
  ownship_refresh_baro();
  TrafficTarget report{};
  report.flags = TT_POSITION | TT_GEO_ALT | TT_OWN_BARO;
  report.own_baro_altitude = 1;
  report.geo_altitude = 4700;
  ownship_replace(&report);
  EXPECT_EQ(ownship_record()->own_baro_altitude, 4500);
  EXPECT_TRUE(ownship_record()->flags & TT_OWN_BARO);
  EXPECT_EQ(ownship_record()->geo_altitude, 4700);

  sim_set("palt_valid", 0);
  ownship_refresh_baro();
  EXPECT_EQ(ownship_record()->own_baro_altitude, ALTITUDE_UNKNOWN);
  EXPECT_FALSE(ownship_record()->flags & TT_OWN_BARO);
  // A pressure altitude beyond any int, or not a number, is no altitude either.
  sim_set("palt_valid", 1);
  sim_set("pressure_alt_ft", 1e30);
  ownship_refresh_baro();
  EXPECT_FALSE(ownship_record()->flags & TT_OWN_BARO);
  sim_set("pressure_alt_ft", NAN);
  ownship_refresh_baro();
  EXPECT_FALSE(ownship_record()->flags & TT_OWN_BARO);
  EXPECT_EQ(ownship_record()->own_baro_altitude, ALTITUDE_UNKNOWN);
}

TEST_F(TrafficListTest, GpsMergeDropsPressureAltitudeAndRecomputesRanges) {
  TrafficTarget own{};
  own.flags = TT_POSITION | TT_PRESS_ALT | TT_SPEED;
  own.pressure_altitude = 2000;
  ownship_replace(&own);
  TrafficTarget* t = add_target(1, nm_north(3), 0);
  TrafficTarget gps{};
  gps.flags = TT_POSITION | TT_GEO_ALT | TT_TRACK;
  gps.latitude = nm_north(1);
  gps.geo_altitude = 2100;
  gps.track = 90;
  ownship_merge_gps(&gps);
  const TrafficTarget* o = ownship_record();
  EXPECT_FALSE(o->flags & TT_PRESS_ALT);
  EXPECT_TRUE(o->flags & TT_SPEED) << "fields outside the GPS groups stay";
  EXPECT_EQ(o->geo_altitude, 2100);
  EXPECT_EQ(o->track, 90);
  EXPECT_NEAR(t->range_nm, 2.0f, 0.01f);
}

// Ownship status over time: (seconds after the last report, expected status).
TEST_F(TrafficListTest, OwnshipWithoutPositionGoesNoGpsThenStale) {
  // Establish OK, then a report without position, then silence on the
  // ownship (the link itself stays busy with other frames).
  set_ownship(0, 0);
  age_one_second();
  ASSERT_EQ(traffic_status(), TRAFFIC_OK);
  TrafficTarget own{};
  own.flags = TT_GEO_ALT;
  ownship_replace(&own);
  struct Step {
    int second;
    uint8_t status;
    bool valid;
  };
  const Step steps[] = {{1, TRAFFIC_OK, true},       {4, TRAFFIC_OK, true},
                        {5, TRAFFIC_NO_GPS, true},   {12, TRAFFIC_NO_GPS, true},
                        {13, TRAFFIC_NO_GPS, false}, {20, TRAFFIC_NO_GPS, false}};
  int second = 0;
  for (const Step& step : steps) {
    while (second < step.second) {
      link_silence_reset();
      age_one_second();
      ++second;
    }
    EXPECT_EQ(traffic_status(), step.status) << "second " << second;
    EXPECT_EQ(traffic_db()->ownship_valid != 0, step.valid) << "second " << second;
  }
  // Stale: every bit but the own pressure altitude is gone.
  EXPECT_EQ(ownship_record()->flags & ~TT_OWN_BARO, 0u);
}

TEST_F(TrafficListTest, StatusFollowsOwnshipAltitudeSources) {
  struct Case {
    uint32_t flags;
    uint8_t status;
  };
  const Case cases[] = {
      {TT_POSITION, TRAFFIC_NO_ALTITUDE},
      {TT_POSITION | TT_GEO_ALT, TRAFFIC_OK},
      {TT_POSITION | TT_PRESS_ALT, TRAFFIC_OK},
  };
  for (const Case& c : cases) {
    TrafficTarget own{};
    own.flags = c.flags;
    ownship_replace(&own);
    link_silence_reset();
    age_one_second();
    EXPECT_EQ(traffic_status(), c.status) << std::hex << c.flags;
  }
  // The instrument's own pressure altitude is enough.
  sim_set("palt_valid", 1);
  ownship_refresh_baro();
  TrafficTarget own{};
  own.flags = TT_POSITION;
  ownship_replace(&own);
  age_one_second();
  EXPECT_EQ(traffic_status(), TRAFFIC_OK);
}

TEST_F(TrafficListTest, NoDataOnTheSixthSilentSecond) {
  set_ownship(0, 0);
  age_one_second();
  ASSERT_EQ(traffic_status(), TRAFFIC_OK);
  link_silence_reset();
  for (int second = 1; second <= 5; ++second) {
    set_ownship(0, 0);  // fresh ownship record, but no frame on the link
    age_one_second();
    EXPECT_EQ(traffic_status(), TRAFFIC_OK) << second;
  }
  age_one_second();
  EXPECT_EQ(traffic_status(), TRAFFIC_NO_DATA);
}

TEST_F(TrafficListTest, RelativeAltitudeTable) {
  struct Case {
    uint32_t own_flags;
    uint32_t target_flags;
    int32_t expected;
    int kind;
  };
  // Own: pressure 5000, geo 5200, own baro 5100. Target: pressure 5600,
  // geo 5900, own baro 5300.
  const Case cases[] = {
      {TT_OWN_BARO, TT_OWN_BARO, 200, REL_ALT_OWN_BARO},
      {TT_OWN_BARO | TT_PRESS_ALT, TT_PRESS_ALT, 500, REL_ALT_PRESSURE},
      {TT_PRESS_ALT, TT_PRESS_ALT, 600, REL_ALT_PRESSURE},
      {TT_PRESS_ALT, TT_OWN_BARO, 300, REL_ALT_PRESSURE},
      {TT_GEO_ALT, TT_GEO_ALT, 700, REL_ALT_GEO},
      {TT_GEO_ALT, TT_PRESS_ALT, ALTITUDE_UNKNOWN, REL_ALT_NONE},
      {TT_PRESS_ALT | TT_GEO_ALT, TT_GEO_ALT, 700, REL_ALT_GEO},
      {0, TT_PRESS_ALT | TT_GEO_ALT, ALTITUDE_UNKNOWN, REL_ALT_NONE},
  };
  for (const Case& c : cases) {
    TrafficTarget own{}, target{};
    own.pressure_altitude = 5000, own.geo_altitude = 5200, own.own_baro_altitude = 5100;
    target.pressure_altitude = 5600, target.geo_altitude = 5900, target.own_baro_altitude = 5300;
    own.flags = c.own_flags;
    target.flags = c.target_flags;
    int kind = -1;
    EXPECT_EQ(relative_altitude(&own, &target, &kind), c.expected)
        << std::hex << c.own_flags << "/" << c.target_flags;
    EXPECT_EQ(kind, c.kind);
  }
  // Extreme values saturate instead of wrapping.
  TrafficTarget own{}, target{};
  own.flags = target.flags = TT_PRESS_ALT;
  own.pressure_altitude = -2000000000;
  target.pressure_altitude = 2000000000;
  EXPECT_EQ(relative_altitude(&own, &target, nullptr), ALTITUDE_UNKNOWN - 1);
}

TEST_F(TrafficListTest, TargetAltitudePrefersGeometric) {
  TrafficTarget r{};
  EXPECT_EQ(target_altitude(&r), ALTITUDE_UNKNOWN);
  r.pressure_altitude = 1, r.own_baro_altitude = 2, r.geo_altitude = 3;
  r.flags = TT_PRESS_ALT;
  EXPECT_EQ(target_altitude(&r), 1);
  r.flags |= TT_OWN_BARO;
  EXPECT_EQ(target_altitude(&r), 2);
  r.flags |= TT_GEO_ALT;
  EXPECT_EQ(target_altitude(&r), 3);
}

TEST_F(TrafficListTest, DistancesAndOffsets) {
  TrafficTarget own{}, target{};
  own.latitude = 475000000;  // 47.5 N
  own.longitude = 95000000;
  // One nautical mile east at this latitude.
  const double dlon = 1852.0 / (6371008.0 * std::cos(47.5 * M_PI / 180.0)) * 180.0 / M_PI;
  target.latitude = own.latitude;
  target.longitude = own.longitude + static_cast<int32_t>(std::lround(dlon * 1e7));
  EXPECT_NEAR(traffic_east_nm(&own, &target), 1.0f, 0.002f);
  EXPECT_EQ(traffic_south_nm(&target, &own), 0.0f);
  EXPECT_NEAR(traffic_range_nm(&own, &target), 1.0f, 0.002f);
  // West and south give negative east and positive south offsets.
  target.longitude = own.longitude - (target.longitude - own.longitude);
  target.latitude = own.latitude - nm_north(2);
  EXPECT_NEAR(traffic_east_nm(&own, &target), -1.0f, 0.01f);
  EXPECT_NEAR(traffic_south_nm(&target, &own), 2.0f, 0.002f);
  target.latitude = own.latitude + nm_north(2);
  EXPECT_NEAR(traffic_south_nm(&target, &own), -2.0f, 0.002f);
  // Antipodes: half the circumference, not NaN.
  TrafficTarget a{}, b{};
  b.longitude = 1800000000;
  EXPECT_NEAR(traffic_range_nm(&a, &b), 6371008.0 * M_PI / 1852.0, 0.01);
  // Ranges are whole metres.
  b.longitude = 1;  // 1e-7 degree is about 1 cm
  EXPECT_EQ(traffic_range_nm(&a, &b), 0.0f);
}

TEST_F(TrafficListTest, ShownQueriesWalkBothWays) {
  TrafficTarget* t[5];
  for (int i = 0; i < 5; ++i) t[i] = add_target(i + 1, 0, 0);  // list: 5 4 3 2 1
  EXPECT_EQ(traffic_first_shown(), nullptr);
  EXPECT_EQ(traffic_last_shown(), nullptr);
  t[3]->shown = 1;  // address 4
  t[1]->shown = 1;  // address 2
  EXPECT_EQ(traffic_first_shown()->address, 4u);
  EXPECT_EQ(traffic_last_shown()->address, 2u);
  EXPECT_EQ(traffic_next_shown(t[3])->address, 2u);
  EXPECT_EQ(traffic_next_shown(t[1]), nullptr);
  EXPECT_EQ(traffic_prev_shown(t[1])->address, 4u);
  EXPECT_EQ(traffic_prev_shown(t[3]), nullptr);
}

TEST_F(TrafficListTest, RemovingARecordThatIsNotListedChangesNothing) {
  for (uint32_t a : {1u, 2u, 3u})
    add_target(a, 470000000 + static_cast<int32_t>(a) * 100000, 90000000);
  const TrafficDb* db = traffic_db();
  TrafficTarget* free_record = const_cast<TrafficTarget*>(&db->pool[db->free_head]);
  const int count = traffic_count();
  traffic_remove(free_record);
  EXPECT_EQ(traffic_count(), count);
  expect_invariants();
  // A listed target taken off once is on the free chain: taking it off again
  // does nothing.
  TrafficTarget* listed = traffic_find(2);
  ASSERT_NE(listed, nullptr);
  traffic_remove(listed);
  traffic_remove(listed);
  EXPECT_EQ(traffic_count(), count - 1);
  expect_invariants();
}

TEST_F(TrafficListTest, ReleaseAndRemoveIgnoreForeignRecords) {
  TrafficTarget outsider{};
  traffic_release(&outsider);
  traffic_remove(&outsider);
  traffic_release(nullptr);
  traffic_insert(nullptr);
  expect_invariants();
}

}  // namespace
