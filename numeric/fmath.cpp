#include "numeric/fmath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// pi / 2 and pi as the nearest double and the remainder.
constexpr double PIO2_HI = 0x1.921fb54442d18p+0;
constexpr double PIO2_LO = 0x1.1a62633145c07p-54;
constexpr double PI_HI = 0x1.921fb54442d18p+1;
constexpr double PI_LO = 0x1.1a62633145c07p-53;

// The binary digits of 2 / pi, 32 to a word, after one word of zeros: the
// reduction's window may start before the point. (0.A2F9836E 4E441529 ...,
// as in the fdlibm and Payne-Hanek literature.)
constexpr uint32_t TWO_OVER_PI[] = {
    0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
    0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0,
};

uint32_t bits_of(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// 1 / n!, exact up to 18! (below 2^53) and rounded once.
constexpr double inverse_factorial(int n) {
  double f = 1.0;
  for (int k = 2; k <= n; ++k) f *= k;
  return 1.0 / f;
}

// sin r and cos r for |r| <= pi / 4 by their Taylor series to r^17 and
// r^18: the first term left out is below 2^-62 of the result.
double sin_poly(double r) {
  const double z = r * r;
  double p = -inverse_factorial(17);
  p = p * z + inverse_factorial(15);
  p = p * z - inverse_factorial(13);
  p = p * z + inverse_factorial(11);
  p = p * z - inverse_factorial(9);
  p = p * z + inverse_factorial(7);
  p = p * z - inverse_factorial(5);
  p = p * z + inverse_factorial(3);
  return r - r * (z * p);
}

double cos_poly(double r) {
  const double z = r * r;
  double p = -inverse_factorial(18);
  p = p * z + inverse_factorial(16);
  p = p * z - inverse_factorial(14);
  p = p * z + inverse_factorial(12);
  p = p * z - inverse_factorial(10);
  p = p * z + inverse_factorial(8);
  p = p * z - inverse_factorial(6);
  p = p * z + inverse_factorial(4);
  return (1.0 - 0.5 * z) + z * z * p;
}

// x = n pi / 2 + r with |r| <= pi / 4 (a little more through rounding);
// returns r and n mod 4. x is finite and |x| >= pi / 4.
//
// Payne-Hanek: x = m 2^e with an integer m below 2^24, and x 2 / pi mod 4
// needs only the digits of 2 / pi from 2^(1 - e) on, those before giving
// whole multiples of 4. Ninety-six of them times m, modulo 2^96, are
// x 2 / pi mod 4 in units of 2^-94, short by less than m 2^-94 < 2^-70; the
// nearest float to a multiple of pi / 2 is far further from it than that.
double reduce(float x, int* quadrant) {
  const uint32_t b = bits_of(x);
  const uint64_t m = (b & 0x7FFFFFu) | 0x800000u;
  const int e = static_cast<int>((b >> 23) & 0xFFu) - 150;
  // The window's first digit, counted from the start of the table.
  const int t = e - 2 + 32;
  const int k = t >> 5, shift = t & 31;
  uint32_t w[3];
  for (int j = 0; j < 3; ++j) {
    const uint32_t hi = TWO_OVER_PI[k + j], lo = TWO_OVER_PI[k + j + 1];
    w[j] = shift ? (hi << shift) | (lo >> (32 - shift)) : hi;
  }
  // m (w0 w1 w2) mod 2^96 as three words.
  const uint64_t p2 = m * w[2], p1 = m * w[1], p0 = m * w[0];
  const uint64_t mid = (p1 & 0xFFFFFFFFu) + (p2 >> 32);
  const uint64_t top = (p0 + (p1 >> 32) + (mid >> 32)) & 0xFFFFFFFFu;
  const uint64_t v = (top << 32) | (mid & 0xFFFFFFFFu);
  const uint32_t low = static_cast<uint32_t>(p2);
  // The nearest quarter turn, and what is left of it in [-1/2, 1/2).
  const uint64_t n = (v + (uint64_t{1} << 61)) >> 62;
  const int64_t f = static_cast<int64_t>(v - (n << 62));
  const double turns = (static_cast<double>(f) + static_cast<double>(low) * 0x1p-32) * 0x1p-62;
  double r = turns * PIO2_HI;
  int q = static_cast<int>(n & 3u);
  if (b >> 31) {
    r = -r;
    q = (4 - q) & 3;
  }
  *quadrant = q;
  return r;
}

// |x| below pi / 4 as a float: no reduction.
constexpr uint32_t PIO4_BITS = 0x3F490FDBu;

// sin x (cosine = false) or cos x in double.
double sin_or_cos(float x, bool cosine) {
  int q = 0;
  double r = x;
  if ((bits_of(x) & 0x7FFFFFFFu) >= PIO4_BITS) r = reduce(x, &q);
  if (cosine) q = (q + 1) & 3;
  switch (q) {
    case 0: return sin_poly(r);
    case 1: return cos_poly(r);
    case 2: return -sin_poly(r);
    default: return -cos_poly(r);
  }
}

// atan t for 0 <= t <= 1: halved twice by atan t = 2 atan(t / (1 +
// sqrt(1 + t^2))) to at most tan(pi / 16) < 0.2, then the series to t^27,
// whose first term left out is below 2^-62 of the result.
struct AtanSeries {
  double c[14];  // c[n] = (-1)^n / (2n + 1), each rounded once
  constexpr AtanSeries() : c() {
    for (int n = 0; n < 14; ++n) c[n] = (n % 2 ? -1.0 : 1.0) / (2 * n + 1);
  }
};
constexpr AtanSeries ATAN_SERIES;

double atan_unit(double t) {
  for (int k = 0; k < 2; ++k) t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double z = t * t;
  double p = ATAN_SERIES.c[13];
  for (int n = 12; n >= 1; --n) p = p * z + ATAN_SERIES.c[n];
  return 4.0 * (t + t * (z * p));
}

// atan(a / b) for 0 <= a, 0 < b, both finite, in [0, pi / 2].
double atan_ratio(double a, double b) {
  if (a <= b) return atan_unit(a / b);
  return (PIO2_HI - atan_unit(b / a)) + PIO2_LO;
}

}  // namespace

float num_sinf(float x) {
  if (x == 0.0f) return x;  // keeps the sign of zero
  if (!std::isfinite(x)) return x - x;
  return static_cast<float>(sin_or_cos(x, false));
}

float num_cosf(float x) {
  if (!std::isfinite(x)) return x - x;
  return static_cast<float>(sin_or_cos(x, true));
}

float num_asinf(float x) {
  if (x == 0.0f || std::isnan(x)) return x + x;
  const double a = std::fabs(static_cast<double>(x));
  if (a > 1.0) return (x - x) / (x - x);
  // asin a = atan(a / sqrt(1 - a^2)); (1 - a) and (1 + a) are exact.
  const double c = std::sqrt((1.0 - a) * (1.0 + a));
  const double r = c == 0.0 ? PIO2_HI : atan_ratio(a, c);
  return static_cast<float>(x < 0.0f ? -r : r);
}

float num_atanf(float x) {
  if (x == 0.0f || std::isnan(x)) return x + x;
  const double a = std::fabs(static_cast<double>(x));
  const double r = std::isinf(a) ? PIO2_HI : atan_ratio(a, 1.0);
  return static_cast<float>(x < 0.0f ? -r : r);
}

float num_atan2f(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  const bool west = std::signbit(x);
  double r;
  if (ay == 0.0) {
    r = west ? PI_HI : 0.0;
  } else if (std::isinf(ax) && std::isinf(ay)) {
    r = west ? 3.0 * PIO2_HI / 2.0 : PIO2_HI / 2.0;
  } else if (ax == 0.0 || std::isinf(ay)) {
    r = PIO2_HI;
  } else if (std::isinf(ax)) {
    r = west ? PI_HI : 0.0;
  } else {
    r = atan_ratio(ay, ax);
    if (west) r = (PI_HI - r) + PI_LO;
  }
  return static_cast<float>(std::signbit(y) ? -r : r);
}
