#include "support/knob_label.h"

#include <sstream>

#include "graphics/images.h"
#include "widgets/widgets.h"

namespace {
constexpr Color MAGENTA = 0xFFFF00FF;
// The plate image and the plate pixels that, when the frame shows them,
// mean the plate is up.
constexpr int PLATE_IMAGE = 43;
constexpr int PLATE_SHOWN_PIXELS = 2000;
// Fewer opaque pixels than this in the expected drawing cannot tell one
// label from another.
constexpr int LABEL_MIN_PIXELS = 1000;
}  // namespace

std::string knob_label_mismatch(const PngPicture& frame, const KnobLabel& l) {
  if (frame.width != SCREEN_W || frame.height != SCREEN_H) return "not a 320 x 240 frame";
  static FrameLayer want;
  images_load();
  knob_label_init();
  knob_label_set_title(l.title, l.title_style, l.title_color);
  knob_label_set_value(l.value, l.value_style, l.value_color);
  knob_label_show_left_arrow(l.left);
  knob_label_show_right_arrow(l.right);
  gfx_clear(want);
  knob_label_draw(want);
  int opaque = 0;
  for (int y = KNOB_PLATE_Y0; y < KNOB_PLATE_Y1; ++y)
    for (int x = KNOB_PLATE_X0; x < KNOB_PLATE_X1; ++x) {
      const Color w = want[y * SCREEN_W + x];
      if ((w >> 24) != 0xFF) continue;
      ++opaque;
      if (frame.at(x, y) != w) {
        std::ostringstream s;
        s << "pixel " << x << "," << y << " is " << std::hex << frame.at(x, y) << " not " << w;
        return s.str();
      }
    }
  if (l.title[0] == '\0' && l.value[0] == '\0') {
    // No label at all: the plate is not drawn either.
    static FrameLayer plate;
    gfx_clear(plate);
    image_copy(plate, PLATE_IMAGE, KNOB_PLATE_X0, KNOB_PLATE_Y0);
    int same = 0;
    for (int y = KNOB_PLATE_Y0; y < KNOB_PLATE_Y1; ++y)
      for (int x = KNOB_PLATE_X0; x < KNOB_PLATE_X1; ++x)
        same += frame.at(x, y) == plate[y * SCREEN_W + x];
    return same > PLATE_SHOWN_PIXELS ? "a knob label plate is shown" : "";
  }
  return opaque > LABEL_MIN_PIXELS ? "" : "no label to compare";
}

std::string knob_label_mismatch(const PngPicture& frame, const char* title, int title_style,
                                const char* value, int value_style, int left, int right) {
  return knob_label_mismatch(
      frame, {title, title_style, MAGENTA, value, value_style, MAGENTA, left, right});
}

int knob_plate_magenta(const PngPicture& frame) {
  int n = 0;
  for (int y = KNOB_PLATE_Y0; y < KNOB_PLATE_Y1; ++y)
    for (int x = KNOB_PLATE_X0; x < KNOB_PLATE_X1; ++x) n += frame.at(x, y) == MAGENTA;
  return n;
}
