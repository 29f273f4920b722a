// How long the 1090 decoder remembers an aircraft: freshness falls once a
// second, an entry without a position can be replaced once it was not heard
// in the current second, an entry is freed after a silent minute, and a
// better source holds an aircraft only while it is current. The aircraft
// table is reached both directly and through the instrument's receive path
// (link bytes, framer, dispatcher, the 1 s tick's aging request).
#include <cstring>
#include <string>
#include <vector>

#include "adsb_fixture.h"
#include "app/instrument.h"
#include "host/sim/controls.h"
#include "host/io/link.h"
#include "host/sim/sim_overrides.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_frame.h"
#include "traffic/gdl_rx.h"

namespace {

using namespace adsb_enc;

constexpr int FRAME_TICKS_PER_SECOND = 50;

// A 1090_LONG (33) message around a frame, framed as the link module sends it.
std::vector<uint8_t> framed_long(const Frame& f, uint32_t stamp) {
  uint8_t m[4 + 14 + 2] = {33, static_cast<uint8_t>(stamp), static_cast<uint8_t>(stamp >> 8),
                           static_cast<uint8_t>(stamp >> 16)};
  std::memcpy(m + 4, f.data(), f.size());
  gdl_crc_append(m, sizeof m);
  std::vector<uint8_t> out(2 * sizeof m + 2);
  out.resize(static_cast<size_t>(gdl_frame_encode(m, sizeof m, out.data())));
  return out;
}

void inject(const Frame& f, uint32_t stamp = 0) {
  const std::vector<uint8_t> bytes = framed_long(f, stamp);
  link_inject(bytes.data(), bytes.size());
}

void drain_link() {
  int got = 1;
  while (got) link_read_byte(&got);
}

Me position(bool odd, double lat, double lon) {
  return airborne_position(11, altitude_q(4500), odd, lat, lon);
}

double lat_deg(const AircraftState* e) { return e->latitude / 1e7; }
double lon_deg(const AircraftState* e) { return e->longitude / 1e7; }

// --- Through the whole instrument --------------------------------------------

// A powered-on instrument (no link socket; bytes are injected as the link
// would deliver them) flown second by second: the frames of a second are
// queued, its fifty 20 ms ticks drain them into the receiver, then the 1 s
// tick.
class InstrumentReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    controls_reset();
    drain_link();
    // The link layer from power-on (the aircraft table and its counters
    // included), as a host does before running the instrument again.
    gdl_link_init();
    instrument_create();
  }
  void TearDown() override { drain_link(); }

  static void fly_ticks(int n) {
    for (int i = 0; i < n; ++i) instrument_frame_tick();
  }
  static void fly_second() {
    fly_ticks(FRAME_TICKS_PER_SECOND);
    instrument_second_tick();
  }
};

// The flight that showed the fault: 300 aircraft at the edge of reception,
// each heard once (one odd position frame, no reference fix from the link
// module, so no position), then 20 aircraft nearby sending an even and an
// odd position frame every second for ten minutes. Before freshness fell,
// the first 256 distant aircraft held the table for good and the 20 never
// got an entry, let alone a position.
TEST_F(InstrumentReceive, DistantAircraftHeardOnceDoNotShutOutNearbyOnes) {
  constexpr int DISTANT = 300, NEARBY = 20;
  constexpr uint32_t DISTANT_BASE = 0x100000, NEARBY_BASE = 0xA00000;
  // Each second's frames arrive in its middle, so the aging the second
  // tick requested has run before them.
  constexpr int HALF = FRAME_TICKS_PER_SECOND / 2;
  fly_ticks(HALF);
  for (int i = 0; i < DISTANT; ++i)
    inject(frame(17, 5, DISTANT_BASE + i, position(true, 51.0 + 0.01 * i, 3.0 + 0.01 * i)));
  fly_ticks(HALF);
  instrument_second_tick();
  EXPECT_EQ(adsb_stats()->table_full, static_cast<uint32_t>(DISTANT - ADSB_TABLE_SIZE))
      << "the table is full of distant aircraft";
  EXPECT_NE(traffic_find(DISTANT_BASE), nullptr);

  auto nearby_lat = [](int i, int second) { return 47.40 + 0.01 * i + 0.0005 * second; };
  auto nearby_lon = [](int i, int second) { return 8.50 - 0.01 * i + 0.0004 * second; };
  constexpr int SECONDS = 600;
  // When all 20 have a position in the decoder, and when all 20 are listed
  // with one; from then on they keep them, second after second.
  int decoded_at = -1, listed_at = -1;
  for (int second = 1; second <= SECONDS; ++second) {
    fly_ticks(HALF);
    for (int i = 0; i < NEARBY; ++i)
      for (bool odd : {false, true})
        inject(frame(17, 5, NEARBY_BASE + i,
                     position(odd, nearby_lat(i, second), nearby_lon(i, second))),
               static_cast<uint32_t>(second));
    fly_ticks(HALF);
    instrument_second_tick();
    int decoded = 0, listed = 0;
    for (int i = 0; i < NEARBY; ++i) {
      const AircraftState* e = adsb_find(NEARBY_BASE + i);
      if (e && (e->valid & AS_POSITION)) ++decoded;
      const TrafficTarget* t = traffic_find(NEARBY_BASE + i);
      if (t && (t->flags & TT_POSITION)) ++listed;
    }
    if (decoded_at < 0 && decoded == NEARBY) decoded_at = second;
    if (listed_at < 0 && listed == NEARBY) listed_at = second;
    if (decoded_at >= 0) {
      ASSERT_EQ(decoded, NEARBY) << "at second " << second;
    }
    if (listed_at >= 0) {
      ASSERT_EQ(listed, NEARBY) << "at second " << second;
    }
  }
  ASSERT_GE(decoded_at, 1);
  EXPECT_LE(decoded_at, 2) << "positions a second after the distant aircraft fell silent";
  // The traffic list shows them once the distant aircraft's records have
  // aged out of its full pool (13 s).
  ASSERT_GE(listed_at, 1);
  EXPECT_LE(listed_at, 15);

  for (int i = 0; i < NEARBY; ++i) {
    SCOPED_TRACE(i);
    const AircraftState* e = adsb_find(NEARBY_BASE + i);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_POSITION);
    EXPECT_NEAR(lat_deg(e), nearby_lat(i, SECONDS), 1e-4);
    EXPECT_NEAR(lon_deg(e), nearby_lon(i, SECONDS), 1e-4);
    const TrafficTarget* t = traffic_find(NEARBY_BASE + i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->latitude, e->latitude);
    EXPECT_EQ(t->longitude, e->longitude);
  }
  // The distant aircraft have long been forgotten, and the traffic list
  // holds only the nearby ones.
  for (int i = 0; i < DISTANT; ++i) ASSERT_EQ(adsb_find(DISTANT_BASE + i), nullptr) << i;
  EXPECT_EQ(traffic_count(), NEARBY);
  EXPECT_EQ(adsb_stats()->table_full, static_cast<uint32_t>(DISTANT - ADSB_TABLE_SIZE));
}

// The 1 s tick, not some other path, is what frees a silent aircraft: each
// second tick's aging runs in the 20 ms tick after it, and the sixtieth
// since the aircraft was heard clears its entry.
TEST_F(InstrumentReceive, SilentMinuteFreesTheEntryOnTheSecondTick) {
  constexpr uint32_t ADDR = 0x3C6DD1;
  inject(frame(17, 5, ADDR, identification(4, 1, "SILENT")));
  fly_ticks(1);
  ASSERT_NE(adsb_find(ADDR), nullptr);
  EXPECT_EQ(adsb_find(ADDR)->freshness, 60);
  for (int s = 1; s < 60; ++s) {
    instrument_second_tick();
    fly_ticks(FRAME_TICKS_PER_SECOND);
    ASSERT_NE(adsb_find(ADDR), nullptr) << s << " ticks silent";
    ASSERT_EQ(adsb_find(ADDR)->freshness, 60 - s);
  }
  instrument_second_tick();
  fly_ticks(1);
  EXPECT_EQ(adsb_find(ADDR), nullptr) << "60 ticks silent";
}

// --- Through the link's receive path ------------------------------------------

// The link layer alone: bytes through the framer and dispatcher on every
// 20 ms poll, and the aging the 1 s tick requests run by the next poll.
class LinkReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    drain_link();
    gdl_link_init();
  }
  void TearDown() override { drain_link(); }

  static void poll() { gdl_rx_poll(); }
  static void second_tick() {
    traffic_request_aging();
    gdl_rx_poll();
  }
};

// An aircraft heard every second is never forgotten: an hour of seconds,
// each with one position frame (even and odd in turn) and the aging tick,
// and the entry, the position and the traffic record stay throughout.
TEST_F(LinkReceive, AircraftHeardEverySecondKeepsItsEntryForAnHour) {
  constexpr uint32_t ADDR = 0x4B1805;
  const AircraftState* first = nullptr;
  for (int second = 0; second < 3600; ++second) {
    // A slow circle, about 20 km across.
    const double lat = 46.9 + 0.1 * std::sin(second * 0.001);
    const double lon = 7.4 + 0.15 * std::cos(second * 0.001);
    inject(frame(17, 5, ADDR, position(second % 2 == 1, lat, lon)), static_cast<uint32_t>(second));
    poll();
    const AircraftState* e = adsb_find(ADDR);
    ASSERT_NE(e, nullptr) << "at second " << second;
    if (!first) first = e;
    ASSERT_EQ(e, first) << "the aircraft stays in the entry it was given";
    ASSERT_EQ(e->freshness, 60);
    if (second >= 1) {
      ASSERT_TRUE(e->valid & AS_POSITION) << "at second " << second;
      ASSERT_NEAR(lat_deg(e), lat, 1e-4) << "at second " << second;
      ASSERT_NEAR(lon_deg(e), lon, 1e-4) << "at second " << second;
      const TrafficTarget* t = traffic_find(ADDR);
      ASSERT_NE(t, nullptr) << "at second " << second;
      ASSERT_TRUE(t->flags & TT_POSITION);
    }
    second_tick();
    ASSERT_EQ(e->freshness, 59);
  }
  EXPECT_EQ(adsb_stats()->positions, 3599u);
}

// --- The table's rules with falling freshness --------------------------------

class AgingTest : public AdsbTest {};

// A minute of silence frees the entry, whatever it held; the aircraft heard
// again later starts from nothing (its old position is no reference for a
// local decode any more, so it needs a pair again).
TEST_F(AgingTest, SilentMinuteFreesTheEntry) {
  constexpr uint32_t ADDR = 0x4CA2D6;
  const struct {
    const char* name;
    std::vector<Me> heard;
  } cases[] = {
      {"identification only", {identification(4, 2, "EIN5K")}},
      {"one position frame", {position(true, 53.4, -6.2)}},
      {"a position", {position(false, 53.4, -6.2), position(true, 53.4, -6.2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const Me& me : c.heard) ASSERT_NE(apply(df17(ADDR, me)), nullptr);
    const AircraftState* e = adsb_find(ADDR);
    ASSERT_NE(e, nullptr);
    const int index = static_cast<int>(e - adsb_entry(0));
    for (int s = 1; s < 60; ++s) {
      adsb_age_second();
      ASSERT_EQ(adsb_find(ADDR), e) << s << " s";
      ASSERT_EQ(e->freshness, 60 - s);
    }
    adsb_age_second();
    EXPECT_EQ(adsb_find(ADDR), nullptr);
    AircraftState zero{};
    EXPECT_EQ(std::memcmp(adsb_entry(index), &zero, sizeof zero), 0) << "cleared";
    // Heard again far from where it was: one frame gives no position.
    e = apply(df17(ADDR, position(false, 10.0, 100.0)));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->valid & AS_POSITION);
    e = apply(df17(ADDR, position(true, 10.0, 100.0)));
    ASSERT_TRUE(e->valid & AS_POSITION);
    EXPECT_NEAR(lat_deg(e), 10.0, 1e-4);
    EXPECT_NEAR(lon_deg(e), 100.0, 1e-4);
  }
}

// Each accepted message sets freshness back to 60, so a second tick never
// frees an aircraft that keeps talking, and entries never used stay free.
TEST_F(AgingTest, AgingTouchesOnlyEntriesInUse) {
  ASSERT_NE(apply(df17(0x111111, identification(4, 1, "ONE"))), nullptr);
  for (int s = 0; s < 200; ++s) {
    adsb_age_second();
    if (s % 30 == 0) apply(df17(0x111111, identification(4, 1, "ONE")));
  }
  EXPECT_NE(adsb_find(0x111111), nullptr);
  AircraftState zero{};
  for (int i = 0; i < ADSB_TABLE_SIZE; ++i) {
    const AircraftState* e = adsb_entry(i);
    if (e->address == 0x111111) continue;
    ASSERT_EQ(std::memcmp(e, &zero, sizeof zero), 0) << i;
  }
}

// The replacement order of a full table, now that freshness falls: a new
// aircraft takes the free entry first, else the entry without a position
// heard longest ago (not one heard in this second), else the positioned
// aircraft farthest from the reference.
TEST_F(AgingTest, FullTableReplacementOrder) {
  set_fix(47.0, 8.0, 3);
  // 200 positioned aircraft north of the reference (number 13 farthest),
  // 56 without a position heard over the following seconds.
  for (int i = 0; i < 200; ++i) {
    const double lat = 47.0 + (i == 13 ? 1.2 : 0.002 * i);
    ASSERT_NE(apply(df17(0x200000 + i, position(i & 1, lat, 8.0))), nullptr);
  }
  for (int i = 0; i < 56; ++i) {
    if (i % 8 == 0) adsb_age_second();  // seven seconds, eight aircraft each
    ASSERT_NE(apply(df17(0x300000 + i, identification(4, 1, "NOPOS"))), nullptr);
  }
  // Aircraft 0..7 were heard first (six ticks ago, freshness 54) ...
  // 48..55 in the current second (60).
  ASSERT_EQ(adsb_find(0x300000)->freshness, 54);
  ASSERT_EQ(adsb_find(0x300037)->freshness, 60);

  // Eight newcomers take the stalest position-less entries, in table order
  // among equals; the other aircraft stay.
  for (int n = 0; n < 8; ++n) {
    const AircraftState* before = adsb_find(0x300000 + n);
    ASSERT_NE(before, nullptr);
    const AircraftState* e = apply(df17(0x400000 + n, identification(4, 1, "NEW")));
    ASSERT_EQ(e, before) << n;
    EXPECT_EQ(adsb_find(0x300000 + n), nullptr);
  }
  EXPECT_NE(adsb_find(0x300008), nullptr);
  // Still in the same second: the newcomers (60) are not replaceable, the
  // next stalest are (55).
  const AircraftState* next = adsb_find(0x300008);
  EXPECT_EQ(apply(df17(0x400100, identification(4, 1, "NEW"))), next);

  // Every position-less entry heard in this second: the farthest positioned
  // aircraft goes.
  AdsbTest::SetUp();
  set_fix(47.0, 8.0, 3);
  for (int i = 0; i < 200; ++i) {
    const double lat = 47.0 + (i == 13 ? 1.2 : 0.002 * i);
    ASSERT_NE(apply(df17(0x200000 + i, position(i & 1, lat, 8.0))), nullptr);
  }
  for (int i = 0; i < 56; ++i) apply(df17(0x300000 + i, identification(4, 1, "NOPOS")));
  const AircraftState* far = adsb_find(0x200000 + 13);
  EXPECT_EQ(apply(df17(0x400000, identification(4, 1, "NEW"))), far);
  // A second later the position-less ones not heard since come first
  // again.
  adsb_age_second();
  apply(df17(0x400000, identification(4, 1, "NEW")));
  const AircraftState* stale = adsb_find(0x300000);
  EXPECT_EQ(apply(df17(0x400001, identification(4, 1, "NEW"))), stale);
}

// Source priority by freshness: a better source holds the aircraft while it
// was heard within the last four ticks; at the fifth tick of its silence a
// worse source takes over. A better source returning takes it back at once.
TEST_F(AgingTest, BetterSourceHoldsWhileCurrentWorseTakesOverWhenItFallsSilent) {
  constexpr uint32_t ADDR = 0x48415A;
  const struct {
    const char* name;
    int better_df, better_cf, worse_df, worse_cf;
  } sources[] = {
      {"ADS-B over TIS-B", 17, 5, 18, 2},
      {"ADS-B over ADS-R", 17, 5, 18, 6},
      {"ADS-R over TIS-B management", 18, 6, 18, 5},
  };
  for (const auto& src : sources) {
    SCOPED_TRACE(src.name);
    SetUp();
    auto heard = [&](bool better, const char* callsign) {
      const AircraftState* e =
          better ? apply(frame(src.better_df, src.better_cf, ADDR, identification(4, 1, callsign)))
                 : apply(frame(src.worse_df, src.worse_cf, ADDR, identification(4, 1, callsign)));
      EXPECT_NE(e, nullptr);
      return std::string(e->callsign, 8);
    };
    // Both heard every second for half a minute: the better one wins each
    // time.
    for (int s = 0; s < 30; ++s) {
      EXPECT_EQ(heard(true, "BETTER"), "BETTER  ");
      EXPECT_EQ(heard(false, "WORSE"), "BETTER  ") << s;
      adsb_age_second();
    }
    // The better source falls silent (last heard just before this tick).
    for (int silent = 1; silent <= 4; ++silent) {
      EXPECT_EQ(heard(false, "WORSE"), "BETTER  ") << silent << " ticks silent";
      adsb_age_second();
    }
    EXPECT_EQ(heard(false, "WORSE"), "WORSE   ") << "5 ticks silent";
    adsb_age_second();
    EXPECT_EQ(heard(false, "WORSE2"), "WORSE2  ") << "the worse source is current now";
    EXPECT_EQ(heard(true, "BACK"), "BACK    ") << "the better source takes over at once";
    EXPECT_EQ(heard(false, "WORSE3"), "BACK    ");
  }
}

}  // namespace
