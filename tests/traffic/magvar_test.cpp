// The World Magnetic Model 2020 against NOAA's published test values, and
// the instrument's magnetic variation at the ellipsoid surface.
#include <cmath>
#include <fstream>
#include <sstream>

#include "link_fixture.h"
#include "setup/magvar.h"
#include "setup/wmm2020_coefficients.h"

namespace {

// Fields in the column order of NOAA's test-value rows: date, height, position, then D, I, H, X,
// Y, Z and F.
struct NoaaPoint {
  double year, height_km, lat, lon, d, i, h, x, y, z, f;
};

std::vector<NoaaPoint> noaa_points() {
  std::ifstream in(std::string(QD50_SOURCE_DIR) + "/tests/data/wmm/WMM2020_TEST_VALUES.txt");
  std::vector<NoaaPoint> points;
  std::string line;
  // Blank lines, lines starting with '#', and rows that do not yield all eleven numbers are
  // skipped. A missing file gives an empty vector, which the 100-point assertion in the full-model
  // test catches.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    NoaaPoint p{};
    if (row >> p.year >> p.height_km >> p.lat >> p.lon >> p.d >> p.i >> p.h >> p.x >> p.y >> p.z >>
        p.f)
      points.push_back(p);
  }
  return points;
}

TEST(Wmm, CoefficientTableMatchesThePublishedFile) {
  std::ifstream in(std::string(QD50_SOURCE_DIR) + "/tests/data/wmm/WMM2020.COF");
  std::string line;
  size_t k = 0;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    int n, m;
    float g, h, gd, hd;
    // Header and trailer lines fail to parse as six numbers and are skipped, so only coefficient
    // rows advance k.
    if (!(row >> n >> m >> g >> h >> gd >> hd)) continue;
    // Checked before indexing, so an over-long file fails here instead of reading past the table.
    ASSERT_LT(k, std::size(WMM2020_COEFFICIENTS));
    const WmmCoefficient& c = WMM2020_COEFFICIENTS[k++];
    EXPECT_EQ(c.n, n);
    EXPECT_EQ(c.m, m);
    // Exact comparison: both sides are single-precision values parsed from the same decimal text.
    EXPECT_EQ(c.g, g) << n << "," << m;
    EXPECT_EQ(c.h, h) << n << "," << m;
    EXPECT_EQ(c.g_dot, gd) << n << "," << m;
    EXPECT_EQ(c.h_dot, hd) << n << "," << m;
  }
  EXPECT_EQ(k, std::size(WMM2020_COEFFICIENTS));
  // 90 rows are every (n, m) with n from 1 to 12 and m from 0 to n, that is 2 + 3 + … + 13.
  EXPECT_EQ(k, 90u);
}

TEST(Wmm, FullModelMatchesNoaaTestValues) {
  const std::vector<NoaaPoint> points = noaa_points();
  ASSERT_EQ(points.size(), 100u);
  for (const NoaaPoint& p : points) {
    const WmmField w = wmm_field(static_cast<float>(p.lat), static_cast<float>(p.lon),
                                 static_cast<float>(p.height_km), static_cast<float>(p.year));
    const std::string where = std::to_string(p.year) + " " + std::to_string(p.height_km) + " km " +
                              std::to_string(p.lat) + " " + std::to_string(p.lon);
    // NOAA prints angles to 0.01 degree and intensities to 0.1 nT; single
    // precision adds a little on top.
    EXPECT_NEAR(w.declination, p.d, 0.006 + (std::fabs(p.lat) > 85 ? 0.01 : 0.0)) << where;
    EXPECT_NEAR(w.inclination, p.i, 0.006) << where;
    EXPECT_NEAR(w.h, p.h, 0.5) << where;
    EXPECT_NEAR(w.x, p.x, 0.5) << where;
    EXPECT_NEAR(w.y, p.y, 0.5) << where;
    EXPECT_NEAR(w.z, p.z, 0.5) << where;
    EXPECT_NEAR(w.f, p.f, 0.5) << where;
  }
}

TEST(Wmm, RoundingToTheMinute) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {12.5f, 12.5f},
      {12.258f, 12.25f},                  // 15.48' -> 15'
      {12.2582f, 12.25f},                 // 15.49' -> 15'
      {12.2592f, 12.0f + 16.0f / 60.0f},  // 15.55' -> 16'
      {12.9925f, 13.0f},                  // 59.55' carries into the degrees
      {-5.78f, -5.0f - 47.0f / 60.0f},
      {-0.5f, -0.5f},  // west variation under one degree stays west
      {-0.2f, -0.2f},
  };
  for (const Case& c : cases) EXPECT_NEAR(wmm_round_to_minute(c.in), c.out, 1e-5f) << c.in;
  EXPECT_TRUE(std::isnan(wmm_round_to_minute(NAN)));
}

TEST(Wmm, VariationIsTheSurfaceDeclinationToTheMinute) {
  // The instrument's use: height 0, whatever altitude it is handed.
  const std::vector<NoaaPoint> points = noaa_points();
  for (const NoaaPoint& p : points) {
    // Positions go in as integer 1e-7 degrees, as the link carries them; the 30000 altitude must
    // make no difference.
    const int32_t lat = static_cast<int32_t>(std::lround(p.lat * 1e7));
    const int32_t lon = static_cast<int32_t>(std::lround(p.lon * 1e7));
    const float year = static_cast<float>(p.year);
    const float v = mag_variation(lat, lon, 30000.0f, year);
    const WmmField surface =
        wmm_field(static_cast<float>(p.lat), static_cast<float>(p.lon), 0.0f, year);
    // Exact equality requires mag_variation to round exactly the surface declination computed
    // here.
    EXPECT_EQ(v, wmm_round_to_minute(surface.declination));
    EXPECT_NEAR(v, surface.declination, 0.5 / 60.0 + 1e-5);
    // A whole number of minutes.
    const double minutes = std::fabs(v) * 60.0;
    EXPECT_NEAR(minutes, std::round(minutes), 1e-3);
    // Only height-0 rows compare directly to NOAA's declination; the allowance is half a minute of
    // rounding plus the model tolerance.
    if (p.height_km == 0.0) {
      EXPECT_NEAR(v, p.d, 0.5 / 60.0 + 0.006);
    }
  }
  // Where NOAA gives a height-0 value, the instrument agrees with it.
  const float at_zero = mag_variation(-130000000, -590000000, 0.0f, 2022.5f);
  EXPECT_NEAR(at_zero, -16.65f, 0.5f / 60.0f + 0.006f);
}

TEST(Wmm, VariationAtNullIslandForTheBuildYear) {
  // 0 N 0 E, 2023.083: the WMM2020 declination there is about 4.4 W.
  const float v = mag_variation(0, 0, 0.0f, 2023.083f);
  EXPECT_NEAR(v, -4.4f, 0.3f);
  const WmmField w = wmm_field(0.0f, 0.0f, 0.0f, 2023.083f);
  EXPECT_EQ(v, wmm_round_to_minute(w.declination));
}

TEST(Wmm, PolesAndOutOfRangeInputsStayFinite) {
  // Includes values beyond the poles. Even -180 times 1e7 is -1.8e9, still within int32, so the
  // cast itself stays defined.
  for (float lat : {90.0f, -90.0f, 89.9999f, 120.0f, -180.0f}) {
    const float v = mag_variation(static_cast<int32_t>(lat * 1e7f), 0, 0.0f, 2023.0f);
    EXPECT_TRUE(std::isfinite(v)) << lat;
  }
}

}  // namespace
