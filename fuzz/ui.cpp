// Random control scripts against the whole instrument: the input chooses
// the settings (every display mode, layout, style and menu value, each within
// its range), then presses, holds, chords and knob turns with frame and
// second ticks between them, and the magnetometer and attitude the simulated
// hardware reports. After every step each setting the menus edit must still
// be within its item's range; at the end, with the controls left alone, the
// inactivity timer must close every menu, page and edit (after a DONE press
// for a procedure that keeps itself alive). AddressSanitizer catches any
// read or write outside the frame, the banks or a table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/instrument.h"
#include "display/fields/fields.h"
#include "hal/hal.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/menu_items.h"
#include "setup/sensors.h"
#include "traffic/traffic_page.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "xpdr/xpdr.h"

namespace {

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
  // A value in [lo, hi], the extremes being as likely as anything.
  int32_t in(int32_t lo, int32_t hi) {
    const uint8_t pick = byte();
    if (pick < 16) return lo;
    if (pick < 32) return hi;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(word() % span));
  }
};

[[noreturn]] void fail(const char* what, const char* detail) {
  std::fprintf(stderr, "fuzz_ui: %s %s\n", what, detail ? detail : "");
  std::abort();
}

void check_ranges() {
  for (int i = 0; i < MENU_ITEM_COUNT; ++i) {
    const MenuItem& it = MENU_ITEMS[i];
    if (it.bank == ItemBank::None) continue;
    const int32_t v = menu_item_read(it);
    if (v < it.min || v > it.max) fail("out of range:", it.name);
  }
}

bool everything_closed() {
  return !menu_is_active() && !field_menu_open() && !traffic_menu_is_open() &&
         xpdr_page_state() == 0 && focus_sequence_current() == FS_NONE;
}

void frames(int n) {
  for (int i = 0; i < n; ++i) {
    instrument_frame_tick();
    check_ranges();
  }
}

// One second: its frame ticks (all fifty, or every fifth one while only
// waiting, which still composes and runs the sensor task each second),
// then the 1 s tick.
void second(int ticks = 50) {
  frames(ticks);
  instrument_second_tick();
  check_ranges();
}

void set_controls(int knob, int left, int right) {
  controls_set_knob(knob);
  controls_set_left(left);
  controls_set_right(right);
}

const char* const SIM_NAMES[] = {"heading_deg",      "roll_deg",
                                 "pitch_deg",        "mag_field",
                                 "rate_z",           "ahrs_valid",
                                 "mag_valid",        "aoa_deg",
                                 "g_load",           "aux_attitude_selected",
                                 "internal_mag",     "remote_mag_cal_valid",
                                 "xpdr_gtm_pending", "ias_kt"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim_set_delays(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size, 0};
  sim_reset();
  sim_set_delays(0);
  controls_reset();
  instrument_create();
  // The settings: a handful of named settings (display mode, layouts, style,
  // demonstration, ports ...) anywhere in their ranges, and menu items within
  // theirs; then the menu copies are loaded from them as at start-up.
  const int named = in.byte() % 16;
  for (int i = 0; i < named; ++i) {
    const SettingInfo& s = SETTINGS_TABLE[in.byte() % SETTINGS_TABLE_COUNT];
    if (s.width == SettingWidth::Word)
      settings_set_word(s.index, in.in(s.min, s.max));
    else
      settings_set(s.index, in.in(s.min, s.max));
  }
  for (int i = 0; i < MENU_ITEM_COUNT; ++i) {  // back inside every item's range
    const MenuItem& it = MENU_ITEMS[i];
    if (it.bank == ItemBank::None) continue;
    const int32_t v = menu_item_read(it);
    if (v < it.min || v > it.max) menu_item_write(it, it.min);
  }
  const int items = in.byte() % 8;
  for (int i = 0; i < items; ++i) {
    const MenuItem& it = MENU_ITEMS[in.byte() % MENU_ITEM_COUNT];
    if (it.bank != ItemBank::None) menu_item_write(it, in.in(it.min, it.max));
  }
  // Coupled settings a pilot cannot reach through the menu would make the
  // range check meaningless only if out of range; the rules themselves are
  // the menu's, so the start is loaded as the instrument loads it.
  menu_load();
  mag_init();
  if (in.byte() & 1) startup_skip();
  check_ranges();

  int knob = 0, left = 0, right = 0;
  int steps = 0;
  while (in.more() && steps++ < 400) {
    const uint8_t op = in.byte();
    switch (op % 12) {
      case 0: knob = !knob; break;
      case 1: left = !left; break;
      case 2: right = !right; break;
      case 3: knob = left = right = 0; break;
      case 4: controls_set_rotation(1); break;
      case 5: controls_set_rotation(-1); break;
      case 6: frames(1 + op / 12); break;  // up to 22 ticks
      case 7: second(); break;
      case 8: {  // a held press: down, seconds, up
        const int which = op / 12 % 3;
        set_controls(which == 0, which == 1, which == 2);
        for (int s = 0; s < 1 + op / 36; ++s) second();
        knob = left = right = 0;
        break;
      }
      case 9: {  // a click: down for 0.1 s, then up
        const int which = op / 12 % 3;
        set_controls(which == 0 || knob, which == 1 || left, which == 2 || right);
        frames(5);
        break;
      }
      case 10: {
        const char* name = SIM_NAMES[in.byte() % (sizeof SIM_NAMES / sizeof *SIM_NAMES)];
        sim_set(name, static_cast<double>(static_cast<int8_t>(in.byte())) * 3.0);
        break;
      }
      default: frames(10); break;
    }
    set_controls(knob, left, right);
    frames(1);
  }

  // Hands off: everything must close by itself within the inactivity time,
  // except a procedure that keeps itself alive, which DONE (left) closes.
  set_controls(0, 0, 0);
  frames(10);
  for (int round = 0; round < 3 && !everything_closed(); ++round) {
    for (int s = 0; s <= INACTIVITY_SECONDS + 1 && !everything_closed(); ++s) second(10);
    if (everything_closed()) break;
    set_controls(0, 1, 0);
    frames(5);
    set_controls(0, 0, 0);
    frames(5);
  }
  // A gyro calibration holds the left button for its whole run (about a
  // minute of simulated time); let it finish.
  for (int s = 0; s < 120 && !everything_closed(); ++s) second(10);
  if (!everything_closed()) {
    char state[128];
    std::snprintf(state, sizeof state,
                  "menu %d item %d edit %d fields %d traffic %d xpdr %d focus %d", menu_is_active(),
                  menu_item(), menu_editing(), field_menu_open(), traffic_menu_is_open(),
                  xpdr_page_state(), static_cast<int>(focus_sequence_current()));
    fail("wedged:", state);
  }
  return 0;
}
