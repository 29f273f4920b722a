#pragma once
// The simulator's window (SDL2): the client picture at an integer scale,
// mouse clicks on the pictured controls, the wheel and keys for the knob and
// buttons, and the link's failure message box.
#include "host/run/options.h"

// Runs the instrument in a window; returns the exit status.
int run_window(const Options& options);
