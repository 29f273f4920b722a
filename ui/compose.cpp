#include "ui/compose.h"

#include "ui/demo.h"

// Until the display framework lands a frame shows nothing but black; the
// demonstration generator still advances once per composed frame.
void compose_frame(Color* output) {
  gfx_fill_rect(output, 0, 0, SCREEN_W, SCREEN_H, 0xFF000000);
  demo_step();
}

void blink_toggle() {}
