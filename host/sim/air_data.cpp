// Air data: the airspeed sweep, the altimeter setting and the altitudes it
// corrects, vertical speed, angle of attack, temperature, and the validity
// flags of the air-data computer.
#include <cmath>

#include "hal/hal.h"
#include "host/sim/sim.h"
#include "settings/settings.h"

namespace {

struct AirData {
  float airspeed = 90.0f;
  int airspeed_direction = 1;
  float baro_hundredths = 2992.0f;
  float baro_hpa = 1013.0f;
};
AirData g_air;

constexpr int PRESSURE_ALT_BASE = 8200;
constexpr int INDICATED_ALT_BASE = 8200;
constexpr float HPA_PER_INHG = 33.8639f;

// Altimeter correction for a setting in hundredths of inHg (0 outside 28..31).
int altimeter_correction(int hundredths) {
  const float c = static_cast<float>(hundredths) / 100.0f;
  if (c < 28.0f || c > 31.0f) return 0;
  const float b = (c - 28.0f) * 100.0f;
  const float poly = -0.0000003f * b * b * b + 0.0014f * b * b - 9.7612f * b + 1833.92f;
  return static_cast<int>(-poly);
}

// The current setting in whole hundredths, as the altitude computations use
// it. An overridden setting can be far outside the knob's range: it is kept
// within int before the conversion (any such value has no correction).
int baro_hundredths_int() {
  const float v = g_air.baro_hundredths;
  if (!(v > -1.0e9f && v < 1.0e9f)) return 0;
  return static_cast<int>(v);
}

float sweep_step() {
  g_air.airspeed = g_air.airspeed + static_cast<float>(g_air.airspeed_direction) * 0.1f;
  if (std::fabs(g_air.airspeed) > 200.0f) g_air.airspeed_direction = -g_air.airspeed_direction;
  return g_air.airspeed;
}

}  // namespace

void sim_air_data_reset() { g_air = AirData{}; }

float sim_air_data_sweep_peek() { return g_air.airspeed + g_air.airspeed_direction * 0.1f; }

// Sets the altimeter setting in the selected unit and keeps the other in step
// (used by the baro_setting override; the knob goes through hal_baro_adjust).
void sim_air_data_set_baro(double value) {
  if (sim_setting_byte(BARO_UNITS) == 0) {
    g_air.baro_hundredths = static_cast<float>(value * 100.0);
    g_air.baro_hpa = g_air.baro_hundredths / 100.0f * HPA_PER_INHG;
  } else {
    g_air.baro_hpa = static_cast<float>(value);
    g_air.baro_hundredths = g_air.baro_hpa / HPA_PER_INHG * 100.0f;
  }
}

float hal_ias_kt() {
  const float v = sweep_step();
  return pinned_f(S_IAS_KT, v);
}
float hal_tas_kt() {
  const float v = sweep_step() + 5.0f;
  return pinned_f(S_TAS_KT, v);
}
float hal_vs_fpm() { return pinned_f(S_VS_FPM, 500.0f); }
float hal_aoa_deg() { return pinned_f(S_AOA_DEG, 15.0f); }
float hal_oat_c() { return pinned_f(S_OAT_C, 20.0f); }

float hal_baro_setting() {
  if (sim_setting_byte(BARO_UNITS) == 0) return g_air.baro_hundredths / 100.0f;
  return static_cast<float>(static_cast<int>(g_air.baro_hpa));
}

void hal_baro_adjust(int step) {
  if (sim_setting_byte(BARO_UNITS) != 0) {
    g_air.baro_hpa = g_air.baro_hpa + static_cast<float>(step);
    if (!(g_air.baro_hpa < 1050.0f)) g_air.baro_hpa = 1050.0f;
    if (!(g_air.baro_hpa > 946.0f)) g_air.baro_hpa = 946.0f;
    g_air.baro_hundredths = g_air.baro_hpa / HPA_PER_INHG * 100.0f;
  } else {
    g_air.baro_hundredths = g_air.baro_hundredths + static_cast<float>(step);
    if (!(g_air.baro_hundredths < 3100.0f))
      g_air.baro_hundredths = 3100.0f;
    else if (!(g_air.baro_hundredths > 2810.0f))
      g_air.baro_hundredths = 2810.0f;
    g_air.baro_hpa = g_air.baro_hundredths / 100.0f * HPA_PER_INHG;
  }
}

float hal_pressure_alt_ft() {
  return pinned_f(S_PRESSURE_ALT_FT,
                  static_cast<float>(PRESSURE_ALT_BASE + altimeter_correction(2992)));
}
int hal_baro_alt_ft() {
  return pinned_i(S_BARO_ALT_FT, INDICATED_ALT_BASE + altimeter_correction(baro_hundredths_int()));
}
float hal_density_alt_ft() {
  return pinned_f(
      S_DENSITY_ALT_FT,
      static_cast<float>(INDICATED_ALT_BASE + altimeter_correction(baro_hundredths_int())) +
          1000.0f);
}

int hal_aoa_valid() { return pinned_i(S_AOA_VALID, 1); }
int hal_ias_valid() { return pinned_i(S_IAS_VALID, 1); }
int hal_tas_valid() { return pinned_i(S_TAS_VALID, 1); }
int hal_vs_valid() { return pinned_i(S_VS_VALID, 1); }
int hal_palt_valid() { return pinned_i(S_PALT_VALID, 1); }
int hal_dalt_valid() { return pinned_i(S_DALT_VALID, 1); }
int hal_oat_installed() { return pinned_i(S_OAT_INSTALLED, 1); }
int hal_oat_valid() { return pinned_i(S_OAT_VALID, 1); }
int hal_storage_faults() { return pinned_i(S_STORAGE_FAULTS, 0); }
