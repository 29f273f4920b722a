// The PulsarT transponder on serial 2: it keeps what the instrument sends it
// (squawk, mode, flight ID) and reports it back, as the real one does over
// its serial line; while its status says it is not connected nothing sent
// reaches it. Also its GPS receiver and the ground-test request.
#include <cstring>

#include "hal/hal.h"
#include "host/sim/sim.h"

namespace {

// The transponder's texts: eight characters and a terminator.
constexpr int XPDR_TEXT_SIZE = 9;
// The seconds a started IDENT lasts.
constexpr uint8_t IDENT_SECONDS = 18;
// The PulsarT's status bit for a transponder that does not answer on the
// serial line: nothing sent to it arrives.
constexpr int XPDR_NOT_CONNECTED = 0x01;

struct Transponder {
  uint8_t ident_seconds = 0;
  uint8_t mode = 2;
  int squawk = 1200;
  char flight_id[XPDR_TEXT_SIZE] = {};
  char registration[XPDR_TEXT_SIZE] = {'N', '1', '2', '3'};
};
Transponder g_xpdr;

// At most eight characters and a terminator, trailing blanks made
// terminators: how the transponder holds a flight ID or registration.
void xpdr_text_store(char (&dest)[XPDR_TEXT_SIZE], const char* text) {
  std::memset(dest, 0, sizeof dest);
  if (text) std::strncpy(dest, text, XPDR_TEXT_SIZE - 1);
  for (int i = XPDR_TEXT_SIZE - 2; i >= 0 && (dest[i] == ' ' || dest[i] == '\0'); --i)
    dest[i] = '\0';
}

bool xpdr_reachable() { return (hal_xpdr_status() & XPDR_NOT_CONNECTED) == 0; }

}  // namespace

void sim_transponder_reset() { g_xpdr = Transponder{}; }

void sim_transponder_set_state(SimId id, double value) {
  switch (id) {
    case S_XPDR_SQUAWK: g_xpdr.squawk = static_cast<int>(value); break;
    case S_XPDR_MODE: g_xpdr.mode = static_cast<uint8_t>(static_cast<int>(value)); break;
    case S_XPDR_IDENT_ACTIVE: g_xpdr.ident_seconds = value != 0.0 ? IDENT_SECONDS : 0; break;
    default: break;
  }
}

bool sim_transponder_set_text(SimId id, const char* text) {
  switch (id) {
    case S_XPDR_FLIGHT_ID: xpdr_text_store(g_xpdr.flight_id, text); return true;
    case S_XPDR_REGISTRATION: xpdr_text_store(g_xpdr.registration, text); return true;
    default: return false;
  }
}

void hal_xpdr_init() {
  g_xpdr.ident_seconds = 0;
  g_xpdr.mode = 2;
  g_xpdr.squawk = 1200;
}
void hal_xpdr_second() {
  if (g_xpdr.ident_seconds != 0) --g_xpdr.ident_seconds;
}
void hal_xpdr_ident() {
  // A running IDENT is not restarted: the pulse lasts its 18 s from the
  // first press.
  if (xpdr_reachable() && g_xpdr.ident_seconds == 0) g_xpdr.ident_seconds = IDENT_SECONDS;
}
int hal_xpdr_ident_active() { return g_xpdr.ident_seconds != 0 ? 1 : 0; }
int hal_xpdr_squawk() { return g_xpdr.squawk; }
void hal_xpdr_set_squawk(int code) {
  if (xpdr_reachable()) g_xpdr.squawk = code;
}
uint8_t hal_xpdr_mode() { return g_xpdr.mode; }
void hal_xpdr_set_mode(uint8_t mode) {
  if (xpdr_reachable()) g_xpdr.mode = mode;
}
int hal_xpdr_status() { return pinned_i(S_XPDR_STATUS, 0); }
// A transponder answers interrogations while it is switched on (mode on or
// altitude reporting) and alive on its line.
int hal_xpdr_replying() {
  return pinned_i(S_XPDR_REPLYING, g_xpdr.mode != 0 && xpdr_reachable() ? 1 : 0);
}
uint8_t hal_xpdr_nic() { return static_cast<uint8_t>(pinned_i(S_XPDR_NIC, 8)); }
uint8_t hal_xpdr_nacp() { return static_cast<uint8_t>(pinned_i(S_XPDR_NACP, 10)); }
const char* hal_xpdr_registration() { return g_xpdr.registration; }
const char* hal_xpdr_flight_id() { return g_xpdr.flight_id; }
void hal_xpdr_set_flight_id(const char* text) {
  if (xpdr_reachable()) xpdr_text_store(g_xpdr.flight_id, text);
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
  sim_repin(S_IDENT_REQUEST, 0);
}
void hal_xpdr_gtm_request() {}
int hal_xpdr_gtm_pending() { return pinned_i(S_XPDR_GTM_PENDING, 0); }
