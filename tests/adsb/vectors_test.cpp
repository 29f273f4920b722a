// Real extended squitters with the values that published decoders give for
// them (tests/data/adsb/vectors.json, README.md there for the sources),
// compared in the instrument's units.
#include <cmath>
#include <cstring>

#include "adsb_fixture.h"

namespace {

using VectorTest = AdsbTest;

// --- Identification ---------------------------------------------------------
struct IdentCase {
  const char* hex;
  const char* callsign;  // as the traffic report carries it (trailing blanks gone)
  int category;          // GDL90 emitter category
};
const IdentCase kIdent[] = {
    {"8D406B902015A678D4D220AA4BDA", "EZY85MH", 0},  // TC 4, CA 0: no category
    {"8DA3F9CB213B3D75C1582080F4D9", "N3550U", 1},   // TC 4, CA 1: light
};

TEST_F(VectorTest, IdentificationGivesCallsignAndCategory) {
  for (const auto& c : kIdent) {
    SCOPED_TRACE(c.hex);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    ASSERT_TRUE(t.flags & TT_CALLSIGN);
    EXPECT_STREQ(t.callsign, c.callsign);
    EXPECT_EQ(t.emitter_category, c.category);
  }
}

// --- Airborne positions -----------------------------------------------------
struct PairCase {
  const char* older;
  const char* newer;
  double lat, lon;   // of the newer frame
  double tolerance;  // degrees
  int altitude;      // feet of the newer frame
};
const PairCase kPairs[] = {
    {"8D40058B58C901375147EFD09357", "8D40058B58C904A87F402D3B8C59", 49.81755, 6.08442, 0.001,
     39000},
    {"8D40621D58C386435CC412692AD6", "8D40621D58C382D690C8AC2863A7", 52.2572021484375,
     3.91937255859375, 1e-5, 38000},
    {"8D485A33580572E136F2A2037D58", "8D485A335805864C74EBE5B0CC6B", 52.32, 4.739, 0.0001, 0},
    {"8D485A335805B2E18AF2A490B664", "8D485A335805C64CC8EBE6A65861", 52.3219, 4.739, 0.0001, 100},
    {"8D485A335805F64CFEEBE84338BF", "8D485A33580702E1E4F2A623AB8E", 52.3236, 4.7392, 0.0001, 200},
    {"8D39C42478B9713304A5E41F6BC1", "8D39C42478B974B6325A6E2724F8", 43.7975, 52.9425, 0.0001,
     35975},
    {"8F39C42490C370EA0050448BBFD0", "8F39C42490C3746EBC2A9937916B", 43.3717, 26.4274, 0.0001,
     37975},
    // Sources give these to about 0.05 degree only.
    {"8D3949E858AB05A2C11A30C334BF", "8D3949E858AB0211C74E97F9A5F3", 39.1, 36.4, 0.05, 33000},
    {"8F3949E86CB503A343E9C6ECF4CD", "8F3949E86CB5073D9DAA5F6F9D4C", 35.45, 44.68, 0.05, 35000},
};

TEST_F(VectorTest, GlobalPairsWithoutReference) {
  for (const auto& c : kPairs) {
    SCOPED_TRACE(c.newer);
    SetUp();
    const AircraftState* e = apply(c.older);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->valid & AS_POSITION) << "one frame alone has no position";
    e = apply(c.newer);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_POSITION);
    EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_GLOBAL);
    EXPECT_NEAR(lat_deg(e), c.lat, c.tolerance);
    EXPECT_NEAR(lon_deg(e), c.lon, c.tolerance);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    ASSERT_TRUE(t.flags & TT_PRESS_ALT);
    EXPECT_EQ(t.pressure_altitude, c.altitude);
    EXPECT_EQ(t.latitude, e->latitude);
    EXPECT_EQ(t.longitude, e->longitude);
  }
}

struct LocalCase {
  const char* hex;
  double ref_lat, ref_lon;
  double lat, lon, tolerance;
};
const LocalCase kLocal[] = {
    {"8D40058B58C901375147EFD09357", 49.0, 6.0, 49.8241, 6.06785, 0.001},
    // Reference on a latitude zone boundary, (360/59) x 5: the zone index
    // must follow the same rounding as the remainder.
    {"8D06A15358BF17FF7D4A84B47B95", 30.508474576271183, 36.0, 30.5054, 33.44787, 0.001},
};

TEST_F(VectorTest, LocalDecodeAgainstReferenceFix) {
  for (const auto& c : kLocal) {
    SCOPED_TRACE(c.hex);
    SetUp();
    set_fix(c.ref_lat, c.ref_lon, 3);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_POSITION);
    EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_REFERENCE);
    EXPECT_NEAR(lat_deg(e), c.lat, c.tolerance);
    EXPECT_NEAR(lon_deg(e), c.lon, c.tolerance);
  }
}

// Frames annotated by their source with the position of the flight around
// them: after a global pair, each decodes locally near the known position.
TEST_F(VectorTest, LocalDecodeAfterGlobalPair) {
  struct Case {
    const char* older;
    const char* newer;
    const char* next;
    double lat, lon;
  };
  const Case cases[] = {
      {"8D39C42478B9713304A5E41F6BC1", "8D39C42478B974B6325A6E2724F8",
       "8D39C42469B974B6A05AB914104F", 43.8001, 52.9474},
      {"8F39C42490C370EA0050448BBFD0", "8F39C42490C3746EBC2A9937916B",
       "8F39C42490C3746E722AD4E90929", 43.37, 26.4313},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    SetUp();
    apply(c.older);
    apply(c.newer);
    const AircraftState* e = apply(c.next);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_LOCAL);
    EXPECT_NEAR(lat_deg(e), c.lat, 0.0001);
    EXPECT_NEAR(lon_deg(e), c.lon, 0.0001);
  }
}

// --- Altitudes ----------------------------------------------------------------
struct AltitudeCase {
  const char* hex;
  int feet;
  bool geo;  // reported as geometric altitude (GNSS height)
};
const AltitudeCase kAltitudes[] = {
    {"8D484FDE5803B647ECEC4FCDD74F", -325, false},  // Q = 1, below sea level
    {"8D3424D25803D64C18EE03351F89", -275, false},  {"8D346355580596459CEA86756ACC", 25, false},
    {"8D343386581F06318AD4FECAB734", 5000, false},  {"8D3463555805C2D9F6F0F3F1B6C3", 100, false},
    {"8D4D224F58BF07C2D41A9A353D70", 37000, false}, {"8DA2C1BD587BA2ADB31799CB802B", 23650, false},
    {"8D34768D58B524B5986843DFEE26", 35050, false}, {"8D406B9058B975870B738754F480", 35975, false},
    {"8D406B9058B9921DC1741FF55159", 36025, false}, {"8D48455658AF86664DF2CD7CC4E9", 34000, false},
    {"8D484164602B074FFBD30EDDD331", 7400, false},  {"8D485A33581D063920E87D008CD0", 4600, false},
    {"95298FCA680946499671468C7ACA", 700, false},    // DF 18 TIS-B
    {"8D4845565C6AAA206D6E6095C950", 27900, false},  // Q = 0: Gillham code
};

TEST_F(VectorTest, AirbornePositionAltitudes) {
  for (const auto& c : kAltitudes) {
    SCOPED_TRACE(c.hex);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_ALTITUDE);
    EXPECT_EQ(e->altitude, c.feet);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    EXPECT_EQ(t.pressure_altitude, c.feet);
    EXPECT_TRUE(t.flags & TT_PRESS_ALT);
    EXPECT_FALSE(t.flags & TT_GEO_ALT);
  }
}

// --- Surface positions ---------------------------------------------------------
struct SurfacePairCase {
  const char* older;
  const char* newer;
  double ref_lat, ref_lon;  // reference position only (fix type 2)
  double lat, lon, tolerance;
};
const SurfacePairCase kSurfacePairs[] = {
    {"8C4841753AAB238733C8CD4020B1", "8C4841753A8A35323FAEBDAC702D", 51.99, 4.375, 52.320607,
     4.734735, 1e-5},
    {"903A23FF426A4E65F7487A775D17", "903A23FF426A38565950432EBF95", 43.63, 1.37, 43.62648, 1.37462,
     0.001},
    // A reference 180 degrees away picks the other quadrant.
    {"903A23FF426A38565950432EBF95", "903A23FF426A4E65F7487A775D17", 43.63, -178.63, 43.62646,
     -178.62524, 0.001},
    // Southern hemisphere: the latitude is settled before the zone count.
    {"8FE48C033A9FA184B934E744C6FD", "8FE48C033A9FA68F7C3D39B1C2F0", -23.4265448, -46.4816258,
     -23.4265448, -46.4816258, 0.05},
};

TEST_F(VectorTest, SurfacePairsResolvedAgainstReference) {
  for (const auto& c : kSurfacePairs) {
    SCOPED_TRACE(c.newer);
    SetUp();
    set_fix(c.ref_lat, c.ref_lon, 2);
    apply(c.older);
    const AircraftState* e = apply(c.newer);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_POSITION);
    EXPECT_EQ(adsb_last_cpr_result(), CPR_RESULT_GLOBAL);
    EXPECT_NEAR(lat_deg(e), c.lat, c.tolerance);
    EXPECT_NEAR(lon_deg(e), c.lon, c.tolerance);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    EXPECT_EQ(t.airborne, 0);
  }
}

struct SurfaceLocalCase {
  const char* hex;
  double ref_lat, ref_lon;
  double lat, lon, lat_tol, lon_tol;
};
const SurfaceLocalCase kSurfaceLocal[] = {
    {"8C4841753A9A153237AEF0F275BE", 52.320607, 4.734735, 52.320561, 4.735735, 1e-5, 1e-5},
    {"903A23FF426A4E65F7487A775D17", 43.63, 1.37, 43.62646, 1.37476, 0.001, 0.001},
    // Taxiing after landing at Washington National, reference the airport.
    {"8CA534363BFFF39B73400B6286F4", 38.8512, -77.0402, 38.85, -77.038, 0.005, 0.0003},
    {"8CA534363B8FE5E1B4F64A6FCE32", 38.8512, -77.0402, 38.85, -77.038, 0.005, 0.0003},
    {"8CA534363B6FE39BDD4007834753", 38.8512, -77.0402, 38.85, -77.038, 0.005, 0.0003},
};

TEST_F(VectorTest, SurfaceLocalDecodeAgainstReferenceFix) {
  for (const auto& c : kSurfaceLocal) {
    SCOPED_TRACE(c.hex);
    SetUp();
    set_fix(c.ref_lat, c.ref_lon, 3);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_POSITION);
    EXPECT_NEAR(lat_deg(e), c.lat, c.lat_tol);
    EXPECT_NEAR(lon_deg(e), c.lon, c.lon_tol);
  }
}

struct MovementCase {
  const char* hex;
  int speed;  // knots x 1000; -1: no speed
  int track;  // hundredths of a degree; -1: not checked
};
const MovementCase kMovement[] = {
    {"8C3944F8400002ACB23CDA192B95", -1, -1},      // code 0: no information
    {"8C394C0F389B1667E947DB7BB8BC", 1000, -1},    // code 9
    {"8C3461CF399D6059814EA81483A9", 8000, -1},    // code 25
    {"8C3950CF3DEDE47BAC304D3B5122", 70000, -1},   // code 94
    {"8D3933203FCDE2A84E39E1C6C5BC", 175000, -1},  // code 124
    {"8F485A33397C837A41D1B6750ABD", 7000, 20250},
    {"8C4841753A9A153237AEF0F275BE", 17000, 9281},  // 92.8125 degrees
};

TEST_F(VectorTest, SurfaceMovementAndTrack) {
  for (const auto& c : kMovement) {
    SCOPED_TRACE(c.hex);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    if (c.speed < 0) {
      EXPECT_FALSE(e->valid & AS_SPEED);
    } else {
      ASSERT_TRUE(e->valid & AS_SPEED);
      EXPECT_EQ(e->speed, static_cast<uint32_t>(c.speed));
    }
    if (c.track >= 0) {
      ASSERT_TRUE(e->valid & AS_TRACK);
      EXPECT_EQ(e->track, c.track);
    }
    EXPECT_EQ(e->report_mode, REPORT_SURFACE);
  }
}

// --- Velocity -----------------------------------------------------------------
struct VelocityCase {
  const char* hex;
  int ground_speed;  // whole knots as the traffic report carries them; -1 none
  double track;      // degrees; -1: none; -2: not stated by the source
  double track_tol;
  int vertical_rate;
  int geo_minus_baro;  // feet; -9999: not stated / not carried
};
const VelocityCase kVelocity[] = {
    {"8D485020994409940838175B284F", 159, 182.88, 0.1, -832, 550},
    {"8D3461CF9908558E100C1071EB67", 139, -2, 0, 128, 375},
    {"8D394C0F990C4932780838866883", 408, -2, 0, -64, 1375},
    {"8D451E8B99019699C00B0A81F36E", 453, -2, 0, 64, -9999},
    // Sources printing whole degrees (rounded up): within a degree.
    {"8DAC8E1A9924263950043944CF32", 458, 356, 1.0, 0, 1400},
    {"8DAB92A299105E93001486608C6D", 177, 149, 1.0, 256, -125},
    {"8F400F02990C5C32F80C94B9AD6F", 416, 347.37, 0.01, -128, -475},
    {"8D484556990DBE023008844B0DE0", 445, 272.1, 0.1, 64, -9999},
    {"8D484556990DBE0218088460D3C1", 445, 271.9, 0.1, -64, -9999},
    {"8D484556990DBD01D80484316D99", 444, 271.7, 0.1, 0, -9999},
    {"8D4867C29911DF07AE0F12C99EC9", 481, 82.8, 0.1, -24704, -9999},
    {"8D406B909945DE0FE00805386431", 493, 284.7967622450573, 0.01, 64, -9999},
    {"8D406B909945DF0FE004057334FF", 494, 284.7671607673906, 0.01, 0, -9999},
    {"8D406B909945DF0FE804051D96F7", 494, 284.7671607673906, 0.01, 0, -9999},
    {"8D406B909945E00F880805DADFB6", 494, 284.4015377501518, 0.01, -64, -9999},
    {"8D406B909945E00FA80405D7F99F", 494, 284.5136972452361, 0.01, 0, -9999},
    {"8D406B909945E00FC0040576DFEC", 495, 284.62574318038617, 0.01, 0, -9999},
    {"8D406B909945E00FE804055D01CD", 495, 284.7376748723035, 0.01, 0, -9999},
    // DF 18 fine TIS-B velocity: the same fields as the aircraft's own.
    {"92A24528993C238900062053CDEF", 78, 206, 1.0, 0, 775},
    // Subtype 3: true airspeed and heading.
    {"8DA05F219B06B6AF189400CBC33F", 375, 243.98, 0.1, -2304, -9999},
    // Subtype 3 without heading.
    {"8D4400CD9B0000B4F87000E71A10", 422, -1, 0, -1728, -9999},
};

TEST_F(VectorTest, AirborneVelocity) {
  for (const auto& c : kVelocity) {
    SCOPED_TRACE(c.hex);
    SetUp();
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    ASSERT_TRUE(t.flags & TT_SPEED);
    EXPECT_EQ(t.ground_speed, c.ground_speed);
    if (c.track == -1) {
      EXPECT_FALSE(e->valid & AS_TRACK);
    } else if (c.track >= 0) {
      ASSERT_TRUE(e->valid & AS_TRACK);
      EXPECT_NEAR(e->track / 100.0, c.track, c.track_tol + 0.01);
      EXPECT_EQ(t.track, (e->track + 50) / 100);
    }
    ASSERT_TRUE(t.flags & TT_VRATE);
    EXPECT_EQ(t.vertical_rate, c.vertical_rate);
    if (c.geo_minus_baro != -9999) {
      ASSERT_TRUE(e->valid & AS_GEO_MINUS_BARO);
      EXPECT_EQ(e->geo_minus_baro, c.geo_minus_baro);
    }
  }
}

TEST_F(VectorTest, TisbVelocityCarriesTheGnssDifference) {
  const AircraftState* e = apply("92A24528993C238900062053CDEF");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->source_code, 6);
  ASSERT_TRUE(e->valid & AS_GEO_MINUS_BARO);
  EXPECT_EQ(e->geo_minus_baro, 775);
}

// --- Aircraft status ------------------------------------------------------------
TEST_F(VectorTest, AircraftStatusSquawk) {
  const struct {
    const char* hex;
    int squawk;
  } cases[] = {
      {"8DA2C1B6E112B600000000760759", 6513},
      {"8D34768DE11200000000002919DB", 2010},
      {"8D3D1A68E10A8000000000F510DC", 7000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->valid & AS_SQUAWK);
    EXPECT_EQ(e->squawk, c.squawk);
    EXPECT_EQ(e->emergency, 0);
  }
}

// --- Other DF 18 messages and refused frames --------------------------------------
TEST_F(VectorTest, OtherDf18MessagesAreTakenWithTheirSource) {
  const struct {
    const char* hex;
    int source;
  } cases[] = {
      {"96A4D01FF900210600493075E234", 3},  // ADS-R, operational status
      {"97CAEEF737FB1341BF58DF19118A", 7},  // CF 7, surface position
      {"972AE8D6D73E298FCAA6BEC4C338", 7},  // CF 7, type code 26
      {"92479249FCB22E16FBDC3BAC5B56", 6},  // TIS-B, operational status
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const AircraftState* e = apply(c.hex);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->source_code, c.source);
    EXPECT_EQ(e->freshness, 60);
  }
}

TEST_F(VectorTest, FramesWithBadParityAreRefused) {
  const char* bad[] = {
      "95C639EEFBFFFFEDD5FEFBFF4F6F",  // DF 18 with a remainder
      "8D4CA251204994B1C36E60A5343D",  // one parity bit flipped: not repaired
      "90406B902015A678D4D220AA4BDA",  // DF bits flipped, parity not rebuilt
      "8D4841409B04000CA04400000000",  // zero padding in place of parity
      "8CC8200A3AC8F009BCDEF2000000",
  };
  for (const char* hex : bad) {
    SCOPED_TRACE(hex);
    EXPECT_EQ(apply(hex), nullptr);
  }
  EXPECT_EQ(adsb_stats()->parity_errors, 5u);
  for (int i = 0; i < ADSB_TABLE_SIZE; ++i) EXPECT_EQ(adsb_entry(i)->address, 0u);
  // The frame with the flipped bit put right is a good identification.
  const AircraftState* e = apply("8D4CA251204994B1C36E60A5342D");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->callsign, 8), "RYR1069 ");
}

// The encoder of the simulated link module reproduces real frames bit for
// bit from their decoded values.
TEST_F(VectorTest, EncoderReproducesRealFrames) {
  using namespace adsb_enc;
  EXPECT_EQ(to_hex(frame(17, 5, 0x406B90, identification(4, 0, "EZY85MH"))),
            "8D406B902015A678D4D220AA4BDA");
  EXPECT_EQ(to_hex(frame(17, 5, 0xA2C1B6, aircraft_status(0, 6513))),
            "8DA2C1B6E112B600000000760759");
  EXPECT_EQ(to_hex(frame(17, 5, 0x40621D,
                         airborne_position_raw(11, altitude_q(38000), false, 93000, 51372))),
            "8D40621D58C382D690C8AC2863A7");
  // Encoding the decoded position of a real frame gives back its CPR codes.
  uint32_t yz, xz;
  cpr_encode(52.2572021484375, 3.91937255859375, false, false, &yz, &xz);
  EXPECT_EQ(yz, 93000u);
  EXPECT_EQ(xz, 51372u);
  cpr_encode(52.320607, 4.734735, true, true, &yz, &xz);
  EXPECT_EQ(yz, 39199u);
  EXPECT_EQ(xz, 110269u);
  // The Gillham altitude field of a real frame (27900 ft).
  const Frame real = from_hex("8D4845565C6AAA206D6E6095C950");
  Me me;
  for (int i = 0; i < 7; ++i) me.bytes[i] = real[4 + i];
  EXPECT_EQ(altitude_gillham(27900), me.get(9, 12));
}

}  // namespace
