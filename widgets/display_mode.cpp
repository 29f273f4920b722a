/*
 * Keeps the display mode and the 0/1 blink phase in one file-scope record, which init clears
 * before loading the mode from UNIT_FUNCTION.
 */
#include "widgets/display_mode.h"

#include "hal/hal.h"
#include "settings/settings.h"

namespace {

struct DisplayState {
  int display_mode;
  int blink_phase;
};
DisplayState g_display;

}  // namespace

void display_mode_init() {
  g_display = {};
  display_mode_refresh();
}

int display_mode_get() { return g_display.display_mode; }

void display_mode_refresh() {
  const int function = settings_get(UNIT_FUNCTION);
  // Negative values pass through unchanged.
  g_display.display_mode = function > 4 ? 0 : function;
}

void blink_toggle() { g_display.blink_phase ^= 1; }
int blink_phase_get() { return g_display.blink_phase; }
