#include "host/core/present.h"

#include <algorithm>
#include <cstring>

#include "host/core/host.h"
#include "host/sim/controls.h"

// Click rectangles of the knob, the two rotation arrows and the two buttons.
const BezelControl BEZEL_CONTROLS[CTRL_COUNT] = {
    {216, 406, 249, 439},  // knob push
    {201, 381, 229, 399},  // rotate anticlockwise arrow
    {236, 381, 264, 399},  // rotate clockwise arrow
    {161, 389, 191, 419},  // left button
    {276, 389, 306, 419},  // right button
};

bool control_hit(ControlId id, int x, int y) {
  const BezelControl& c = BEZEL_CONTROLS[id];
  return x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
}

void control_centre(ControlId id, int* x, int* y) {
  const BezelControl& c = BEZEL_CONTROLS[id];
  *x = (c.x0 + c.x1) / 2;
  *y = (c.y0 + c.y1) / 2;
}

void control_mouse(bool down, int x, int y) {
  if (control_hit(CTRL_KNOB, x, y)) controls_set_knob(down ? 1 : 0);
  if (control_hit(CTRL_CCW, x, y) && down) controls_set_rotation(-1);
  if (control_hit(CTRL_CW, x, y) && down) controls_set_rotation(+1);
  if (control_hit(CTRL_LEFT, x, y)) controls_set_left(down ? 1 : 0);
  if (control_hit(CTRL_RIGHT, x, y)) controls_set_right(down ? 1 : 0);
}

bool picture_changes(const Color* now, const Color* was, PixelRect area, PixelRect* changed) {
  int top = -1, bottom = -1, left = area.x + area.w, right = -1;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const Color* n = now + static_cast<size_t>(y) * CLIENT_W + area.x;
    const Color* w = was + static_cast<size_t>(y) * CLIENT_W + area.x;
    if (std::memcmp(n, w, static_cast<size_t>(area.w) * sizeof(Color)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x0 = 0, x1 = area.w - 1;
    while (n[x0] == w[x0]) ++x0;
    while (n[x1] == w[x1]) --x1;
    left = std::min(left, area.x + x0);
    right = std::max(right, area.x + x1);
  }
  if (top < 0) return false;
  *changed = PixelRect{left, top, right - left + 1, bottom - top + 1};
  return true;
}

// Four pixels side by side (GCC and Clang vector extensions: SSE2 on the
// desktop, plain words where there is no vector unit).
using Pixels4 = Color __attribute__((vector_size(16)));
constexpr Pixels4 OPAQUE4 = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};

void present_screen(const Color* frame, const Color* mask, const Color* face, Color* client) {
  for (int row = SCREEN_FIRST_ROW; row < SCREEN_FIRST_ROW + SCREEN_SHOWN_ROWS; ++row) {
    const int y = row - SCREEN_FIRST_ROW + SCREEN_CLIENT_Y;
    const Color* src = frame + row * SCREEN_W;
    const Color* m = mask + row * SCREEN_W;
    const Color* f = face + y * CLIENT_W + SCREEN_CLIENT_X;
    Color* out = client + y * CLIENT_W + SCREEN_CLIENT_X;
    // Four pixels at a time (the same bitwise steps in each lane); 320 is a
    // multiple of four.
    static_assert(SCREEN_W % 4 == 0, "a row is whole groups of four");
    for (int x = 0; x < SCREEN_W; x += 4) {
      Pixels4 s4, m4, f4;
      std::memcpy(&s4, src + x, sizeof s4);
      std::memcpy(&m4, m + x, sizeof m4);
      std::memcpy(&f4, f + x, sizeof f4);
      const Pixels4 o4 = (s4 & m4) | f4 | OPAQUE4;
      std::memcpy(out + x, &o4, sizeof o4);
    }
  }
}

void present_frame(const Color* frame, const Color* mask, const Color* face, Color* client) {
  // The back buffer starts black; only the screen rectangle receives the
  // masked frame, and the bezel is ORed over everything. Both steps are
  // done in one pass per row.
  for (int y = 0; y < CLIENT_H; ++y) {
    const Color* f = face + y * CLIENT_W;
    Color* out = client + y * CLIENT_W;
    const int row = y - SCREEN_CLIENT_Y + SCREEN_FIRST_ROW;
    if (row < SCREEN_FIRST_ROW || row >= SCREEN_FIRST_ROW + SCREEN_SHOWN_ROWS) {
      for (int x = 0; x < CLIENT_W; ++x) out[x] = f[x] | 0xFF000000u;
      continue;
    }
    for (int x = 0; x < SCREEN_CLIENT_X; ++x) out[x] = f[x] | 0xFF000000u;
    for (int x = SCREEN_CLIENT_X + SCREEN_W; x < CLIENT_W; ++x) out[x] = f[x] | 0xFF000000u;
  }
  present_screen(frame, mask, face, client);
  // The outlines: one-pixel grey rectangles just outside each click area.
  for (const BezelControl& c : BEZEL_CONTROLS) {
    const int x0 = c.x0 - 1, y0 = c.y0 - 1, x1 = c.x1 + 1, y1 = c.y1 + 1;
    for (int x = x0; x <= x1; ++x) {
      client[y0 * CLIENT_W + x] = OUTLINE_COLOR;
      client[y1 * CLIENT_W + x] = OUTLINE_COLOR;
    }
    for (int y = y0; y <= y1; ++y) {
      client[y * CLIENT_W + x0] = OUTLINE_COLOR;
      client[y * CLIENT_W + x1] = OUTLINE_COLOR;
    }
  }
}
