/*
 * Draws the status strip as it should look and compares two layers pixel by pixel. strip_reference
 * clears the layer and centres each text on a fixed point with text_draw_centered, using a font
 * picked by size. A test fills in a StripLook, draws it here, and passes that layer with the
 * instrument's own layer to layer_mismatch. layer_mismatch reports the first pixel that differs
 * inside a box.
 */
#include "strip_reference.h"

#include <sstream>

#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"

namespace {

void centred(Color* layer, int size, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font_for_size(size), x, y, color, text);
}

// Labels: shadow one pixel right and down, then white.
void label(Color* layer, int x, int y, const char* text) {
  centred(layer, 10, x + 1, y + 1, 0xFF303030, text);
  centred(layer, 10, x, y, WHITE, text);
}

void line(Color* layer, float x0, float y0, float x1, float y1) {
  gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0, y0, x1, y1, RED);
}

}  // namespace

// StripLook's flags decide the optional parts. A null mode or reply, or a false palt_label, leaves
// that text out. A false quality stops before the NIC and NACp boxes, and a false crossed stops
// before the red crossing lines.
void strip_reference(Color* layer, const StripLook& look) {
  gfx_clear(layer);
  centred(layer, 10, 160, 60, WHITE, look.title);
  label(layer, 45, 70, "SQWK");
  centred(layer, 20, 40, 90, look.squawk_color, look.squawk);
  label(layer, 270, 70, "MODE");
  if (look.mode) centred(layer, 14, 280, 90, look.mode_color, look.mode);
  if (look.palt_label) label(layer, 35, 180, "PALT");
  if (look.reply) centred(layer, 14, 40, 200, look.reply_color, look.reply);
  label(layer, 280, 180, "STAT");
  centred(layer, 14, 275, 200, GREEN, look.status);
  if (!look.quality) return;
  label(layer, 30, 122, "NIC");
  image_blend(layer, 40, 2, 129);
  centred(layer, 17, 30, 145, GREEN, look.nic);
  label(layer, 291, 122, settings_get(UI_FONT) == 1 ? "NACP" : "NACp");
  image_blend(layer, 40, 263, 129);
  centred(layer, 17, 291, 145, GREEN, look.nacp);
  if (!look.crossed) return;
  // Each box gets two X's drawn one pixel apart in x, so every diagonal comes out two pixels wide.
  line(layer, 5, 132, 52, 159);
  line(layer, 6, 132, 53, 159);
  line(layer, 5, 159, 52, 132);
  line(layer, 6, 159, 53, 132);
  line(layer, 266, 132, 313, 159);
  line(layer, 267, 132, 314, 159);
  line(layer, 266, 159, 313, 132);
  line(layer, 267, 159, 314, 132);
}

// Rows are scanned top to bottom and each row left to right, so the report names the topmost, then
// leftmost, differing pixel.
std::string layer_mismatch(const Color* actual, const Color* expected, int x0, int y0, int x1,
                           int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color a = actual[y * SCREEN_W + x], e = expected[y * SCREEN_W + x];
      if (a != e) {
        std::ostringstream s;
        s << "pixel (" << x << ", " << y << ") is " << std::hex << a << ", expected " << e;
        return s.str();
      }
    }
  return "";
}
