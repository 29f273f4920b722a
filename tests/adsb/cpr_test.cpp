// Compact Position Reporting: the NL table, local and global decoding over
// the globe, against positions encoded by the squitter encoder (double
// precision, DO-260B A.1.7).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "adsb_encode.h"
#include "traffic/cpr.h"

namespace {

// Transition latitudes of the standard's table: just below each, NL is one
// more than just above it.
TEST(Cpr, NlTableBoundaries) {
  const struct {
    double lat;
    int below;
  } limits[] = {
      {10.47047130, 59}, {14.82817437, 58}, {33.53993436, 50}, {86.53536998, 3}, {87.0, 2}};
  for (const auto& c : limits) {
    SCOPED_TRACE(c.lat);
    const float under = std::nextafter(static_cast<float>(c.lat), 0.0f);
    const float over = std::nextafter(static_cast<float>(c.lat), 90.0f);
    EXPECT_EQ(cpr_nl(under), c.below);
    EXPECT_EQ(cpr_nl(over), c.below - 1);
    EXPECT_EQ(cpr_nl(-under), c.below) << "symmetric about the equator";
  }
  EXPECT_EQ(cpr_nl(0.0f), 59);
  EXPECT_EQ(cpr_nl(87.0f), 1);
  EXPECT_EQ(cpr_nl(90.0f), 1);
  EXPECT_EQ(cpr_nl(-90.0f), 1);
  EXPECT_EQ(cpr_nl(NAN), 1);
  EXPECT_EQ(cpr_nl(1e30f), 1);
}

// The table agrees with the closed form everywhere but within a hair of a
// transition.
TEST(Cpr, NlMatchesClosedForm) {
  for (int k = 0; k <= 90000; ++k) {
    const double lat = k * 0.001;
    const float f = static_cast<float>(lat);
    if (adsb_enc::cpr_nl(f - 1e-5) != adsb_enc::cpr_nl(f + 1e-5)) continue;
    ASSERT_EQ(cpr_nl(f), adsb_enc::cpr_nl(f)) << lat;
  }
}

struct Place {
  double lat, lon;
};
// Around the globe: both hemispheres, both sides of Greenwich, near the
// antimeridian, zone transitions and the polar caps.
const Place kPlaces[] = {
    {0.0005, 0.0005}, {47.3, 8.55},     {-33.95, 151.18}, {64.13, -21.94}, {-54.8, -68.3},
    {51.47, -0.4543}, {10.4704, 120.0}, {10.4706, 120.0}, {35.0, 179.999}, {-17.7, -179.95},
    {71.0, -156.8},   {86.9, 45.0},     {88.5, -120.0},   {-89.9, 10.0},   {19.4, -99.1},
};

TEST(Cpr, GlobalAirbornePairsAroundTheWorld) {
  for (const Place& p : kPlaces) {
    for (bool newest_odd : {false, true}) {
      SCOPED_TRACE(testing::Message() << p.lat << ", " << p.lon << (newest_odd ? " odd" : " even"));
      uint32_t ey, ex, oy, ox;
      adsb_enc::cpr_encode(p.lat, p.lon, false, false, &ey, &ex);
      adsb_enc::cpr_encode(p.lat, p.lon, true, false, &oy, &ox);
      float lat = 0, lon = 0;
      ASSERT_TRUE(cpr_global_airborne(ey, ex, oy, ox, newest_odd, &lat, &lon));
      // Within the resolution of the code: 1/2^17 of a zone (few zones,
      // wide ones, near the poles), plus single-precision rounding.
      const int zones = std::max(adsb_enc::cpr_nl(p.lat) - (newest_odd ? 1 : 0), 1);
      EXPECT_NEAR(lat, p.lat, 1e-4);
      EXPECT_NEAR(lon, p.lon, 360.0 / zones / 131072 + 2e-5);
      EXPECT_LE(std::fabs(lon), 180.0f);
    }
  }
}

TEST(Cpr, LocalDecodeNearAReference) {
  for (const Place& p : kPlaces) {
    // References up to about 100 NM away in each direction, across the
    // antimeridian where the place is near it.
    const double offsets[][2] = {{0, 0}, {1.5, 0}, {-1.5, 0}, {0, 1.2}, {0, -1.2}, {-1.0, 1.0}};
    for (const auto& o : offsets) {
      for (bool surface : {false, true}) {
        for (bool odd : {false, true}) {
          double ref_lat = p.lat + o[0] * (surface ? 0.2 : 1.0);
          if (std::fabs(ref_lat) > 90.0) continue;
          double ref_lon =
              p.lon + o[1] * (surface ? 0.2 : 1.0) / std::max(0.05, std::cos(p.lat * M_PI / 180));
          if (ref_lon > 180) ref_lon -= 360;
          if (ref_lon < -180) ref_lon += 360;
          if (std::fabs(p.lat) > 85.0) continue;  // longitude zones narrower than the offsets
          SCOPED_TRACE(testing::Message()
                       << p.lat << ", " << p.lon << " ref " << ref_lat << ", " << ref_lon
                       << (surface ? " surface" : " airborne") << (odd ? " odd" : " even"));
          uint32_t y, x;
          adsb_enc::cpr_encode(p.lat, p.lon, odd, surface, &y, &x);
          float lat = 0, lon = 0;
          ASSERT_TRUE(cpr_local_decode(surface ? CPR_ZONE_SURFACE : CPR_ZONE_AIRBORNE, odd,
                                       static_cast<float>(ref_lat), static_cast<float>(ref_lon), y,
                                       x, &lat, &lon));
          EXPECT_NEAR(lat, p.lat, 1e-4);
          double dlon = lon - p.lon;
          if (dlon > 180) dlon -= 360;
          if (dlon < -180) dlon += 360;
          EXPECT_NEAR(dlon, 0.0, 1e-4);
          EXPECT_LE(std::fabs(lon), 180.0f);
        }
      }
    }
  }
}

TEST(Cpr, LocalDecodeRefusesReferencesOffTheGlobe) {
  float lat = 1, lon = 1;
  EXPECT_FALSE(cpr_local_decode(CPR_ZONE_AIRBORNE, false, 214.0f, 10.0f, 1000, 1000, &lat, &lon));
  EXPECT_FALSE(cpr_local_decode(CPR_ZONE_AIRBORNE, false, NAN, 10.0f, 1000, 1000, &lat, &lon));
  EXPECT_FALSE(cpr_local_decode(CPR_ZONE_AIRBORNE, true, 10.0f, INFINITY, 1000, 1000, &lat, &lon));
  EXPECT_EQ(lat, 1.0f);
  EXPECT_EQ(lon, 1.0f);
}

TEST(Cpr, GlobalPairAcrossAZoneBoundaryFails) {
  uint32_t ey, ex, oy, ox;
  adsb_enc::cpr_encode(10.46, 5.0, false, false, &ey, &ex);  // NL 59
  adsb_enc::cpr_encode(10.48, 5.0, true, false, &oy, &ox);   // NL 58
  float lat, lon;
  EXPECT_FALSE(cpr_global_airborne(ey, ex, oy, ox, true, &lat, &lon));
}

TEST(Cpr, GlobalSurfacePairPicksHemisphereAndQuadrant) {
  for (const Place& p : kPlaces) {
    if (std::fabs(p.lat) > 85.0) continue;
    SCOPED_TRACE(testing::Message() << p.lat << ", " << p.lon);
    uint32_t ey, ex, oy, ox;
    adsb_enc::cpr_encode(p.lat, p.lon, false, true, &ey, &ex);
    adsb_enc::cpr_encode(p.lat, p.lon, true, true, &oy, &ox);
    float lat = 0, lon = 0;
    // A reference about 50 km away.
    const float ref_lat = static_cast<float>(p.lat + (p.lat > 0 ? -0.3 : 0.3));
    const float ref_lon = static_cast<float>(p.lon + (p.lon > 0 ? -0.2 : 0.2));
    ASSERT_TRUE(cpr_global_surface(ey, ex, oy, ox, true, ref_lat, ref_lon, &lat, &lon));
    EXPECT_NEAR(lat, p.lat, 2e-5);
    EXPECT_NEAR(lon, p.lon, 5e-5);
    // A reference 300 km off: refused rather than guessed.
    EXPECT_FALSE(cpr_global_surface(ey, ex, oy, ox, true, ref_lat + 2.7f * (p.lat > 0 ? -1 : 1),
                                    ref_lon, &lat, &lon));
  }
}

TEST(Cpr, HaversineDistance) {
  EXPECT_EQ(cpr_distance_m(0, 0, 0, 0), 0u);
  EXPECT_NEAR(cpr_distance_m(0, 0, 1, 0), 111195, 20);        // one degree of latitude
  EXPECT_NEAR(cpr_distance_m(0, 0, 0, 180), 20015100, 2000);  // half the circumference
  EXPECT_NEAR(cpr_distance_m(51.47f, -0.45f, 40.64f, -73.78f), 5540517, 50);  // LHR to JFK
  EXPECT_EQ(cpr_distance_m(NAN, 0, 0, 0), cpr_distance_m(0, 0, 0, 180))
      << "off the globe: farthest";
}

}  // namespace
