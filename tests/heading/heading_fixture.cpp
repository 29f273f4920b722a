/*
 * Sets up the heading tests. SetUp readies the instrument with the demonstration off and the first
 * UI style, resets the heading tape and clears both layers. draw_tape_settled draws, steps the
 * smoothing twice, then clears and redraws. Helpers split a packed Color into bytes: alpha in bits
 * 24–31, red 16–23, green 8–15, blue 0–7.
 */
#include "heading_fixture.h"

#include <cstdlib>

#include "display/heading/heading.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "widgets/filter.h"

void HeadingTest::SetUp() {
  instrument_ready();
  settings_set(DEMO_MODE, 0);
  settings_set(UI_STYLE, 0);
  heading_tape_init();
  gfx_clear(layer_overlay);
  gfx_clear(layer_base);
}

void HeadingTest::set_gyro(float degrees) { sim_set("heading_deg", degrees); }

void HeadingTest::draw_tape_settled(int source) {
  filter_configure(1, 1.0f);
  heading_tape_draw(layer_overlay, layer_base, source);
  filter_step();
  filter_step();
  // Clearing here keeps the first, unsettled draw's marks out of the picture the test inspects.
  gfx_clear(layer_overlay);
  gfx_clear(layer_base);
  heading_tape_draw(layer_overlay, layer_base, source);
}

// The cast keeps the low byte of the shift, so 0xFFD0B04E gives red 0xD0.
uint8_t red(Color c) { return static_cast<uint8_t>(c >> 16); }
uint8_t green(Color c) { return static_cast<uint8_t>(c >> 8); }
uint8_t blue(Color c) { return static_cast<uint8_t>(c); }
uint8_t alpha(Color c) { return static_cast<uint8_t>(c >> 24); }
// Rows are SCREEN_W colours long and stored one after another; unlike count_in, x and y are not
// checked.
Color pixel(const Color* layer, int x, int y) { return layer[y * SCREEN_W + x]; }

bool near_color(Color c, Color want) {
  return alpha(c) >= 128 && std::abs(red(c) - red(want)) <= 40 &&
         std::abs(green(c) - green(want)) <= 40 && std::abs(blue(c) - blue(want)) <= 40;
}
