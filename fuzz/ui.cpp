// Short walks through the instrument's controls, from a freshly created
// instrument each time: the input sets a start (settings, the start-up
// screen, a link module reporting traffic), then presses, releases, clicks,
// holds, chords, knob turns, waits and simulated sensor and transponder
// values, a few seconds of instrument time in all, the 1 s tick after every
// fiftieth frame tick as on the instrument. After every frame tick each
// setting the menus edit must be within its item's range and the coupling
// rules between the settings must hold; at the end, with the controls left
// alone, the inactivity timer must close every menu, page and edit (after a
// DONE press for a procedure that keeps itself alive). AddressSanitizer and
// UBSan catch any read or write outside the frame, the banks or a table.
//
// Input layout (fuzz/corpus/ui holds real walks in it, made from the
// scripts in fuzz/ui_walks by fuzz/ui_walks.py):
//   byte 0    start flags: bit 0 leave the start-up screen at once, bit 1 a
//             link module reports the ownship and four targets every second
//   byte 1    low 4 bits: how many settings follow, each a bank index byte
//             and a 32-bit big-endian value (brought into the setting's
//             range when outside it)
//   then      operations, one byte each (kind in the low 4 bits, argument
//             in the high 4 bits) with the operands of their kind:
//     0 press, 1 release, 2 click (0.1 s), 3 hold (operand: 0.1 s units)
//       of the knob (argument % 3 == 0), the left or the right button
//     4, 5 knob steps clockwise, anticlockwise: argument + 1 steps, 40 ms
//       apart
//     6 wait argument + 1 frame ticks; 7 wait 16 x (argument + 1) ticks
//     8 a simulated value (operands: which, value byte)
//     9 both buttons held for 0.1 x (argument + 1) s (the chord)
//   Any other kind is one frame tick.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "app/instrument.h"
#include "display/fields/fields.h"
#include "hal/hal.h"
#include "host/io/link.h"
#include "host/sim/controls.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/menu_items.h"
#include "setup/sensors.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_frame.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"
#include "traffic/traffic_page.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/events.h"
#include "xpdr/xpdr.h"

namespace {

constexpr int TICKS_PER_SECOND = 50;
constexpr int CLICK_TICKS = 5;  // a click holds the control 0.1 s, as the host's
constexpr int TURN_STEP_TICKS = 2;
// The walk: at most this many frame ticks of instrument time.
constexpr int WALK_TICKS = 10 * TICKS_PER_SECOND;
// Hands off: frame ticks in each idle second. The compose gate lets a
// frame through every second idle second, so screens that keep themselves
// alive still do so well within the inactivity time.
constexpr int IDLE_SECOND_TICKS = 5;

struct Reader {
  const uint8_t* data;
  size_t size, at;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return v;
  }
  // A value in [lo, hi]: a 32-bit word taken as it is when it lies there,
  // else brought into the range.
  int32_t in(int32_t lo, int32_t hi) {
    const uint32_t w = word();
    const auto v = static_cast<int32_t>(w);
    if (v >= lo && v <= hi) return v;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(w % span));
  }
};

[[noreturn]] void fail(const char* what, const char* detail) {
  std::fprintf(stderr, "fuzz_ui: %s %s\n", what, detail ? detail : "");
  std::abort();
}

// --- Invariants --------------------------------------------------------------

// The unit function's item offers AI and DG; the function cycle also
// reaches the traffic view (4), checked on its own.
bool range_checked(const MenuItem& it) {
  return it.bank != ItemBank::None && !(it.bank == ItemBank::Settings && it.index == UNIT_FUNCTION);
}

void check_ranges() {
  for (int i = 0; i < MENU_ITEM_COUNT; ++i) {
    const MenuItem& it = MENU_ITEMS[i];
    if (!range_checked(it)) continue;
    const int32_t v = menu_item_read(it);
    if (v < it.min || v > it.max) fail("out of range:", it.name);
  }
  const int32_t function = settings_get(UNIT_FUNCTION);
  if (function != 0 && function != 1 && function != 4) fail("unit function", nullptr);
}

// The coupling rules between settings, as the menus keep them. Null when
// they hold.
const char* coupling_broken() {
  for (SettingIndex mark : {IAS_VMC, IAS_VYSE}) {
    const int32_t v = settings_get_word(mark);
    if (v > 0 && v < 40) return "VMC or VYSE between 0 and 40";
  }
  const int nav = settings_get(GPS_NAV_SRC);
  if (nav == 1 && settings_get(SERIAL_1) == 0) return "navigation from an empty serial 1";
  if (nav == 2 && settings_get(SERIAL_2) != 1)
    return "navigation from serial 2 without the PulsarT";
  if (settings_get(SERIAL_1) == 4 && settings_get(SERIAL_2) == 1)
    return "PLST GPS beside the PulsarT";
  if ((settings_get(AID_MODE) == 3) != (settings_get(SERIAL_4) == 1))
    return "QD-Mag aiding without the QD-Mag, or the QD-Mag without its aiding";
  if (settings_get_word(AOA_HIGH_LIM) - settings_get_word(AOA_LOW_LIM) < 2)
    return "AoA limits closer than 2";
  return nullptr;
}

// The altimeter trims: the high trim moves only 10000 ft or more above
// where the low one was set, and each change of the low trim stores the
// measured altitude beside it.
struct TrimWatch {
  int32_t lo, hi, lo_alt;
  void take() {
    lo = calib_get_word(ALT_TRIM_LO);
    hi = calib_get_word(ALT_TRIM_HI);
    lo_alt = calib_get_word(ALT_TRIM_LO_ALT);
  }
  void check() {
    const int32_t measured = hal_cal_counter();
    if (calib_get_word(ALT_TRIM_HI) != hi && measured - lo_alt < 10000)
      fail("ALT TRIM HI moved below the altitude rule", nullptr);
    if (calib_get_word(ALT_TRIM_LO) != lo && calib_get_word(ALT_TRIM_LO_ALT) != measured)
      fail("ALT TRIM LO moved without its altitude", nullptr);
    take();
  }
};

bool everything_closed() {
  return ui_idle() && !menu_is_active() && !field_menu_active() && !traffic_menu_is_open() &&
         !brightness_menu_is_open() && xpdr_page_state() == 0 &&
         focus_sequence_current() == FS_NONE;
}

// --- A link module reporting traffic ------------------------------------------

void put24(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}

// A GDL90 ownship (10) or traffic (20) report, framed: position in degrees,
// altitude in feet, track in degrees.
void inject_report(uint8_t id, uint32_t address, double lat, double lon, int feet, int track_deg,
                   int knots) {
  uint8_t m[30] = {id};
  m[1] = 0;  // no alert, ADS-B with ICAO address
  put24(m + 2, static_cast<int32_t>(address));
  put24(m + 5, static_cast<int32_t>(std::lround(lat * 8388608.0 / 180.0)));
  put24(m + 8, static_cast<int32_t>(std::lround(lon * 8388608.0 / 180.0)));
  const int alt = (feet + 1000) / 25;
  m[11] = static_cast<uint8_t>(alt >> 4);
  m[12] = static_cast<uint8_t>(((alt & 0xF) << 4) | 0x9);  // airborne, true track
  m[13] = 0x8A;                                            // NIC 8, NACp 10
  m[14] = static_cast<uint8_t>(knots >> 4);
  m[15] = static_cast<uint8_t>((knots & 0xF) << 4);  // level
  m[17] = static_cast<uint8_t>(track_deg * 256 / 360);
  m[18] = 1;  // light aircraft
  const char* callsign = id == 10 ? "OWN     " : "TRAFFIC ";
  for (int i = 0; i < 8; ++i) m[19 + i] = static_cast<uint8_t>(callsign[i]);
  gdl_crc_append(m, sizeof m);
  uint8_t framed[2 * sizeof m + 2];
  const int n = gdl_frame_encode(m, sizeof m, framed);
  link_inject(framed, static_cast<size_t>(n));
}

// The second's reports: the ownship and four aircraft around it, one of
// them the ownship's own echo.
void traffic_second(int second) {
  const double lat = 47.0, lon = 8.0;
  inject_report(10, 0x4B1234, lat, lon, 4500, 90, 110);
  const struct {
    uint32_t address;
    double dlat, dlon;
    int feet, track;
  } targets[] = {{0x4B1234, 0.0, 0.0, 4500, 90},
                 {0x3C0001, 0.05, 0.02, 5000, 200},
                 {0x3C0002, -0.08, -0.05, 3200, 10},
                 {0x3C0003, 0.20, -0.15, 9800, 300}};
  for (const auto& t : targets)
    inject_report(20, t.address, lat + t.dlat + 0.0005 * second, lon + t.dlon, t.feet, t.track,
                  120);
}

// --- Time -----------------------------------------------------------------------

struct Clock {
  int ticks = 0;
  bool traffic = false;
  TrimWatch trims{};

  void tick() {
    instrument_frame_tick();
    if (++ticks % TICKS_PER_SECOND == 0) second_tick();
    check();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  void second_tick() {
    instrument_second_tick();
    if (traffic) traffic_second(ticks / TICKS_PER_SECOND);
  }
  // An idle second: a few frame ticks, then the 1 s tick.
  void idle_second() {
    for (int i = 0; i < IDLE_SECOND_TICKS; ++i) {
      instrument_frame_tick();
      check();
    }
    ticks = (ticks / TICKS_PER_SECOND + 1) * TICKS_PER_SECOND;
    second_tick();
    check();
  }
  void check() {
    check_ranges();
    if (const char* broken = coupling_broken()) fail("coupling:", broken);
    trims.check();
  }
};

struct Controls {
  int knob = 0, left = 0, right = 0;
  void apply() const {
    controls_set_knob(knob);
    controls_set_left(left);
    controls_set_right(right);
  }
  int& which(int arg) { return arg % 3 == 0 ? knob : arg % 3 == 1 ? left : right; }
};

// A control let go: one frame tick, so the release is seen before the
// next operation can press it again.
void released(const Controls& held, Clock& clock) {
  held.apply();
  clock.frames(1);
}

// Simulated values worth moving, with the span a value byte covers.
const struct {
  const char* name;
  double lo, hi;
} SIMS[] = {
    {"roll_deg", -180, 180},
    {"pitch_deg", -90, 90},
    {"heading_deg", 0, 360},
    {"ias_kt", 0, 400},
    {"aoa_deg", -30, 40},
    {"g_load", -8, 10},
    {"vs_fpm", -6000, 6000},
    {"baro_alt_ft", -1000, 30000},
    {"palt_valid", 0, 1},
    {"ahrs_valid", 0, 1},
    {"mag_field", 0, 100},
    {"rate_z", -50, 50},
    {"mag_valid", 0, 1},
    {"internal_mag", 0, 1},
    {"remote_mag_installed", 0, 1},
    {"remote_mag_cal_valid", 0, 1},
    {"aux_attitude_selected", 0, 1},
    {"xpdr_status", 0, 255},
    {"xpdr_mode", 0, 3},
    {"xpdr_replying", 0, 1},
    {"xpdr_nic", 0, 15},
    {"xpdr_nacp", 0, 15},
    {"xpdr_vfr_code", 0, 7777},
    {"ident_request", 0, 1},
    {"xpdr_gtm_pending", 0, 1},
    {"on_battery", 0, 1},
    {"power_down_pending", 0, 1},
    {"warmup_remaining", 0, 20},
    {"oat_valid", 0, 1},
    {"align_complete", 0, 1},
};
constexpr int SIM_COUNT = sizeof SIMS / sizeof *SIMS;

// The start: settings by bank index, each within its range, then the
// coupling rules restored where the chosen values broke them (the store a
// pilot's instrument starts from was written by the menus).
void start_settings(Reader& in) {
  const int named = in.byte() & 0x0F;
  for (int i = 0; i < named; ++i) {
    const SettingInfo* s = setting_by_index(in.byte());
    if (!s) {
      in.word();
      continue;
    }
    setting_write(*s, in.in(s->min, s->max));
  }
  for (int i = 0; i < MENU_ITEM_COUNT; ++i) {  // back inside every item's range
    const MenuItem& it = MENU_ITEMS[i];
    if (!range_checked(it)) continue;
    const int32_t v = menu_item_read(it);
    if (v < it.min || v > it.max) menu_item_write(it, it.min);
  }
  for (SettingIndex mark : {IAS_VMC, IAS_VYSE})
    if (settings_get_word(mark) > 0 && settings_get_word(mark) < 40) settings_set_word(mark, 40);
  if (settings_get(SERIAL_1) == 4 && settings_get(SERIAL_2) == 1) settings_set(SERIAL_1, 2);
  const int nav = settings_get(GPS_NAV_SRC);
  if ((nav == 1 && settings_get(SERIAL_1) == 0) || (nav == 2 && settings_get(SERIAL_2) != 1))
    settings_set(GPS_NAV_SRC, 0);
  settings_set(AID_MODE, settings_get(SERIAL_4) == 1   ? 3
                         : settings_get(AID_MODE) == 3 ? 0
                                                       : settings_get(AID_MODE));
  if (settings_get_word(AOA_HIGH_LIM) - settings_get_word(AOA_LOW_LIM) < 2) {
    settings_set_word(AOA_LOW_LIM, -30);
    settings_set_word(AOA_HIGH_LIM, 30);
  }
  // The unit function is one the function cycle can reach.
  const int function = settings_get(UNIT_FUNCTION);
  if (function != 0 && function != 1 && function != 4) settings_set(UNIT_FUNCTION, 0);
}

void settings_hook(void* context) { start_settings(*static_cast<Reader*>(context)); }

void drain_link() {
  int got = 1;
  while (got) link_read_byte(&got);
}

// QD50_UI_TRACE set: one line per operation on stderr, the state it left
// (to see where a seed walks); after the walk, op FE marks an inactivity
// time that closed nothing (a DONE press follows), FF the end.
bool g_trace = false;

void trace(int ticks, uint8_t op) {
  if (!g_trace) return;
  std::fprintf(stderr,
               "t=%.2f op=%02x function=%d layout=%d menu=%d install=%d item=%d edit=%d "
               "fields=%d brightness=%d traffic=%d/%d select=%d menu=%d xpdr=%d focus=%d "
               "idle=%d\n",
               ticks / static_cast<double>(TICKS_PER_SECOND), op, settings_get(UNIT_FUNCTION),
               settings_get(FIELD_LAYOUT), menu_is_active(), menu_install_mode(), menu_item(),
               menu_editing(), field_menu_active(), brightness_menu_is_open(), traffic_count(),
               traffic_status(), traffic_page_select_mode(), traffic_menu_is_open(),
               xpdr_page_state(), static_cast<int>(focus_sequence_current()), ui_idle());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim_set_delays(0);
  g_trace = std::getenv("QD50_UI_TRACE") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size, 0};
  const uint8_t flags = in.byte();
  sim_reset();
  sim_set_delays(0);
  controls_reset();
  drain_link();
  // The link layer's power-on state too (the output switch and counters,
  // the 1090 aircraft table), which the creation sequence takes as found:
  // every input starts from the same instrument.
  gdl_link_init();
  // The settings go in where a host applies its own, before any module
  // reads them.
  InstrumentStart start;
  start.settings_loaded = settings_hook;
  start.context = &in;
  instrument_create(start);
  if (const char* broken = coupling_broken()) fail("start:", broken);
  if (flags & 1) startup_skip();

  Clock clock;
  clock.traffic = (flags & 2) != 0;
  clock.trims.take();
  if (clock.traffic) traffic_second(0);
  clock.check();

  Controls held;
  while (in.more() && clock.ticks < WALK_TICKS) {
    const uint8_t op = in.byte();
    const int arg = op >> 4;
    switch (op & 0x0F) {
      case 0: held.which(arg) = 1; break;
      case 1: held.which(arg) = 0; break;
      case 2: {  // a click, on top of whatever is held
        int& control = held.which(arg);
        const int was = control;
        control = 1;
        held.apply();
        clock.frames(CLICK_TICKS);
        control = was;
        released(held, clock);
        break;
      }
      case 3: {  // a hold
        int& control = held.which(arg);
        control = 1;
        held.apply();
        clock.frames(5 * (1 + in.byte() % 64));
        control = 0;
        released(held, clock);
        break;
      }
      case 4:
      case 5:
        for (int step = 0; step <= arg && clock.ticks < WALK_TICKS; ++step) {
          controls_set_rotation((op & 0x0F) == 4 ? 1 : -1);
          clock.frames(TURN_STEP_TICKS);
        }
        break;
      case 6: clock.frames(arg + 1); break;
      case 7: clock.frames(16 * (arg + 1)); break;
      case 8: {
        const auto& sim = SIMS[in.byte() % SIM_COUNT];
        sim_set(sim.name, sim.lo + (sim.hi - sim.lo) * in.byte() / 255.0);
        break;
      }
      case 9:
        held.left = held.right = 1;
        held.apply();
        clock.frames(5 * (arg + 1));
        held.left = held.right = 0;
        released(held, clock);
        break;
      default: clock.frames(1); break;
    }
    held.apply();
    trace(clock.ticks, op);
  }

  // Hands off: everything must close by itself within the inactivity time,
  // except a procedure that keeps itself alive, which DONE (left) closes.
  held = Controls{};
  held.apply();
  clock.frames(CLICK_TICKS);
  for (int round = 0; round < 3 && !everything_closed(); ++round) {
    for (int s = 0; s <= INACTIVITY_SECONDS + 1 && !everything_closed(); ++s) clock.idle_second();
    if (everything_closed()) break;
    trace(clock.ticks, 0xFE);  // idle for the inactivity time, still open
    controls_set_left(1);
    clock.frames(CLICK_TICKS);
    controls_set_left(0);
    clock.frames(CLICK_TICKS);
  }
  // A gyro calibration holds everything for its whole run, which advances
  // with the frames composed (about a minute at the full frame rate); let
  // it finish.
  for (int s = 0; s < 90 && !everything_closed(); ++s) clock.frames(TICKS_PER_SECOND);
  trace(clock.ticks, 0xFF);  // the end
  if (!everything_closed()) {
    char state[160];
    std::snprintf(state, sizeof state,
                  "menu %d item %d edit %d fields %d traffic %d xpdr %d focus %d idle %d",
                  menu_is_active(), menu_item(), menu_editing(), field_menu_active(),
                  traffic_menu_is_open(), xpdr_page_state(),
                  static_cast<int>(focus_sequence_current()), ui_idle());
    fail("wedged:", state);
  }
  drain_link();
  return 0;
}
