/*
 * Drives the heading pictures and their knob editors from one file-local Heading record.
 * heading_tape_draw scrolls a pre-expanded tape strip across the attitude display.
 * heading_display_draw smooths heading, course, bearing, cross-track, distance and scale into
 * NavDisplayState, then draws the rose, HSI or arc page. The DG ADJ, course, HDG BUG and AUTOPILOT
 * editors each follow an enter, handle, show, finished and leave pattern, where handle returns 0
 * for an event it consumed. traffic_heading_get feeds the traffic page from demo, GPS or ownship
 * data, sharing the XTK, scale and distance filter channels with the heading display.
 */
#include "display/heading/heading.h"

#include <cmath>
#include <cstring>

#include "display/heading/heading_masks.h"
#include "display/heading/hsi.h"
#include "gps/gps.h"
#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "numeric/fmath.h"
#include "setup/config.h"
#include "setup/sensors.h"
#include "traffic/traffic_list.h"
#include "widgets/demo.h"
#include "widgets/display_mode.h"
#include "widgets/events.h"
#include "widgets/filter.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color GREEN = 0xFF00FF00;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color BLACK = 0xFF000000;
constexpr Color GREY = 0xFF808080;
constexpr Color CARD_GREY = 0xFFB0B0B0;
constexpr Color VINTAGE_GOLD = 0xFFD0B04E;

// Images.
constexpr int IMG_BEARING_BUG = 28;
constexpr int IMG_DG = 32;
constexpr int IMG_GPS = 37;
constexpr int IMG_HDG = 38;
constexpr int IMG_HEADING_BUG = 39;
constexpr int IMG_TRK = 59;

// Smoothing channels: the tape (fast, slow), and the navigation values that
// the heading display and the traffic page share.
constexpr int TAPE_CHANNEL = 1, TAPE_SLOW_CHANNEL = 2;
constexpr float TAPE_K = 50.0f, TAPE_SLOW_K = 100.0f;
constexpr int XTK_CHANNEL = 31, SCALE_CHANNEL = 32, DISTANCE_CHANNEL = 33;
constexpr float XTK_K = 50.0f, SCALE_K = 25.0f, DISTANCE_K = 50.0f;

// The tape strip on the attitude display.
constexpr int TAPE_X = 79, TAPE_Y = 55, TAPE_COLUMNS = 160;
// A bug's offset in degrees is used directly as a pixel offset. The bearing bug is therefore held
// within 73 pixels of centre and the heading bug within 68.
constexpr int BEARING_PIN = 73, BUG_PIN = 68;

// The rose, centred on the glass.
constexpr float CX = 160.0f, CY = 120.0f;
constexpr int OUTLINE_X = 96, OUTLINE_Y = 44;
constexpr float PI_F = 3.14159265f;
constexpr float RAD = PI_F / 180.0f;

constexpr const char* AP_NAMES[5] = {"OFF", "HDG BUG", "TRK BUG", "WPT DTRK", "WPT BRG"};

// [0, 360).
float wrap360(float x) {
  float r = std::fmod(x, 360.0f);
  if (r < 0.0f) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

// Truncation toward zero of a value that may be unusable (NaN, or beyond
// what an int holds): such a value reads as 0 rather than as undefined.
int trunc_int(float v) {
  // Written as a negated range so that NaN, which fails every comparison, takes the early return.
  if (!(v > -2.0e9f && v < 2.0e9f)) return 0;
  return static_cast<int>(v);
}

// A heading from the hardware layer or a navigator; unusable values are 0.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

int demo_on() { return settings_get(DEMO_MODE) != 0; }

Color style_gold_or(Color other) { return settings_get(UI_STYLE) == 2 ? VINTAGE_GOLD : other; }

// Text with a one-pixel shadow right and down.
void shadowed_text(Color* layer, int font, int x, int y, Color color, Color shadow,
                   const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x + 1, y + 1, shadow, text);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, color, text);
}

// Track stabilisation: between GPS fixes the track follows the gyro's turn.
float stabilise(float track, float* offset, float* last_heading) {
  // wrap360 of the change gives the turn since the last call in [0, 360). From 350 to 5 that adds
  // 15; from 20 to 10 it adds 350, which the folding below turns into -10. The offset accumulates
  // until stab_reset. The returned sum is not wrapped.
  const float gyro = finite_or_zero(hal_heading_deg());
  float o = *offset + wrap360(gyro - *last_heading);
  *last_heading = gyro;
  while (o > 180.0f) o -= 360.0f;
  while (o < -180.0f) o += 360.0f;
  *offset = o;
  return track + o;
}

// The tape's two mask variants, the UI style they were built for, a continuous heading, the
// stabilisation state and the last source drawn, which hdg_bug_handle reads.
struct Tape {
  Color mask_a[TAPE_MASK_W * TAPE_MASK_H];  // pre-expanded, row 0 at the top
  Color mask_b[TAPE_MASK_W * TAPE_MASK_H];
  int style;
  float unwrapped;
  float stab_offset, stab_last_heading;
  int source;
};

// One knob editor's state. value is the heading shown in its label.
struct DgAdjust {
  int active, changed;
  float value;
};

// The traffic page's own smoothed copies, kept apart from the heading display's.
struct TrafficHeading {
  int initialised;
  int style;
  int source;
  float heading, course, bearing, xtk, distance, scale;
  int scale_index;
  float stab_offset, stab_last_gps, stab_last_link;
};

struct Heading {
  float hdg_bug, hdg_bug_shown;
  int hdg_bug_active, hdg_bug_changed, hdg_bug_in_use;
  DgAdjust dg, crs;
  int ap_mode, ap_pending, ap_active, ap_changed;
  int gyro_field_drawn;
  Tape tape;
  NavDisplayState nav;
  int nav_started;
  int nav_style;  // style the outline picture was made for (-1 none)
  TrafficHeading traffic;
  Color dot_tile[CDI_DOT_SIZE * CDI_DOT_SIZE];
};
Heading g_heading;

// Each 4-bit value v becomes grey 17v with alpha 16v; the stored pictures
// run bottom row first.
void expand_tape(const uint8_t* mask, Color* out) {
  for (int r = 0; r < TAPE_MASK_H; ++r) {
    const uint8_t* row = mask + (TAPE_MASK_H - 1 - r) * (TAPE_MASK_W / 2);
    for (int c = 0; c < TAPE_MASK_W; ++c) {
      const uint32_t v = (c & 1) ? (row[c / 2] & 0x0F) : (row[c / 2] >> 4);
      const uint32_t g = 17 * v;
      out[r * TAPE_MASK_W + c] = (16 * v) << 24 | g << 16 | g << 8 | g;
    }
  }
}

// The aircraft outline, packed 128 x 153 at the start of the scratch layer.
void outline_expand(Color color) {
  // heading_display_draw copies this picture from the scratch layer into bg. nav_style records
  // which style it was drawn for.
  gfx_clear(layer_scratch);
  gfx_draw_coverage_tinted(layer_scratch, OUTLINE_MASK_W, OUTLINE_MASK_H, AIRCRAFT_OUTLINE_MASK,
                           OUTLINE_MASK_W, OUTLINE_MASK_H, 0, -1, color);
}

void dg_enter(DgAdjust* d) {
  gyro_adjust_mode_set(1);
  d->active = 1;
  d->changed = 0;
  // The label starts at the live heading. Each knob step moves both the label and the hardware
  // heading, keeping them in step.
  d->value = hal_heading_deg();
}

void dg_leave(DgAdjust* d) {
  gyro_adjust_mode_set(0);
  d->active = 0;
  d->changed = 0;
}

// Returns the event when this copy does not use it, else 0.
int dg_handle(DgAdjust* d, int event) {
  // The step per click, taken from how fast the knob turns.
  const int k = input_accel();
  if (event == EV_KNOB_CW) {
    d->value += static_cast<float>(k);
    hal_heading_nudge(k);
  } else if (event == EV_KNOB_CCW) {
    d->value -= static_cast<float>(k);
    hal_heading_nudge(-k);
  } else if (event == EV_KNOB_LONG && (remote_mag_available() || hal_internal_mag())) {
    // The magnetometer knows north: drop every manual adjustment.
    hal_heading_set_offset(0);
    d->value = hal_heading_deg();
  } else {
    // Includes a long press when no magnetometer is available.
    return event;
  }
  d->changed = 1;
  return 0;
}

void dg_show(const DgAdjust& d) {
  if (!d.active) return;
  char text[8];
  heading_text(1, d.value, text, sizeof text);
  knob_label_set_title("DG ADJ", 0, MAGENTA);
  knob_label_set_value(text, 1, MAGENTA);
  knob_label_show_left_arrow(1);
  knob_label_show_right_arrow(1);
}

// GPS track and bearing for the tape; false when there is none to show.
bool tape_gps(float* track, float* bearing) {
  // Demo data takes precedence over a real receiver.
  if (demo_on()) {
    *track = demo_track();
    *bearing = demo_bearing();
    return true;
  }
  if (!gps_track_valid()) return false;
  *track = static_cast<float>(gps_magnetic_track());
  *bearing = gps_waypoint_bearing();
  return true;
}

// "NO GPS" while sentences arrive without a track, "NO DATA" when none do;
// the shadow sits one row below.
void no_gps_text(Color* layer, int x, int y) {
  const char* text = gps_receiving() ? "NO GPS" : "NO DATA";
  const int font = font_for_size(10);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y + 1, SHADOW_COLOR, text);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, YELLOW, text);
}

}  // namespace

NavDisplayState& nav_display_state() { return g_heading.nav; }

// ---------------------------------------------------------------------------
// Start-up.

void hdg_bug_init() {
  // A stored value outside 0..360 falls back to 0.
  const int stored = settings_get_word(HEADING_BUG);
  g_heading.hdg_bug = static_cast<float>(stored >= 0 && stored <= 360 ? stored : 0);
  g_heading.hdg_bug_shown = g_heading.hdg_bug;
  g_heading.hdg_bug_active = 0;
  g_heading.hdg_bug_changed = 0;
  // The heading display starts afresh with every run: its state is set on
  // its first frame, and its outline is made for the style then in use.
  g_heading.nav = {};
  g_heading.nav.nav_page = 1;
  // Index 2 selects 5 nautical miles in ARC_SCALES.
  g_heading.nav.scale_index = 2;
  g_heading.nav_started = 0;
  g_heading.nav_style = -1;
  g_heading.traffic = {};
  g_heading.gyro_field_drawn = 0;
  // The heading display's gyro adjustment is closed in a new instrument.
  g_heading.crs = {};
}

void heading_tape_init() {
  Tape& t = g_heading.tape;
  // Runs at start-up and again from heading_tape_draw on a style change. Each run also clears the
  // DG ADJ active and changed flags.
  expand_tape(HEADING_TAPE_MASK_A, t.mask_a);
  expand_tape(HEADING_TAPE_MASK_B, t.mask_b);
  filter_configure(TAPE_CHANNEL, TAPE_K);
  filter_configure(TAPE_SLOW_CHANNEL, TAPE_SLOW_K);
  t.style = settings_get(UI_STYLE);
  t.unwrapped = 0.0f;
  t.stab_offset = 0.0f;
  t.stab_last_heading = 0.0f;
  g_heading.dg.active = g_heading.dg.changed = 0;
}

void ap_mode_init() {
  int mode = settings_get(AUTOPILOT_MODE);
  // Modes run 0..4. A stored value above 4 is reset and written back.
  if (mode > 4) {
    mode = 0;
    settings_set(AUTOPILOT_MODE, 0);
  }
  g_heading.ap_mode = mode;
  g_heading.ap_pending = mode;
  g_heading.ap_active = 0;
  g_heading.ap_changed = 0;
}

// ---------------------------------------------------------------------------
// Heading tape.

void heading_tape_draw(Color* fg, Color* bg, int source) {
  Tape& t = g_heading.tape;
  const int style = settings_get(UI_STYLE);
  if (style != t.style) heading_tape_init();
  // Style 1 raises the source images by 5 pixels: m becomes 41 instead of 46.
  const int h = style == 1 ? -5 : 0;
  const int m = 46 + h;
  t.source = source;

  float c = 0.0f, b = 0.0f;
  if (source == 1) {
    if (!tape_gps(&c, &b)) {
      no_gps_text(fg, 160, 60 + h);
      // Without GPS data, neither the tape nor the bugs are drawn.
      return;
    }
    // Stabilisation applies only to the GPS track. The gyro heading needs none.
    if (settings_get(TRAK_STAB)) c = stabilise(c, &t.stab_offset, &t.stab_last_heading);
    image_blend(bg, IMG_GPS, 120, m);
    image_blend(bg, IMG_TRK, 177, m);
  } else {
    c = hal_heading_deg();
    image_blend(bg, IMG_DG, 124, m);
    image_blend(bg, IMG_HDG, 172, m);
  }
  c = finite_or_zero(c);
  b = finite_or_zero(b);

  // Unwrapped, so that 359 to 1 moves the tape two degrees, not 358.
  t.unwrapped = t.unwrapped - wrap_180(t.unwrapped - c);
  const float shown = wrap_180(filter_feed(TAPE_CHANNEL, t.unwrapped));

  // The half-pixel variant keeps the tape moving in half-pixel steps.
  const bool use_a = (shown > 0.0f && trunc_int(shown) >= trunc_int(shown + 0.5f)) ||
                     (shown <= 0.0f && trunc_int(shown - 0.5f) < trunc_int(shown));
  const Color* pic = use_a ? t.mask_a : t.mask_b;
  // The tape advances one column per degree; column i shows degree v + i.
  const int v = trunc_int(shown + 100.0f);
  for (int i = 0; i < TAPE_COLUMNS; ++i) {
    // C++ % keeps the sign, so negatives are folded: shown -150 gives v -50, and column -50
    // becomes 310.
    int col = (v + i) % 360;
    if (col < 0) col += 360;
    for (int r = 0; r < TAPE_MASK_H; ++r)
      gfx_put_pixel(fg, SCREEN_W, SCREEN_H, TAPE_X + i, TAPE_Y + r, pic[r * TAPE_MASK_W + col]);
  }

  const int arrow_font = font_for_size(14);
  if (source == 1) {
    // Positive when the bearing lies left of the shown heading, which moves the bug left of
    // centre. Beyond the pin it stops at the edge and an arrow marks the side.
    int a = wrap_180_int(trunc_int(shown - b));
    if (a > BEARING_PIN) {
      shadowed_text(fg, arrow_font, 90, 78, GREEN, BLACK, "<");
      a = BEARING_PIN;
    } else if (a < -BEARING_PIN) {
      shadowed_text(fg, arrow_font, 230, 78, GREEN, BLACK, ">");
      a = -BEARING_PIN;
    }
    image_blend(fg, IMG_BEARING_BUG, 161 - image_width(IMG_BEARING_BUG) / 2 - a, 62);
  }
  if (g_heading.hdg_bug_in_use) {
    // The heading bug uses the same rule with a pin of 68, drawn six rows higher.
    int cb = wrap_180_int(trunc_int(shown - hdg_bug_smoothed()));
    if (cb > BUG_PIN) {
      shadowed_text(fg, arrow_font, 100, 78, MAGENTA, BLACK, "<");
      cb = BUG_PIN;
    } else if (cb < -BUG_PIN) {
      shadowed_text(fg, arrow_font, 220, 78, MAGENTA, BLACK, ">");
      cb = -BUG_PIN;
    }
    image_blend(fg, IMG_HEADING_BUG, 161 - image_width(IMG_HEADING_BUG) / 2 - cb, 56);
  }

  if (style == 1) {
    gfx_hspan(fg, SCREEN_W, SCREEN_H, 80, 239, 55, GREY);
    gfx_hspan(fg, SCREEN_W, SCREEN_H, 72, 247, 77, GREY);
  } else {
    // The strip's upper corners are cut on the slant.
    for (int k = 20; k >= 1; --k)
      for (int x = 77; x <= 77 + k; ++x) {
        gfx_put_pixel(fg, SCREEN_W, SCREEN_H, x, 75 - k, 0);
        gfx_put_pixel(fg, SCREEN_W, SCREEN_H, 320 - x, 75 - k, 0);
      }
  }
}

// ---------------------------------------------------------------------------
// Heading display.

void heading_display_draw(Color* fg, Color* bg) {
  NavDisplayState& n = g_heading.nav;
  const int style = settings_get(UI_STYLE);
  n.outline_color = style == 2 ? VINTAGE_GOLD : WHITE;
  n.course_color = style == 2 ? VINTAGE_GOLD : MAGENTA;
  // The outline is redrawn into the scratch layer only when the style differs from the one it was
  // last drawn for.
  if (style != g_heading.nav_style) {
    outline_expand(n.outline_color);
    g_heading.nav_style = style;
  }
  // First frame only. traffic_heading_init configures the same three channels, so both pages feed
  // shared filters.
  if (!g_heading.nav_started) {
    g_heading.nav_started = 1;
    n.shown_heading = n.shown_course = n.shown_bearing = 0.0f;
    n.shown_xtk = n.shown_distance = 0.0f;
    n.scale_index = 2;
    n.shown_scale = 5.0f;
    n.cdi_factor = 1.0f;
    n.stab_offset = n.stab_last_heading = 0.0f;
    filter_configure(XTK_CHANNEL, XTK_K);
    filter_configure(SCALE_CHANNEL, SCALE_K);
    filter_configure(DISTANCE_CHANNEL, DISTANCE_K);
  }

  const bool demo = demo_on();
  float heading = 0.0f, course = 0.0f, xtk = 0.0f, bearing = 0.0f, distance = 0.0f;
  if (n.nav_source == 1) {
    // Demo supplies only the track here; the block below fills the rest. A real receiver without a
    // valid track leaves every value at 0.
    if (demo) {
      heading = demo_track();
    } else if (gps_track_valid()) {
      heading = static_cast<float>(gps_magnetic_track());
      course = gps_desired_track();
      xtk = gps_cross_track();
      bearing = gps_waypoint_bearing();
      distance = gps_waypoint_distance();
    }
    if (!demo && settings_get(TRAK_STAB))
      heading = stabilise(heading, &n.stab_offset, &n.stab_last_heading);
  } else {
    // Without a valid AHRS outside demo, heading stays 0 and the card turns toward north.
    if (demo || hal_ahrs_valid()) heading = hal_heading_deg();
  }
  if (demo) {
    course = demo_desired_track();
    xtk = demo_cross_track();
    bearing = demo_bearing();
    distance = demo_distance();
  }

  // Closes a tenth of the wrapped gap each frame: from 0 toward 100, the value reads 10, 19, 27.1
  // and so on.
  n.shown_heading =
      wrap360(n.shown_heading + 0.1f * wrap_180(finite_or_zero(heading) - n.shown_heading));
  n.shown_course =
      wrap360(n.shown_course + 0.1f * wrap_180(finite_or_zero(course) - n.shown_course));
  n.shown_bearing =
      wrap360(n.shown_bearing + 0.1f * wrap_180(finite_or_zero(bearing) - n.shown_bearing));
  n.shown_xtk = filter_feed(XTK_CHANNEL, finite_or_zero(xtk));
  n.shown_distance = filter_feed(DISTANCE_CHANNEL, finite_or_zero(distance));
  n.shown_scale = filter_feed(SCALE_CHANNEL, ARC_SCALES[n.scale_index]);
  // The negated test also catches NaN.
  if (!(n.shown_scale >= 1.0f)) n.shown_scale = 1.0f;
  n.rose_color = style == 2 ? VINTAGE_GOLD : CARD_GREY;

  // Page 2 is the HSI and page 3 the arc. Any other value draws the rose over the aircraft outline
  // copied from the scratch layer.
  switch (n.nav_page) {
    case 2: hsi_draw(fg, bg); break;
    case 3: arc_draw(fg, bg); break;
    default:
      gfx_copy(bg, layer_scratch, SCREEN_W, SCREEN_H, OUTLINE_X, OUTLINE_Y, OUTLINE_MASK_W,
               OUTLINE_MASK_H);
      compass_rose_draw(fg, bg, n.rose_color);
      // Two lines half a pixel apart form the lubber line at the top of the card.
      gfx_line_aa(bg, SCREEN_W, SCREEN_H, 161.0f, 20.0f, 161.0f, 50.0f, n.rose_color);
      gfx_line_aa(bg, SCREEN_W, SCREEN_H, 160.5f, 20.0f, 160.5f, 50.0f, n.rose_color);
      break;
  }

  if (n.nav_source == 1) {
    image_blend(bg, IMG_GPS, 125, 46);
    image_blend(bg, IMG_TRK, 172, 46);
  } else {
    image_blend(bg, IMG_DG, 130, 46);
    image_blend(bg, IMG_HDG, 172, 46);
  }
}

void compass_rose_draw(Color* fg, Color* bg, Color color) {
  const NavDisplayState& n = g_heading.nav;
  // Same card drawing as the shared compass card, reading this file's state.
  for (int l = 0; l < 360; l += 30) {
    float theta = static_cast<float>(l) - n.shown_heading;
    while (theta > 180.0f) theta -= 360.0f;
    const float r = theta * RAD;
    rose_label_draw(bg, CX + 95.0f * num_sinf(r), CY - 95.0f * num_cosf(r), theta, l / 10, color);
  }
  auto tick = [&](float phi_deg, float r0, float r1) {
    float phi = phi_deg;
    while (phi > 180.0f) phi -= 360.0f;
    while (phi < -180.0f) phi += 360.0f;
    const float s = num_sinf(phi * RAD), c = num_cosf(phi * RAD);
    gfx_line_aa(bg, SCREEN_W, SCREEN_H, CX + r0 * s, CY - r0 * c, CX + r1 * s, CY - r1 * c, color);
  };
  for (int l = 0; l < 360; l += 10) {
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

  if (n.nav_source == 1) {
    const float beta = (n.shown_bearing - n.shown_heading) * RAD;
    Transform2D t;
    transform_rotate(&t, -beta);
    gfx_draw_rotated_centered(fg, SCREEN_W, SCREEN_H, image_pixels(IMG_BEARING_BUG),
                              image_width(IMG_BEARING_BUG), image_height(IMG_BEARING_BUG),
                              CX + 103.0f * num_sinf(beta), CY - 103.0f * num_cosf(beta), t, 1.0f);
    gfx_blend(bg, fg, bg, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  }
  if (g_heading.hdg_bug_in_use) {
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
  switch (tens) {
    case 0: std::strcpy(text, "N"); break;
    case 9: std::strcpy(text, "E"); break;
    case 18: std::strcpy(text, "S"); break;
    case 27: std::strcpy(text, "W"); break;
    default: int_to_text(tens, text, sizeof text); break;
  }
  constexpr int TILE = 16;
  Color tile[TILE * TILE] = {};
  text_draw(tile, TILE, TILE, 6, 8 - text_width(6, text) / 2, -1, color, text);
  Transform2D t;
  transform_rotate(&t, -theta * RAD);
  gfx_draw_rotated_centered(layer, SCREEN_W, SCREEN_H, tile, TILE, TILE, x, y, t, 0.0f);
}

// ---------------------------------------------------------------------------
// DG ADJ, both copies.

void dg_adj_enter() { dg_enter(&g_heading.dg); }
void dg_adj_leave() { dg_leave(&g_heading.dg); }
int dg_adj_finished() { return g_heading.dg.changed; }
int dg_adj_active() { return g_heading.dg.active; }
// An unused event, such as a long press without a magnetometer, is swallowed here. crs_adj_handle
// passes such events back.
int dg_adj_handle(int event) {
  if (!g_heading.dg.active) return event;
  dg_handle(&g_heading.dg, event);
  return 0;  // the attitude display's copy keeps every event
}
void dg_adj_show() { dg_show(g_heading.dg); }

void crs_adj_enter() { dg_enter(&g_heading.crs); }
void crs_adj_leave() { dg_leave(&g_heading.crs); }
int crs_adj_finished() { return g_heading.crs.changed; }
int crs_adj_active() { return g_heading.crs.active; }
int crs_adj_handle(int event) {
  if (!g_heading.crs.active) return event;
  return dg_handle(&g_heading.crs, event);
}
void crs_adj_show() { dg_show(g_heading.crs); }

// ---------------------------------------------------------------------------
// HDG BUG.

void hdg_bug_enter() {
  g_heading.hdg_bug_active = 1;
  g_heading.hdg_bug_changed = 0;
}
void hdg_bug_leave() { g_heading.hdg_bug_active = 0; }
int hdg_bug_finished() { return g_heading.hdg_bug_changed; }
int hdg_bug_active() { return g_heading.hdg_bug_active; }

int hdg_bug_handle(int event) {
  if (!g_heading.hdg_bug_active) return event;
  float bug = g_heading.hdg_bug;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    // accel 1 steps 1 degree, and accel 3 steps 5.
    const int step = 2 * input_accel() - 1;
    bug += static_cast<float>(event == EV_KNOB_CW ? step : -step);
    // 360 stays 360 (north from the right); 0 one click down is 359.
    if (bug != 360.0f) {
      bug = std::fmod(bug, 360.0f);
      if (bug < 0.0f) bug += 360.0f;
    }
  } else if (event == EV_KNOB_LONG) {
    // Synchronise the bug to the heading the pilot is looking at.
    const int mode = display_mode_get();
    // Display mode 1 uses the heading display's source and mode 0 the tape's. Any other mode gives
    // -1 and takes the no-heading return.
    const int source = mode == 1   ? g_heading.nav.nav_source
                       : mode == 0 ? g_heading.tape.source
                                   : -1;
    float target = 0.0f;
    if (source == 0) {
      target = hal_heading_deg();
    } else if (source == 1 && demo_on()) {
      target = demo_track();
    } else if (source == 1 && gps_track_valid()) {
      target = static_cast<float>(gps_magnetic_track());
    } else {
      return 0;  // no heading to take the bug to
    }
    // Rounded to whole degrees. 359.6 rounds to 360, which stays within the bug's 0..360 range.
    bug = static_cast<float>(std::lround(wrap360(finite_or_zero(target))));
  } else {
    // Every other event is consumed while the editor is active.
    return 0;
  }
  g_heading.hdg_bug = bug;
  g_heading.hdg_bug_changed = 1;
  return 0;
}

void hdg_bug_show() {
  if (!g_heading.hdg_bug_active) return;
  char text[8];
  heading_text(1, g_heading.hdg_bug, text, sizeof text);
  knob_label_set_title("HDG BUG", 0, MAGENTA);
  knob_label_set_value(text, 1, MAGENTA);
  knob_label_show_left_arrow(1);
  knob_label_show_right_arrow(1);
}

float hdg_bug_get() { return g_heading.hdg_bug; }
float hdg_bug_smoothed() {
  float& s = g_heading.hdg_bug_shown;
  s = wrap360(s + 0.5f * wrap_180(g_heading.hdg_bug - s));
  return s;
}
int hdg_bug_in_use() { return g_heading.hdg_bug_in_use; }
void hdg_bug_in_use_set(int flag) { g_heading.hdg_bug_in_use = flag; }

// ---------------------------------------------------------------------------
// AUTOPILOT.

void ap_mode_enter() {
  g_heading.ap_active = 1;
  g_heading.ap_changed = 0;
}

void ap_mode_leave() {
  // Leaving commits the pending mode and stores it; ap_mode_cancel discards it instead.
  g_heading.ap_mode = g_heading.ap_pending;
  settings_set(AUTOPILOT_MODE, g_heading.ap_mode);
  g_heading.ap_active = 0;
  g_heading.ap_changed = 0;
}

void ap_mode_cancel() {
  g_heading.ap_pending = g_heading.ap_mode;
  g_heading.ap_active = 0;
  g_heading.ap_changed = 0;
}

int ap_mode_finished() { return g_heading.ap_changed; }
int ap_mode_active() { return g_heading.ap_active; }

int ap_mode_handle(int event) {
  if (!g_heading.ap_active) return event;
  if (event == EV_KNOB_CW) {
    // Clamped to 0..4. A turn at either end still marks the step as changed.
    if (g_heading.ap_pending < 4) ++g_heading.ap_pending;
    g_heading.ap_changed = 1;
  } else if (event == EV_KNOB_CCW) {
    if (g_heading.ap_pending > 0) --g_heading.ap_pending;
    g_heading.ap_changed = 1;
  } else if (event == EV_LEFT_RELEASE) {
    ap_mode_cancel();
  } else if (event == EV_KNOB_PRESS) {
    // A track or waypoint mode chosen under a gyro heading display ends the
    // step at once: the push confirms it.
    if (g_heading.gyro_field_drawn && g_heading.ap_mode >= 2) g_heading.ap_changed = 1;
  }
  return 0;
}

void ap_mode_show() {
  if (!g_heading.ap_active) return;
  const int p = g_heading.ap_pending;
  knob_label_set_title("AUTOPILOT", 0, MAGENTA);
  // The index is guarded so that an out-of-range value shows "OFF".
  knob_label_set_value(AP_NAMES[p >= 0 && p <= 4 ? p : 0], 0, MAGENTA);
  knob_label_show_left_arrow(p > 0);
  knob_label_show_right_arrow(p < 4);
}

int ap_mode_get() { return g_heading.ap_mode; }
int ap_engaged_get() { return g_heading.ap_mode != 0; }
void gyro_field_drawn_set(int flag) { g_heading.gyro_field_drawn = flag; }

// ---------------------------------------------------------------------------
// Page and source selection.

int nav_page_get() { return g_heading.nav.nav_page; }
void nav_page_set(int page) {
  // Pages outside 1..3 are ignored.
  if (page >= 1 && page <= 3) g_heading.nav.nav_page = page;
}
int nav_source_get() { return g_heading.nav.nav_source; }
// Any value but 1 selects source 0.
void nav_source_set(int source) { g_heading.nav.nav_source = source == 1 ? 1 : 0; }
int tape_source_get() { return g_heading.tape.source; }

// Only the offsets are cleared. The last gyro readings are kept, so the next stabilise measures
// the turn from them.
void stab_reset() {
  g_heading.tape.stab_offset = 0.0f;
  g_heading.nav.stab_offset = 0.0f;
  g_heading.traffic.stab_offset = 0.0f;
}

void heading_text(int valid, float heading, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  // An invalid flag or a non-finite heading gives "---", cut to size - 1 characters, so size 2
  // gives "-".
  if (!valid || !std::isfinite(heading)) {
    // "---" as far as the buffer holds it.
    const char* dash = "---";
    int i = 0;
    for (; i < size - 1 && dash[i]; ++i) out[i] = dash[i];
    out[i] = '\0';
    return;
  }
  // A number needs at least 5 bytes. A smaller buffer is left holding an empty string.
  if (size <= 4) return;
  int h = static_cast<int>(std::lround(wrap_angle(heading, 360.0f)));
  // North reads 360, never 000. 5 becomes "005".
  if (h == 0) h = 360;
  out[0] = static_cast<char>('0' + h / 100);
  out[1] = static_cast<char>('0' + h / 10 % 10);
  out[2] = static_cast<char>('0' + h % 10);
  out[3] = '\0';
}

// ---------------------------------------------------------------------------
// Traffic page heading source.

void traffic_heading_init() {
  TrafficHeading& t = g_heading.traffic;
  t.style = settings_get(UI_STYLE);
  // Always redraws the outline and records its style in nav_style, so heading_display_draw does
  // not redraw it.
  outline_expand(style_gold_or(WHITE));
  g_heading.nav_style = t.style;  // the scratch layer now holds this outline
  // Sets state only once. The default source is 2.
  if (!t.initialised) {
    t.initialised = 1;
    t.heading = t.course = t.bearing = t.xtk = t.distance = 0.0f;
    t.stab_offset = t.stab_last_gps = t.stab_last_link = 0.0f;
    t.scale = 5.0f;
    t.scale_index = 2;
    t.source = 2;
    filter_configure(XTK_CHANNEL, XTK_K);
    filter_configure(SCALE_CHANNEL, SCALE_K);
    filter_configure(DISTANCE_CHANNEL, DISTANCE_K);
  }
}

void traffic_heading_source_set(int source) { g_heading.traffic.source = source; }

int traffic_heading_get(Color* fg, Color* bg, float* out_magnetic, float* out_true) {
  TrafficHeading& t = g_heading.traffic;
  if (!t.initialised || settings_get(UI_STYLE) != t.style) traffic_heading_init();
  const bool stab = settings_get(TRAK_STAB) != 0;

  float heading = 0.0f, course = 0.0f, xtk = 0.0f, bearing = 0.0f, distance = 0.0f;
  int have = 0;
  // Demo overrides sources 1 and 2. Any other source leaves have at 0.
  if ((t.source == 1 || t.source == 2) && demo_on()) {
    heading = demo_track();
    course = demo_desired_track();
    xtk = demo_cross_track();
    bearing = demo_bearing();
    distance = demo_distance();
    if (out_magnetic) *out_magnetic = heading;
    if (out_true) *out_true = heading;
    have = 1;
  } else if (t.source == 1) {
    if (gps_track_valid()) {
      heading = static_cast<float>(gps_magnetic_track());
      course = gps_desired_track();
      xtk = gps_cross_track();
      bearing = gps_waypoint_bearing();
      distance = gps_waypoint_distance();
      if (out_magnetic) *out_magnetic = heading;
      // The true track is written only when the magnetic variation is valid.
      if (out_true && gps_variation_valid())
        *out_true = wrap360(heading + static_cast<float>(gps_magnetic_variation()));
      // The outputs are written before stabilising, so on source 1 they carry the GPS track while
      // the drawn heading is stabilised.
      if (stab) heading = stabilise(heading, &t.stab_offset, &t.stab_last_gps);
      have = 1;
    }
  } else if (t.source == 2) {
    const TrafficTarget* own = ownship_record();
    const uint32_t flags = own ? own->flags : 0;
    if (flags & (TT_MAG_TRACK | TT_TRACK)) {
      // The magnetic track is preferred when both flags are set.
      heading = static_cast<float>((flags & TT_MAG_TRACK) ? own->magnetic_track : own->track);
      float offset = 0.0f;
      if (stab) {
        // Called with a track of 0 only to advance the offset against the gyro.
        stabilise(0.0f, &t.stab_offset, &t.stab_last_link);
        offset = t.stab_offset;
      }
      heading += offset;
      if (out_magnetic && (flags & TT_MAG_TRACK))
        *out_magnetic = wrap360(static_cast<float>(own->magnetic_track) + offset);
      if (out_true && (flags & TT_TRACK))
        *out_true = wrap360(static_cast<float>(own->track) + offset);
      have = 1;
    }
  }

  auto approach = [](float shown, float target) {
    const float d = wrap_180(finite_or_zero(target) - shown);
    // Closes a quarter of the gap each call. An exact match returns shown unchanged.
    return d == 0.0f ? shown : wrap360(shown + 0.25f * d);
  };
  t.heading = approach(t.heading, heading);
  t.course = approach(t.course, course);
  t.bearing = approach(t.bearing, bearing);
  t.xtk = filter_feed(XTK_CHANNEL, finite_or_zero(xtk));
  t.distance = filter_feed(DISTANCE_CHANNEL, finite_or_zero(distance));
  t.scale = filter_feed(SCALE_CHANNEL, ARC_SCALES[t.scale_index]);
  if (!(t.scale >= 1.0f)) t.scale = 1.0f;

  Color color = style_gold_or(CARD_GREY);
  // Yellow marks having no heading, while the arc still drifts toward 0.
  if (!have) color = YELLOW;
  // Draws only when both layers are given. The return value reports whether a heading was found.
  if (fg && bg) heading_arc_draw(bg, color, t.heading);
  return have;
}
