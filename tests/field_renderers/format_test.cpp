// The value texts of the numeric readouts, over tables of the values a pilot
// meets and of the values a failed sensor can deliver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "display/fields/readouts.h"

namespace {

// NaN and the infinities stand for what a failed sensor can deliver.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

template <typename F>
std::string text_of(F write) {
  // The buffer is filled with 'X' first, so any text the writer leaves unwritten shows up as X in
  // the result rather than as zeros.
  char out[32];
  std::fill(std::begin(out), std::end(out), 'X');
  write(out, static_cast<int>(sizeof out));
  return out;
}

struct TextCase {
  float value;
  // The flag's meaning depends on the function tested.
  bool flag;  // the function's unit or source switch
  const char* want;
};

// Without the flag the value shows in inHg, rounded to two decimals and padded to two integer
// digits (9.5 gives 09.50). With it the value shows as four whole digits and drops the fraction
// (1013.7 gives 1013). Negative values show as zero.
TEST(ReadoutText, AltimeterSetting) {
  const TextCase cases[] = {
      {29.92f, false, "29.92"},
      {30.016f, false, "30.02"},
      {9.5f, false, "09.50"},
      {998.0f, true, "0998"},
      {1013.7f, true, "1013"},
      {950.0f, true, "0950"},
      // Beyond the four digits the text stays four digits.
      {1.0e9f, true, "9999"},
      {1.0e9f, false, "99.99"},
      {-3.0f, false, "00.00"},
      {NaN, false, "---"},
      {INF, true, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { baro_text(c.value, c.flag, o, n); }), c.want)
        << c.value << (c.flag ? " hPa" : " inHg");
}

// With the flag the value shows in Fahrenheit, e.g. 20 C gives 68. Zero carries no sign and
// positive values get "+". The -1766 case fits a clamp at -999 C applied before the conversion:
// -999 x 1.8 + 32 = -1766.2.
TEST(ReadoutText, Temperature) {
  const TextCase cases[] = {
      {20.0f, true, "+68"},      {20.0f, false, "+20"}, {0.0f, false, "0"},
      {-5.0f, false, "-5"},      {-0.4f, false, "0"},   {0.5f, false, "+1"},
      {-17.8f, true, "0"},       {-40.0f, true, "-40"}, {1.0e30f, false, "+999"},
      {-1.0e30f, true, "-1766"}, {NaN, true, "---"},    {-INF, false, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { temperature_text(c.value, c.flag, o, n); }), c.want)
        << c.value << (c.flag ? " F" : " C");
}

// With the flag the speed shows in mph: 100 kt is 115.08 and 155 kt is 178.4, both truncated.
TEST(ReadoutText, SpeedsAreTruncated) {
  const TextCase cases[] = {
      {150.9f, false, "150"}, {100.0f, true, "115"},    {155.0f, true, "178"},
      {0.4f, false, "0"},     {1.0e30f, false, "9999"}, {NaN, false, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { speed_text(c.value, c.flag, o, n); }), c.want)
        << c.value;
}

// The value is rounded to a tenth, and the sign follows the rounded value: -0.04 rounds to 0.0 and
// shows no sign, while 0.05 gives +0.1.
TEST(ReadoutText, LoadFactorToTheTenthWithSign) {
  const TextCase cases[] = {
      {1.3f, false, "+1.3"},  {-0.04f, false, "0.0"},  {0.0f, false, "0.0"},
      {-0.5f, false, "-0.5"}, {1.0f, false, "+1.0"},   {2.96f, false, "+3.0"},
      {0.05f, false, "+0.1"}, {-3.14f, false, "-3.1"}, {1.0e30f, false, "+99.9"},
      {-INF, false, "---"},   {NaN, false, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { load_factor_text(c.value, o, n); }), c.want) << c.value;
}

TEST(ReadoutText, VoltsTruncatedToTheTenth) {
  const TextCase cases[] = {
      {12.23f, false, "12.2"}, {12.29f, false, "12.2"}, {14.0f, false, "14.0"},
      {0.0f, false, "0.0"},    {9.99f, false, "9.9"},   {1.0e30f, false, "99.9"},
      {NaN, false, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { volts_text(c.value, o, n); }), c.want) << c.value;
}

TEST(ReadoutText, DistanceRoundedForGpsTruncatedForDemonstration) {
  const TextCase cases[] = {
      {123.45f, false, "123"}, {9.96f, false, "10.0"}, {99.96f, false, "100"},
      {99.94f, false, "99.9"}, {0.04f, false, "0.0"},  {19.998f, true, "19.9"},
      {9.96f, true, "9.9"},    {100.5f, true, "100"},  {1.0e30f, false, "99999"},
      {NaN, false, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { distance_text(c.value, c.flag, o, n); }), c.want)
        << c.value << (c.flag ? " demonstration" : " GPS");
}

TEST(ReadoutText, CrossTrackWithoutSign) {
  const TextCase cases[] = {
      {-0.5f, false, "0.5"}, {0.5f, false, "0.5"},       {-1.26f, false, "1.3"},
      {0.04f, false, "0.0"}, {-1.0e30f, false, "999.9"}, {NaN, false, "---"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text_of([&](char* o, int n) { cross_track_text(c.value, o, n); }), c.want) << c.value;
}

// The value is rounded to whole degrees, and 360 stays 360 rather than wrapping: 720.5 rounds to
// 721, which wraps to 001, and -10 gives 350.
TEST(ReadoutText, DirectionsInThreeDigits) {
  const TextCase cases[] = {
      {359.6f, false, "360"},
      {0.4f, false, "000"},
      {5.0f, false, "005"},
      {45.2f, false, "045"},
      {360.0f, false, "360"},
      {-10.0f, false, "350"},
      {720.5f, false, "001"},
      {-0.4f, false, "000"},
      // The demonstration value is truncated: 359.6 stays 359.
      {359.6f, true, "359"},
      {16.0f, true, "016"},
      {1.0e30f, false, nullptr},
      {NaN, false, "---"},
      {INF, true, "---"},
  };
  for (const TextCase& c : cases) {
    const std::string got = text_of([&](char* o, int n) { direction_text(c.value, c.flag, o, n); });
    if (c.want) {
      EXPECT_EQ(got, c.want) << c.value;
    } else {
      // Any finite number is some direction: three digits 000..360.
      ASSERT_EQ(got.size(), 3u) << c.value;
      EXPECT_LE(std::stoi(got), 360) << c.value;
    }
  }
}

// thousands and rest are the two parts of the readout, split at the thousands.
struct SplitCase {
  float value;
  const char* thousands;
  const char* rest;
  int shift;
};

void expect_split(const SplitText& t, const SplitCase& c, const char* what) {
  EXPECT_STREQ(t.thousands, c.thousands) << what << " " << c.value;
  EXPECT_STREQ(t.rest, c.rest) << what << " " << c.value;
  EXPECT_EQ(t.shift, c.shift) << what << " " << c.value;
}

// Below 100 ft/min the readout is a bare "0". From 100 ft/min it shows hundreds with a sign, and
// from 1000 ft/min it splits into thousands and hundreds; for example, 1250 gives +1 and 200,
// truncated.
TEST(ReadoutText, VerticalSpeed) {
  const SplitCase cases[] = {
      {80.0f, "0", "", 0},        {-99.0f, "0", "", 0},      {100.0f, "+100", "", 0},
      {500.0f, "+500", "", 0},    {-990.0f, "-990", "", 0},  {1250.0f, "+1", "200", 0},
      {-1250.0f, "-1", "200", 0}, {1000.0f, "+1", "000", 0}, {2999.0f, "+2", "900", 0},
      {1.0e30f, "+99", "900", 0}, {NaN, "---", "", 0},
  };
  for (const SplitCase& c : cases) expect_split(vertical_speed_text(c.value), c, "vertical speed");
}

// The value is rounded to hundreds: 3450 gives 3500 and 9960 gives 10 000, while -450 gives -500,
// which shows as "-0" and "500".
TEST(ReadoutText, DensityAltitude) {
  const SplitCase cases[] = {
      {-450.0f, "-0", "500", 5}, {12340.0f, "12", "300", 5}, {3450.0f, "3", "500", 0},
      {0.0f, "0", "000", 0},     {-40.0f, "0", "000", 0},    {-1260.0f, "-1", "300", 0},
      {9960.0f, "10", "000", 5}, {1.0e30f, "100", "000", 5}, {NaN, "---", "", 0},
  };
  for (const SplitCase& c : cases) expect_split(density_alt_text(c.value), c, "density altitude");
}

// The value is truncated toward zero to tens of feet: 9999 gives 9990 and -12345 gives -12340.
TEST(ReadoutText, AltitudeToTenFeet) {
  const SplitCase cases[] = {
      {8191, "8", "190", 0},           {10000, "10", "000", 5}, {9999, "9", "990", 0},
      {-450, "-0", "450", 0},          {0, "0", "000", 0},      {-12345, "-12", "340", 5},
      {2147483647.0f, "99", "990", 5},
  };
  for (const SplitCase& c : cases)
    expect_split(altitude_text(static_cast<int>(std::fmin(c.value, 2147483520.0f))), c, "altitude");
  // The most negative int has no magnitude of its own: it is held in range.
  const SplitText t = altitude_text(std::numeric_limits<int>::min());
  EXPECT_STREQ(t.thousands, "-99");
  EXPECT_STREQ(t.rest, "990");
}

TEST(ReadoutText, AltitudeTarget) {
  const SplitCase cases[] = {
      {3500, "3", "500", 0},   {9900, "9", "900", 0}, {10000, "10", "000", 5},
      {25000, "25", "000", 5}, {0, "0", "000", 0},
  };
  for (const SplitCase& c : cases)
    expect_split(set_alt_text(static_cast<int>(c.value)), c, "target");
}

TEST(ReadoutText, LabelNudgeByQuarter) {
  struct Case {
    int x, y, dx;
  };
  // Only three of these points get a non-zero nudge; the rest pin it at 0.
  const Case cases[] = {
      {35, 180, 0},  {40, 70, 2},  {280, 70, -2}, {280, 180, 5}, {160, 70, 0},
      {160, 180, 0}, {40, 120, 0}, {280, 120, 0}, {25, 140, 0},  {115, 70, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(label_dx(c.x, c.y), c.dx) << c.x << ", " << c.y;
}

}  // namespace
