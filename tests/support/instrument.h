#pragma once
// A freshly started instrument for the framework tests: the firmware's
// creation sequence on the simulated hardware, and small helpers to press
// the controls, compose frames and arrange data-field layouts.
#include <initializer_list>
#include <utility>
#include <vector>

#include "graphics/frame.h"

// Runs the creation sequence from the settings defaults on (no link).
void instrument_power_on();
// The same and then ends the start-up screen, so the pages take input.
void instrument_ready();

// Makes an event pending and dispatches it.
void dispatch_event(int event);
// Composes one frame into the test's output frame and returns it.
const Color* compose();
Color* output_frame();

// Replaces layout `layout` of a display mode with the given types at the
// given positions (all other positions "-NONE-"), makes it the layout in
// use and loads it as the instrument does at start.
void use_layout(int mode, int layout, const std::vector<std::pair<int, int>>& types);
// UNIT_FUNCTION and the display mode that follows from it.
void set_unit_function(int function);
