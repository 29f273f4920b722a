// The decoder's own rules: frame acceptance, source priority, the aircraft
// table, position pairing, altitude, movement and velocity codings, and the
// traffic report built from an aircraft.
#include <cmath>
#include <cstring>
#include <vector>

#include "adsb_fixture.h"

namespace {

using namespace adsb_enc;
using RulesTest = AdsbTest;

// The one aircraft address most tests reuse; tests that need several aircraft count up from
// 0x100000, 0x200000 or 0x400000, or use 0x300000, so they never meet this one.
constexpr uint32_t ADDR = 0xABC123;

// Type code 4 with category 1 gives emitter category 1 (see the category table below), so every
// frame made here is accepted as a plain identification that sets AS_CALLSIGN.
Me ident(const char* callsign = "TEST1") { return identification(4, 1, callsign); }

// --- Acceptance ------------------------------------------------------------------
TEST_F(RulesTest, ParityFieldOfZeroIsRefusedEvenWhenItMatches) {
  // The register after the first 64 bits, placed in the last 24 data bits,
  // makes the parity of the 88 bits zero (CRC-24 of a frame that ends in its
  // own remainder).
  Frame f = frame(17, 5, ADDR, ident());
  // Remainder of the first 64 bits; written into bytes 8 to 10, it zeroes the CRC over bytes 0 to
  // 10, which the assert checks.
  const uint32_t r = crc24(f.data(), 8);
  f[8] = static_cast<uint8_t>(r >> 16);
  f[9] = static_cast<uint8_t>(r >> 8);
  f[10] = static_cast<uint8_t>(r);
  ASSERT_EQ(crc24(f.data(), 11), 0u);
  // A parity field of zero now agrees with the computed remainder, so the refusal can only come
  // from the rule against a zero field; it is counted under parity_errors, not format_errors.
  f = with_parity(f, 0);
  EXPECT_FALSE(adsb_parity_ok(f.data(), 14));
  EXPECT_EQ(apply(f), nullptr);
  EXPECT_EQ(adsb_stats()->parity_errors, 1u);
}

// Only a 14-byte (112-bit) buffer is decoded: lengths 7 and 13 and a null buffer each count as one
// short frame, three in all, and return no entry.
TEST_F(RulesTest, OnlyLongFramesAreDecoded) {
  const Frame f = frame(17, 5, ADDR, ident());
  EXPECT_EQ(adsb_apply_frame(f.data(), 7, 0, &fix_), nullptr);
  EXPECT_EQ(adsb_apply_frame(f.data(), 13, 0, &fix_), nullptr);
  EXPECT_EQ(adsb_apply_frame(nullptr, 14, 0, &fix_), nullptr);
  EXPECT_EQ(adsb_stats()->short_frames, 3u);
  EXPECT_NE(adsb_apply_frame(f.data(), 14, 0, &fix_), nullptr);
}

// The first byte 0x5D carries DF 11 in its top five bits; the parity over four bytes checks out,
// yet the address is refused because of the format.
TEST_F(RulesTest, ShortFrameParityAndAddress) {
  // A 56-bit DF 11 all-call reply style frame: parity over the first 32 bits.
  uint8_t f[7] = {0x5D, 0x48, 0x40, 0xD6, 0, 0, 0};
  const uint32_t p = crc24(f, 4);
  f[4] = static_cast<uint8_t>(p >> 16);
  f[5] = static_cast<uint8_t>(p >> 8);
  f[6] = static_cast<uint8_t>(p);
  EXPECT_TRUE(adsb_parity_ok(f, 7));
  uint32_t address = 0;
  EXPECT_FALSE(adsb_frame_address(f, 7, &address)) << "DF 11 is not a squitter the decoder takes";
  // Flipping the lowest parity bit must break the check, so the pass above was not unconditional.
  f[6] ^= 1;
  EXPECT_FALSE(adsb_parity_ok(f, 7));
}

// accepted says whether apply returns an entry; source is the source_code stored on that entry,
// which later decides priority between sources.
TEST_F(RulesTest, DownlinkFormatsAndControlFields) {
  const struct {
    int df, cf;
    bool accepted;
    int source;
  } cases[] = {
      {17, 0, true, 0},  {17, 5, true, 0},  {18, 0, true, 0},  {18, 1, true, 1},  {18, 2, true, 6},
      {18, 4, false, 0}, {18, 5, true, 5},  {18, 6, true, 3},  {18, 7, true, 7},  {19, 0, true, 0},
      {19, 3, true, 7},  {16, 0, false, 0}, {20, 0, false, 0}, {11, 5, false, 0}, {0, 0, false, 0},
  };
  uint32_t address = 0x100000;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "DF " << c.df << " CF " << c.cf);
    ++address;  // a new aircraft each time: no source priority in play
    const AircraftState* e = apply(frame(c.df, c.cf, address, ident()));
    // Acceptance is judged only by whether apply returns an entry.
    ASSERT_EQ(e != nullptr, c.accepted);
    if (!e) continue;
    EXPECT_EQ(e->source_code, c.source);
    EXPECT_TRUE(e->valid & AS_CALLSIGN);
    uint32_t a = 0;
    // For every accepted format the address must come back out of the raw frame unchanged.
    EXPECT_TRUE(adsb_frame_address(frame(c.df, c.cf, address, ident()).data(), 14, &a));
    EXPECT_EQ(a, address);
  }
}

// Both reserved addresses are refused before any entry is made, and each counts as a format error,
// giving two.
TEST_F(RulesTest, AddressesZeroAndAllOnesAreRefused) {
  EXPECT_EQ(apply(frame(17, 5, 0, ident())), nullptr);
  EXPECT_EQ(apply(frame(17, 5, 0xFFFFFF, ident())), nullptr);
  EXPECT_EQ(adsb_stats()->format_errors, 2u);
}

// A coarse TIS-B frame (DF 18 CF 3) gets an entry but sets nothing on it: valid 0, freshness 0,
// and 0xFFFFFFFF as the distance that means none is known yet.
TEST_F(RulesTest, CoarseTisbCreatesTheEntryButChangesNothing) {
  const AircraftState* e = apply(frame(18, 3, ADDR, ident()));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->address, ADDR);
  EXPECT_EQ(e->valid, 0);
  EXPECT_EQ(e->freshness, 0);
  EXPECT_EQ(e->reference_distance, 0xFFFFFFFFu);
  // Once known, a CF 3 frame still changes nothing.
  apply(df17(ADDR, ident("FIRST")));
  // A byte copy, because the returned pointer points into the table and would see any later
  // change.
  AircraftState before;
  std::memcpy(&before, adsb_find(ADDR), sizeof before);
  e = apply(frame(18, 3, ADDR, ident("OTHER")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::memcmp(&before, e, sizeof before), 0);
}

// --- Source priority ------------------------------------------------------------------
TEST_F(RulesTest, SourcePriorityByFreshness) {
  // applied says whether this step's callsign should replace the one on the entry.
  struct Step {
    int df, cf;
    const char* callsign;
    bool applied;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"TIS-B first, then ADS-B takes over and TIS-B is ignored",
       {{18, 2, "TISB1", true},
        {17, 5, "ADSB1", true},
        {18, 2, "TISB2", false},
        {17, 5, "ADSB2", true}}},
      {"ADS-B first, ADS-R (code 3) ignored",
       {{17, 5, "ADSB1", true}, {18, 6, "ADSR1", false}, {18, 1, "ANON1", false}}},
      {"equal codes always apply", {{18, 6, "ADSR1", true}, {18, 6, "ADSR2", true}}},
      {"DF 19 AF 3 (code 7) yields to anything",
       {{19, 3, "MIL1", true}, {18, 5, "TISB1", true}, {19, 3, "MIL2", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty decoder, since every case reuses ADDR and would otherwise
    // inherit the previous case's source.
    SetUp();
    for (const Step& s : c.steps) {
      const AircraftState* e = apply(frame(s.df, s.cf, ADDR, ident(s.callsign)));
      ASSERT_NE(e, nullptr) << "an ignored frame still returns the aircraft";
      // The state keeps eight characters padded with spaces, so the expected value is built the
      // same way; the callsign must not exceed eight characters.
      char expect[9] = "        ";
      std::memcpy(expect, s.callsign, std::strlen(s.callsign));
      if (s.applied)
        EXPECT_EQ(std::string(e->callsign, 8), expect) << s.callsign;
      else
        EXPECT_NE(std::string(e->callsign, 8), expect) << s.callsign;
    }
  }
}

// --- Aircraft table -------------------------------------------------------------------
TEST_F(RulesTest, FullTableReplacesTheFarthestPositionedAircraft) {
  // 256 aircraft at increasing distance north of the reference (local
  // decodes against a 3D fix), then one more.
  set_fix(10.0, 20.0, 3);
  // With a 3D fix each aircraft decodes locally on its first frame, so every entry has a position
  // and a distance; i & 1 alternates even and odd frames.
  for (int i = 0; i < ADSB_TABLE_SIZE; ++i) {
    // 1.5 degrees north is about 1.5 x 111.2 = 166.8 km, against at most 0.255 degrees (about 28
    // km) for the others.
    const double lat = 10.0 + (i == 77 ? 1.5 : 0.001 * i);  // 77 is the farthest
    ASSERT_NE(apply(df17(0x200000 + i, airborne_position(11, altitude_q(5000), i & 1, lat, 20.0))),
              nullptr);
  }
  const AircraftState* far = adsb_find(0x200000 + 77);
  ASSERT_NE(far, nullptr);
  EXPECT_NEAR(far->reference_distance, 166800, 300);
  // The table is full, so the newcomer reuses the farthest positioned entry (the same pointer) and
  // finds it cleared: new address, no distance, no position, no stored CPR halves.
  const AircraftState* e = apply(df17(0x300000, ident("NEWONE")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, far) << "the farthest entry was taken";
  EXPECT_EQ(adsb_find(0x200000 + 77), nullptr);
  EXPECT_EQ(e->address, 0x300000u);
  EXPECT_EQ(e->reference_distance, 0xFFFFFFFFu);
  EXPECT_FALSE(e->valid & AS_POSITION);
  EXPECT_EQ(e->cpr_even_count + e->cpr_odd_count, 0);
}

// Identification only, so no entry has a position; with nothing farthest to evict, a new aircraft
// is refused and counted once under table_full.
TEST_F(RulesTest, FullTableWithoutPositionsRefusesNewAircraft) {
  for (int i = 0; i < ADSB_TABLE_SIZE; ++i) ASSERT_NE(apply(df17(0x200000 + i, ident())), nullptr);
  EXPECT_EQ(apply(df17(0x300000, ident())), nullptr);
  EXPECT_EQ(adsb_stats()->table_full, 1u);
  // Known aircraft are still served.
  EXPECT_NE(apply(df17(0x200005, ident("AGAIN"))), nullptr);
}

TEST_F(RulesTest, EntriesLeftByCoarseTisbAreTakenFirst) {
  // A coarse TIS-B frame makes an entry that never accepted a message
  // (freshness 0): the next new aircraft takes it over.
  for (int i = 0; i < ADSB_TABLE_SIZE; ++i) {
    // Only the last aircraft arrives as coarse TIS-B, leaving its entry at freshness 0.
    const int cf = i == ADSB_TABLE_SIZE - 1 ? 3 : 0;
    ASSERT_NE(apply(frame(18, cf, 0x200000 + i, ident())), nullptr);
  }
  const AircraftState* e = apply(df17(0x300000, ident()));
  ASSERT_NE(e, nullptr);
  // That entry wins over any aircraft that has accepted a message, even though none of them has a
  // position.
  EXPECT_EQ(e, adsb_entry(ADSB_TABLE_SIZE - 1));
  EXPECT_EQ(adsb_find(0x200000 + ADSB_TABLE_SIZE - 1), nullptr);
}

// --- Positions ------------------------------------------------------------------------
TEST_F(RulesTest, FirstPositionNeedsAPairThenDecodesLocally) {
  const double lat = 47.3, lon = 8.55;
  // Without a 3D fix the first frame cannot decode against the reference, so a position must wait
  // for an even and odd pair.
  fix_.fix_type = 2;  // a 2D fix is not enough for local decoding
  const AircraftState* e =
      apply(df17(ADDR, airborne_position(11, altitude_q(3000), false, lat, lon)));
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->valid & AS_POSITION);
  // A second even frame replaces the first rather than pairing with it.
  e = apply(df17(ADDR, airborne_position(11, altitude_q(3000), false, lat + 0.01, lon)));
  EXPECT_FALSE(e->valid & AS_POSITION) << "two even frames are no pair";
  // The odd frame completes the pair; the result lies within 1e-4 of the odd frame's place.
  e = apply(df17(ADDR, airborne_position(11, altitude_q(3000), true, lat, lon)));
  ASSERT_TRUE(e->valid & AS_POSITION);
  EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_GLOBAL);
  EXPECT_NEAR(lat_deg(e), lat, 1e-4);
  EXPECT_NEAR(lon_deg(e), lon, 1e-4);
  // From now on every frame, even or odd, decodes on its own.
  for (int k = 1; k <= 6; ++k) {
    // Steps of 0.02 and 0.03 degrees keep each frame close to the last decoded position; the fix
    // is only 2D, so these LOCAL results cannot rest on it.
    const double la = lat + 0.02 * k, lo = lon - 0.03 * k;
    e = apply(df17(ADDR, airborne_position(11, altitude_q(3000), k % 2 == 0, la, lo)));
    EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_LOCAL);
    EXPECT_NEAR(lat_deg(e), la, 1e-4);
    EXPECT_NEAR(lon_deg(e), lo, 1e-4);
  }
}

TEST_F(RulesTest, ThreeDimensionalFixAllowsTheFirstFrameAlone) {
  // A 3D fix lets a single frame decode against it, reported as CPR_RESULT_REFERENCE rather than
  // LOCAL or GLOBAL.
  set_fix(-33.9, 151.2, 3);
  const AircraftState* e =
      apply(df17(ADDR, airborne_position(11, altitude_q(9000), true, -33.5, 151.0)));
  ASSERT_TRUE(e->valid & AS_POSITION);
  // Worked distance: 0.4 degrees of latitude is about 44.5 km and 0.2 degrees of longitude at 33.7
  // S about 18.5 km, about 48 km in all, within the 1500 m allowed.
  EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_REFERENCE);
  EXPECT_NEAR(lat_deg(e), -33.5, 1e-4);
  EXPECT_NEAR(lon_deg(e), 151.0, 1e-4);
  // Haversine from the fix, whole metres.
  EXPECT_NEAR(e->reference_distance, 47000, 1500);
}

// 10 and 30 degrees lie in bands with different longitude-zone counts, so the pair cannot be
// decoded and no position is kept.
TEST_F(RulesTest, FailedPairKeepsNoPositionAndCounts) {
  // Even and odd frames of two places in different longitude-zone bands.
  apply(df17(ADDR, airborne_position(11, altitude_q(3000), false, 10.0, 0.0)));
  const AircraftState* e =
      apply(df17(ADDR, airborne_position(11, altitude_q(3000), true, 30.0, 0.0)));
  EXPECT_FALSE(e->valid & AS_POSITION);
  EXPECT_GE(adsb_stats()->position_failures, 2u);
}

TEST_F(RulesTest, SurfaceAndAirborneFramesAreNeverPaired) {
  const double lat = 52.3, lon = 4.76;
  // An even surface frame is stored first; the airborne odd frame that follows must not pair with
  // it.
  apply(df17(ADDR, surface_position(7, movement_code(10), 90, false, lat, lon)));
  const AircraftState* e =
      apply(df17(ADDR, airborne_position(11, altitude_q(500), true, lat, lon)));
  EXPECT_FALSE(e->valid & AS_POSITION);
  // The airborne frame discards the stored surface half, so only the odd half remains and the mode
  // becomes unknown.
  EXPECT_EQ(e->report_mode, REPORT_UNKNOWN);
  EXPECT_EQ(e->cpr_even_count, 0);
  EXPECT_EQ(e->cpr_odd_count, 25);
  // Going back to surface discards the airborne odd half in turn, leaving no pair and no position.
  e = apply(df17(ADDR, surface_position(7, movement_code(10), 90, false, lat, lon)));
  EXPECT_EQ(e->report_mode, REPORT_SURFACE);
  EXPECT_EQ(e->cpr_odd_count, 0);
  EXPECT_EQ(e->cpr_odd_lat, 0u);
  EXPECT_FALSE(e->valid & AS_POSITION);
}

TEST_F(RulesTest, SurfacePairNeedsAReference) {
  const double lat = 52.3, lon = 4.76;
  const Frame even = df17(ADDR, surface_position(7, movement_code(10), 90, false, lat, lon));
  const Frame odd = df17(ADDR, surface_position(7, movement_code(10), 90, true, lat, lon));
  apply(even);
  EXPECT_FALSE(apply(odd)->valid & AS_POSITION) << "no fix and no listed traffic";
  // A reference 250 km away: the nearest quadrant is too far to trust.
  SetUp();
  // 2.25 degrees south is about 250 km; a 2D fix serves as a surface reference, but a place that
  // far off is refused.
  set_fix(lat - 2.25, lon, 2);
  apply(even);
  EXPECT_FALSE(apply(odd)->valid & AS_POSITION);
  // 100 km away is fine.
  SetUp();
  // 0.9 degrees is about 100 km, close enough for the nearest quadrant to be taken.
  set_fix(lat - 0.9, lon, 2);
  apply(even);
  const AircraftState* e = apply(odd);
  ASSERT_TRUE(e->valid & AS_POSITION);
  EXPECT_NEAR(lat_deg(e), lat, 1e-5);
  EXPECT_NEAR(lon_deg(e), lon, 1e-5);
}

TEST_F(RulesTest, SurfacePairFallsBackOnTheMeanTrafficPosition) {
  // Without a fix position the listed targets' mean position is the reference.
  TrafficTarget* t = traffic_alloc();
  t->flags = TT_POSITION | TT_ADDRESS;
  t->address = 0x111111;
  // Target positions are in 1e-7 degrees: 52.4 N, 4.7 E.
  t->latitude = 524000000;
  t->longitude = 47000000;
  traffic_insert(t);
  traffic_age_targets(13);
  float mlat, mlon;
  // The mean must exist, or the surface pair below has no reference.
  ASSERT_TRUE(traffic_mean_position(&mlat, &mlon));
  // Odd first and even last, so here the newest frame is the even one.
  apply(df17(ADDR, surface_position(7, movement_code(10), 90, true, 52.31, 4.76)));
  const AircraftState* e =
      apply(df17(ADDR, surface_position(7, movement_code(10), 90, false, 52.31, 4.76)));
  ASSERT_TRUE(e->valid & AS_POSITION);
  EXPECT_NEAR(lat_deg(e), 52.31, 1e-5);
  // Worked distance: 0.09 degrees of latitude is about 10.0 km and 0.06 degrees of longitude at 52
  // N about 4.1 km, about 10.8 km in all.
  EXPECT_NEAR(lon_deg(e), 4.76, 1e-5);
  // The distance is measured from the mean position too (about 10 km).
  EXPECT_NEAR(e->reference_distance, 11000, 1500);
}

// --- Altitude ---------------------------------------------------------------------------
TEST_F(RulesTest, QBitAltitudes) {
  const struct {
    uint32_t n;
    int feet;
  } cases[] = {{0, -1000}, {40, 0}, {41, 25}, {1000, 24000}, {2047, 50175}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // The 11-bit n is split around the Q bit (0x10): n 1000 (0x3E8) gives (0x3E0 << 1) | 0x10 |
    // 0x8 = 0x7D8.
    const uint32_t field = ((c.n & 0x7F0u) << 1) | 0x10u | (c.n & 0xFu);
    const AircraftState* e = apply(df17(ADDR, airborne_position(11, field, false, 45.0, 7.0)));
    ASSERT_TRUE(e->valid & AS_ALTITUDE);
    EXPECT_EQ(e->altitude, c.feet);
  }
}

TEST_F(RulesTest, GillhamAltitudesEveryHundredFeet) {
  // Every 100 ft step over the whole Gillham range must round-trip, and the Q bit stays clear each
  // time.
  for (int feet = -1200; feet <= 126700; feet += 100) {
    const uint32_t field = altitude_gillham(feet);
    ASSERT_EQ(field & 0x10u, 0u);
    const AircraftState* e = apply(df17(ADDR, airborne_position(11, field, false, 45.0, 7.0)));
    ASSERT_TRUE(e->valid & AS_ALTITUDE) << feet;
    ASSERT_EQ(e->altitude, feet) << std::hex << field;
  }
}

TEST_F(RulesTest, AltitudeCodesWithoutAnAltitude) {
  apply(df17(ADDR, airborne_position(11, altitude_q(4500), false, 45.0, 7.0)));
  // A Gillham code whose C bits are all zero is no altitude: the last one stays.
  const uint32_t no_c = altitude_gillham(4500) & ~((1u << 11) | (1u << 9) | (1u << 7));
  // The C bits are cleared, so this Gillham code carries no altitude; the 4500 ft from the first
  // frame stays valid.
  const AircraftState* e = apply(df17(ADDR, airborne_position(11, no_c, false, 45.0, 7.0)));
  EXPECT_TRUE(e->valid & AS_ALTITUDE);
  EXPECT_EQ(e->altitude, 4500);
  // An all-zero field says the altitude is not available.
  e = apply(df17(ADDR, airborne_position(11, 0, false, 45.0, 7.0)));
  EXPECT_FALSE(e->valid & AS_ALTITUDE);
  EXPECT_EQ(e->altitude, 0);
  TrafficTarget t{};
  adsb_fill_target(e, &t);
  EXPECT_FALSE(t.flags & (TT_PRESS_ALT | TT_GEO_ALT));
}

TEST_F(RulesTest, GnssHeightIsReportedAsGeometricAltitude) {
  // Type code 20 marks the altitude as GNSS height, which the report carries as geometric altitude
  // only.
  const AircraftState* e =
      apply(df17(ADDR, airborne_position(20, altitude_q(3500), false, 45.0, 7.0)));
  EXPECT_TRUE(e->alt_is_gnss);
  TrafficTarget t{};
  adsb_fill_target(e, &t);
  ASSERT_TRUE(t.flags & TT_GEO_ALT);
  EXPECT_FALSE(t.flags & TT_PRESS_ALT);
  EXPECT_EQ(t.geo_altitude, 3500);
  // A barometric frame afterwards switches back.
  e = apply(df17(ADDR, airborne_position(11, altitude_q(3400), false, 45.0, 7.0)));
  EXPECT_FALSE(e->alt_is_gnss);
}

// --- Surface movement --------------------------------------------------------------------
TEST_F(RulesTest, MovementCodes) {
  const struct {
    uint32_t m;
    // Worked values: code 9 is 1 kt, code 13 is 2 kt, code 124 is 175 kt; codes 0, 125 and 127
    // give no speed.
    int speed;  // knots x 1000; -1 none
  } cases[] = {
      {0, -1},      {1, 0},        {2, 125},      {3, 271},      {8, 1001},   {9, 1000},
      {12, 1750},   {13, 2000},    {38, 14500},   {39, 15000},   {93, 69000}, {94, 70000},
      {108, 98000}, {109, 100000}, {123, 170000}, {124, 175000}, {125, -1},   {127, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    SetUp();
    // A known ground speed first, so a code without a speed must drop it rather than keep it.
    apply(df17(ADDR, velocity_ground(100, 0, 0, 0)));  // a speed to lose
    const AircraftState* e = apply(df17(ADDR, surface_position(7, c.m, -1, false, 1.0, 1.0)));
    if (c.speed < 0) {
      EXPECT_FALSE(e->valid & AS_SPEED);
    } else {
      ASSERT_TRUE(e->valid & AS_SPEED);
      EXPECT_EQ(e->speed, static_cast<uint32_t>(c.speed));
    }
    // A surface frame with no heading leaves no track, altitude or vertical rate valid.
    EXPECT_FALSE(e->valid & (AS_TRACK | AS_ALTITUDE | AS_VRATE));
  }
}

// --- Velocity -----------------------------------------------------------------------------
TEST_F(RulesTest, VelocityComponentCodes) {
  const struct {
    const char* name;
    int subtype;
    bool west;
    uint32_t ew;
    bool south;
    uint32_t ns;
    int speed;  // knots x 1000, -1: none
    // Raw n means n - 1 knots (101 is 100 kt) and subtype 2 multiplies by four (301 is 1200 kt);
    // 100 kt south and 100 kt west give 141.421 kt on 225 degrees.
    int track;  // hundredths
  } cases[] = {
      {"both components missing", 1, false, 0, false, 0, -1, 0},
      {"both missing, direction bits set", 1, true, 0, true, 0, -1, 0},
      {"east missing: raw north", 1, false, 0, false, 11, -1, 0},
      {"north missing: raw west", 1, true, 11, false, 0, -1, 27000},
      {"zero speed", 1, false, 1, false, 1, 0, 0},
      {"due east 100 kt", 1, false, 101, false, 1, 100000, 9000},
      {"due south 100 kt", 1, false, 1, true, 101, 100000, 18000},
      {"south-west", 1, true, 101, true, 101, 141421, 22500},
      {"supersonic east", 2, false, 301, false, 1, 1200000, 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const AircraftState* e =
        apply(df17(ADDR, velocity_raw(c.subtype, c.west, c.ew, c.south, c.ns, false, 0, false, 0)));
    if (c.speed < 0) {
      EXPECT_FALSE(e->valid & AS_SPEED);
    } else {
      ASSERT_TRUE(e->valid & AS_SPEED);
      EXPECT_NEAR(static_cast<double>(e->speed), c.speed, 1.0);
    }
    // Every case leaves AS_TRACK set, even with both components missing; the track column lists
    // what results then.
    ASSERT_TRUE(e->valid & AS_TRACK);
    EXPECT_NEAR(e->track, c.track, 1);
    EXPECT_FALSE(e->valid & AS_VRATE) << "vertical rate raw 0";
    EXPECT_FALSE(e->valid & AS_GEO_MINUS_BARO);
  }
}

TEST_F(RulesTest, VerticalRateAndGnssDifferenceCodes) {
  const struct {
    bool down;
    uint32_t vr;
    bool below;
    uint32_t gmb;
    // The rate is (n - 1) x 64 ft/min and the difference (n - 1) x 25 ft: raw 511 gives 32640 and
    // raw 127 gives 3150, each signed by its direction bit; raw 0 gives none.
    int rate, diff;  // -99999: none
  } cases[] = {
      {false, 1, false, 1, 0, 0},           {false, 2, false, 2, 64, 25},
      {true, 2, true, 2, -64, -25},         {true, 511, true, 127, -32640, -3150},
      {false, 0, false, 0, -99999, -99999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vr);
    SetUp();
    const AircraftState* e =
        apply(df17(ADDR, velocity_raw(1, false, 10, false, 10, c.down, c.vr, c.below, c.gmb)));
    if (c.rate == -99999) {
      EXPECT_FALSE(e->valid & AS_VRATE);
    } else {
      ASSERT_TRUE(e->valid & AS_VRATE);
      EXPECT_EQ(e->vertical_rate, c.rate);
    }
    if (c.diff == -99999) {
      EXPECT_FALSE(e->valid & AS_GEO_MINUS_BARO);
    } else {
      ASSERT_TRUE(e->valid & AS_GEO_MINUS_BARO);
      EXPECT_EQ(e->geo_minus_baro, c.diff);
    }
  }
}

TEST_F(RulesTest, AirspeedSubtypes) {
  const AircraftState* e = apply(df17(ADDR, velocity_air(90.0, 250.0, -500)));
  ASSERT_TRUE(e->valid & AS_SPEED);
  EXPECT_EQ(e->speed, 250000u);
  EXPECT_EQ(e->track, 9000);
  // Vertical rate comes in 64 ft/min steps, so the -500 sent reads back as -512.
  EXPECT_EQ(e->vertical_rate, -512);
  // With no heading the track stays at 90 degrees; the supersonic flag lets 1600 kt through.
  e = apply(df17(ADDR, velocity_air(-1.0, 1600.0, 0, true)));
  EXPECT_EQ(e->speed, 1600000u);
  EXPECT_EQ(e->track, 9000) << "no heading: the last one stays";
  e = apply(df17(ADDR, velocity_air(45.0, -1.0, 0)));
  EXPECT_EQ(e->speed, 1600000u) << "no airspeed: the last one stays";
  EXPECT_EQ(e->track, 4500);
}

TEST_F(RulesTest, VelocityEndsSurfaceReporting) {
  const struct {
    bool supersonic;
    uint8_t mode;
  } cases[] = {{false, REPORT_UNKNOWN}, {true, REPORT_AIRBORNE}};
  for (const auto& c : cases) {
    SetUp();
    // A surface frame first puts the aircraft in surface mode with a stored even half.
    apply(df17(ADDR, surface_position(7, 20, -1, false, 1.0, 1.0)));
    const AircraftState* e = apply(df17(ADDR, velocity_ground(300, 0, 0, 0, c.supersonic)));
    // A subsonic ground velocity ends surface mode as unknown, a supersonic one as airborne; both
    // drop the stored even half, and the report says airborne either way.
    EXPECT_EQ(e->report_mode, c.mode);
    EXPECT_EQ(e->cpr_even_count, 0);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    EXPECT_EQ(t.airborne, 1);
  }
}

// --- Status --------------------------------------------------------------------------------
TEST_F(RulesTest, EmergencyAndSquawk) {
  const AircraftState* e = apply(df17(ADDR, aircraft_status(1, 7700)));
  ASSERT_TRUE(e->valid & AS_SQUAWK);
  EXPECT_EQ(e->squawk, 7700);
  EXPECT_EQ(e->emergency, 1);
  TrafficTarget t{};
  adsb_fill_target(e, &t);
  EXPECT_EQ(t.emergency_code, 1);
  EXPECT_TRUE(t.flags & TT_EMERGENCY);
  // Subtype 2 (TCAS resolution advisory broadcast) is not a status message.
  Me ra = aircraft_status(5, 1234);
  // The squawk and emergency from the first frame must survive this frame.
  ra.set(6, 3, 2);
  e = apply(df17(ADDR, ra));
  EXPECT_EQ(e->squawk, 7700);
  EXPECT_EQ(e->emergency, 1);
}

// --- Identification --------------------------------------------------------------------------
TEST_F(RulesTest, EmitterCategoryTable) {
  // Rows by type code, columns by category; row 0 is never reached because the loop starts at type
  // code 1. Type code 3 category 5 gives 0.
  const uint8_t expected[5][8] = {
      {0, 0, 0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0, 0, 0}, {0, 17, 18, 19, 19, 19, 0, 0},
      {0, 9, 10, 11, 12, 0, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7},
  };
  for (int tc = 1; tc <= 4; ++tc)
    for (int ca = 0; ca < 8; ++ca) {
      const AircraftState* e = apply(df17(ADDR, identification(tc, ca, "CAT")));
      EXPECT_EQ(e->emitter_category, expected[tc][ca]) << "TC " << tc << " CA " << ca;
    }
}

TEST_F(RulesTest, CallsignCharactersAndTrimming) {
  const struct {
    // The state keeps eight characters padded with spaces; the report drops trailing spaces but
    // keeps inner ones, and an empty callsign sets no TT_CALLSIGN.
    const char* sent;  // as encoded ('#' is outside the character set)
    const char* state;
    const char* report;  // null: no callsign in the report
  } cases[] = {
      {"N123  AB", "N123  AB", "N123  AB"},
      {"N12", "N12     ", "N12"},
      {"", "        ", nullptr},
      {"AB#9", "AB 9    ", "AB 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    const AircraftState* e = apply(df17(ADDR, identification(4, 1, c.sent)));
    EXPECT_EQ(std::string(e->callsign, 8), c.state);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    if (c.report) {
      ASSERT_TRUE(t.flags & TT_CALLSIGN);
      EXPECT_STREQ(t.callsign, c.report);
    } else {
      EXPECT_FALSE(t.flags & TT_CALLSIGN);
    }
  }
  // Codes outside A-Z and 0-9 (here the raw code 27) are blanks.
  Me me = identification(4, 1, "ABCDEFGH");
  // Raw code 27 put in the first character's place comes out as a blank, as the expected "
  // BCDEFGH" shows.
  me.set(9, 6, 27);
  const AircraftState* e = apply(df17(ADDR, me));
  EXPECT_EQ(std::string(e->callsign, 8), " BCDEFGH");
}

// --- Traffic report -----------------------------------------------------------------------------
TEST_F(RulesTest, AddressTypeBySource) {
  const struct {
    int df, cf;
    int address_type;
  } cases[] = {{17, 5, 0}, {18, 1, 1}, {18, 2, 3}, {18, 5, 3},
               {18, 6, 1}, {18, 7, 1}, {19, 0, 0}, {19, 1, 1}};
  uint32_t address = 0x400000;
  for (const auto& c : cases) {
    const AircraftState* e = apply(frame(c.df, c.cf, ++address, ident()));
    ASSERT_NE(e, nullptr);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    EXPECT_EQ(t.address_type, c.address_type) << "DF " << c.df << " CF " << c.cf;
    // The address-type flag is set for every source in the table.
    EXPECT_TRUE(t.flags & TT_ADDR_TYPE);
  }
}

TEST_F(RulesTest, ReportCarriesOnlyValidFields) {
  const AircraftState* e = apply(df17(ADDR, aircraft_status(0, 1200)));
  TrafficTarget t{};
  adsb_fill_target(e, &t);
  // Exactly these four flags: a valid squawk sets no flag in the report, and an aircraft never
  // seen on the surface counts as airborne.
  EXPECT_EQ(t.flags, TT_ADDR_TYPE | TT_EMITTER | TT_EMERGENCY | TT_AIRBORNE);
  EXPECT_EQ(t.airborne, 1);
  EXPECT_EQ(t.emitter_category, 0);
}

TEST_F(RulesTest, TrackRoundsToWholeDegreesUpTo360) {
  const struct {
    uint32_t heading;  // 10-bit heading code
    int degrees;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {512, 180}, {1023, 360}};
  for (const auto& c : cases) {
    Me me = velocity_air(-1, 100, 0);
    // Sets the heading-status bit and then the 10-bit heading after it.
    me.set(14, 1, 1).set(15, 10, c.heading);
    const AircraftState* e = apply(df17(ADDR, me));
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    EXPECT_EQ(t.track, c.degrees) << c.heading;
  }
}

// Applying a frame twice leaves the state as applying it once.
TEST_F(RulesTest, ApplyingAFrameAgainChangesNothing) {
  // A 2D fix near the surface frames serves as their surface reference, so the run ends with a
  // position.
  set_fix(51.47, -0.45, 2);
  const Frame frames[] = {
      df17(ADDR, ident("BAW123")),
      df17(ADDR, airborne_position(11, altitude_q(12000), false, 51.5, -0.3)),
      df17(ADDR, airborne_position(11, altitude_q(12025), true, 51.51, -0.31)),
      df17(ADDR, velocity_ground(-120, 200, -704, 150)),
      df17(ADDR, aircraft_status(0, 4521)),
      df17(ADDR, surface_position(6, 30, 270, false, 51.47, -0.45)),
      df17(ADDR, surface_position(6, 30, 270, true, 51.47, -0.45)),
      df17(ADDR, surface_position(6, 31, 271, false, 51.4701, -0.4502)),
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(to_hex(f));
    apply(f);
    AircraftState once;
    // The entry's bytes after one application, compared below with the bytes after a second.
    std::memcpy(&once, adsb_find(ADDR), sizeof once);
    apply(f);
    EXPECT_EQ(std::memcmp(&once, adsb_find(ADDR), sizeof once), 0);
  }
  EXPECT_TRUE(adsb_find(ADDR)->valid & AS_POSITION);
}

}  // namespace
