/*
 * Draws the heading display's GPS HSI and GPS ARC pictures, and the bug-free heading arc the
 * traffic page also uses. Every value comes from nav_display_state() or the GPS and settings
 * queries, and drawing goes into two layers: fg, the overlay, and bg, the base. merge_overlay
 * blends fg into bg partway through some pictures. Anything drawn into fg after that merge stays
 * in fg only, such as the arc's heading bug and waypoint marker. The g_tiles scratch buffers are
 * shared by all draws, so each user clears or re-tints a tile right before drawing it.
 */
#include "display/heading/hsi.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "display/heading/heading.h"
#include "display/heading/heading_masks.h"
#include "gps/gps.h"
#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "numeric/fmath.h"
#include "setup/config.h"
#include "widgets/demo.h"
#include "widgets/events.h"
#include "widgets/util.h"

namespace {

constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color GREEN = 0xFF00FF00;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color GREY = 0xFF808080;
constexpr Color BLACK = 0xFF000000;
constexpr Color VINTAGE_GOLD = 0xFFD0B04E;

constexpr int IMG_BEARING_BUG = 28;
constexpr int IMG_HEADING_BUG = 39;
constexpr int IMG_OWNSHIP = 49;
constexpr int IMG_OWNSHIP_VINTAGE = 50;
constexpr int IMG_WAYPOINT = 67;

constexpr float PI_F = 3.14159265f;
constexpr float RAD = PI_F / 180.0f;

// The HSI is centred on the glass, the arc's aircraft sits low.
constexpr float HX = 160.0f, HY = 120.0f;
constexpr float AX = 160.0f, AY = 190.0f;
constexpr float PIXELS_PER_NM = 30.0f;  // deviation bar
constexpr float BAR_LIMIT = 70.0f;
constexpr float RANGE_PIXELS = 175.0f;  // one arc range unit
constexpr int ARC_TOP_ROW = 100;        // arc marks are drawn above this row

constexpr int NAME_TILE_W = 50, NAME_TILE_H = 15;
constexpr int WAYPOINT_TILE = 32;

// Scratch pictures rebuilt on each use. The dot tile is tinted GREY by cdi_draw and VINTAGE_GOLD
// by arc_waypoint_draw, so neither may rely on the tint the other left.
struct Tiles {
  Color dot[CDI_DOT_SIZE * CDI_DOT_SIZE];
  Color arrow[COURSE_ARROW_SIZE * COURSE_ARROW_SIZE];
  Color waypoint[WAYPOINT_TILE * WAYPOINT_TILE];
  Color name[NAME_TILE_W * NAME_TILE_H];
};
Tiles g_tiles;

float wrap360(float x) {
  // fmod keeps the sign of x, so negatives are lifted by 360. A tiny negative such as -1e-6 plus
  // 360 rounds to exactly 360.0f, which the last line folds to 0 so the result stays in 0..360
  // exclusive.
  float r = std::fmod(x, 360.0f);
  if (r < 0.0f) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

// Into -180..180, with 180 and above losing 360.
float rel180(float x) {
  // fmod gives -360..360 exclusive. For example, 270 becomes -90, -270 becomes 90, and 180 becomes
  // -180.
  float r = std::fmod(x, 360.0f);
  if (r >= 180.0f) r -= 360.0f;
  if (r < -180.0f) r += 360.0f;
  return r;
}

// Any nonzero DEMO_MODE counts as demo.
int demo_on() { return settings_get(DEMO_MODE) != 0; }

void text_at(Color* layer, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font_for_size(10), x, y, color, text);
}

void no_gps_text(Color* layer, int x, int y) {
  text_at(layer, x, y, YELLOW, gps_receiving() ? "NO GPS" : "NO DATA");
}

// A coverage picture expanded into a packed tile.
void tint_tile(Color* tile, int size, const uint8_t* mask, Color color) {
  // Cleared first so nothing of the tile's previous picture or tint remains under the new
  // coverage.
  for (int i = 0; i < size * size; ++i) tile[i] = 0;
  gfx_draw_coverage_tinted(tile, size, size, mask, size, size, 0, -1, color);
}

Transform2D turned(float radians, float scale = 1.0f) {
  Transform2D t;
  // Scale on the diagonal and its inverse kept alongside, then the rotation applied on top.
  t.m00 = t.m11 = scale;
  t.inv_scale = 1.0f / scale;
  transform_rotate(&t, radians);
  return t;
}

// Five lines: the line and the line moved one pixel right, down, left, up.
void thick_line(Color* layer, float x0, float y0, float x1, float y1, Color color) {
  static constexpr float MOVES[5][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (const auto& m : MOVES)
    gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0 + m[0], y0 + m[1], x1 + m[0], y1 + m[1], color);
}

void merge_overlay(Color* fg, Color* bg) {
  gfx_blend(bg, fg, bg, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

int ownship_image() { return settings_get(UI_STYLE) == 2 ? IMG_OWNSHIP_VINTAGE : IMG_OWNSHIP; }

// A bug on the arc: r degrees right of the nose, held at 50 degrees either
// side with an arrow telling where it lies.
float pin_on_arc(Color* fg, float r, Color color, int right_x, int left_x) {
  const int font = font_for_size(14);
  // r comes from wrap360, so it lies in 0..360. For r = 120, the bug pins at 50 with ">" at
  // right_x. For r = 200, it pins at 310 (50 left) with "<" at left_x. Exactly 180 counts as
  // right. The result is still degrees; callers convert with RAD.
  if (r > 50.0f && r <= 180.0f) {
    text_draw_centered(fg, SCREEN_W, SCREEN_H, font, right_x, 100, color, ">");
    return 50.0f;
  }
  if (r > 180.0f && r < 310.0f) {
    text_draw_centered(fg, SCREEN_W, SCREEN_H, font, left_x, 100, color, "<");
    return 310.0f;
  }
  return r;
}

// Full colour within 100 px of the centre line, gone 151 px out.
Color faded(Color color, float x) {
  // For x = 290, fade = 650 - 500 = 150, so the colour is scaled by 105/255, about 0.41. From x =
  // 311 on, fade clamps to 255 and the colour scales to 0.
  int fade = 5 * std::abs(static_cast<int>(x) - 160) - 500;
  if (fade < 0) fade = 0;
  if (fade > 255) fade = 255;
  return color_scale(color, static_cast<float>(255 - fade) / 255.0f);
}

}  // namespace

void hsi_draw(Color* fg, Color* bg) {
  const NavDisplayState& n = nav_display_state();
  // Without a valid track, and outside demo, only the warning is drawn. The card, aircraft and
  // labels below are drawn in every case. "NO COURSE" is skipped when gps_source() is 4.
  if (!gps_track_valid() && !demo_on()) {
    no_gps_text(fg, 163, 107);
  } else if (demo_on() || gps_xtk_valid()) {
    cdi_draw(fg, bg);
  } else if (gps_source() != 4) {
    text_at(fg, 163, 107, YELLOW, "NO COURSE");
  }
  const int img = ownship_image();
  // The vintage aircraft is centred on (160, 120); the other picture sits one pixel right and five
  // down.
  if (img == IMG_OWNSHIP_VINTAGE)
    image_blend(fg, img, 160 - image_width(img) / 2, 120 - image_height(img) / 2);
  else
    image_blend(fg, img, 161 - image_width(img) / 2, 125 - image_height(img) / 2);
  compass_rose_draw(fg, bg, n.rose_color);
  // Grey lubber line from row 20 down to just above the aircraft, measured with IMG_OWNSHIP's
  // height whatever style is shown.
  gfx_line_aa(bg, SCREEN_W, SCREEN_H, 160.0f, 20.0f, 160.0f,
              static_cast<float>(118 - image_height(IMG_OWNSHIP) / 2), GREY);
  text_at(fg, 120, 180, WHITE, "VFR");
  text_at(fg, 200, 180, WHITE, "1.0nm");
}

void cdi_draw(Color* fg, Color* bg) {
  const NavDisplayState& n = nav_display_state();
  // Course relative to heading. On screen, (s, -c) points along the course with up as 0 degrees,
  // and (c, s) points square across it to the right.
  const float a = (n.shown_course - n.shown_heading) * RAD;
  const float s = num_sinf(a), c = num_cosf(a);

  // Dots across the course, 30 px apart.
  tint_tile(g_tiles.dot, CDI_DOT_SIZE, CDI_DOT_MASK, GREY);
  // Dots lie across the course through the centre, at 30 and 60 px each side.
  const Transform2D dot_t = turned(a);
  for (float k : {30.0f, 60.0f, -30.0f, -60.0f})
    gfx_draw_rotated_centered(bg, SCREEN_W, SCREEN_H, g_tiles.dot, CDI_DOT_SIZE, CDI_DOT_SIZE,
                              HX + k * c, HY + k * s, dot_t, 1.0f);

  // The arrow tip sits 85 px out along the course. It is turned by heading minus course, the
  // opposite sign of a.
  tint_tile(g_tiles.arrow, COURSE_ARROW_SIZE, COURSE_ARROW_MASK, n.course_color);
  gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, g_tiles.arrow, COURSE_ARROW_SIZE,
                            COURSE_ARROW_SIZE, HX + 85.0f * s, HY - 85.0f * c,
                            turned((n.shown_heading - n.shown_course) * RAD), 1.0f);

  // Course pointer: head and tail, the gap between them for the bar.
  thick_line(fg, HX + 85.0f * s, HY - 85.0f * c, HX + 45.0f * s, HY - 45.0f * c, n.course_color);
  // The tail runs from 95 to 45 px behind the centre. The bar fills the 90 px between head and
  // tail.
  thick_line(fg, HX - 95.0f * s, HY + 95.0f * c, HX - 45.0f * s, HY + 45.0f * c, n.course_color);

  // A positive cross-track error (right of course) moves the bar right.
  float d = n.cdi_factor * n.shown_xtk * PIXELS_PER_NM;
  // Example: cdi_factor 1 and 1.5 nm gives d = 45 px. At 3 nm, d would be 90 and clamps to 70.
  if (!(d >= -BAR_LIMIT)) d = -BAR_LIMIT;  // NaN reads as the left stop
  if (d > BAR_LIMIT) d = BAR_LIMIT;
  thick_line(fg, HX + d * c + 45.0f * s, HY + d * s - 45.0f * c, HX + d * c - 45.0f * s,
             HY + d * s + 45.0f * c, n.course_color);
}

void arc_draw(Color* fg, Color* bg) {
  const NavDisplayState& n = nav_display_state();
  // This lubber line runs at column 159, down to just above the arc's lower aircraft.
  gfx_line_aa(bg, SCREEN_W, SCREEN_H, 159.0f, 20.0f, 159.0f,
              static_cast<float>(184 - image_height(IMG_OWNSHIP) / 2), GREY);
  arc_card_draw(fg, bg, n.rose_color);
  if (!gps_track_valid() && !demo_on()) {
    no_gps_text(fg, 162, 172);
  } else if (demo_on() || gps_bearing_valid()) {
    arc_waypoint_draw(fg, bg);
  } else {
    text_at(fg, 162, 172, YELLOW, "NO BEARING");
  }
  const int img = ownship_image();
  image_blend(fg, img, 160 - image_width(img) / 2, 190 - image_height(img) / 2);

  char range[16];
  // An out-of-range scale index falls back to entry 2 for the label only; n.scale_index itself is
  // left as it is.
  const int index = n.scale_index >= 0 && n.scale_index < ARC_SCALE_COUNT ? n.scale_index : 2;
  text_format(range, sizeof range, "%dnm", static_cast<int>(ARC_SCALES[index]));
  text_at(fg, 230, 198, WHITE, range);
  text_at(fg, 100, 198, WHITE, "VFR");
  // The black box clears the bottom strip so the "< SCALE >" hint reads over whatever the card
  // drew there.
  gfx_fill_box(fg, SCREEN_W, SCREEN_H, 125, 214, 195, 239, BLACK);
  text_at(fg, 160, 222, WHITE, "< SCALE >");
}

void heading_arc_draw(Color* layer, Color color, float heading) {
  for (int l = 0; l < 360; l += 30) {
    // Labels every 30 degrees, placed on a 160 px radius about the arc's aircraft. Only those
    // whose point lies above ARC_TOP_ROW are drawn. The label gets l / 10, e.g. 3 for 30.
    float theta = static_cast<float>(l) - heading;
    while (theta > 180.0f) theta -= 360.0f;
    const float r = theta * RAD;
    const float x = AX + 160.0f * num_sinf(r), y = AY - 160.0f * num_cosf(r);
    if (y < static_cast<float>(ARC_TOP_ROW))
      rose_label_draw(layer, x, y, theta, l / 10, faded(color, x));
  }
  auto tick = [&](float phi_deg, float inner, bool doubled) {
    float phi = phi_deg;
    while (phi > 180.0f) phi -= 360.0f;
    while (phi < -180.0f) phi += 360.0f;
    const float s = num_sinf(phi * RAD), c = num_cosf(phi * RAD);
    const float x0 = AX + 180.0f * s, y0 = AY - 180.0f * c;
    // The negated test also rejects a NaN row.
    if (!(y0 < static_cast<float>(ARC_TOP_ROW))) return;
    const float x1 = AX + inner * s, y1 = AY - inner * c;
    const Color k = faded(color, x0);
    gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0, y0, x1, y1, k);
    if (doubled) gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0 + 1.0f, y0, x1 + 1.0f, y1, k);
  };
  for (int l = 0; l < 360; l += 10) {
    // Long marks every 10 degrees (inner end at 170 px, two pixels wide), short ones 5 degrees on
    // (inner end at 175 px), all from 180 px out. Because -l runs over the same multiples of 10 as
    // l, the marks land on the same headings as l - heading would give.
    tick(-(static_cast<float>(l) + heading), 170.0f, true);
    tick(-(static_cast<float>(l) + heading + 5.0f), 175.0f, false);
  }
}

void arc_card_draw(Color* fg, Color* bg, Color color) {
  const NavDisplayState& n = nav_display_state();
  heading_arc_draw(bg, color, n.shown_heading);

  float r = pin_on_arc(fg, wrap360(n.shown_bearing - n.shown_heading), GREEN, 285, 30) * RAD;
  // The bearing bug is scaled by 1.1, at 168 px out, turned so it stays upright to the arc.
  gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, image_pixels(IMG_BEARING_BUG),
                            image_width(IMG_BEARING_BUG), image_height(IMG_BEARING_BUG),
                            AX + 168.0f * num_sinf(r), AY - 168.0f * num_cosf(r), turned(-r, 1.1f),
                            1.0f);
  // Merged before the heading bug, which is then drawn into fg alone, at 172 px.
  merge_overlay(fg, bg);

  if (hdg_bug_in_use()) {
    r = pin_on_arc(fg, wrap360(hdg_bug_smoothed() - n.shown_heading), MAGENTA, 295, 20) * RAD;
    gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, image_pixels(IMG_HEADING_BUG),
                              image_width(IMG_HEADING_BUG), image_height(IMG_HEADING_BUG),
                              AX + 172.0f * num_sinf(r), AY - 172.0f * num_cosf(r), turned(-r),
                              1.0f);
  }
}

void arc_waypoint_draw(Color* fg, Color* bg) {
  const NavDisplayState& n = nav_display_state();
  // Heading minus bearing in -180..180. Waypoints more than 90 degrees off the nose, behind the
  // aircraft, are not drawn.
  const float rel = rel180(n.shown_heading - n.shown_bearing);
  if (!(rel > -90.0f && rel < 90.0f)) return;
  const float a = -rel * RAD;
  // The scale is held at 1 or more so the division cannot blow up on 0 or a negative value.
  const float scale = n.shown_scale >= 1.0f ? n.shown_scale : 1.0f;

  // The course line's foot lies square to the waypoint's direction, at the cross-track distance,
  // 175 px per range unit.
  const float d = n.shown_xtk / scale * RANGE_PIXELS;
  const float fx = AX + d * num_cosf(a), fy = AY + d * num_sinf(a);
  // Distance along the waypoint's direction by Pythagoras, with fabs covering a cross-track larger
  // than the distance. For distance 5, cross-track 3 and scale 5: sqrt(25 - 9) = 4, and 4 / 5 x
  // 175 = 140 px.
  const float along =
      std::sqrt(std::fabs(n.shown_distance * n.shown_distance - n.shown_xtk * n.shown_xtk)) /
      scale * RANGE_PIXELS;
  const float wx = AX + along * num_sinf(a), wy = AY - along * num_cosf(a);
  const float c = rel180(n.shown_course - n.shown_heading) * RAD;
  // The course line runs from the waypoint back through the foot and 45 px on, against the course
  // direction.
  const float ex = fx - 45.0f * num_sinf(c), ey = fy + 45.0f * num_cosf(c);

  thick_line(fg, wx, wy, ex, ey, n.course_color);
  merge_overlay(fg, bg);

  // The marker and name are only drawn when the waypoint lies strictly inside the 320 x 240
  // screen; the course line is drawn regardless.
  if (!(wx > 0.0f && wx < 320.0f && wy > 0.0f && wy < 240.0f)) return;
  if (settings_get(UI_STYLE) == 2) {
    tint_tile(g_tiles.dot, CDI_DOT_SIZE, CDI_DOT_MASK, VINTAGE_GOLD);
    gfx_draw_transformed(fg, SCREEN_W, SCREEN_H, g_tiles.dot, CDI_DOT_SIZE, CDI_DOT_SIZE, wx - 5.0f,
                         wy - 5.0f, turned(0.0f, 0.79f), 1.0f);
  } else {
    for (Color& p : g_tiles.waypoint) p = 0;
    // The waypoint picture is copied into the cleared 32 px tile, clipped to the tile if it is
    // larger.
    gfx_blend(
        g_tiles.waypoint, image_pixels(IMG_WAYPOINT), g_tiles.waypoint, WAYPOINT_TILE,
        WAYPOINT_TILE, 0, 0,
        image_width(IMG_WAYPOINT) < WAYPOINT_TILE ? image_width(IMG_WAYPOINT) : WAYPOINT_TILE,
        image_height(IMG_WAYPOINT) < WAYPOINT_TILE ? image_height(IMG_WAYPOINT) : WAYPOINT_TILE);
    gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, g_tiles.waypoint, WAYPOINT_TILE,
                              WAYPOINT_TILE, wx, wy, turned(0.0f), 1.0f);
  }

  // The identifier, written twice a pixel apart for a bold look.
  char name[6] = {};
  const char* source =
      demo_on() ? demo_waypoint() : (gps_waypoint_valid() ? gps_waypoint_name() : "");
  for (int i = 0; i < 5 && source && source[i]; ++i) name[i] = source[i];
  for (Color& p : g_tiles.name) p = 0;
  const int font = font_for_size(10);
  text_draw(g_tiles.name, NAME_TILE_W, NAME_TILE_H, font, 0, 0, WHITE, name);
  text_draw(g_tiles.name, NAME_TILE_W, NAME_TILE_H, font, 1, 1, WHITE, name);
  // The name is centred 42 px right of the marker.
  gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, g_tiles.name, NAME_TILE_W, NAME_TILE_H,
                            wx + 42.0f, wy - 1.0f, turned(0.0f), 1.0f);
}

int arc_range_handle(int event) {
  NavDisplayState& n = nav_display_state();
  // Counterclockwise raises the index and clockwise lowers it, held within 0..ARC_SCALE_COUNT - 1.
  // The event is returned unchanged, so the caller still sees it.
  if (event == EV_KNOB_CCW && n.scale_index < ARC_SCALE_COUNT - 1) ++n.scale_index;
  if (event == EV_KNOB_CW && n.scale_index > 0) --n.scale_index;
  return event;
}
