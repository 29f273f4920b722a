/*
 * Setters store the knob and two button states and one pending knob step; the hal readers return
 * them, and the step is cleared once it is read.
 */
#include "host/sim/controls.h"

#include "hal/hal.h"

namespace {
struct Controls {
  int knob_down;
  int left_down;
  int right_down;
  int rotation;
};
Controls g_controls;
}  // namespace

void controls_reset() { g_controls = {}; }
void controls_set_knob(int down) { g_controls.knob_down = down; }
void controls_set_left(int down) { g_controls.left_down = down; }
void controls_set_right(int down) { g_controls.right_down = down; }
void controls_set_rotation(int step) { g_controls.rotation = step; }

int hal_knob_down() { return g_controls.knob_down; }
int hal_left_down() { return g_controls.left_down; }
int hal_right_down() { return g_controls.right_down; }
// Reading clears the step, so a second call before another set returns 0.
int hal_take_rotation() {
  const int step = g_controls.rotation;
  g_controls.rotation = 0;
  return step;
}
