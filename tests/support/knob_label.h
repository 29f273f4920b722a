#pragma once
// Compares the knob label in a frame the simulator wrote with the label the
// firmware draws for a given content.
#include <string>

#include "support/png_read.h"

// Every opaque pixel of the label drawn for (title, value, arrows) appears
// in the frame's knob plate; returns the first that differs, or "" when all
// match (and "no label to compare" when the drawing is empty).
std::string knob_label_mismatch(const PngPicture& frame, const char* title, int title_style,
                                const char* value, int value_style, int left, int right);
// Magenta pixels in the knob plate (0 when no knob step is open).
int knob_plate_magenta(const PngPicture& frame);
