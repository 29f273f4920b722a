#include "setup/menu.h"

#include "setup/calibration.h"
#include "widgets/events.h"

// The setup menu arrives with its own issue. Until then it keeps the state
// the input dispatcher's left-button ladder reads (open, touched, which of
// the two menus); it shows nothing and edits nothing.
namespace {
struct Menu {
  int active;
  int editing;
  int touched;
  int refused;
  int install_mode;
};
Menu g_menu;
}  // namespace

void menu_load() {
  g_menu.active = 0;
  g_menu.editing = 0;
  g_menu.touched = 0;
}

void menu_enter() {
  g_menu.active = 1;
  g_menu.editing = 0;
  g_menu.touched = 0;
  g_menu.refused = 0;
}

void menu_exit() {
  g_menu.active = 0;
  g_menu.editing = 0;
  g_menu.touched = 0;
  g_menu.refused = 0;
  calibration_reset();
}

int menu_is_active() { return g_menu.active || g_menu.editing; }
int menu_touched() { return g_menu.touched; }
int menu_refused_pending() { return g_menu.refused; }
int menu_install_mode() { return g_menu.install_mode; }
void menu_set_install_mode(int flag) { g_menu.install_mode = flag ? 1 : 0; }

int menu_handle_event(int event) {
  if (!menu_is_active()) return event;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW || event == EV_KNOB_RELEASE) g_menu.touched = 1;
  return 0;
}

void menu_draw() {}
void menu_draw_softkeys(Color*) {}
