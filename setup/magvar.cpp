#include "setup/magvar.h"

#include <cmath>

#include "numeric/fmath.h"
#include "setup/wmm2020_coefficients.h"

namespace {

constexpr int N = WMM_DEGREE;
constexpr int TERMS = (N + 1) * (N + 2) / 2;  // index n(n+1)/2 + m
constexpr float PI_F = 3.14159265f;
constexpr float DEG_TO_RAD = PI_F / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI_F;
// WGS-84 ellipsoid and the model's reference radius, km.
constexpr float WGS84_A = 6378.137f;
constexpr float WGS84_B = 6356.7523142f;
constexpr float REFERENCE_RADIUS = 6371.2f;

constexpr int idx(int n, int m) { return n * (n + 1) / 2 + m; }

// Schmidt semi-normalisation factors of the associated Legendre functions.
struct SchmidtTable {
  float f[TERMS];
};
SchmidtTable make_schmidt() {
  SchmidtTable t{};
  t.f[0] = 1.0f;
  for (int n = 1; n <= N; ++n) {
    t.f[idx(n, 0)] = t.f[idx(n - 1, 0)] * static_cast<float>(2 * n - 1) / static_cast<float>(n);
    for (int m = 1; m <= n; ++m) {
      const float k =
          static_cast<float>((n - m + 1) * (m == 1 ? 2 : 1)) / static_cast<float>(n + m);
      t.f[idx(n, m)] = t.f[idx(n, m - 1)] * std::sqrt(k);
    }
  }
  return t;
}

}  // namespace

WmmField wmm_field(float latitude_deg, float longitude_deg, float height_km, float year) {
  static const SchmidtTable schmidt = make_schmidt();

  // Geodetic to spherical geocentric coordinates on the WGS-84 ellipsoid.
  const float lat = latitude_deg * DEG_TO_RAD;
  const float lon = longitude_deg * DEG_TO_RAD;
  const float e2 = 1.0f - (WGS84_B * WGS84_B) / (WGS84_A * WGS84_A);
  const float sin_lat = num_sinf(lat);
  const float cos_lat = num_cosf(lat);
  const float rc = WGS84_A / std::sqrt(1.0f - e2 * sin_lat * sin_lat);
  const float xp = (rc + height_km) * cos_lat;
  const float zp = (rc * (1.0f - e2) + height_km) * sin_lat;
  const float r = std::sqrt(xp * xp + zp * zp);
  const float phig = num_asinf(zp / r);  // geocentric latitude, radians

  // Associated Legendre functions of sin(phig) and their derivatives with
  // respect to latitude.
  const float x = num_sinf(phig);
  const float z = std::sqrt((1.0f - x) * (1.0f + x));
  float p[TERMS];
  float dp[TERMS];
  p[0] = 1.0f;
  dp[0] = 0.0f;
  for (int n = 1; n <= N; ++n) {
    for (int m = 0; m <= n; ++m) {
      const int i = idx(n, m);
      if (n == m) {
        const int i1 = idx(n - 1, m - 1);
        p[i] = z * p[i1];
        dp[i] = z * dp[i1] + x * p[i1];
      } else if (n == 1 && m == 0) {
        const int i1 = idx(n - 1, m);
        p[i] = x * p[i1];
        dp[i] = x * dp[i1] - z * p[i1];
      } else {
        const int i2 = idx(n - 1, m);
        if (m > n - 2) {
          p[i] = x * p[i2];
          dp[i] = x * dp[i2] - z * p[i2];
        } else {
          const int i1 = idx(n - 2, m);
          const float k = static_cast<float>((n - 1) * (n - 1) - m * m) /
                          static_cast<float>((2 * n - 1) * (2 * n - 3));
          p[i] = x * p[i2] - k * p[i1];
          dp[i] = x * dp[i2] - z * p[i2] - k * dp[i1];
        }
      }
    }
  }
  for (int i = 0; i < TERMS; ++i) {
    p[i] = p[i] * schmidt.f[i];
    dp[i] = -dp[i] * schmidt.f[i];
  }

  // cos(m lambda), sin(m lambda) by the angle-sum recurrence.
  float cos_ml[N + 1];
  float sin_ml[N + 1];
  cos_ml[0] = 1.0f;
  sin_ml[0] = 0.0f;
  cos_ml[1] = num_cosf(lon);
  sin_ml[1] = num_sinf(lon);
  for (int m = 2; m <= N; ++m) {
    cos_ml[m] = cos_ml[m - 1] * cos_ml[1] - sin_ml[m - 1] * sin_ml[1];
    sin_ml[m] = cos_ml[m - 1] * sin_ml[1] + sin_ml[m - 1] * cos_ml[1];
  }

  // (a / r)^(n + 2)
  float radius_power[N + 1];
  const float ratio = REFERENCE_RADIUS / r;
  radius_power[0] = ratio * ratio;
  for (int n = 1; n <= N; ++n) radius_power[n] = radius_power[n - 1] * ratio;

  // Spherical harmonic synthesis with the coefficients brought to the date.
  const float dt = year - WMM_EPOCH;
  float bx = 0.0f, by = 0.0f, bz = 0.0f;
  for (const WmmCoefficient& c : WMM2020_COEFFICIENTS) {
    const int n = c.n, m = c.m;
    const int i = idx(n, m);
    const float g = c.g + dt * c.g_dot;
    const float h = c.h + dt * c.h_dot;
    const float gc = g * cos_ml[m] + h * sin_ml[m];
    const float gs = g * sin_ml[m] - h * cos_ml[m];
    bz -= radius_power[n] * gc * static_cast<float>(n + 1) * p[i];
    by += radius_power[n] * gs * static_cast<float>(m) * p[i];
    bx -= radius_power[n] * gc * dp[i];
  }
  // By carries a 1 / cos(latitude). In single precision the cosine of a
  // pole's latitude is about 4e-8, never the 1e-10 below which the report
  // switches to its special pole summation, so the plain division serves.
  by = by / num_cosf(phig);

  // Back from the geocentric to the geodetic frame.
  const float psi = phig - lat;
  const float sin_psi = num_sinf(psi);
  const float cos_psi = num_cosf(psi);
  WmmField out{};
  out.x = bx * cos_psi - bz * sin_psi;
  out.y = by;
  out.z = bx * sin_psi + bz * cos_psi;
  out.h = std::sqrt(out.x * out.x + out.y * out.y);
  out.f = std::sqrt(out.h * out.h + out.z * out.z);
  out.declination = num_atan2f(out.y, out.x) * RAD_TO_DEG;
  out.inclination = num_atan2f(out.z, out.h) * RAD_TO_DEG;
  return out;
}

float wmm_round_to_minute(float degrees) {
  if (!std::isfinite(degrees)) return degrees;
  const float a = std::fabs(degrees);
  float whole = std::floor(a);
  float minutes = std::round((a - whole) * 60.0f);
  if (minutes >= 60.0f) {
    whole += 1.0f;
    minutes = 0.0f;
  }
  const float v = whole + minutes / 60.0f;
  return degrees < 0.0f ? -v : v;
}

float mag_variation(int32_t latitude_e7, int32_t longitude_e7, float altitude, float year) {
  (void)altitude;  // the instrument evaluates the model at the ellipsoid surface
  const float lat = static_cast<float>(latitude_e7) / 10000000.0f;
  const float lon = static_cast<float>(longitude_e7) / 10000000.0f;
  const WmmField field = wmm_field(lat, lon, 0.0f, year);
  return wmm_round_to_minute(field.declination);
}
