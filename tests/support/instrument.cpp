/*
 * Brings the firmware up on freshly reset simulated hardware and controls, then offers tests
 * helpers that inject events, compose frames and install field layouts. A single output frame,
 * shared by compose and output_frame, is cleared at each power-on.
 */
#include "instrument.h"

#include "app/instrument.h"
#include "display/fields/fields.h"
#include "hal/hal.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "setup/config.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"

namespace {
// One frame for the whole test binary; compose overwrites it in place, so any pointer returned
// earlier shows the latest frame.
FrameLayer g_output;
}  // namespace

void instrument_power_on() {
  sim_reset();
  controls_reset();
  instrument_create();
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
  // All positions are zeroed first so only the listed ones remain; words sit at base + layout *
  // positions + position, e.g. layout 2 of 8 positions starts at base + 16.
  for (int p = 0; p < positions; ++p) layout_set_word(base + layout * positions + p, 0);
  for (const auto& [position, type] : types)
    layout_set_word(base + layout * positions + position, type);
  set_unit_function(mode);
  settings_set(FIELD_LAYOUT, layout);
  fields_load();
}

void set_unit_function(int function) {
  settings_set(UNIT_FUNCTION, function);
  display_mode_refresh();
}
