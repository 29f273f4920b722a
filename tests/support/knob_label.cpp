#include "support/knob_label.h"

#include <sstream>

#include "graphics/images.h"
#include "widgets/widgets.h"

namespace {
constexpr Color MAGENTA = 0xFFFF00FF;
// The knob label plate, where the label is drawn opaque over everything.
constexpr int PLATE_X0 = 94, PLATE_Y0 = 194, PLATE_X1 = 226, PLATE_Y1 = 240;
}  // namespace

std::string knob_label_mismatch(const PngPicture& frame, const char* title, int title_style,
                                const char* value, int value_style, int left, int right) {
  if (frame.width != SCREEN_W || frame.height != SCREEN_H) return "not a 320 x 240 frame";
  static FrameLayer want;
  images_load();
  knob_label_init();
  knob_label_set_title(title, title_style, MAGENTA);
  knob_label_set_value(value, value_style, MAGENTA);
  knob_label_show_left_arrow(left);
  knob_label_show_right_arrow(right);
  gfx_clear(want);
  knob_label_draw(want);
  int opaque = 0;
  for (int y = PLATE_Y0; y < PLATE_Y1; ++y)
    for (int x = PLATE_X0; x < PLATE_X1; ++x) {
      const Color w = want[y * SCREEN_W + x];
      if ((w >> 24) != 0xFF) continue;
      ++opaque;
      if (frame.at(x, y) != w) {
        std::ostringstream s;
        s << "pixel " << x << "," << y << " is " << std::hex << frame.at(x, y) << " not " << w;
        return s.str();
      }
    }
  return opaque > 1000 ? "" : "no label to compare";
}

int knob_plate_magenta(const PngPicture& frame) {
  int n = 0;
  for (int y = PLATE_Y0; y < PLATE_Y1; ++y)
    for (int x = PLATE_X0; x < PLATE_X1; ++x) n += frame.at(x, y) == MAGENTA;
  return n;
}
