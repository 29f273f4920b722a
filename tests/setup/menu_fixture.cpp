#include "menu_fixture.h"

#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "ui/input.h"
#include "widgets/widgets.h"

namespace {
int channel(Color c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

// Close to the colour in every channel: the labels are anti-aliased, so
// the cores of their strokes come near the colour without reaching it.
bool near(Color a, Color b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = channel(a, shift) - channel(b, shift);
    if (d > 56 || d < -56) return false;
  }
  return true;
}

// Where the soft-key labels are drawn (centred at x 60 and 260, row 225).
int key_pixels(int centre, Color c) {
  const Color* f = output_frame();
  int n = 0;
  for (int y = 221; y < 238; ++y)  // below the bar's outline
    for (int x = centre - 35; x < centre + 35; ++x) n += near(f[y * SCREEN_W + x], c);
  return n;
}
}  // namespace

void MenuTest::SetUp() {
  instrument_ready();
  // The calibration simulation's waits take no time on the test's clock.
  sim_set_delays(0);
  settings_set(DEMO_MODE, 0);
  reload();
}

void MenuTest::reload() { menu_load(); }

void MenuTest::open_setup() {
  left();  // data-field menu
  left();  // setup menu
  ASSERT_TRUE(menu_is_active());
  ASSERT_EQ(menu_install_mode(), 0);
}

void MenuTest::open_install() {
  open_setup();
  left();
  ASSERT_TRUE(menu_is_active());
  ASSERT_EQ(menu_install_mode(), 1);
}

void MenuTest::go_to(int item) {
  if (item >= MENU_FIRST_SETUP_ITEM) {
    open_setup();
    turn(1);  // lands on 0, clamped to 45
    turn(item - MENU_FIRST_SETUP_ITEM);
  } else {
    open_install();
    turn(item + 1);
  }
  frame();
  ASSERT_EQ(menu_item(), item);
}

void MenuTest::turn(int steps) {
  for (int i = 0; i < steps; ++i) dispatch_event(EV_KNOB_CW);
  for (int i = 0; i < -steps; ++i) dispatch_event(EV_KNOB_CCW);
}
void MenuTest::push() { dispatch_event(EV_KNOB_RELEASE); }
void MenuTest::left() { dispatch_event(EV_LEFT_RELEASE); }
void MenuTest::right() { dispatch_event(EV_RIGHT_RELEASE); }
void MenuTest::right_long() { dispatch_event(EV_RIGHT_LONG); }
void MenuTest::frame() { compose(); }
void MenuTest::frames(int n) {
  for (int i = 0; i < n; ++i) compose();
}

std::string MenuTest::title() { return knob_label_title(); }
std::string MenuTest::value() { return knob_label_value(); }
std::string MenuTest::line(int k) { return message_line(k); }
Color MenuTest::value_color() { return knob_label_value_color(); }
int MenuTest::left_arrow() { return knob_label_left_arrow(); }
int MenuTest::right_arrow() { return knob_label_right_arrow(); }
int MenuTest::left_key_pixels(Color c) { return key_pixels(60, c); }
int MenuTest::right_key_pixels(Color c) { return key_pixels(260, c); }
