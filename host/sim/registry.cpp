// The override registry: every simulated value by name (sim_values.h), what
// is overridden now, and the host's calls on it (sim_overrides.h).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hal/hal.h"
#include "host/sim/sim.h"
#include "host/sim/sim_overrides.h"

namespace {

enum class Kind : uint8_t { Float, Int, State, Text };

// What is overridden now.
struct Override {
  bool set;
  double value;
};
Override g_overrides[S_COUNT];

// The transponder's texts: eight characters and a terminator.
constexpr size_t XPDR_TEXT_MAX = 8;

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

// The text entry of that name when the text suits it (at most eight
// printable characters), else -1.
int sim_find_text(const char* name, const char* text) {
  if (!name || !text) return -1;
  for (int i = 0; i < S_COUNT; ++i) {
    if (SIMS[i].kind != Kind::Text || std::strcmp(SIMS[i].name, name) != 0) continue;
    const size_t n = std::strlen(text);
    if (n > XPDR_TEXT_MAX) return -1;
    for (size_t k = 0; k < n; ++k)
      if (text[k] < 0x20 || text[k] > 0x7E) return -1;
    return i;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// For the devices.

float pinned_f(SimId id, float simulated) {
  return g_overrides[id].set ? static_cast<float>(g_overrides[id].value) : simulated;
}
int pinned_i(SimId id, int simulated) {
  return g_overrides[id].set ? static_cast<int>(g_overrides[id].value) : simulated;
}
bool sim_pinned(SimId id) { return g_overrides[id].set; }
double sim_pinned_value(SimId id) { return g_overrides[id].value; }
void sim_repin(SimId id, double value) {
  if (g_overrides[id].set) g_overrides[id].value = value;
}

// ---------------------------------------------------------------------------
// For the host.

int sim_known(const char* name) {
  for (const SimInfo& e : SIMS)
    if (name && std::strcmp(e.name, name) == 0) return 1;
  return 0;
}

int sim_accepts(const char* name, double value) { return sim_find(name, value) >= 0 ? 1 : 0; }

int sim_is_text(const char* name) {
  for (const SimInfo& e : SIMS)
    if (name && e.kind == Kind::Text && std::strcmp(e.name, name) == 0) return 1;
  return 0;
}

int sim_accepts_text(const char* name, const char* text) {
  return sim_find_text(name, text) >= 0 ? 1 : 0;
}

int sim_set_text(const char* name, const char* text) {
  const int i = sim_find_text(name, text);
  return i >= 0 && sim_transponder_set_text(static_cast<SimId>(i), text) ? 1 : 0;
}

const char* sim_text(int i) {
  switch (i) {
    case S_XPDR_FLIGHT_ID: return hal_xpdr_flight_id();
    case S_XPDR_REGISTRATION: return hal_xpdr_registration();
    default: return nullptr;
  }
}

int sim_set(const char* name, double value) {
  const int i = sim_find(name, value);
  if (i < 0) return 0;
  switch (i) {
    case S_HEADING_DEG: sim_attitude_set_heading(value); return 1;
    case S_BARO_SETTING: sim_air_data_set_baro(value); return 1;
    case S_XPDR_SQUAWK:
    case S_XPDR_MODE:
    case S_XPDR_IDENT_ACTIVE: sim_transponder_set_state(static_cast<SimId>(i), value); return 1;
    default: break;
  }
  g_overrides[i].set = true;
  g_overrides[i].value = value;
  return 1;
}

void sim_reset() {
  sim_clear_all();
  sim_clock_reset();
  sim_air_data_reset();
  sim_attitude_reset();
  sim_transponder_reset();
  sim_calibration_reset();
  sim_power_reset();
  sim_storage_reset();
}

void sim_clear_all() {
  for (Override& e : g_overrides) e.set = false;
}

int sim_count() { return S_COUNT; }
const char* sim_name(int i) { return (i >= 0 && i < S_COUNT) ? SIMS[i].name : nullptr; }
int sim_is_set(int i) { return (i >= 0 && i < S_COUNT && g_overrides[i].set) ? 1 : 0; }

double sim_current(int i) { return (i >= 0 && i < S_COUNT) ? SIMS[i].current() : 0.0; }
