#pragma once
// Compares the knob label in a frame the simulator wrote with the label the
// firmware draws for a given content.
#include <string>

#include "support/png_read.h"

// The knob label's plate, drawn opaque over everything at the foot of the
// screen (x0..x1, y0..y1 exclusive).
constexpr int KNOB_PLATE_X0 = 94, KNOB_PLATE_Y0 = 194, KNOB_PLATE_X1 = 226, KNOB_PLATE_Y1 = 240;

// What the knob label shows: the title and value lines with their styles
// and colours, and the two arrows.
struct KnobLabel {
  const char* title;
  int title_style;
  Color title_color;
  const char* value;
  int value_style;
  Color value_color;
  int left, right;
};

// Every opaque pixel of the label the firmware draws for this content
// appears in the frame's knob plate; returns the first that differs, or ""
// when all match ("no label to compare" when the drawing is too small to
// tell). A label with neither title nor value means no label: then the
// plate itself must not be shown.
std::string knob_label_mismatch(const PngPicture& frame, const KnobLabel& want);
// The same for a label in magenta (the title and value of a knob step).
std::string knob_label_mismatch(const PngPicture& frame, const char* title, int title_style,
                                const char* value, int value_style, int left, int right);
// Magenta pixels in the knob plate (0 when no knob step is open).
int knob_plate_magenta(const PngPicture& frame);
