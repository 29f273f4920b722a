/*
 * Defines knob_label_init with an empty body, so calling it changes nothing.
 */
#include "ui/widgets.h"

void knob_label_init() {}
