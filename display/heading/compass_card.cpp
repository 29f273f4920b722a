/*
 * Keeps one file-local record holding the navigation display state and the heading bug, and draws
 * the rotating compass card from that state. Callers set the bug with hdg_bug_reset or
 * hdg_bug_put. Each hdg_bug_smoothed call moves the shown copy halfway toward the bug, so the bug
 * glides rather than jumps. compass_rose_draw reads shown_heading to turn the labels and ticks. It
 * adds the bearing bug when the source is NAV_SOURCE_GPS, and the heading bug while the in-use
 * flag is set.
 */
#include "display/heading/compass_card.h"

#include <cmath>
#include <cstring>

#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "numeric/fmath.h"
#include "widgets/util.h"

namespace {

constexpr int IMG_BEARING_BUG = 28;
constexpr int IMG_HEADING_BUG = 39;

// The rose, centred on the glass.
constexpr float CX = 160.0f, CY = 120.0f;
constexpr float PI_F = 3.14159265f;
constexpr float RAD = PI_F / 180.0f;

// [0, 360).
float wrap360(float x) {
  float r = std::fmod(x, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative input such as -1e-7 plus 360 can round to exactly 360.0f, so that case folds
  // to 0 to keep the result below 360.
  return r >= 360.0f ? 0.0f : r;
}

struct Card {
  NavDisplayState nav;
  float hdg_bug, hdg_bug_shown;
  int hdg_bug_in_use;
};
Card g_card;

}  // namespace

NavDisplayState& nav_display_state() { return g_card.nav; }

void hdg_bug_reset(float bug) {
  g_card.hdg_bug = bug;
  g_card.hdg_bug_shown = bug;
}
void hdg_bug_put(float bug) { g_card.hdg_bug = bug; }
float hdg_bug_get() { return g_card.hdg_bug; }
float hdg_bug_smoothed() {
  float& s = g_card.hdg_bug_shown;
  // Halves the wrapped gap on each call: chasing a bug at 90 from 0, the shown value reads 45,
  // 67.5, 78.75 and so on.
  s = wrap360(s + 0.5f * wrap_180(g_card.hdg_bug - s));
  return s;
}
int hdg_bug_in_use() { return g_card.hdg_bug_in_use; }
void hdg_bug_in_use_set(int flag) { g_card.hdg_bug_in_use = flag; }

void compass_rose_draw(Color* fg, Color* bg, Color color) {
  const NavDisplayState& n = g_card.nav;
  for (int l = 0; l < 360; l += 30) {
    // The label's angle clockwise from the top of the card, in degrees.
    float theta = static_cast<float>(l) - n.shown_heading;
    while (theta > 180.0f) theta -= 360.0f;
    const float r = theta * RAD;
    // Labels sit on radius 95 around the centre. x grows with sin and y shrinks with cos, so 0 is
    // straight up and 90 is to the right. l / 10 gives the tens: 90 becomes 9, which
    // rose_label_draw shows as "E".
    rose_label_draw(bg, CX + 95.0f * num_sinf(r), CY - 95.0f * num_cosf(r), theta, l / 10, color);
  }
  // Draws one radial line from radius r0 to r1 at phi degrees, with the same up-is-zero convention
  // as the labels.
  auto tick = [&](float phi_deg, float r0, float r1) {
    float phi = phi_deg;
    while (phi > 180.0f) phi -= 360.0f;
    while (phi < -180.0f) phi += 360.0f;
    const float s = num_sinf(phi * RAD), c = num_cosf(phi * RAD);
    gfx_line_aa(bg, SCREEN_W, SCREEN_H, CX + r0 * s, CY - r0 * c, CX + r1 * s, CY - r1 * c, color);
  };
  for (int l = 0; l < 360; l += 10) {
    // The negated sum lands on the same set of angles as l - shown_heading, because the ticks
    // repeat every 10 degrees. The long ticks run from radius 115 to 105 and the short ones, 5
    // degrees on, from 115 to 110.
    tick(-(static_cast<float>(l) + n.shown_heading), 115.0f, 105.0f);
    tick(-(static_cast<float>(l) + n.shown_heading + 5.0f), 115.0f, 110.0f);
  }
  // Fixed marks at the sides and at 45 degrees either side of the nose.
  for (int row = 120; row <= 121; ++row) {
    gfx_hspan(bg, SCREEN_W, SCREEN_H, 30, 40, row, color);
    gfx_hspan(bg, SCREEN_W, SCREEN_H, 280, 290, row, color);
  }
  gfx_line_aa(bg, SCREEN_W, SCREEN_H, 70.0f, 29.0f, 75.0f, 34.0f, color);
  gfx_line_aa(bg, SCREEN_W, SCREEN_H, 247.0f, 34.0f, 252.0f, 29.0f, color);

  if (n.nav_source == NAV_SOURCE_GPS) {
    // The bearing relative to the nose. The bug sits on radius 103 and is turned the same way as
    // the labels.
    const float beta = (n.shown_bearing - n.shown_heading) * RAD;
    Transform2D t;
    transform_rotate(&t, -beta);
    gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, image_pixels(IMG_BEARING_BUG),
                              image_width(IMG_BEARING_BUG), image_height(IMG_BEARING_BUG),
                              CX + 103.0f * num_sinf(beta), CY - 103.0f * num_cosf(beta), t, 1.0f);
    gfx_blend(bg, fg, bg, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  }
  if (g_card.hdg_bug_in_use) {
    // Each call advances the shown bug, so the bug moves on frames where it is drawn.
    const float gamma = (hdg_bug_smoothed() - n.shown_heading) * RAD;
    Transform2D t;
    transform_rotate(&t, -gamma);
    gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, image_pixels(IMG_HEADING_BUG),
                              image_width(IMG_HEADING_BUG), image_height(IMG_HEADING_BUG),
                              CX + 107.0f * num_sinf(gamma), CY - 107.0f * num_cosf(gamma), t,
                              1.0f);
  }
}

void rose_label_draw(Color* layer, float x, float y, float theta, int tens, Color color) {
  char text[8];
  // Tens 0, 9, 18 and 27 become the compass letters; any other value is written as digits, so 12
  // gives "12".
  switch (tens) {
    case 0: std::strcpy(text, "N"); break;
    case 9: std::strcpy(text, "E"); break;
    case 18: std::strcpy(text, "S"); break;
    case 27: std::strcpy(text, "W"); break;
    default: int_to_text(tens, text, sizeof text); break;
  }
  constexpr int TILE = 16;
  Color tile[TILE * TILE] = {};
  // Centred across the 16-pixel tile by starting at 8 minus half the text width.
  text_draw(tile, TILE, TILE, 6, 8 - text_width(6, text) / 2, -1, color, text);
  Transform2D t;
  transform_rotate(&t, -theta * RAD);
  gfx_draw_rotated_centered(layer, SCREEN_W, SCREEN_H, tile, TILE, TILE, x, y, t, 0.0f);
}
