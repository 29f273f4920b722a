#include "traffic/cpr.h"

#include <cmath>

#include "numeric/fmath.h"

namespace {

constexpr float CPR_SCALE = 131072.0f;  // 2^17, the range of a 17-bit code
constexpr float EARTH_RADIUS_M = 6371008.0f;
constexpr float SURFACE_MAX_DISTANCE_M = 200000.0f;

// Transition latitudes of the NL function (DO-260B table A-21), degrees x
// 10^10: below kNlLimits[k] the latitude has 59 - k longitude zones.
constexpr int64_t kNlLimits[] = {
    104704713000, 148281743700, 181862635700, 210293949300, 235450448700, 258292470700,
    279389871000, 299113568600, 317720970800, 335399343600, 352289959800, 368502510800,
    384124189200, 399225668400, 413865183200, 428091401200, 441945495100, 455462672300,
    468673325200, 481603912800, 494277643900, 506715016600, 518934246900, 530951615300,
    542781747200, 554437844400, 565931875600, 577274735400, 588476377600, 599545927700,
    610491777400, 621321665900, 632042747900, 642661652300, 653184531000, 663617100800,
    673964677400, 684232202200, 694424263100, 704545107500, 714598647300, 724588454500,
    734517744200, 744389341600, 754205625700, 763968439100, 773678946100, 783337408300,
    792942822500, 802492321300, 811980134900, 821395698100, 830719944500, 839917356300,
    848916619100, 857554162100, 865353699800, 870000000000,
};

// MOD(x, m) = x - m * floor(x / m) as DO-260B defines it. Computed this way
// (not with fmod) it agrees with floor(x / m) even where x / m rounds onto a
// whole number, so a reference on a zone boundary cannot put the result one
// zone off.
float cpr_mod(float x, float m) { return x - m * std::floor(x / m); }

bool on_globe(float lat, float lon) {
  return lat >= -90.0f && lat <= 90.0f && lon >= -180.0f && lon <= 180.0f;
}

float wrap_longitude(float lon) {
  if (lon > 180.0f) lon -= 360.0f;
  if (lon < -180.0f) lon += 360.0f;
  return lon;
}

// Longitude of the newest frame from a resolved latitude (global decode).
float global_longitude(float zone, float lat, uint32_t even_xz, uint32_t odd_xz, bool newest_odd) {
  const int nl = cpr_nl(lat);
  const float xe = static_cast<float>(even_xz);
  const float xo = static_cast<float>(odd_xz);
  const float m = std::floor(
      (xe * static_cast<float>(nl - 1) - xo * static_cast<float>(nl)) / CPR_SCALE + 0.5f);
  const int zones = nl - (newest_odd ? 1 : 0);
  const float n = static_cast<float>(zones > 1 ? zones : 1);
  const float x = newest_odd ? xo : xe;
  return (zone / n) * (cpr_mod(m, n) + x / CPR_SCALE);
}

// The two latitudes of a pair, before any hemisphere choice.
void global_latitudes(float zone, uint32_t even_yz, uint32_t odd_yz, float* lat_even,
                      float* lat_odd) {
  const float ye = static_cast<float>(even_yz);
  const float yo = static_cast<float>(odd_yz);
  const float j = std::floor((59.0f * ye - 60.0f * yo) / CPR_SCALE + 0.5f);
  *lat_even = (zone / 60.0f) * (cpr_mod(j, 60.0f) + ye / CPR_SCALE);
  *lat_odd = (zone / 59.0f) * (cpr_mod(j, 59.0f) + yo / CPR_SCALE);
}

}  // namespace

int cpr_nl(float latitude) {
  const float a = std::fabs(latitude);
  if (!(a < 87.0f)) return 1;  // also NaN
  const int64_t key = static_cast<int64_t>(a * 1e10f);
  int nl = 59;
  for (int64_t limit : kNlLimits) {
    if (key < limit) return nl;
    --nl;
  }
  return 1;
}

bool cpr_local_decode(float zone, bool odd, float ref_lat, float ref_lon, uint32_t yz, uint32_t xz,
                      float* lat, float* lon) {
  if (!std::isfinite(ref_lat) || !std::isfinite(ref_lon)) return false;
  const float i = odd ? 1.0f : 0.0f;
  const float y = static_cast<float>(yz) / CPR_SCALE;
  const float x = static_cast<float>(xz) / CPR_SCALE;

  const float dlat = zone / (60.0f - i);
  const float j = std::floor(ref_lat / dlat) + std::floor(0.5f + cpr_mod(ref_lat, dlat) / dlat - y);
  float la = dlat * (j + y);
  if (la >= -360.0f && la <= -270.0f) la += 360.0f;

  const int zones = cpr_nl(la) - (odd ? 1 : 0);
  const float dlon = zone / static_cast<float>(zones > 1 ? zones : 1);
  const float m = std::floor(ref_lon / dlon) + std::floor(0.5f + cpr_mod(ref_lon, dlon) / dlon - x);
  const float lo = wrap_longitude(dlon * (m + x));

  if (!on_globe(la, lo)) return false;
  *lat = la;
  *lon = lo;
  return true;
}

bool cpr_global_airborne(uint32_t even_yz, uint32_t even_xz, uint32_t odd_yz, uint32_t odd_xz,
                         bool newest_odd, float* lat, float* lon) {
  float lat_even, lat_odd;
  global_latitudes(CPR_ZONE_AIRBORNE, even_yz, odd_yz, &lat_even, &lat_odd);
  // The southern hemisphere comes out as 270..360.
  if (lat_even > 90.0f) lat_even -= 360.0f;
  if (lat_odd > 90.0f) lat_odd -= 360.0f;
  // A pair that straddles a zone boundary, or mixes two aircraft's frames,
  // gives no position.
  if (lat_even < -90.0f || lat_odd < -90.0f) return false;
  if (cpr_nl(lat_even) != cpr_nl(lat_odd)) return false;

  const float la = newest_odd ? lat_odd : lat_even;
  float lo = global_longitude(CPR_ZONE_AIRBORNE, la, even_xz, odd_xz, newest_odd);
  if (lo > 180.0f) lo -= 360.0f;
  if (!on_globe(la, lo)) return false;
  *lat = la;
  *lon = lo;
  return true;
}

bool cpr_global_surface(uint32_t even_yz, uint32_t even_xz, uint32_t odd_yz, uint32_t odd_xz,
                        bool newest_odd, float ref_lat, float ref_lon, float* lat, float* lon) {
  if (!std::isfinite(ref_lat) || !std::isfinite(ref_lon)) return false;
  float lat_even, lat_odd;
  global_latitudes(CPR_ZONE_SURFACE, even_yz, odd_yz, &lat_even, &lat_odd);

  // North or south: the candidate nearer the reference (both measured at
  // longitude 0). The hemisphere must be settled before the zone count,
  // which differs between lat and lat - 90.
  const float newest = newest_odd ? lat_odd : lat_even;
  const uint32_t north = cpr_distance_m(newest, 0.0f, ref_lat, 0.0f);
  const uint32_t south = cpr_distance_m(newest - 90.0f, 0.0f, ref_lat, 0.0f);
  if (south < north) {
    lat_even -= 90.0f;
    lat_odd -= 90.0f;
  }
  if (cpr_nl(lat_even) != cpr_nl(lat_odd)) return false;
  const float la = newest_odd ? lat_odd : lat_even;

  // The longitude repeats every 90 degrees: take the quadrant nearest the
  // reference.
  const float base = global_longitude(CPR_ZONE_SURFACE, la, even_xz, odd_xz, newest_odd);
  float best_lon = 0.0f;
  uint32_t best = UINT32_MAX;
  for (int q = 0; q < 4; ++q) {
    float candidate = base + 90.0f * static_cast<float>(q);
    if (candidate > 180.0f) candidate -= 360.0f;
    const uint32_t d = cpr_distance_m(la, candidate, ref_lat, ref_lon);
    if (d < best) {
      best = d;
      best_lon = candidate;
    }
  }
  if (static_cast<float>(best) >= SURFACE_MAX_DISTANCE_M) return false;
  if (!on_globe(la, best_lon)) return false;
  *lat = la;
  *lon = best_lon;
  return true;
}

uint32_t cpr_distance_m(float lat1, float lon1, float lat2, float lon2) {
  constexpr float RAD = 6.2831855f / 360.0f;
  const float p1 = lat1 * RAD;
  const float p2 = lat2 * RAD;
  const float sp = num_sinf((p2 - p1) / 2.0f);
  const float sl = num_sinf((lon2 * RAD - lon1 * RAD) / 2.0f);
  float h = sp * sp + num_cosf(p1) * num_cosf(p2) * sl * sl;
  // Rounding can carry h past 1 for antipodal points (asin would give NaN);
  // a reference off the globe gives NaN, taken as the farthest distance.
  if (!(h <= 1.0f)) h = 1.0f;
  if (h < 0.0f) h = 0.0f;
  const float d = std::round(2.0f * EARTH_RADIUS_M * num_asinf(std::sqrt(h)));
  return static_cast<uint32_t>(std::fabs(d));
}
