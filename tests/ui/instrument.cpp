/*
 * Test harness that brings the instrument to its power-on state and drives it the way the firmware
 * loop would. instrument_power_on resets the simulator, the controls and the settings, then
 * initialises the display, menu and transponder modules in a fixed order, leaving the logo screen
 * up. instrument_ready does the same and then skips the start-up screen. After either one,
 * dispatch_event feeds one event through the dispatcher, compose renders into the shared g_output
 * layer, and use_layout rewrites a field layout and reloads it.
 */
#include "instrument.h"

#include "display/attitude/attitude.h"
#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/fields/gauges.h"
#include "display/heading/heading.h"
#include "graphics/images.h"
#include "host/controls.h"
#include "host/hal.h"
#include "host/sim_overrides.h"
#include "setup/config.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/demo.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "ui/widgets.h"
#include "xpdr/xpdr.h"

namespace {
// Frame that compose() renders into and output_frame() exposes; each power-on clears it.
FrameLayer g_output;
// Images are loaded once per process; later power-ons in the same test binary reuse them.
bool g_images_loaded = false;
}  // namespace

void instrument_power_on() {
  sim_reset();
  controls_reset();
  settings_load_defaults();
  input_init();
  if (!g_images_loaded) {
    images_load();
    g_images_loaded = true;
  }
  startup_set_state(STARTUP_LOGO);
  hdg_bug_init();
  ap_mode_init();
  vtrend_reset();
  targets_init();
  alerts_init();
  knob_label_init();
  fields_load();
  fields_install_defaults();
  attitude_init();
  traffic_page_init();
  slip_indicator_init();
  heading_tape_init();
  ias_tape_init();
  menu_load();
  menu_set_install_mode(0);
  xpdr_init();
  mag_init();
  hal_xpdr_init();
  // Program-start values of the modules the creation sequence leaves alone.
  compose_init();
  demo_init();
  nav_page_set(1);
  nav_source_set(0);
  hdg_bug_in_use_set(0);
  gfx_clear(g_output);
}

void instrument_ready() {
  instrument_power_on();
  startup_skip();
}

void dispatch_event(int event) {
  input_inject_event(event);
  input_dispatch();
}

Color* output_frame() { return g_output; }

const Color* compose() {
  compose_frame(g_output);
  return g_output;
}

void use_layout(int mode, int layout, const std::vector<std::pair<int, int>>& types) {
  const int base = mode == 0 ? LAYOUT_MODE0_BASE : LAYOUT_MODE1_BASE;
  const int positions = mode == 0 ? LAYOUT_MODE0_POSITIONS : LAYOUT_MODE1_POSITIONS;
  // Zeroes every position of the chosen layout first, so only the listed positions hold a type.
  // For example, mode 0, layout 0 and {{4, FT_DG_HDG}} leave FT_DG_HDG in the word at
  // LAYOUT_MODE0_BASE + 4 and zero in the others.
  for (int p = 0; p < positions; ++p) layout_set_word(base + layout * positions + p, 0);
  for (const auto& [position, type] : types) layout_set_word(base + layout * positions + position, type);
  set_unit_function(mode);
  settings_set(FIELD_LAYOUT, layout);
  // Re-reads the layout words after the unit function and FIELD_LAYOUT have changed, so the fields
  // follow the new words.
  fields_load();
}

void set_unit_function(int function) {
  settings_set(UNIT_FUNCTION, function);
  // Refreshes the display mode straight away, so callers see the new function without composing a
  // frame.
  display_mode_refresh();
}
