// The instrument's own trigonometry against the C library over a dense
// sample of every float, the special values of C99 Annex F, and a few
// results pinned to the bit: those must come out the same on every
// processor and run-time library, which is the point of the module.
#include "numeric/fmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

float from_bits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Floats in order as integers: -0 and +0 next to each other, one apart per
// representable step.
int64_t ordered(float f) {
  const uint32_t b = bits(f);
  return (b >> 31) ? -static_cast<int64_t>(b & 0x7FFFFFFFu) : static_cast<int64_t>(b);
}

// Units in the last place between two results; 0 for two NaNs, huge for a
// NaN against a number.
int64_t ulps(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

std::string show(float f) {
  char s[64];
  std::snprintf(s, sizeof s, "%.9g (0x%08X)", static_cast<double>(f), bits(f));
  return s;
}

// Every result within this many ulps of the C library's float function (which
// differs from the correctly rounded value by one ulp for about one argument
// in 150, and for atan2f one in five on the sampled grid) and equal to its
// double function rounded once: the correctly rounded value but for
// arguments within a hair of a tie between two floats (none is sampled).
constexpr int64_t BOUND_ULPS = 1;

// The sample: every 2^12th bit pattern (a million floats of every sign and
// size, subnormals, infinities and NaNs included) and the edges.
constexpr uint32_t STRIDE = 1u << 12;

const float EDGES[] = {0.0f,
                       -0.0f,
                       1.0f,
                       -1.0f,
                       0.5f,
                       -0.5f,
                       std::numeric_limits<float>::denorm_min(),
                       -std::numeric_limits<float>::denorm_min(),
                       std::numeric_limits<float>::min(),
                       std::numeric_limits<float>::max(),
                       -std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN(),
                       0.78539813f,  // the float below pi / 4
                       0.78539819f,  // and above
                       1.5707964f,   // pi / 2
                       3.1415927f,   // pi
                       -3.1415927f,
                       6.2831855f,
                       1.0e8f,
                       16777216.0f,
                       3.0e38f,
                       0.99999994f,  // just below one
                       -0.99999994f,
                       1.00000012f};  // just above

using F = float (*)(float);
using D = double (*)(double);
struct Pair {
  const char* name;
  F ours;
  F library;
  D library_double;
};

const Pair PAIRS[] = {
    {"sin", num_sinf, [](float x) { return std::sin(x); }, [](double x) { return std::sin(x); }},
    {"cos", num_cosf, [](float x) { return std::cos(x); }, [](double x) { return std::cos(x); }},
    {"asin", num_asinf, [](float x) { return std::asin(x); },
     [](double x) { return std::asin(x); }},
    {"atan", num_atanf, [](float x) { return std::atan(x); },
     [](double x) { return std::atan(x); }},
};

class AgainstTheLibrary : public ::testing::TestWithParam<Pair> {};

TEST_P(AgainstTheLibrary, DenseSampleWithinTheBound) {
  const Pair& p = GetParam();
  // The first argument out of bound, if any.
  auto worst = [&](float x) {
#ifdef _WIN32
    // The Windows runtime's sine and cosine reduce their argument with the
    // x87's 66-bit pi, a few ulps off for large arguments near a zero of
    // the function: no reference there. Ours are pinned to the bit below.
    if ((p.ours == num_sinf || p.ours == num_cosf) && !(std::fabs(x) < 65536.0f)) return false;
#endif
    const float got = p.ours(x), want = p.library(x);
    const float rounded = static_cast<float>(p.library_double(x));
    if (ulps(got, want) <= BOUND_ULPS && ulps(got, rounded) == 0) return false;
    ADD_FAILURE() << p.name << "(" << show(x) << ") = " << show(got) << ", library " << show(want)
                  << ", double library rounded " << show(rounded);
    return true;
  };
  for (uint64_t b = 0; b <= 0xFFFFFFFFu; b += STRIDE)
    if (worst(from_bits(static_cast<uint32_t>(b)))) return;
  // A finer comb over the angles the instrument draws with, 1/8 .. 8.
  for (uint32_t b = 0x3E000000u; b < 0x41000000u; b += 4099)
    if (worst(from_bits(b))) return;
  for (float x : EDGES)
    if (worst(x)) return;
}

INSTANTIATE_TEST_SUITE_P(Functions, AgainstTheLibrary, ::testing::ValuesIn(PAIRS),
                         [](const ::testing::TestParamInfo<Pair>& i) {
                           return std::string(i.param.name);
                         });

TEST(Atan2, GridWithinTheBound) {
  // Every 2^22nd pattern for each argument: a thousand by a thousand points
  // of every quadrant, size and special value.
  for (uint64_t by = 0; by <= 0xFFFFFFFFu; by += 1u << 22)
    for (uint64_t bx = 0; bx <= 0xFFFFFFFFu; bx += 1u << 22) {
      const float y = from_bits(static_cast<uint32_t>(by)),
                  x = from_bits(static_cast<uint32_t>(bx));
      const float got = num_atan2f(y, x), want = std::atan2(y, x);
      ASSERT_LE(ulps(got, want), BOUND_ULPS) << "atan2(" << show(y) << ", " << show(x)
                                             << ") = " << show(got) << ", library " << show(want);
      const float rounded =
          static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
      ASSERT_EQ(ulps(got, rounded), 0)
          << "atan2(" << show(y) << ", " << show(x) << ") = " << show(got)
          << ", double library rounded " << show(rounded);
    }
  for (float y : EDGES)
    for (float x : EDGES)
      ASSERT_LE(ulps(num_atan2f(y, x), std::atan2(y, x)), BOUND_ULPS)
          << "atan2(" << show(y) << ", " << show(x) << ")";
}

// The signed zeros and infinities of Annex F, exactly.
struct Special {
  float y, x, want;
};
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float PI = 3.14159274f, HALF_PI = 1.57079637f, QUARTER_PI = 0.785398185f;

class Atan2Special : public ::testing::TestWithParam<Special> {};

TEST_P(Atan2Special, ExactlyAsAnnexF) {
  const Special& c = GetParam();
  const float got = num_atan2f(c.y, c.x);
  EXPECT_EQ(bits(got), bits(c.want)) << "atan2(" << show(c.y) << ", " << show(c.x)
                                     << ") = " << show(got) << ", want " << show(c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, Atan2Special,
                         ::testing::Values(Special{0.0f, 0.0f, 0.0f}, Special{-0.0f, 0.0f, -0.0f},
                                           Special{0.0f, -0.0f, PI}, Special{-0.0f, -0.0f, -PI},
                                           Special{0.0f, -5.0f, PI}, Special{-0.0f, 5.0f, -0.0f},
                                           Special{3.0f, 0.0f, HALF_PI},
                                           Special{-3.0f, -0.0f, -HALF_PI},
                                           Special{INF, INF, QUARTER_PI},
                                           Special{-INF, -INF, -3.0f * QUARTER_PI},
                                           Special{INF, -2.0f, HALF_PI}, Special{2.0f, INF, 0.0f},
                                           Special{-2.0f, -INF, -PI}));

TEST(Special, NaNsZerosAndDomains) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (F f : {num_sinf, num_cosf, num_asinf, num_atanf}) EXPECT_TRUE(std::isnan(f(nan)));
  EXPECT_TRUE(std::isnan(num_atan2f(nan, 1.0f)));
  EXPECT_TRUE(std::isnan(num_atan2f(1.0f, nan)));
  EXPECT_TRUE(std::isnan(num_sinf(INF)));
  EXPECT_TRUE(std::isnan(num_cosf(-INF)));
  EXPECT_TRUE(std::isnan(num_asinf(1.00000012f)));
  EXPECT_TRUE(std::isnan(num_asinf(-2.0f)));
  // Odd functions keep the sign of zero; the cosine of either zero is one.
  for (F f : {num_sinf, num_asinf, num_atanf}) {
    EXPECT_EQ(bits(f(0.0f)), bits(0.0f));
    EXPECT_EQ(bits(f(-0.0f)), bits(-0.0f));
  }
  EXPECT_EQ(num_cosf(-0.0f), 1.0f);
  EXPECT_EQ(num_asinf(1.0f), HALF_PI);
  EXPECT_EQ(num_asinf(-1.0f), -HALF_PI);
  EXPECT_EQ(num_atanf(INF), HALF_PI);
  EXPECT_EQ(num_atanf(-INF), -HALF_PI);
}

// Results pinned to the bit, worked out once: the correctly rounded values
// (each checked against a 60-digit evaluation). A platform whose build
// rounds any step differently fails here.
struct Pinned {
  const char* what;
  float got;
  uint32_t want;
};

TEST(Determinism, PinnedBitPatterns) {
  const Pinned cases[] = {
      {"sin 1", num_sinf(1.0f), 0x3F576AA4u},
      {"cos 1", num_cosf(1.0f), 0x3F0A5140u},
      {"sin 1e30", num_sinf(1.0e30f), 0xBF4A89B0u},
      {"cos 3e38", num_cosf(3.0e38f), 0xBEF7F57Cu},
      {"sin 0.1", num_sinf(0.1f), 0x3DCC7577u},
      {"cos 1e8", num_cosf(1.0e8f), 0xBEBA0D9Cu},
      // Near a zero of a large argument, where the Windows runtime is off.
      {"sin 254279680", num_sinf(254279680.0f), 0xBA8FD3D8u},
      {"cos 777519104", num_cosf(777519104.0f), 0xB8F46A28u},
      {"asin 0.3", num_asinf(0.3f), 0x3E9C00ADu},
      {"asin 0.99999994", num_asinf(0.99999994f), 0x3FC9048Au},
      {"atan 7", num_atanf(7.0f), 0x3FB6E62Cu},
      {"atan2 -3 -4", num_atan2f(-3.0f, -4.0f), 0xC01FE0BBu},
      {"atan2 1e-30 -1", num_atan2f(1.0e-30f, -1.0f), 0x40490FDBu},
  };
  for (const Pinned& c : cases) EXPECT_EQ(bits(c.got), c.want) << c.what << " = " << show(c.got);
}

}  // namespace
