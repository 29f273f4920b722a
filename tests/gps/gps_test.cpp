// The navigation state fed byte by byte through serial channel 1: NMEA 0183
// sentences, the aviation data format, the PulsarT transponder's GPS, the
// freshness counters and the source selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "gps/gps.h"
#include "hal/hal.h"
#include "host/gps_feed.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "support/nmea.h"

namespace {

int g_track_hooks = 0;
void count_track_hook() { ++g_track_hooks; }

// An RMC with the given speed, track, variation and its direction; the rest
// as a navigator sends them.
std::string rmc(std::string_view speed, std::string_view track, std::string_view var,
                std::string_view var_dir) {
  return nmea("GPRMC,123519,A,4807.038,N,01131.000,E," + std::string(speed) + "," +
              std::string(track) + ",230394," + std::string(var) + "," + std::string(var_dir));
}

std::string rmb(std::string_view xte, std::string_view steer, std::string_view dest,
                std::string_view range, std::string_view bearing) {
  return nmea("GPRMB,A," + std::string(xte) + "," + std::string(steer) + ",003," +
              std::string(dest) + ",4917.24,N,12309.57,W," + std::string(range) + "," +
              std::string(bearing) + ",000.5,V");
}

// Aviation data format: the block start (ETX STX) once, then lines.
const std::string AVIATION_SYNC = "\x03\x02";

class Gps : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    settings_load_defaults();
    gps_feed_reset();
    gps_feed_unlimited(1);
    gps_state_reset();
    g_track_hooks = 0;
    gps_set_track_hook(count_track_hook);
  }
  void TearDown() override {
    gps_feed_reset();
    gps_set_track_hook(nullptr);
  }
  // Source through the settings, as the instrument starts.
  void start(int nav_source, int serial1, int serial2 = 0) {
    settings_set(GPS_NAV_SRC, nav_source);
    settings_set(SERIAL_1, serial1);
    settings_set(SERIAL_2, serial2);
    gps_input_init();
  }
  void start_nmea() { start(1, 2); }
  void start_aviation() { start(1, 1); }
  // The bytes arrive, and the input task runs until it has read them all.
  void feed(std::string_view bytes) {
    gps_feed_inject(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::size_t before;
    do {
      before = gps_feed_bytes_read();
      gps_input_task();
    } while (gps_feed_bytes_read() != before);
  }
  void seconds(int n) {
    for (int i = 0; i < n; ++i) gps_second_tick();
  }
};

// ---------------------------------------------------------------------------
// Source selection.

struct SourceCase {
  int nav, serial1, serial2, expected;
};

TEST_F(Gps, SourceFollowsNavSourceAndDevices) {
  const SourceCase cases[] = {
      {0, 2, 1, 0},  // no navigation source
      {1, 0, 1, 0},  // serial 1 with nothing on it
      {1, 1, 0, 1},  // QD 9600: aviation data format
      {1, 2, 0, 2},  // NMEA 4800
      {1, 3, 0, 3},  // NMEA 9600
      {1, 4, 0, 4},  // PLST GPS: the transponder
      {2, 2, 1, 4},  // serial 2 with the PulsarT
      {2, 2, 2, 0},  // serial 2 with an APA MINI: no GPS there
      {2, 2, 0, 0},
  };
  for (const SourceCase& c : cases) {
    gps_select_source(3, 0, 0);  // out of range: must not matter
    gps_select_source(c.nav, c.serial1, c.serial2);
    EXPECT_EQ(gps_source(), c.expected) << c.nav << " " << c.serial1 << " " << c.serial2;
  }
}

TEST_F(Gps, SourceArgumentsOutOfRangeChangeNothing) {
  gps_select_source(1, 3, 0);
  ASSERT_EQ(gps_source(), 3);
  const SourceCase bad[] = {{3, 1, 0, 3},  {-1, 1, 0, 3}, {1, 5, 0, 3},
                            {1, -1, 0, 3}, {2, 1, 5, 3},  {0, 0, 255, 3}};
  for (const SourceCase& c : bad) {
    gps_select_source(c.nav, c.serial1, c.serial2);
    EXPECT_EQ(gps_source(), c.expected) << c.nav << " " << c.serial1 << " " << c.serial2;
  }
}

TEST_F(Gps, InitClearsStateAndReadsTheSettings) {
  start(0, 2, 1);  // the defaults: no navigation source configured
  EXPECT_EQ(gps_source(), 0);
  start_nmea();
  EXPECT_EQ(gps_source(), 2);
  feed(rmc("120.0", "090.0", "", ""));
  ASSERT_TRUE(gps_track_valid());
  gps_input_init();
  EXPECT_FALSE(gps_track_valid());
  EXPECT_FALSE(gps_receiving());
  EXPECT_EQ(gps_magnetic_track(), 0);
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_EQ(gps_source(), 2);
  // After init the NMEA framing must be found again: bytes before a "$" are
  // not a sentence.
  feed("GPRMC,1,A,,,,,100,010,,,\r\n");
  EXPECT_EQ(gps_ground_speed(), 0);
}

TEST_F(Gps, NoSourceReadsNothing) {
  start(0, 2);
  feed(rmc("120.0", "090.0", "", ""));
  EXPECT_FALSE(gps_track_valid());
  EXPECT_FALSE(gps_receiving());
  EXPECT_EQ(gps_feed_bytes_read(), 0u) << "the bytes stay on the line for whoever reads it";
}

// ---------------------------------------------------------------------------
// $GPRMC.

struct TrackCase {
  const char* track;
  const char* var;
  const char* dir;
  int magnetic, true_track, variation;
};

TEST_F(Gps, RmcTrackIsTurnedMagneticWithItsOwnVariation) {
  const TrackCase cases[] = {
      {"005.0", "010.0", "W", 15, 5, -10},
      {"005.0", "010.0", "E", 355, 5, 10},
      {"005.0", "", "", 5, 5, 0},        // no variation: taken as true = magnetic
      {"359.6", "000.0", "E", 0, 0, 0},  // rounds up to 360, which is north
      {"360.0", "001.0", "W", 1, 0, -1},
      {"000.0", "090.0", "E", 270, 0, 90},
      {"004.5", "", "", 5, 5, 0},  // halves round away from zero
      {"180.4", "002.5", "W", 183, 180, -3},
  };
  start_nmea();
  for (const TrackCase& c : cases) {
    feed(rmc("100.0", c.track, c.var, c.dir));
    EXPECT_EQ(gps_magnetic_track(), c.magnetic) << c.track << " " << c.var << c.dir;
    EXPECT_EQ(gps_magnetic_variation(), c.variation) << c.track << " " << c.var << c.dir;
    EXPECT_EQ(gps_true_track(), c.true_track) << c.track << " " << c.var << c.dir;
    EXPECT_TRUE(gps_track_valid());
  }
}

TEST_F(Gps, PublishedRmcExample) {
  start_nmea();
  feed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
  EXPECT_EQ(gps_ground_speed(), 22);
  EXPECT_EQ(gps_magnetic_variation(), -3);
  EXPECT_EQ(gps_magnetic_track(), 87);  // 84.4 + 3, rounded
  EXPECT_EQ(gps_true_track(), 84);
  // Only two decimals of the minutes count: 07.03', not 07.038'.
  EXPECT_FLOAT_EQ(gps_latitude(), 48.0f + 7.03f / 60.0f);
  EXPECT_FLOAT_EQ(gps_longitude(), 11.0f + 31.0f / 60.0f);
  EXPECT_TRUE(gps_position_valid());
  EXPECT_TRUE(gps_speed_valid());
  EXPECT_TRUE(gps_variation_valid());
  EXPECT_TRUE(gps_true_track_valid());
}

TEST_F(Gps, RmcHemispheresAndStatus) {
  start_nmea();
  feed(nmea("GPRMC,1,V,3356.30,S,15112.99,W,100,010,,,"));
  EXPECT_FLOAT_EQ(gps_latitude(), -(33.0f + 56.30f / 60.0f));
  EXPECT_FLOAT_EQ(gps_longitude(), -(151.0f + 12.99f / 60.0f));
  EXPECT_TRUE(gps_position_valid()) << "any data counts when the fix is void";
  // A receiver without a fix that sends only its position: status "V" and no
  // speed or track, so neither the fix nor any data vouches for it.
  gps_input_init();
  feed(nmea("GPRMC,1,V,3356.30,S,15112.99,W,,,,,"));
  EXPECT_FALSE(gps_position_valid());
  gps_input_init();
  feed(nmea("GPRMC,1,A,3356.30,S,15112.99,W,,,,,"));
  EXPECT_TRUE(gps_position_valid()) << "an active fix vouches for the position";
}

TEST_F(Gps, RmcTrackTimeAndTheTrackHook) {
  start_nmea();
  for (int i = 0; i < 37; ++i) hal_tick_advance();
  feed(rmc("100.0", "090.0", "", ""));
  EXPECT_EQ(gps_track_time(), 74u);
  EXPECT_EQ(g_track_hooks, 1);
  // The extrapolation restarts at the end of every RMC, even without a track.
  hal_tick_advance();
  feed(rmc("100.0", "", "", ""));
  EXPECT_EQ(g_track_hooks, 2);
  EXPECT_EQ(gps_track_time(), 74u) << "no track, no new track time";
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  feed(nmea("PGRMH,A,2.4,-1400,-4,1234,5678,110,5"));
  EXPECT_EQ(g_track_hooks, 2) << "only a track restarts the extrapolation";
}

// ---------------------------------------------------------------------------
// Freshness.

TEST_F(Gps, ValuesStayValidForFourSecondsAndExpireOnTheFifth) {
  start_nmea();
  feed(rmc("120.0", "090.0", "005.0", "E"));
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  using Query = int (*)();
  const std::pair<const char*, Query> queries[] = {
      {"track", gps_track_valid},         {"true track", gps_true_track_valid},
      {"speed", gps_speed_valid},         {"distance", gps_distance_valid},
      {"cross-track", gps_xtk_valid},     {"desired track", gps_dtk_valid},
      {"waypoint", gps_waypoint_valid},   {"bearing", gps_bearing_valid},
      {"variation", gps_variation_valid}, {"receiving", gps_receiving},
      {"position", gps_position_valid},
  };
  for (int step = 0; step <= 5; ++step) {
    for (const auto& [name, valid] : queries)
      EXPECT_EQ(valid(), step < 5 ? 1 : 0) << name << " after " << step << " steps";
    gps_second_tick();
  }
}

TEST_F(Gps, EmptyFieldClearsValueAndValidityAtOnce) {
  start_nmea();
  feed(rmc("120.0", "090.0", "005.0", "E"));
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  ASSERT_TRUE(gps_speed_valid());
  feed(nmea("GPRMC,1,A,,,,,,,,,"));
  EXPECT_FALSE(gps_speed_valid());
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_EQ(gps_magnetic_track(), 0);
  EXPECT_FALSE(gps_variation_valid());
  EXPECT_EQ(gps_magnetic_variation(), 0);
  EXPECT_FALSE(gps_position_valid());
  EXPECT_EQ(gps_latitude(), 0.0f);
  EXPECT_TRUE(gps_xtk_valid()) << "an RMC leaves the RMB's values alone";
  feed(nmea("GPRMB,A,,,,,,,,,,,,V"));
  EXPECT_FALSE(gps_xtk_valid());
  EXPECT_FALSE(gps_distance_valid());
  EXPECT_FALSE(gps_bearing_valid());
  EXPECT_FALSE(gps_waypoint_valid());
  EXPECT_STREQ(gps_waypoint_name(), "");
  EXPECT_EQ(gps_cross_track(), 0.0f);
  EXPECT_EQ(gps_waypoint_distance(), 0.0f);
}

TEST_F(Gps, OutOfRangeLeavesValueAndCounterAsTheyWere) {
  start_nmea();
  feed(rmc("120.0", "090.0", "005.0", "E"));
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  seconds(3);
  // Every number one step past its range; had any refreshed its counter,
  // it would still be valid two seconds on.
  feed(rmc("999.5", "360.1", "090.1", "E"));
  feed(rmb("200.01", "R", "KABQ", "1000.1", "360.1"));
  feed(nmea("PGRMH,A,2.4,-1400,-4,1234,5678,-0.1,5"));
  EXPECT_EQ(gps_ground_speed(), 120);
  EXPECT_EQ(gps_magnetic_track(), 85);
  EXPECT_EQ(gps_magnetic_variation(), 5);
  EXPECT_FLOAT_EQ(gps_cross_track(), 0.3f);
  EXPECT_FLOAT_EQ(gps_waypoint_distance(), 12.0f);
  EXPECT_FLOAT_EQ(gps_waypoint_bearing(), 95.0f);
  EXPECT_TRUE(gps_speed_valid());
  seconds(2);
  EXPECT_FALSE(gps_speed_valid());
  EXPECT_FALSE(gps_track_valid());
  EXPECT_FALSE(gps_variation_valid());
  EXPECT_FALSE(gps_xtk_valid());
  EXPECT_FALSE(gps_distance_valid());
  EXPECT_FALSE(gps_bearing_valid());
  EXPECT_FALSE(gps_dtk_valid());
  EXPECT_TRUE(gps_waypoint_valid()) << "the second RMB's name was good";
}

TEST_F(Gps, RangeLimitsAreInclusive) {
  start_nmea();
  feed(rmc("999.0", "360.0", "-090.0", "E"));
  feed(rmb("-200", "L", "KABQ", "1000", "360"));
  EXPECT_EQ(gps_ground_speed(), 999);
  EXPECT_EQ(gps_magnetic_variation(), -90);
  EXPECT_EQ(gps_magnetic_track(), 90);
  EXPECT_FLOAT_EQ(gps_cross_track(), 200.0f);  // -(-200), steer left
  EXPECT_FLOAT_EQ(gps_waypoint_distance(), 1000.0f);
  EXPECT_FLOAT_EQ(gps_waypoint_bearing(), 90.0f);  // 360 - (-90), wrapped
}

TEST_F(Gps, NavigationValuesNeedAnRmcSpeedOrTrack) {
  start_nmea();
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  EXPECT_FLOAT_EQ(gps_cross_track(), 0.3f);
  EXPECT_FALSE(gps_xtk_valid()) << "no RMC speed or track yet: no data";
  EXPECT_FALSE(gps_distance_valid());
  EXPECT_FALSE(gps_waypoint_valid());
  EXPECT_TRUE(gps_receiving());
  feed(rmc("", "090.0", "", ""));
  EXPECT_TRUE(gps_xtk_valid());
  EXPECT_TRUE(gps_distance_valid());
  EXPECT_TRUE(gps_waypoint_valid());
  EXPECT_FALSE(gps_speed_valid());
}

// ---------------------------------------------------------------------------
// $GPRMB and $PGRMH.

TEST_F(Gps, RmbSteerDirectionSignsTheCrossTrack) {
  struct Case {
    const char* xte;
    const char* steer;
    float expected;
  };
  const Case cases[] = {{"0.3", "R", 0.3f},     {"0.3", "L", -0.3f},  {"0.00", "L", 0.0f},
                        {"12.75", "R", 12.75f}, {"-1.5", "R", -1.5f}, {"1.5", "", -1.5f}};
  start_nmea();
  feed(rmc("100", "090", "", ""));
  for (const Case& c : cases) {
    feed(rmb(c.xte, c.steer, "KABQ", "12.0", "100.0"));
    EXPECT_FLOAT_EQ(gps_cross_track(), c.expected) << c.xte << c.steer;
    EXPECT_TRUE(gps_xtk_valid());
  }
}

TEST_F(Gps, PublishedRmbExample) {
  start_nmea();
  feed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
  feed("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20\r\n");
  EXPECT_FLOAT_EQ(gps_cross_track(), -0.66f);
  EXPECT_STREQ(gps_waypoint_name(), "004");
  EXPECT_FLOAT_EQ(gps_waypoint_distance(), 1.3f);
  EXPECT_FLOAT_EQ(gps_waypoint_bearing(), 55.5f);  // 52.5 true, 3 W
  EXPECT_FLOAT_EQ(gps_desired_track(), 55.5f) << "no desired track of its own: the bearing";
  EXPECT_TRUE(gps_dtk_valid());
}

TEST_F(Gps, RmbWaypointNames) {
  struct Case {
    const char* field;
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"KABQ", "KABQ", true}, {"ABCDEFG", "ABCDE", true}, {"AB-CD", "AB", true},
      {"kabq", "kabq", true}, {"AB CD", "AB CD", true},   {"-ABC", "", false},
      {"", "", false},
  };
  start_nmea();
  feed(rmc("100", "090", "", ""));
  for (const Case& c : cases) {
    feed(rmb("0.3", "R", "KSAF", "12.0", "100.0"));  // a valid name first
    feed(rmb("0.3", "R", c.field, "12.0", "100.0"));
    EXPECT_STREQ(gps_waypoint_name(), c.name) << "'" << c.field << "'";
    // "-ABC" is no name: cleared, and its freshness left from the one before.
    EXPECT_EQ(gps_waypoint_valid(), c.valid || std::string_view(c.field) == "-ABC")
        << "'" << c.field << "'";
  }
}

TEST_F(Gps, DesiredTrackFromPgrmhWinsOverTheBearing) {
  start_nmea();
  feed(rmc("100", "090", "010", "W"));
  feed(nmea("PGRMH,A,2.4,-1400,-4,1234,5678,110,5"));
  EXPECT_FLOAT_EQ(gps_desired_track(), 120.0f);  // 110 true, 10 W
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  EXPECT_FLOAT_EQ(gps_waypoint_bearing(), 110.0f);
  EXPECT_FLOAT_EQ(gps_desired_track(), 120.0f) << "a fresh desired track stays";
  seconds(5);
  feed(rmb("0.3", "R", "KABQ", "12.0", "100.0"));
  EXPECT_FLOAT_EQ(gps_desired_track(), 110.0f) << "an expired one gives way to the bearing";
  feed(nmea("PGRMH,A,2.4,-1400,-4,1234,5678,355,5"));
  EXPECT_FLOAT_EQ(gps_desired_track(), 5.0f);  // 355 + 10, wrapped
}

// ---------------------------------------------------------------------------
// Malformed input.

TEST_F(Gps, MalformedFieldsAreIgnoredOneByOne) {
  // A good sentence, then one that moves every value but spoils one field:
  // that value keeps what the good sentence gave, the others still arrive.
  start_nmea();
  const std::string good = rmc("120.0", "090.0", "005.0", "E");
  const char* moved[] = {"1",     "A",     "4808.000", "N",     "01132.000", "E",
                         "130.0", "100.0", "230394",   "005.0", "E"};
  struct Case {
    int field;  // 1-based, as NMEA counts them
    const char* spoilt;
    int speed, track, variation;
    bool lat_moves, lon_moves;
  };
  const Case cases[] = {
      {7, "abc", 120, 95, 5, true, true},
      {7, "-", 120, 95, 5, true, true},
      {8, ".", 130, 85, 5, true, true},
      {10, "-", 130, 100, 5, true, true},  // no variation of its own: track taken as is
      {10, "E", 130, 100, 5, true, true},
      {3, "48A8.000", 130, 95, 5, false, true},
      {3, "4870.000", 130, 95, 5, false, true},  // 70 minutes
      {3, "9108.000", 130, 95, 5, false, true},  // beyond the pole
      {3, "4808:000", 130, 95, 5, false, true},
      {3, "48", 130, 95, 5, false, true},
      {5, "0113", 130, 95, 5, true, false},
      {5, "18132.000", 130, 95, 5, true, false},
      {5, "-0113.000", 130, 95, 5, true, false},
  };
  for (const Case& c : cases) {
    gps_input_init();
    feed(good);
    const float lat = gps_latitude(), lon = gps_longitude();
    std::string body = "GPRMC";
    for (int i = 1; i <= 11; ++i) body += "," + std::string(i == c.field ? c.spoilt : moved[i - 1]);
    feed(nmea(body));
    EXPECT_EQ(gps_ground_speed(), c.speed) << body;
    EXPECT_EQ(gps_magnetic_track(), c.track) << body;
    EXPECT_EQ(gps_magnetic_variation(), c.variation) << body;
    EXPECT_EQ(gps_latitude() != lat, c.lat_moves) << body;
    EXPECT_EQ(gps_longitude() != lon, c.lon_moves) << body;
    EXPECT_TRUE(gps_position_valid()) << body;
  }
}

TEST_F(Gps, NumbersEndAtTheFirstOtherCharacter) {
  start_nmea();
  feed(nmea("GPRMC,1,A,,,,,12.5kt,90.5.1,,3E,W"));
  EXPECT_EQ(gps_ground_speed(), 13);
  EXPECT_EQ(gps_magnetic_variation(), -3);
  EXPECT_EQ(gps_magnetic_track(), 94);  // 90.5 + 3 = 93.5, rounded away
  // Leading zeros carry nothing; twenty digits are no speed, and must not
  // overflow into one.
  feed(nmea("GPRMC,1,A,,,,,00000000000000000100,090,,,"));
  EXPECT_EQ(gps_ground_speed(), 100);
  feed(nmea("GPRMC,1,A,,,,,10000000000000000100,090,,,"));
  EXPECT_EQ(gps_ground_speed(), 100);
}

TEST_F(Gps, SentencesSplitAcrossReads) {
  start_nmea();
  const std::string both =
      rmc("120.0", "090.0", "005.0", "E") + rmb("0.3", "R", "KABQ", "12.0", "100.0");
  for (char c : both) feed(std::string_view(&c, 1));
  EXPECT_EQ(gps_ground_speed(), 120);
  EXPECT_EQ(gps_magnetic_track(), 85);
  EXPECT_STREQ(gps_waypoint_name(), "KABQ");
  EXPECT_FLOAT_EQ(gps_cross_track(), 0.3f);
}

TEST_F(Gps, BytesBeforeTheFirstDollarAreDropped) {
  start_nmea();
  // The line noise holds a complete sentence without its "$": not taken.
  feed("\xff\x00garbage,GPRMC,1,A,,,,,050,010,,,\r\n");
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_TRUE(gps_receiving()) << "but every byte shows that the navigator talks";
  feed("junk" + rmc("120.0", "090.0", "", ""));
  EXPECT_EQ(gps_ground_speed(), 120);
}

TEST_F(Gps, LineEndingsAndShortLines) {
  start_nmea();
  // LF alone ends a sentence too; a CR LF pair gives one sentence, not two.
  feed("$GPRMC,1,A,,,,,100,010,,,\n");
  EXPECT_EQ(gps_ground_speed(), 100);
  feed("$\r\n\r\n$GPRMC,1,A,,,,,101,010,,,\r");
  EXPECT_EQ(gps_ground_speed(), 101);
  // Control characters inside a line are left out.
  feed(
      "$GPRMC,1,A,,,,,1\x01"
      "02,010,,,\r");
  EXPECT_EQ(gps_ground_speed(), 102);
}

TEST_F(Gps, OverlongLinesAreDroppedWhole) {
  start_nmea();
  feed(rmc("120.0", "090.0", "", ""));
  // A sentence that runs past the 1000-byte buffer: its end would look like
  // a good speed, but it cannot be read whole, so none of it counts.
  std::string longline = "$GPRMC,1,A,,,,,";
  longline += std::string(1200, '0') + "77,010,,,\r\n";
  feed(longline);
  EXPECT_EQ(gps_ground_speed(), 120);
  // Exactly 1000 bytes with the CR still fits.
  std::string fits = "$GPRMC,1,A,,,,,";
  fits += std::string(1000 - fits.size() - 9, '0') + "88,010,,\r";
  ASSERT_EQ(fits.size(), 1000u);
  feed(fits);
  EXPECT_EQ(gps_ground_speed(), 88);
  // And the sentence after an overlong one is read normally.
  feed(std::string(5000, 'x') + "\r\n" + rmc("66.0", "090.0", "", ""));
  EXPECT_EQ(gps_ground_speed(), 66);
}

TEST_F(Gps, ChecksumsAreCheckedWhenPresent) {
  start_nmea();
  feed("$GPRMC,1,A,,,,,100,010,,,*00\r\n");  // damaged on the line
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_FALSE(gps_speed_valid());
  feed("$GPRMC,1,A,,,,,100,010,,,\r\n");  // no checksum: taken
  EXPECT_EQ(gps_ground_speed(), 100);
  feed(nmea("GPRMC,1,A,,,,,110,010,,,"));
  EXPECT_EQ(gps_ground_speed(), 110);
  std::string lower = nmea("GPRMC,1,A,,,,,128,010,,,");
  const size_t star = lower.find('*');
  ASSERT_EQ(lower.substr(star, 3), "*1D");
  lower[star + 2] = 'd';
  feed(lower);
  EXPECT_EQ(gps_ground_speed(), 128) << "hex digits of either case";
}

TEST_F(Gps, OtherSentencesAreIgnored) {
  start_nmea();
  feed(nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  feed(nmea("GNRMC,1,A,,,,,100,010,,,"));
  feed(nmea("GPRMCX,1,A,,,,,100,010,,,"));
  feed(nmea("GPRM,1,A,,,,,100,010,,,"));
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_EQ(g_track_hooks, 0);
}

// ---------------------------------------------------------------------------
// Aviation data format.

TEST_F(Gps, AviationFormatWaitsForTheBlockStart) {
  start_aviation();
  feed("D120\r\nC090\r\n\x02\x03");  // STX before ETX is no block start
  EXPECT_FALSE(gps_speed_valid());
  EXPECT_TRUE(gps_receiving());
  feed(
      "D121\r\n\x03\x02"
      "D122\r\n");
  EXPECT_EQ(gps_ground_speed(), 122);
  EXPECT_TRUE(gps_speed_valid());
}

TEST_F(Gps, AviationFormatLines) {
  struct Case {
    const char* line;
    const char* what;
    float value;
  };
  // The format's spaces never reach the line buffer, so "C 123" is "C123".
  const Case cases[] = {
      {"AN 35 02 30\r", "lat", 35.0f + 2.0f / 60.0f + 30.0f / 3600.0f},
      {"AS 35 02 30\r", "lat", -(35.0f + 2.0f / 60.0f + 30.0f / 3600.0f)},
      {"BW 106 36 36\r", "lon", -(106.0f + 36.0f / 60.0f + 36.0f / 3600.0f)},
      {"BE 006 00 00\r", "lon", 6.0f},
      {"C 123\r", "track", 123.0f},
      {"C 360\r", "track", 0.0f},  // taken as it is; the query wraps it
      {"D 095\r", "speed", 95.0f},
      {"E 0012 3\r", "dist", 12.3f},
      {"E 9999 9\r", "dist", 9999.9f},
      {"GL 01 23\r", "xtk", 1.23f},  // left of course: positive
      {"GR 00 05\r", "xtk", -0.05f},
      {"I 270 5\r", "dtk", 270.5f},
      {"L 045 0\r", "brg", 45.0f},
      {"QE 12 4\r", "var", 12.0f},
      {"QW 12 5\r", "var", -13.0f},
  };
  for (const Case& c : cases) {
    start_aviation();
    feed(AVIATION_SYNC + c.line + "\n");
    const std::string w = c.what;
    // The value and its validity (a lone latitude or longitude is no position).
    const std::pair<float, int> r =
        w == "lat"   ? std::pair<float, int>{gps_latitude(), 1}
        : w == "lon" ? std::pair<float, int>{gps_longitude(), 1}
        : w == "track"
            ? std::pair<float, int>{static_cast<float>(gps_magnetic_track()), gps_track_valid()}
        : w == "speed"
            ? std::pair<float, int>{static_cast<float>(gps_ground_speed()), gps_speed_valid()}
        : w == "dist" ? std::pair<float, int>{gps_waypoint_distance(), gps_distance_valid()}
        : w == "xtk"  ? std::pair<float, int>{gps_cross_track(), gps_xtk_valid()}
        : w == "dtk"  ? std::pair<float, int>{gps_desired_track(), gps_dtk_valid()}
        : w == "brg"  ? std::pair<float, int>{gps_waypoint_bearing(), gps_bearing_valid()}
                      : std::pair<float, int>{static_cast<float>(gps_magnetic_variation()),
                                              gps_variation_valid()};
    EXPECT_FLOAT_EQ(r.first, c.value) << c.line;
    EXPECT_TRUE(r.second) << c.line;
  }
}

TEST_F(Gps, AviationPositionClearedByDashOrMisplacedCr) {
  start_aviation();
  feed(AVIATION_SYNC + "AN 35 02 30\r\nBW 106 36 36\r\nC 090\r\n");
  ASSERT_TRUE(gps_position_valid());
  feed("A- 00 00 00\r\n");
  EXPECT_EQ(gps_latitude(), 0.0f);
  EXPECT_FALSE(gps_position_valid());
  feed("AN 35 02 30\r\n");
  ASSERT_TRUE(gps_position_valid());
  feed("AN 35 02 3\r\n");  // the CR one place early
  EXPECT_EQ(gps_latitude(), 0.0f);
  EXPECT_FALSE(gps_position_valid());
  feed("AN 35 02 30\r\nBW 106 36 36 1\r\n");
  EXPECT_EQ(gps_longitude(), 0.0f);
  EXPECT_FALSE(gps_position_valid());
}

TEST_F(Gps, AviationMalformedLinesChangeNothing) {
  start_aviation();
  feed(AVIATION_SYNC +
       "C 090\r\nD 120\r\nE 0012 3\r\nGL 01 23\r\nI 270 5\r\nL 045 0\r\nQE 05 0\r\n"
       "AN 35 02 30\r\n");
  const char* bad[] = {
      "C 361\r",       "C 09\r",    "C 0900\r", "C 09A\r",    "C 090",  // LF without the CR
      "D 12\r",        "D 1200\r",  "E 0012\r", "GX 01 23\r", "I 360 1\r",     "L 360 1\r",
      "L 04\r",        "QN 05 0\r", "Q 050\r",  "QE 99 1\r",  "AN 35 72 30\r", "AN 95 00 00\r",
      "AX 3A 02 30\r", "Z 123\r",   "C\r",
  };
  for (const char* line : bad) feed(std::string(line) + "\n");
  EXPECT_EQ(gps_magnetic_track(), 90);
  EXPECT_EQ(gps_ground_speed(), 120);
  EXPECT_FLOAT_EQ(gps_waypoint_distance(), 12.3f);
  EXPECT_FLOAT_EQ(gps_cross_track(), 1.23f);
  EXPECT_FLOAT_EQ(gps_desired_track(), 270.5f);
  EXPECT_FLOAT_EQ(gps_waypoint_bearing(), 45.0f);
  EXPECT_EQ(gps_magnetic_variation(), 5);
  EXPECT_FLOAT_EQ(gps_latitude(), 35.0f + 2.0f / 60.0f + 30.0f / 3600.0f);
  EXPECT_EQ(g_track_hooks, 1);
}

TEST_F(Gps, AviationWaypointAndTrackTime) {
  start_aviation();
  for (int i = 0; i < 10; ++i) hal_tick_advance();
  feed(AVIATION_SYNC + "KKABQ\r\nC 090\r\n");
  EXPECT_STREQ(gps_waypoint_name(), "KABQ");
  EXPECT_TRUE(gps_waypoint_valid());
  EXPECT_EQ(gps_track_time(), 20u);
  EXPECT_EQ(g_track_hooks, 1);
  feed("KSANTAFE\r\n");
  EXPECT_STREQ(gps_waypoint_name(), "SANTA");
  // Between blocks the navigator repeats ETX STX: not printable, not kept.
  feed("\x03\x02KBQ\r\n");
  EXPECT_STREQ(gps_waypoint_name(), "BQ");
}

// ---------------------------------------------------------------------------
// The PulsarT transponder's GPS.

TEST_F(Gps, TransponderSourceTakesItsFixWhenItHasOne) {
  start(2, 2, 1);
  ASSERT_EQ(gps_source(), 4);
  sim_set("xpdr_gps_ground_speed", 143);
  sim_set("xpdr_gps_variation", -9.6);
  sim_set("xpdr_gps_latitude", 35.04);
  sim_set("xpdr_gps_longitude", -106.6);
  sim_set("xpdr_gps_altitude", 5355);
  sim_set("heading_deg", 271.9);
  for (int i = 0; i < 5; ++i) hal_tick_advance();
  gps_input_task();
  EXPECT_EQ(gps_ground_speed(), 143);
  EXPECT_EQ(gps_magnetic_variation(), -10);
  EXPECT_EQ(gps_magnetic_track(), 281);  // whole 271 less the variation
  EXPECT_FLOAT_EQ(gps_latitude(), 35.04f);
  EXPECT_FLOAT_EQ(gps_longitude(), -106.6f);
  EXPECT_FLOAT_EQ(gps_altitude(), 5355.0f);
  EXPECT_EQ(gps_track_time(), 10u);
  EXPECT_EQ(g_track_hooks, 1);
  EXPECT_TRUE(gps_track_valid());
  EXPECT_TRUE(gps_speed_valid());
  EXPECT_TRUE(gps_variation_valid());
  EXPECT_TRUE(gps_position_valid());
  EXPECT_FALSE(gps_receiving()) << "no serial bytes from this source";
  EXPECT_FALSE(gps_xtk_valid()) << "the transponder knows no route";
}

TEST_F(Gps, TransponderWithoutAFixClearsAnyData) {
  struct Case {
    const char* sim;
    double value;
  };
  const Case cases[] = {
      {"xpdr_status", 0x01}, {"xpdr_status", 0x04}, {"xpdr_status", 0x80},
      {"xpdr_nic", 0},       {"xpdr_nacp", 0},      {"xpdr_mode", 0},
  };
  for (const Case& c : cases) {
    sim_reset();
    settings_load_defaults();
    hal_xpdr_init();
    start(1, 4);
    gps_input_task();
    ASSERT_TRUE(gps_track_valid()) << c.sim;
    sim_set(c.sim, c.value);
    gps_input_task();
    EXPECT_FALSE(gps_track_valid()) << c.sim;
    EXPECT_FALSE(gps_speed_valid()) << c.sim;
    EXPECT_FALSE(gps_position_valid()) << c.sim;
  }
  // Other status bits (IDENT, reply) leave the fix alone.
  sim_reset();
  settings_load_defaults();
  hal_xpdr_init();
  start(1, 4);
  sim_set("xpdr_status", 0x02 | 0x08 | 0x10 | 0x20 | 0x40);
  gps_input_task();
  EXPECT_TRUE(gps_track_valid());
}

TEST_F(Gps, TransponderNonsensePositionIsNotTaken) {
  start(1, 4);
  hal_xpdr_init();
  sim_set("xpdr_gps_latitude", std::nan(""));
  sim_set("xpdr_gps_longitude", 10.0);
  sim_set("xpdr_gps_variation", std::nan(""));
  sim_set("xpdr_gps_ground_speed", -5);
  sim_set("heading_deg", 1e30);
  gps_input_task();
  EXPECT_FALSE(gps_position_valid());
  EXPECT_EQ(gps_latitude(), 0.0f);
  EXPECT_EQ(gps_magnetic_variation(), 0);
  EXPECT_FALSE(gps_variation_valid());
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_FALSE(gps_speed_valid());
  EXPECT_EQ(gps_magnetic_track(), 0);
  EXPECT_TRUE(gps_track_valid());
}

// ---------------------------------------------------------------------------
// The activity flag.

TEST_F(Gps, EveryByteCountsAsActivity) {
  start_nmea();
  feed("x");
  EXPECT_TRUE(gps_receiving());
  seconds(4);
  EXPECT_TRUE(gps_receiving());
  feed("\n");
  seconds(4);
  EXPECT_TRUE(gps_receiving());
  seconds(1);
  EXPECT_FALSE(gps_receiving());
}

TEST_F(Gps, CountersDoNotWrapAfterYearsWithoutData) {
  start_nmea();
  feed(rmc("120.0", "090.0", "", ""));
  seconds(100000);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_FALSE(gps_receiving());
  // Silence never ends in a counter so low that a set value could not lift it.
  feed(rmc("121.0", "090.0", "", ""));
  EXPECT_TRUE(gps_speed_valid());
}

}  // namespace
