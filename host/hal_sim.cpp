// The simulated hardware layer of the desktop build: settings in memory,
// fixed or slowly sweeping sensors, small transponder and calibration
// simulations, outputs that do nothing, and the serial channels carried by
// the UDP link. Every value can be overridden from the host (sim_overrides.h).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hal/hal.h"
#include "host/gps_feed.h"
#include "host/link.h"
#include "host/platform/platform.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"

namespace {

enum class Kind : uint8_t { Float, Int, State, Text };

// Every overridable value, once: its id, its name (the operation without
// hal_), how an override acts (Float and Int pin what the operation returns,
// State writes the simulation's own state, Text is one of the transponder's
// texts, set through sim_set_text), and what --list-sims shows now, read
// without advancing any simulation.
#define SIM_VALUES(X)                                                               \
  X(ROLL_DEG, roll_deg, Float, hal_roll_deg())                                      \
  X(PITCH_DEG, pitch_deg, Float, hal_pitch_deg())                                   \
  X(HEADING_DEG, heading_deg, State, hal_heading_deg())                             \
  X(IAS_KT, ias_kt, Float, pinned_f(S_IAS_KT, sweep_peek()))                        \
  X(TAS_KT, tas_kt, Float, pinned_f(S_TAS_KT, sweep_peek() + 5.0f))                 \
  X(VS_FPM, vs_fpm, Float, hal_vs_fpm())                                            \
  X(AOA_DEG, aoa_deg, Float, hal_aoa_deg())                                         \
  X(G_LOAD, g_load, Float, hal_g_load())                                            \
  X(SLIP, slip, Float, hal_slip())                                                  \
  X(ACCEL_Z_G, accel_z_g, Float, hal_accel_z_g())                                   \
  X(ACCEL_X_G, accel_x_g, Float, hal_accel_x_g())                                   \
  X(ACCEL_Y_G, accel_y_g, Float, hal_accel_y_g())                                   \
  X(OAT_C, oat_c, Float, hal_oat_c())                                               \
  X(BUS_VOLTS, bus_volts, Float, hal_bus_volts())                                   \
  X(BARO_SETTING, baro_setting, State, hal_baro_setting())                          \
  X(PRESSURE_ALT_FT, pressure_alt_ft, Float, hal_pressure_alt_ft())                 \
  X(BARO_ALT_FT, baro_alt_ft, Int, hal_baro_alt_ft())                               \
  X(DENSITY_ALT_FT, density_alt_ft, Float, hal_density_alt_ft())                    \
  X(AHRS_VALID, ahrs_valid, Int, hal_ahrs_valid())                                  \
  X(ATTITUDE_OK, attitude_ok, Int, hal_attitude_ok())                               \
  X(AHRS_DEGRADED, ahrs_degraded, Int, hal_ahrs_degraded())                         \
  X(AOA_VALID, aoa_valid, Int, hal_aoa_valid())                                     \
  X(IAS_VALID, ias_valid, Int, hal_ias_valid())                                     \
  X(TAS_VALID, tas_valid, Int, hal_tas_valid())                                     \
  X(VS_VALID, vs_valid, Int, hal_vs_valid())                                        \
  X(PALT_VALID, palt_valid, Int, hal_palt_valid())                                  \
  X(DALT_VALID, dalt_valid, Int, hal_dalt_valid())                                  \
  X(OAT_INSTALLED, oat_installed, Int, hal_oat_installed())                         \
  X(OAT_VALID, oat_valid, Int, hal_oat_valid())                                     \
  X(STORAGE_FAULTS, storage_faults, Int, hal_storage_faults())                      \
  X(BATTERY_STATE, battery_state, Int, hal_battery_state())                         \
  X(BATTERY_PERCENT, battery_percent, Float, hal_battery_percent())                 \
  X(EXTERNAL_POWER, external_power, Int, hal_external_power())                      \
  X(ON_BATTERY, on_battery, Int, hal_on_battery())                                  \
  X(POWER_DOWN_PENDING, power_down_pending, Int, hal_power_down_pending())          \
  X(XPDR_SQUAWK, xpdr_squawk, State, hal_xpdr_squawk())                             \
  X(XPDR_MODE, xpdr_mode, State, hal_xpdr_mode())                                   \
  X(XPDR_STATUS, xpdr_status, Int, hal_xpdr_status())                               \
  X(XPDR_REPLYING, xpdr_replying, Int, hal_xpdr_replying())                         \
  X(XPDR_NIC, xpdr_nic, Int, hal_xpdr_nic())                                        \
  X(XPDR_NACP, xpdr_nacp, Int, hal_xpdr_nacp())                                     \
  X(XPDR_VFR_CODE, xpdr_vfr_code, Int, hal_xpdr_vfr_code())                         \
  X(IDENT_REQUEST, ident_request, Int, hal_ident_request())                         \
  X(XPDR_GTM_PENDING, xpdr_gtm_pending, Int, hal_xpdr_gtm_pending())                \
  X(XPDR_IDENT_ACTIVE, xpdr_ident_active, State, hal_xpdr_ident_active())           \
  X(XPDR_GPS_GROUND_SPEED, xpdr_gps_ground_speed, Int, hal_xpdr_gps_ground_speed()) \
  X(XPDR_GPS_VARIATION, xpdr_gps_variation, Float, hal_xpdr_gps_variation())        \
  X(XPDR_GPS_LATITUDE, xpdr_gps_latitude, Float, hal_xpdr_gps_latitude())           \
  X(XPDR_GPS_LONGITUDE, xpdr_gps_longitude, Float, hal_xpdr_gps_longitude())        \
  X(XPDR_GPS_ALTITUDE, xpdr_gps_altitude, Float, hal_xpdr_gps_altitude())           \
  X(CAL_COUNTER, cal_counter, Int, hal_cal_counter())                               \
  X(OPERATING_MINUTES, operating_minutes, Int, hal_operating_minutes())             \
  X(WARMUP_REMAINING, warmup_remaining, Int, hal_warmup_remaining())                \
  X(REMOTE_MAG_INSTALLED, remote_mag_installed, Int, hal_remote_mag_installed())    \
  X(MAG_X, mag_x, Float, hal_mag_x())                                               \
  X(MAG_Y, mag_y, Float, hal_mag_y())                                               \
  X(MAG_Z, mag_z, Float, hal_mag_z())                                               \
  X(RATE_X, rate_x, Float, hal_rate_x())                                            \
  X(RATE_Y, rate_y, Float, hal_rate_y())                                            \
  X(RATE_Z, rate_z, Float, hal_rate_z())                                            \
  X(REMOTE_MAG_X, remote_mag_x, Float, hal_remote_mag_x())                          \
  X(REMOTE_MAG_Y, remote_mag_y, Float, hal_remote_mag_y())                          \
  X(REMOTE_MAG_Z, remote_mag_z, Float, hal_remote_mag_z())                          \
  X(AUX_ROLL_DEG, aux_roll_deg, Float, hal_aux_roll_deg())                          \
  X(AUX_PITCH_DEG, aux_pitch_deg, Float, hal_aux_pitch_deg())                       \
  X(AUX_ATTITUDE_SELECTED, aux_attitude_selected, Int, hal_aux_attitude_selected()) \
  X(MAG_VALID, mag_valid, Int, hal_mag_valid())                                     \
  X(INTERNAL_MAG, internal_mag, Int, hal_internal_mag())                            \
  X(REMOTE_MAG_CAL_VALID, remote_mag_cal_valid, Int, hal_remote_mag_cal_valid())    \
  X(REMOTE_MAG_CAL_A, remote_mag_cal_a, Float, hal_remote_mag_cal_a())              \
  X(REMOTE_MAG_CAL_B, remote_mag_cal_b, Float, hal_remote_mag_cal_b())              \
  X(SENSOR_TEMPERATURE, sensor_temperature, Int, hal_sensor_temperature())          \
  X(ALIGN_COMPLETE, align_complete, Int, hal_align_complete())                      \
  X(ALIGN_COMPLETE_2, align_complete_2, Int, hal_align_complete_2())                \
  X(DEBUG_VALUE, debug_value, Float, hal_debug_value(19))                           \
  X(XPDR_FLIGHT_ID, xpdr_flight_id, Text, 0.0)                                      \
  X(XPDR_REGISTRATION, xpdr_registration, Text, 0.0)                                \
  X(MAG_FIELD, mag_field, Float, pinned_f(S_MAG_FIELD, 0.0f))

enum SimId : int {
#define SIM_ID(id, name, kind, current) S_##id,
  SIM_VALUES(SIM_ID)
#undef SIM_ID
      S_COUNT
};

// What is overridden now.
struct Override {
  bool set;
  double value;
};
Override g_overrides[S_COUNT];

// Settings store.
struct Banks {
  int32_t settings[HAL_SETTINGS_WORDS];
  int32_t layout[HAL_LAYOUT_WORDS];
  int layout_writes;  // layout-bank writes since the run began
  int32_t calib[HAL_CALIB_WORDS];
};
Banks g_banks;

// A byte setting the simulated hardware follows (the altimeter's unit, what
// sits on a serial port), read from the store as the firmware wrote it.
int setting_byte(int index) { return g_banks.settings[index] & 0xFF; }

constexpr int ALERT_CHANNELS = 7;
// The transponder's texts: eight characters and a terminator.
constexpr int XPDR_TEXT_SIZE = 9;

// Simulated state.
struct Sim {
  uint32_t tick_clock = 0;
  float heading = 0.0f;
  int heading_offset = 0;
  float airspeed = 90.0f;
  int airspeed_direction = 1;
  float baro_hundredths = 2992.0f;
  float baro_hpa = 1013.0f;
  uint8_t ident_seconds = 0;
  uint8_t xpdr_mode = 2;
  int xpdr_squawk = 1200;
  char flight_id[XPDR_TEXT_SIZE] = {};
  char registration[XPDR_TEXT_SIZE] = {'N', '1', '2', '3'};
  int gyro_state = 0;
  int gyro_counter = 0;
  int cal_runs = 0;
  int zero_state = 2;
  int zero_countdown = 10;
  int vibration_enabled = 0;
  int accel_level = 0, accel_peak = 0, gyro_level = 0, gyro_peak = 0;
  int alert_outputs[ALERT_CHANNELS] = {};
  int alert_silences = 0;
};
Sim g_sim;
// hal_delay really waits unless the host runs on a virtual clock.
bool g_delays = true;

// The seconds a started IDENT lasts.
constexpr uint8_t IDENT_SECONDS = 18;
// The PulsarT's status bit for a transponder that does not answer on the
// serial line: nothing sent to it arrives.
constexpr int XPDR_NOT_CONNECTED = 0x01;

constexpr int PRESSURE_ALT_BASE = 8200;
constexpr int INDICATED_ALT_BASE = 8200;
constexpr float HPA_PER_INHG = 33.8639f;

float pinned_f(SimId id, float simulated) {
  return g_overrides[id].set ? static_cast<float>(g_overrides[id].value) : simulated;
}
int pinned_i(SimId id, int simulated) {
  return g_overrides[id].set ? static_cast<int>(g_overrides[id].value) : simulated;
}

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
  const float v = g_sim.baro_hundredths;
  if (!(v > -1.0e9f && v < 1.0e9f)) return 0;
  return static_cast<int>(v);
}

// Sets the altimeter setting in the selected unit and keeps the other in step
// (used by the baro_setting override; the knob goes through hal_baro_adjust).
void baro_write(double value) {
  if (setting_byte(BARO_UNITS) == 0) {
    g_sim.baro_hundredths = static_cast<float>(value * 100.0);
    g_sim.baro_hpa = g_sim.baro_hundredths / 100.0f * HPA_PER_INHG;
  } else {
    g_sim.baro_hpa = static_cast<float>(value);
    g_sim.baro_hundredths = g_sim.baro_hpa / HPA_PER_INHG * 100.0f;
  }
}

float sweep_peek() { return g_sim.airspeed + g_sim.airspeed_direction * 0.1f; }

float sweep_step() {
  g_sim.airspeed = g_sim.airspeed + static_cast<float>(g_sim.airspeed_direction) * 0.1f;
  if (std::fabs(g_sim.airspeed) > 200.0f) g_sim.airspeed_direction = -g_sim.airspeed_direction;
  return g_sim.airspeed;
}

int vibration_walk(int& level, int& peak, int* peak_out) {
  level = level + (std::rand() % 20) - 10;
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  if (level > peak) peak = level;
  if (peak_out) *peak_out = peak;
  return level;
}

// At most eight characters and a terminator, trailing blanks made
// terminators: how the transponder holds a flight ID or registration.
void xpdr_text_store(char (&dest)[XPDR_TEXT_SIZE], const char* text) {
  std::memset(dest, 0, sizeof dest);
  if (text) std::strncpy(dest, text, XPDR_TEXT_SIZE - 1);
  for (int i = XPDR_TEXT_SIZE - 2; i >= 0 && (dest[i] == ' ' || dest[i] == '\0'); --i)
    dest[i] = '\0';
}

// The table the SIM_VALUES list gives: names, kinds and readers by SimId.
struct SimInfo {
  const char* name;
  Kind kind;
  double (*current)();
};
constexpr SimInfo SIMS[S_COUNT] = {
#define SIM_INFO(id, name, kind, current) \
  {#name, Kind::kind, [] { return static_cast<double>(current); }},
    SIM_VALUES(SIM_INFO)
#undef SIM_INFO
};

}  // namespace

// ---------------------------------------------------------------------------
// Overrides.

namespace {
// The entry of that name when the value suits it, else -1.
int sim_find(const char* name, double value) {
  if (!name) return -1;
  for (int i = 0; i < S_COUNT; ++i) {
    const SimInfo& e = SIMS[i];
    if (std::strcmp(e.name, name) != 0) continue;
    if (e.kind == Kind::Text) return -1;  // takes a text, not a number
    // Only float sensors can return a NaN or an infinity; an int or a state
    // value must be a finite number in int range.
    if (e.kind != Kind::Float && !std::isfinite(value)) return -1;
    if (e.kind != Kind::Float && (value < -2147483648.0 || value > 2147483647.0)) return -1;
    return i;
  }
  return -1;
}
}  // namespace

int sim_known(const char* name) {
  for (const SimInfo& e : SIMS)
    if (name && std::strcmp(e.name, name) == 0) return 1;
  return 0;
}

int sim_accepts(const char* name, double value) { return sim_find(name, value) >= 0 ? 1 : 0; }

namespace {
// The text entry of that name when the text suits it (at most eight
// printable characters), else -1.
int sim_find_text(const char* name, const char* text) {
  if (!name || !text) return -1;
  for (int i = 0; i < S_COUNT; ++i) {
    if (SIMS[i].kind != Kind::Text || std::strcmp(SIMS[i].name, name) != 0) continue;
    const size_t n = std::strlen(text);
    if (n > XPDR_TEXT_SIZE - 1) return -1;
    for (size_t k = 0; k < n; ++k)
      if (text[k] < 0x20 || text[k] > 0x7E) return -1;
    return i;
  }
  return -1;
}
}  // namespace

int sim_is_text(const char* name) {
  for (const SimInfo& e : SIMS)
    if (name && e.kind == Kind::Text && std::strcmp(e.name, name) == 0) return 1;
  return 0;
}

int sim_accepts_text(const char* name, const char* text) {
  return sim_find_text(name, text) >= 0 ? 1 : 0;
}

int sim_set_text(const char* name, const char* text) {
  switch (sim_find_text(name, text)) {
    case S_XPDR_FLIGHT_ID: xpdr_text_store(g_sim.flight_id, text); return 1;
    case S_XPDR_REGISTRATION: xpdr_text_store(g_sim.registration, text); return 1;
    default: return 0;
  }
}

const char* sim_text(int i) {
  switch (i) {
    case S_XPDR_FLIGHT_ID: return hal_xpdr_flight_id();
    case S_XPDR_REGISTRATION: return hal_xpdr_registration();
    default: return nullptr;
  }
}

void sim_set_delays(int enabled) { g_delays = enabled != 0; }

int sim_set(const char* name, double value) {
  const int i = sim_find(name, value);
  if (i < 0) return 0;
  {
    Override& e = g_overrides[i];
    switch (i) {
      case S_HEADING_DEG: g_sim.heading = static_cast<float>(value); return 1;
      case S_BARO_SETTING: baro_write(value); return 1;
      case S_XPDR_SQUAWK: g_sim.xpdr_squawk = static_cast<int>(value); return 1;
      case S_XPDR_MODE: g_sim.xpdr_mode = static_cast<uint8_t>(static_cast<int>(value)); return 1;
      case S_XPDR_IDENT_ACTIVE: g_sim.ident_seconds = value != 0.0 ? IDENT_SECONDS : 0; return 1;
      default: break;
    }
    e.set = true;
    e.value = value;
    return 1;
  }
}

void sim_reset() {
  sim_clear_all();
  g_sim = Sim{};
  g_banks = Banks{};
  // The vibration walk draws from the standard generator: every run starts
  // it from the same seed, so runs repeat exactly.
  std::srand(1);
}

int sim_layout_writes() { return g_banks.layout_writes; }

void sim_clear_all() {
  for (Override& e : g_overrides) e.set = false;
}

int sim_count() { return S_COUNT; }
const char* sim_name(int i) { return (i >= 0 && i < S_COUNT) ? SIMS[i].name : nullptr; }
int sim_is_set(int i) { return (i >= 0 && i < S_COUNT && g_overrides[i].set) ? 1 : 0; }

double sim_current(int i) { return (i >= 0 && i < S_COUNT) ? SIMS[i].current() : 0.0; }

// ---------------------------------------------------------------------------
// Persistent store: raw words; their meaning is the firmware's.

namespace {
// An index outside its bank (a firmware fault) reads 0 and writes nothing,
// instead of reaching memory beyond the bank.
int32_t* store_entry(HalBank bank, int index) {
  switch (bank) {
    case HAL_BANK_SETTINGS:
      return index >= 0 && index < HAL_SETTINGS_WORDS ? &g_banks.settings[index] : nullptr;
    case HAL_BANK_LAYOUT:
      return index >= 0 && index < HAL_LAYOUT_WORDS ? &g_banks.layout[index] : nullptr;
    case HAL_BANK_CALIB:
      return index >= 0 && index < HAL_CALIB_WORDS ? &g_banks.calib[index] : nullptr;
  }
  return nullptr;
}
}  // namespace

int32_t hal_store_read(HalBank bank, int index) {
  const int32_t* e = store_entry(bank, index);
  return e ? *e : 0;
}

void hal_store_write(HalBank bank, int index, int32_t value) {
  int32_t* e = store_entry(bank, index);
  if (!e) return;
  *e = value;
  if (bank == HAL_BANK_LAYOUT) ++g_banks.layout_writes;
}

// ---------------------------------------------------------------------------
// Time.

void hal_tick_advance() {
  g_sim.tick_clock += 2;
  // A navigator's serial line carries its bytes as the clock runs.
  gps_feed_tick(gps_feed_line_rate(setting_byte(SERIAL_1)));
}
uint32_t hal_tick_clock() { return g_sim.tick_clock; }
void hal_delay(int n) {
  if (n > 0 && g_delays) plat_sleep_until_ns(plat_monotonic_ns() + int64_t{10000000} * n);
}

// ---------------------------------------------------------------------------
// Attitude and air data.

float hal_roll_deg() { return pinned_f(S_ROLL_DEG, 4.0f); }
float hal_pitch_deg() { return pinned_f(S_PITCH_DEG, 2.0f); }
float hal_heading_deg() { return g_sim.heading; }
void hal_heading_nudge(int delta) {
  g_sim.heading_offset += delta;
  g_sim.heading += static_cast<float>(delta);
}
void hal_heading_set_offset(int value) {
  g_sim.heading =
      g_sim.heading - static_cast<float>(g_sim.heading_offset) + static_cast<float>(value);
  g_sim.heading_offset = value;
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
float hal_g_load() { return pinned_f(S_G_LOAD, 0.2f); }
float hal_slip() { return pinned_f(S_SLIP, -0.4f); }
float hal_accel_z_g() {
  const float one = 1.0f;
  return pinned_f(S_ACCEL_Z_G, one + 4.0f / 150.0f + 1.0f / 15.0f);
}
float hal_accel_x_g() { return pinned_f(S_ACCEL_X_G, 0.0f); }
float hal_accel_y_g() { return pinned_f(S_ACCEL_Y_G, 0.0f); }
float hal_oat_c() { return pinned_f(S_OAT_C, 20.0f); }
float hal_bus_volts() { return pinned_f(S_BUS_VOLTS, 12.23f); }

float hal_baro_setting() {
  if (setting_byte(BARO_UNITS) == 0) return g_sim.baro_hundredths / 100.0f;
  return static_cast<float>(static_cast<int>(g_sim.baro_hpa));
}

void hal_baro_adjust(int step) {
  if (setting_byte(BARO_UNITS) != 0) {
    g_sim.baro_hpa = g_sim.baro_hpa + static_cast<float>(step);
    if (!(g_sim.baro_hpa < 1050.0f)) g_sim.baro_hpa = 1050.0f;
    if (!(g_sim.baro_hpa > 946.0f)) g_sim.baro_hpa = 946.0f;
    g_sim.baro_hundredths = g_sim.baro_hpa / HPA_PER_INHG * 100.0f;
  } else {
    g_sim.baro_hundredths = g_sim.baro_hundredths + static_cast<float>(step);
    if (!(g_sim.baro_hundredths < 3100.0f))
      g_sim.baro_hundredths = 3100.0f;
    else if (!(g_sim.baro_hundredths > 2810.0f))
      g_sim.baro_hundredths = 2810.0f;
    g_sim.baro_hpa = g_sim.baro_hundredths / 100.0f * HPA_PER_INHG;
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

int hal_ahrs_valid() { return pinned_i(S_AHRS_VALID, 1); }
int hal_attitude_ok() { return pinned_i(S_ATTITUDE_OK, 1); }
int hal_ahrs_degraded() { return pinned_i(S_AHRS_DEGRADED, 0); }
int hal_aoa_valid() { return pinned_i(S_AOA_VALID, 1); }
int hal_ias_valid() { return pinned_i(S_IAS_VALID, 1); }
int hal_tas_valid() { return pinned_i(S_TAS_VALID, 1); }
int hal_vs_valid() { return pinned_i(S_VS_VALID, 1); }
int hal_palt_valid() { return pinned_i(S_PALT_VALID, 1); }
int hal_dalt_valid() { return pinned_i(S_DALT_VALID, 1); }
int hal_oat_installed() { return pinned_i(S_OAT_INSTALLED, 1); }
int hal_oat_valid() { return pinned_i(S_OAT_VALID, 1); }
int hal_storage_faults() { return pinned_i(S_STORAGE_FAULTS, 0); }

// ---------------------------------------------------------------------------
// Power.

int hal_battery_state() { return pinned_i(S_BATTERY_STATE, 2); }
float hal_battery_percent() { return pinned_f(S_BATTERY_PERCENT, 100.0f); }
int hal_external_power() { return pinned_i(S_EXTERNAL_POWER, 1); }
int hal_on_battery() { return pinned_i(S_ON_BATTERY, 0); }
int hal_power_down_pending() { return pinned_i(S_POWER_DOWN_PENDING, 0); }
void hal_power_down_cancel() {}
void hal_power_off() {}

// ---------------------------------------------------------------------------
// Transponder.

// The simulated PulsarT keeps what the instrument sends it and reports it
// back, as the real one does over its serial line; while its status says it
// is not connected nothing sent reaches it.
static bool xpdr_reachable() { return (hal_xpdr_status() & XPDR_NOT_CONNECTED) == 0; }

void hal_xpdr_init() {
  g_sim.ident_seconds = 0;
  g_sim.xpdr_mode = 2;
  g_sim.xpdr_squawk = 1200;
}
void hal_xpdr_second() {
  if (g_sim.ident_seconds != 0) --g_sim.ident_seconds;
}
void hal_xpdr_ident() {
  // A running IDENT is not restarted: the pulse lasts its 18 s from the
  // first press.
  if (xpdr_reachable() && g_sim.ident_seconds == 0) g_sim.ident_seconds = IDENT_SECONDS;
}
int hal_xpdr_ident_active() { return g_sim.ident_seconds != 0 ? 1 : 0; }
int hal_xpdr_squawk() { return g_sim.xpdr_squawk; }
void hal_xpdr_set_squawk(int code) {
  if (xpdr_reachable()) g_sim.xpdr_squawk = code;
}
uint8_t hal_xpdr_mode() { return g_sim.xpdr_mode; }
void hal_xpdr_set_mode(uint8_t mode) {
  if (xpdr_reachable()) g_sim.xpdr_mode = mode;
}
int hal_xpdr_status() { return pinned_i(S_XPDR_STATUS, 0); }
// A transponder answers interrogations while it is switched on (mode on or
// altitude reporting) and alive on its line.
int hal_xpdr_replying() {
  return pinned_i(S_XPDR_REPLYING, g_sim.xpdr_mode != 0 && xpdr_reachable() ? 1 : 0);
}
uint8_t hal_xpdr_nic() { return static_cast<uint8_t>(pinned_i(S_XPDR_NIC, 8)); }
uint8_t hal_xpdr_nacp() { return static_cast<uint8_t>(pinned_i(S_XPDR_NACP, 10)); }
const char* hal_xpdr_registration() { return g_sim.registration; }
const char* hal_xpdr_flight_id() { return g_sim.flight_id; }
void hal_xpdr_set_flight_id(const char* text) {
  if (xpdr_reachable()) xpdr_text_store(g_sim.flight_id, text);
}
int hal_xpdr_vfr_code() { return pinned_i(S_XPDR_VFR_CODE, 1200); }
int hal_xpdr_gps_ground_speed() { return pinned_i(S_XPDR_GPS_GROUND_SPEED, 0); }
float hal_xpdr_gps_variation() { return pinned_f(S_XPDR_GPS_VARIATION, 0.0f); }
float hal_xpdr_gps_latitude() { return pinned_f(S_XPDR_GPS_LATITUDE, 0.0f); }
float hal_xpdr_gps_longitude() { return pinned_f(S_XPDR_GPS_LONGITUDE, 0.0f); }
float hal_xpdr_gps_altitude() { return pinned_f(S_XPDR_GPS_ALTITUDE, 0.0f); }
int hal_ident_request() { return pinned_i(S_IDENT_REQUEST, 0); }
void hal_ident_request_clear() {
  // Real hardware lowers its request; a pinned request is lowered the same way.
  if (g_overrides[S_IDENT_REQUEST].set) g_overrides[S_IDENT_REQUEST].value = 0;
}

// ---------------------------------------------------------------------------
// Calibration and monitoring.

void hal_gyro_cal_start() { g_sim.gyro_state = GYRO_CAL_STABILISE; }
void hal_gyro_cal_cancel() { g_sim.gyro_state = GYRO_CAL_CANCELLED; }
int hal_gyro_cal_poll() {
  switch (g_sim.gyro_state) {
    case GYRO_CAL_STABILISE:
      if (++g_sim.gyro_counter > 50) {
        g_sim.gyro_counter = 0;
        g_sim.gyro_state = GYRO_CAL_MEASURING;
      }
      break;
    case GYRO_CAL_MEASURING:
      if (++g_sim.gyro_counter > 200) {
        g_sim.gyro_counter = 0;
        ++g_sim.cal_runs;
        // Every third run fails, so the failure path can be flown too.
        g_sim.gyro_state = (g_sim.cal_runs % 3 == 0) ? GYRO_CAL_FAILED : GYRO_CAL_SAVING;
      }
      break;
    case GYRO_CAL_SAVING:
      if (++g_sim.gyro_counter > 50) g_sim.gyro_state = GYRO_CAL_COMPLETE;
      break;
    case GYRO_CAL_CANCELLED:
      g_sim.gyro_counter = 0;
      g_sim.gyro_state = GYRO_CAL_IDLE;
      break;
    default: break;
  }
  return g_sim.gyro_state;
}
int hal_gyro_cal_progress() { return g_sim.gyro_counter * 100 / 200; }
int hal_warmup_remaining() {
  const int simulated =
      g_sim.tick_clock < 20000 ? static_cast<int>((20000 - g_sim.tick_clock) / 1000) : 0;
  return pinned_i(S_WARMUP_REMAINING, simulated);
}
void hal_zero_cal_start() {
  g_sim.zero_state = 2;
  g_sim.zero_countdown = 10;
}
int hal_zero_cal_step(int* status, float* difference) {
  // The measurement is simulated as always good with no difference; the out
  // values are written so a caller never reads what it did not initialise.
  if (status) *status = 0;
  if (difference) *difference = 0.0f;
  hal_delay(10);
  if (g_sim.zero_countdown != 0) {
    --g_sim.zero_countdown;
    g_sim.zero_state = 1;
    return 0;
  }
  g_sim.zero_state = 0;
  return 1;
}
int hal_zero_cal_state() { return g_sim.zero_state; }
void hal_vibration_enable(int flag) { g_sim.vibration_enabled = flag; }
void hal_vibration_reset() {
  g_sim.vibration_enabled = 0;
  g_sim.accel_level = g_sim.accel_peak = g_sim.gyro_level = g_sim.gyro_peak = 0;
}
int hal_vibration_accel(int* peak) {
  return vibration_walk(g_sim.accel_level, g_sim.accel_peak, peak);
}
int hal_vibration_gyro(int* peak) {
  return vibration_walk(g_sim.gyro_level, g_sim.gyro_peak, peak);
}
int hal_cal_counter() { return pinned_i(S_CAL_COUNTER, 1000); }
int hal_operating_minutes() { return pinned_i(S_OPERATING_MINUTES, 0); }
uint32_t hal_firmware_crc(uint32_t, uint32_t, uint32_t) { return 0x12345678u; }

// ---------------------------------------------------------------------------
// Magnetometer and sensor-processing inputs.

int hal_remote_mag_installed() {
  return pinned_i(S_REMOTE_MAG_INSTALLED, setting_byte(SERIAL_4) == 1 ? 1 : 0);
}
void hal_remote_mag_version(uint8_t record[REMOTE_MAG_VERSION_SIZE]) {
  static constexpr uint8_t VERSION[REMOTE_MAG_VERSION_SIZE] = {
      1, 1, 1, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  if (record) std::memcpy(record, VERSION, sizeof VERSION);
}
const char* hal_remote_mag_part_number() { return "ORV-2109062-002"; }
uint32_t hal_remote_mag_query() { return 0xABABABABu; }
// The magnetometers read 0 unless a horizontal field is given (mag_field,
// microtesla): then both the internal magnetometer and the QD-Mag read that
// field as seen from the simulated heading, (H cos h, -H sin h, 0) in body
// axes (x forward, y right, z down), so a compass rose or circles can be
// flown by turning the heading. A pinned axis still wins.
namespace {
float field_axis(int axis) {
  if (!g_overrides[S_MAG_FIELD].set) return 0.0f;
  const float h = static_cast<float>(g_overrides[S_MAG_FIELD].value);
  const float a = g_sim.heading * 0.017453292f;
  return axis == 0 ? h * std::cos(a) : axis == 1 ? -h * std::sin(a) : 0.0f;
}
}  // namespace
float hal_mag_x() { return pinned_f(S_MAG_X, field_axis(0)); }
float hal_mag_y() { return pinned_f(S_MAG_Y, field_axis(1)); }
float hal_mag_z() { return pinned_f(S_MAG_Z, field_axis(2)); }
float hal_rate_x() { return pinned_f(S_RATE_X, 0.0f); }
float hal_rate_y() { return pinned_f(S_RATE_Y, 0.0f); }
float hal_rate_z() { return pinned_f(S_RATE_Z, 0.0f); }
float hal_remote_mag_x() { return pinned_f(S_REMOTE_MAG_X, field_axis(0)); }
float hal_remote_mag_y() { return pinned_f(S_REMOTE_MAG_Y, field_axis(1)); }
float hal_remote_mag_z() { return pinned_f(S_REMOTE_MAG_Z, field_axis(2)); }
float hal_aux_roll_deg() { return pinned_f(S_AUX_ROLL_DEG, 0.0f); }
float hal_aux_pitch_deg() { return pinned_f(S_AUX_PITCH_DEG, 0.0f); }
int hal_aux_attitude_selected() { return pinned_i(S_AUX_ATTITUDE_SELECTED, 1); }
int hal_mag_valid() { return pinned_i(S_MAG_VALID, 1); }
int hal_internal_mag() { return pinned_i(S_INTERNAL_MAG, 1); }
int hal_remote_mag_cal_valid() { return pinned_i(S_REMOTE_MAG_CAL_VALID, 1); }
float hal_remote_mag_cal_a() { return pinned_f(S_REMOTE_MAG_CAL_A, 0.0f); }
float hal_remote_mag_cal_b() { return pinned_f(S_REMOTE_MAG_CAL_B, 0.0f); }
int hal_sensor_temperature() { return pinned_i(S_SENSOR_TEMPERATURE, 0); }
void hal_mag_command(int, float) {}
int hal_align_complete() { return pinned_i(S_ALIGN_COMPLETE, 1); }
int hal_align_complete_2() { return pinned_i(S_ALIGN_COMPLETE_2, 1); }
void hal_xpdr_gtm_request() {}
int hal_xpdr_gtm_pending() { return pinned_i(S_XPDR_GTM_PENDING, 0); }

// ---------------------------------------------------------------------------
// Outputs and hooks.

// No tone or discrete sits behind the channels here; the last state switched
// is kept so a host or test can see what the pilot would hear.
void hal_alert_output(int channel, int state) {
  if (channel >= 0 && channel < ALERT_CHANNELS) g_sim.alert_outputs[channel] = state;
}
void hal_alert_silence() { ++g_sim.alert_silences; }
int sim_alert_output(int channel) {
  return channel >= 0 && channel < ALERT_CHANNELS ? g_sim.alert_outputs[channel] : 0;
}
int sim_alert_silences() { return g_sim.alert_silences; }
void hal_motion_led(int) {}
void hal_install_hook_a() {}
void hal_install_hook_b() {}
void hal_install_hook_c() {}
void hal_install_hook_d() {}

// ---------------------------------------------------------------------------
// Other.

float hal_debug_value(int) { return pinned_f(S_DEBUG_VALUE, 0.0f); }

void* hal_alloc(std::size_t bytes) {
  // Rounded up to whole 8-byte units; a size that cannot be rounded fails.
  if (bytes > SIZE_MAX - 7) return nullptr;
  return std::malloc((bytes + 7) & ~static_cast<std::size_t>(7));
}

void hal_uart_read(int channel, uint8_t* byte, int, int* got) {
  // Both channels read the one link stream, unless a navigator is connected
  // to channel 1 (--gps-input, --gps-port); without a link nothing arrives.
  int g = 0;
  const uint8_t b = channel == 1 && gps_feed_active() ? gps_feed_read_byte(&g) : link_read_byte(&g);
  if (byte && g) *byte = b;
  if (got) *got = g;
}

void hal_uart_write(int, const uint8_t* data, int length) {
  if (data && length > 0) link_write(data, length);
}
