#include "display/heading/hsi.h"

// The HSI and arc pictures arrive with their own issue.
void hsi_draw(Color*, Color*) {}
void arc_draw(Color*, Color*) {}
int arc_range_handle(int event) { return event; }
void heading_arc_draw(Color*, Color, float) {}
