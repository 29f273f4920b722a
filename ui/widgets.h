#pragma once
// Soft keys, knob label and message box.

// Clears the knob label's cursor position and style (start-up).
void knob_label_init();
