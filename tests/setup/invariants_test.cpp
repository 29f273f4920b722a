// Long random runs of knob turns, pushes and button presses through both
// menus and every procedure: after every event each setting the menu edits
// stays within its item's range, and the coupling rules between the ports,
// the navigation source, the magnetometer aiding and the AoA limits hold.
#include <gtest/gtest.h>

#include <cstdint>

#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "menu_fixture.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/menu_items.h"
#include "ui/input.h"

namespace {

using MenuWalk = MenuTest;

// Small deterministic generator (the numbers only need to wander).
struct Lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// "" when every invariant holds, else what broke.
std::string broken() {
  for (int i = 0; i < MENU_ITEM_COUNT; ++i) {
    const MenuItem& it = MENU_ITEMS[i];
    if (it.bank == ItemBank::None) continue;
    const int32_t v = menu_item_read(it);
    if (v < it.min || v > it.max)
      return std::string(it.name) + " out of range: " + std::to_string(v);
    if ((i == 18 || i == 19) && v > 0 && v < 40) return std::string(it.name) + " between 0 and 40";
  }
  const int nav = settings_get(GPS_NAV_SRC);
  if (nav == 1 && settings_get(SERIAL_1) == 0) return "navigation from an empty serial 1";
  if (nav == 2 && settings_get(SERIAL_2) != 1)
    return "navigation from serial 2 without the PulsarT";
  if (settings_get(SERIAL_1) == 4 && settings_get(SERIAL_2) == 1)
    return "PLST GPS beside the PulsarT";
  if ((settings_get(AID_MODE) == 3) != (settings_get(SERIAL_4) == 1))
    return "QD-Mag aiding without the QD-Mag";
  if (settings_get_word(AOA_HIGH_LIM) - settings_get_word(AOA_LOW_LIM) < 2)
    return "AoA limits closer than 2";
  return "";
}

TEST_F(MenuWalk, RandomControlSequencesKeepEveryRuleAndRange) {
  sim_set("aoa_deg", 0);  // no angle alert taking the knob pushes
  settings_set(AOA_FUNC, 1);
  settings_set(AOA_ALERT, 1);
  settings_set(G_ALERT, 1);
  settings_set(ROLL_ALERT, 1);
  settings_set(SERIAL_3, 1);
  reload();
  static constexpr int EVENTS[] = {EV_KNOB_CW,    EV_KNOB_CW,      EV_KNOB_CCW,
                                   EV_KNOB_CCW,   EV_KNOB_RELEASE, EV_RIGHT_RELEASE,
                                   EV_RIGHT_LONG, EV_LEFT_RELEASE};
  int visited[MENU_ITEM_COUNT] = {};
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    Lcg rng{seed};
    int opened = 0;
    for (int n = 0; n < 3000; ++n) {
      if (!menu_is_active()) {
        // Back in through the data-field menu; every other time on to the
        // installation menu.
        while (!ui_idle()) left();
        // Now and then the alerts back on and the attitude function, so the
        // setup menu's limits stay within reach of the walk.
        if (rng.next() % 2 == 0) {
          for (int index : {AOA_FUNC, AOA_ALERT, G_ALERT, ROLL_ALERT}) settings_set(index, 1);
          settings_set(UNIT_FUNCTION, 0);
        }
        left();
        left();
        if (rng.next() % 2) left();
        ++opened;
        // Straight to some item of the list.
        const int steps = 1 + static_cast<int>(rng.next() % 46);
        for (int r = 0; r < steps; ++r) dispatch_event(EV_KNOB_CW);
      }
      const int event = EVENTS[rng.next() % 8];
      // Left presses close the menu: rarely, so the walk gets deep.
      if (event == EV_LEFT_RELEASE && rng.next() % 4 != 0) continue;
      // Turns come in bursts, as a hand spins the knob, so the walk reaches
      // the limits of the values and the far ends of the lists.
      const int repeat = event == EV_KNOB_CW || event == EV_KNOB_CCW ? 1 + rng.next() % 15 : 1;
      for (int r = 0; r < repeat; ++r) dispatch_event(event);
      if (rng.next() % 3 == 0) frame();
      if (menu_item() >= 0 && menu_editing()) visited[menu_item()] += 1;
      const std::string what = broken();
      ASSERT_EQ(what, "") << "seed " << seed << ", event " << n << " (" << event << "), item "
                          << menu_item();
    }
    EXPECT_GT(opened, 1) << seed;
  }
  // The walk edits items of both menus, far down the lists too.
  int edited = 0;
  for (int v : visited) edited += v != 0;
  EXPECT_GT(edited, 20);
  EXPECT_TRUE(visited[23] || visited[24]);
  EXPECT_TRUE(visited[49] || visited[50]);
}

}  // namespace
