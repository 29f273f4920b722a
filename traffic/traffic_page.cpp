/*
 * Draws the heading-up traffic plan view. Each frame copies a cached ring picture into the base
 * layer, then draws the ownship symbol and the status text. When the status is NO_ALTITUDE or OK,
 * each listed target is filtered by range, by own-address echo and by the altitude band, then
 * drawn with its symbol, trend arrow, velocity vector and relative-altitude label; its shown flag
 * records whether it made the picture. Those flags drive knob selection, and the select band in
 * the overlay describes the selected target. An options menu edits the altitude filter and the
 * ownship address, both kept in settings. traffic_page_init must run first, since it prepares the
 * images and the ring picture.
 */
#include "traffic/traffic_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/heading/heading.h"
#include "graphics/aa.h"
#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "numeric/fmath.h"
#include "setup/config.h"
#include "traffic/traffic_list.h"
#include "widgets/events.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

// Outer-ring radius in nautical miles, by range index.
constexpr int RANGES_NM[] = {1, 2, 5, 10, 15, 20, 30, 40};
constexpr int RANGE_COUNT = 8;
constexpr int INITIAL_RANGE_INDEX = 4;  // 15 NM

// Plan-view geometry: the ownship sits low on the round glass so that more
// of the sky ahead is in view; 150 pixels are the selected range.
constexpr int CX = 160, CY = 160;
// At the 15 NM range, a target 7.5 NM east of a north-heading ownship lands 75 px right of CX.
constexpr float OUTER_RING_PX = 150.0f;
constexpr int RING_RADII[] = {150, 100, 50};

// Images (white alpha masks, tinted when drawn).
constexpr int IMG_TARGET_ARROW = 22;  // target with a known track, points up
constexpr int IMG_TREND_ARROW = 23;   // vertical trend, points up
constexpr int IMG_TARGET_DIAMOND = 24;
constexpr int IMG_OWN_DOT = 34;       // ownship without a usable position
constexpr int IMG_OWN_AIRCRAFT = 49;  // ownship with a position

constexpr Color BLACK = 0xFF000000;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREY = 0xFF808080;
constexpr Color RING_GREY = 0xFF404040;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color GREEN = 0xFF00FF00;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color TARGET_CYAN = 0xFF00FDFD;  // airborne
constexpr Color TARGET_TAN = 0xFFEEC187;   // on the ground or unknown
constexpr Color CALLSIGN_CYAN = 0xFF00FFFF;
constexpr Color VECTOR_GREEN = 0xFF00AD8D;

constexpr int32_t NO_LIMIT = 2147483647;

// The altitude filter: how far above and below the ownship a target may be
// and still be drawn. ABOVE widens the band upwards (a climb-out), BELOW
// downwards (a descent): limit_above bounds the targets above the ownship.
struct FilterRow {
  const char* name;
  int32_t limit_above;
  int32_t limit_below;
  uint8_t hide_own;
};
// ONLY OWN and NONE both have no altitude limit and differ only in hide_own: NONE also draws a
// target with the ownship's own address.
constexpr FilterRow FILTERS[] = {
    {"NORMAL", 2700, 2700, 1},           {"ABOVE", 8700, 2700, 1},        {"BELOW", 2700, 8700, 1},
    {"ONLY OWN", NO_LIMIT, NO_LIMIT, 1}, {"NONE", NO_LIMIT, NO_LIMIT, 0},
};
constexpr int FILTER_COUNT = 5;

// GDL90 emergency/priority codes (the GDL 90 interface document, 3.5.1.12).
constexpr const char* EMERGENCY_NAMES[] = {nullptr, "GEN",  "MED",  "FUEL",
                                           "COMM",  "INTF", "DOWN", "LINK"};
// GDL90 emitter categories (3.5.1.10); reserved codes show nothing.
constexpr const char* EMITTER_NAMES[] = {
    "----",       "Light",      "Small",      "Large",     "Hi-Vortex", "Heavy",
    "Hi-Maneuvr", "Rotorcraft", nullptr,      "Glider",    "Balloon",   "Parachute",
    "Ultralight", nullptr,      "UAV",        "Space",     nullptr,     "Sfc-Emerg",
    "Sfc-Svc",    "Obst-Point", "Obst-Clust", "Obst-Line",
};
// The table has 22 entries, so codes 22..39 show nothing.
constexpr int EMITTER_NAME_COUNT = 22;

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
// Six hex digits hold the 24-bit address.
constexpr int ADDRESS_DIGITS = 6;

// Options menu rows (row 1, the GPS source, is never reached by the knob).
constexpr int ROW_FILTER = 0;
constexpr int ROW_ADDRESS = 2;

// The page's whole state. selected_address 0 means nothing is selected. display_heading is written
// at the end of a frame and used by the next one. The highlight fields pulse the selection disc.
struct TrafficPage {
  int range_index;
  uint8_t select_mode;
  uint32_t selected_address;
  uint16_t shown_count;
  float display_heading;
  uint8_t heading_valid;
  uint8_t highlight_level;
  int8_t highlight_step;
  uint8_t options_open;
  uint8_t menu_editing;
  int menu_row;
  int filter;
  uint32_t own_address;
  char address_text[ADDRESS_DIGITS + 1];
  int cursor;
  uint8_t digit_mode;
  uint8_t address_changed;
  int32_t limit_above;
  int32_t limit_below;
  uint8_t hide_own;
  uint32_t frames;
  // The target images the page draws with, prepared once (the ownship's are
  // blended whole).
  AaSprite arrow, trend, diamond;
};
TrafficPage g_page;

int range_nm() { return RANGES_NM[g_page.range_index]; }

void apply_filter() {
  // Copies the chosen row's limits into the page. traffic_page_filter_keeps reads only these
  // copies.
  const FilterRow& f = FILTERS[g_page.filter];
  g_page.limit_above = f.limit_above;
  g_page.limit_below = f.limit_below;
  g_page.hide_own = f.hide_own;
}

// A missing image leaves an empty plane, and the page then draws nothing
// with it.
void prepare_image(int index, AaSprite* plane) {
  const Canvas* c = image_canvas(index);
  // An empty canvas gives a sprite of width 0, which the draw code checks before use.
  const Canvas none{nullptr, 0, 0};
  aa_sprite_prepare(c ? c : &none, plane);
}

bool has(const TrafficTarget* t, uint32_t bit) { return (t->flags & bit) != 0; }

void text_centred(Color* layer, int size, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font_for_size(size), x, y, color, text);
}
void text_at(Color* layer, int size, int x, int y, Color color, const char* text) {
  text_draw(layer, SCREEN_W, SCREEN_H, font_for_size(size), x, y, color, text);
}

// Heading-up placement: east and south offsets turned by -heading and
// scaled so that the selected range lands on the outer ring.
void target_centre(const TrafficTarget* own, const TrafficTarget* t, float heading, float* x,
                   float* y) {
  const float e = traffic_east_nm(own, t);
  const float s = traffic_south_nm(t, own);
  const float a = -heading * 3.14159265f / 180.0f;
  const float r = static_cast<float>(range_nm());
  *x = static_cast<float>(CX) + (e * num_cosf(a) - s * num_sinf(a)) / r * OUTER_RING_PX;
  *y = static_cast<float>(CY) + (e * num_sinf(a) + s * num_cosf(a)) / r * OUTER_RING_PX;
}

bool own_echo(const TrafficTarget* t) {
  // Hides a target whose 24-bit address equals the ownship's. An address of 0 never matches, so an
  // unset ownship address hides nothing.
  return g_page.hide_own && has(t, TT_ADDRESS) && t->address != 0 &&
         (t->address & 0xFFFFFFu) == (g_page.own_address & 0xFFFFFFu);
}

// Degrees rounded to the nearest whole one, for sprite rotation. Out of
// range or NaN values (never from the decoder) turn the sprite by 0.
int round_degrees(float v) {
  // The negated range test also catches NaN.
  if (!(v > -1.0e6f && v < 1.0e6f)) return 0;
  return static_cast<int>(std::lround(v));
}

// "+05", "-12", "+00": hundreds of feet, rounded half away from zero.
void relative_label(int32_t rel, char* out, int size, int* hundreds) {
  const int64_t r = rel;
  // Rounds half away from zero before dividing. 449 ft gives 4, shown as "+04". −1250 ft gives
  // −13, shown as "−13". −30 ft gives 0, shown as "+00", with *hundreds = 1.
  const int64_t v = r >= 0 ? (r + 50) / 100 : (r - 50) / 100;
  *hundreds = v >= 0 ? 1 : -1;
  const int64_t mag = v < 0 ? -v : v;
  std::snprintf(out, size, "%c%s%lld", v < 0 ? '-' : '+', mag < 10 ? "0" : "",
                static_cast<long long>(mag));
}

// Draws one target; false when it is not on the picture.
bool draw_target(Color* base, const TrafficTarget* own, const TrafficTarget* t, float heading) {
  const float range = static_cast<float>(range_nm());
  if (!(t->range_nm <= range)) return false;  // NaN: unknown range, never drawn
  // The echo test runs before the altitude filter, so even a selected echo stays hidden.
  if (own_echo(t)) return false;

  int kind = REL_ALT_NONE;
  const int32_t rel = relative_altitude(own, t, &kind);
  // A selected target bypasses the altitude filter, so it stays drawn while its selection lasts.
  const bool selected =
      g_page.selected_address != 0 && has(t, TT_ADDRESS) && t->address == g_page.selected_address;
  if (!selected && !traffic_page_filter_keeps(rel, kind)) return false;

  float x, y;
  target_centre(own, t, heading, &x, &y);

  // Yellow for an alert or an emergency, cyan when airborne, otherwise tan.
  Color color = TARGET_TAN;
  if ((has(t, TT_ALERT) && t->alert_status == 1) ||
      (has(t, TT_EMERGENCY) && t->emergency_code != 0))
    color = YELLOW;
  else if (has(t, TT_AIRBORNE) && t->airborne)
    color = TARGET_CYAN;

  Canvas dest{base, SCREEN_W, SCREEN_H};
  const bool tracked = has(t, TT_TRACK) || has(t, TT_MAG_TRACK);
  int angle = 0;
  const AaSprite* sprite = &g_page.diamond;
  if (tracked) {
    // True track is preferred over magnetic. Either is turned by the display heading to give the
    // sprite angle.
    const float track = has(t, TT_TRACK) ? t->track : t->magnetic_track;
    angle = round_degrees(track - heading);
    sprite = &g_page.arrow;
  }
  // A missing sprite, or a failed draw, leaves the target unshown, and therefore unselectable.
  if (sprite->width == 0 || !aa_draw_prepared_rotated(&dest, &dest, sprite, color, x, y, angle))
    return false;

  if (has(t, TT_VRATE) && g_page.trend.width != 0) {
    // Climbs of 500 fpm or more get an up arrow 12 px to the right; descents of 500 fpm or more
    // get it turned 180°.
    if (t->vertical_rate >= 500)
      aa_draw_prepared_rotated(&dest, &dest, &g_page.trend, color, x + 12.0f, y, 0);
    else if (t->vertical_rate <= -500)
      aa_draw_prepared_rotated(&dest, &dest, &g_page.trend, color, x + 12.0f, y, 180);
  }

  // Velocity vector: where the target will be, longer the faster it flies.
  const bool airborne = has(t, TT_AIRBORNE) && t->airborne;
  if (airborne && has(t, TT_SPEED) && t->ground_speed > 0 && (selected || range <= 20.0f)) {
    const float theta_deg = tracked ? static_cast<float>(angle) : -heading;
    const float theta = theta_deg * 3.14159265f / 180.0f;
    // The line starts 10 px out and ends at 10 + speed/6 px, so 120 kt reaches 30 px. It is drawn
    // only at ranges up to 20 NM unless the target is selected. An untracked target's vector
    // points to true north on screen.
    const float length = 10.0f + static_cast<float>(t->ground_speed) / 6.0f;
    aa_line(&dest, x + 10.0f * num_sinf(theta), y - 10.0f * num_cosf(theta),
            x + length * num_sinf(theta), y - length * num_cosf(theta), VECTOR_GREEN);
  }

  // Label offsets use the arrow's size even when the diamond was drawn.
  const int half_w = g_page.arrow.width / 2, half_h = g_page.arrow.height / 2;
  const int lx = static_cast<int>(x) + half_w;
  const int above_y = static_cast<int>(y) - half_h - 8;
  const int below_y = static_cast<int>(y) + half_h + 8;
  // Nothing comparable: no label, and "EMRG" goes below the symbol.
  char label[24] = "";
  int side = 1;
  // A negative difference puts the label below the symbol and moves "EMRG" above it.
  if (kind != REL_ALT_NONE) relative_label(rel, label, sizeof label, &side);
  text_centred(base, 10, lx, side > 0 ? above_y : below_y, color, label);
  if (has(t, TT_EMERGENCY) && t->emergency_code != 0)
    text_centred(base, 10, lx, side > 0 ? below_y : above_y, color, "EMRG");
  return true;
}

// The selected target pulses in grey under its symbol.
void draw_highlight(Color* base, const TrafficTarget* own) {
  if (g_page.selected_address == 0) return;
  const TrafficTarget* t = traffic_find(g_page.selected_address);
  // The highlight follows the shown flags of the previous frame, since draw_targets calls it
  // before redrawing.
  if (!t || !t->shown) return;
  float x, y;
  target_centre(own, t, std::trunc(g_page.display_heading), &x, &y);
  // The level starts at 80 with step 16 and climbs 96, 112 … 208. There the step flips and the
  // level falls back to 80, where the step flips again: a grey pulse of 9 steps each way.
  if (g_page.highlight_level == 208 || (g_page.highlight_level == 80 && g_page.highlight_step < 0))
    g_page.highlight_step = static_cast<int8_t>(-g_page.highlight_step);
  g_page.highlight_level = static_cast<uint8_t>(g_page.highlight_level + g_page.highlight_step);
  const Color level = g_page.highlight_level;
  gfx_fill_disc(base, SCREEN_W, SCREEN_H, static_cast<int>(x), static_cast<int>(y), 12,
                0x99000000u | (level << 16) | (level << 8) | level);
}

// The highlight is drawn first so the symbols lie over it. Every listed target's shown flag is
// rewritten on each call.
void draw_targets(Color* base) {
  const TrafficTarget* own = ownship_record();
  const float heading = g_page.display_heading;
  draw_highlight(base, own);
  uint16_t shown = 0;
  for (TrafficTarget* t = traffic_head(); t; t = traffic_next(t)) {
    t->shown = draw_target(base, own, t, heading) ? 1 : 0;
    shown = static_cast<uint16_t>(shown + t->shown);
  }
  g_page.shown_count = shown;
}

// The black ground with the range rings, the same on every frame: drawn
// once when the page starts and copied under each frame.
FrameLayer g_ring_picture;

void prepare_ring_picture() {
  gfx_fill_rect(g_ring_picture, 0, 0, SCREEN_W, SCREEN_H, BLACK);
  Canvas canvas{g_ring_picture, SCREEN_W, SCREEN_H};
  for (int r : RING_RADII) aa_circle(&canvas, RING_GREY, CX, CY, static_cast<float>(r));
}

void draw_rings(Color* base) {
  // Copying the prepared picture replaces the whole base layer, which also clears the previous
  // frame.
  std::memcpy(base, g_ring_picture, sizeof g_ring_picture);
  // Labels on the left of each ring; below 3 NM the inner rings read in
  // hundredths ("0.66", "0.33").
  const int r = range_nm();
  char text[16];
  std::snprintf(text, sizeof text, "%d", r);
  text_centred(base, 10, 15, 190, GREY, text);
  // The inner labels are two thirds and one third of the range. At 1 NM they read "0.66" and
  // "0.33". At 2 NM they read "1" and "0.66", and at 15 NM "10" and "5".
  if (2 * r < 3)
    std::snprintf(text, sizeof text, "0.%d", r * 200 / 3);
  else
    std::snprintf(text, sizeof text, "%d", 2 * r / 3);
  text_centred(base, 10, 65, 180, GREY, text);
  if (r < 3)
    std::snprintf(text, sizeof text, "0.%d", r * 100 / 3);
  else
    std::snprintf(text, sizeof text, "%d", r / 3);
  text_centred(base, 10, 115, 170, GREY, text);
}

void draw_ownship(Color* base, uint8_t status) {
  int image = -1;
  // A status outside the four known values draws no ownship image.
  if (status == TRAFFIC_NO_DATA || status == TRAFFIC_NO_GPS) image = IMG_OWN_DOT;
  if (status == TRAFFIC_NO_ALTITUDE || status == TRAFFIC_OK) image = IMG_OWN_AIRCRAFT;
  // The lubber line always ends at the aircraft image's nose height, whichever image was drawn.
  if (image >= 0)
    image_blend(base, image, CX - image_width(image) / 2 + 1, CY - image_height(image) / 2 + 1);
  // Lubber line from the top of the glass down to the aircraft's nose.
  gfx_line_aa(base, SCREEN_W, SCREEN_H, 160.0f, 20.0f, 160.0f,
              static_cast<float>(164 - image_height(IMG_OWN_AIRCRAFT) / 2), GREY);
}

// Range to tenths below 10 NM, whole miles up to 999.
void range_text(const TrafficTarget* own, const TrafficTarget* t, char (&out)[24]) {
  const size_t size = sizeof out;
  // Both records need TT_POSITION; otherwise the text is "---nm".
  if (has(own, TT_POSITION) && has(t, TT_POSITION)) {
    const float d = traffic_range_nm(own, t);
    if (d >= 0.0f && d < 1000.0f) {
      // 0.44 NM gives 4 tenths, shown as "0.4nm". 9.96 NM gives 100 tenths, which rounds to
      // "10nm". Anything from 1000 NM up shows "---nm".
      const int tenths = static_cast<int>(std::lround(d * 10.0f));
      if (tenths < 100) {
        std::snprintf(out, size, "%d.%dnm", tenths / 10, tenths % 10);
        return;
      }
      if (tenths < 10000) {
        std::snprintf(out, size, "%dnm", (tenths + 5) / 10);
        return;
      }
    }
  }
  std::snprintf(out, size, "---nm");
}

void draw_select_band(Color* overlay) {
  // Draws a dark band with a grey rule under it. With no selection, or a selected target that has
  // left the list, only the prompt is drawn.
  gfx_fill_box(overlay, SCREEN_W, SCREEN_H, 0, 0, 320, 44, 0xDD000000);
  gfx_fill_box(overlay, SCREEN_W, SCREEN_H, 0, 44, 320, 46, 0x99808080);
  const TrafficTarget* t =
      g_page.selected_address != 0 ? traffic_find(g_page.selected_address) : nullptr;
  if (!t) {
    text_centred(overlay, 14, 160, 12, YELLOW, "Select Aircraft");
    return;
  }
  const TrafficTarget* own = ownship_record();
  const char* callsign = has(t, TT_CALLSIGN) && t->callsign[0] ? t->callsign : "--------";
  // The shadow is drawn one pixel right and down under the callsign.
  text_centred(overlay, 10, 161, 13, SHADOW_COLOR, callsign);
  text_centred(overlay, 14, 160, 12, CALLSIGN_CYAN, callsign);

  char text[24];
  range_text(own, t, text);
  text_at(overlay, 10, 58, 28, WHITE, text);

  const int32_t altitude = target_altitude(t);
  if (altitude == ALTITUDE_UNKNOWN)
    std::snprintf(text, sizeof text, "---ft");
  else
    std::snprintf(text, sizeof text, "%ldft", static_cast<long>(altitude));
  text_at(overlay, 10, 97, 28, WHITE, text);
  if (has(t, TT_VRATE) && g_page.trend.width != 0) {
    Canvas dest{overlay, SCREEN_W, SCREEN_H};
    if (t->vertical_rate >= 500)
      aa_draw_prepared_rotated(&dest, &dest, &g_page.trend, CALLSIGN_CYAN, 100.0f, 11.0f, 0);
    else if (t->vertical_rate <= -500)
      aa_draw_prepared_rotated(&dest, &dest, &g_page.trend, CALLSIGN_CYAN, 100.0f, 11.0f, 180);
  }

  if (has(t, TT_SPEED))
    std::snprintf(text, sizeof text, "%ldkt", static_cast<long>(t->ground_speed));
  else
    std::snprintf(text, sizeof text, "---kt");
  text_at(overlay, 10, 143, 28, WHITE, text);

  // The table bounds keep codes 8..15 from indexing past the emergency names.
  if (has(t, TT_EMERGENCY) && t->emergency_code < 8 && EMERGENCY_NAMES[t->emergency_code])
    text_centred(overlay, 10, 192, 35, YELLOW, EMERGENCY_NAMES[t->emergency_code]);
  if (has(t, TT_EMITTER) && t->emitter_category < EMITTER_NAME_COUNT &&
      EMITTER_NAMES[t->emitter_category])
    text_centred(overlay, 10, 243, 35, WHITE, EMITTER_NAMES[t->emitter_category]);
  // GDL90 address types 2 and 3 are marked TIS-B.
  if (has(t, TT_ADDR_TYPE) && (t->address_type == 2 || t->address_type == 3))
    text_centred(overlay, 10, 225, 16, WHITE, "TIS-B");
}

void commit_address() {
  uint32_t value = 0;
  parse_hex(g_page.address_text, &value);
  g_page.own_address = value & 0xFFFFFFu;
  // The setting is written only after a digit was changed, so opening and closing the menu stores
  // nothing.
  if (g_page.address_changed) {
    settings_set_word(OWNSHIP_ICAO, static_cast<int32_t>(g_page.own_address));
    g_page.address_changed = 0;
  }
}

int hex_value(char c) {
  for (int i = 0; i < 16; ++i)
    if (HEX_DIGITS[i] == c || (c >= 'a' && c <= 'f' && HEX_DIGITS[i] == c - 'a' + 'A')) return i;
  // A character that is not a hex digit counts as 0. Lowercase a..f are accepted.
  return 0;
}

// Knob in select mode: step through the targets on the picture.
void select_step(bool forward) {
  TrafficTarget* current = nullptr;
  if (g_page.selected_address != 0) {
    current = traffic_find(g_page.selected_address);
    // A selected target that has left the list is dropped, and the step then starts again from
    // either end of the shown targets.
    if (!current) g_page.selected_address = 0;
  }
  TrafficTarget* found;
  if (current)
    found = forward ? traffic_next_shown(current) : traffic_prev_shown(current);
  else
    found = forward ? traffic_first_shown() : traffic_last_shown();
  // At either end of the shown targets nothing is found, and the selection stays where it was.
  if (found) g_page.selected_address = found->address;
}

int menu_event(int event) {
  const bool cw = event == EV_KNOB_CW;
  // When not editing, the knob only moves between the filter row and the address row.
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    if (!g_page.menu_editing) {
      if (cw && g_page.menu_row == ROW_FILTER) g_page.menu_row = ROW_ADDRESS;
      if (!cw && g_page.menu_row == ROW_ADDRESS) g_page.menu_row = ROW_FILTER;
    } else if (g_page.menu_row == ROW_FILTER) {
      const int next = g_page.filter + (cw ? 1 : -1);
      // Filter steps stop at both ends. Each change is saved and applied at once.
      if (next >= 0 && next < FILTER_COUNT) {
        g_page.filter = next;
        settings_set(TRAFFIC_FILTER, next);
        apply_filter();
      }
    } else if (g_page.menu_row == ROW_ADDRESS) {
      if (!g_page.digit_mode) {
        const int next = g_page.cursor + (cw ? 1 : -1);
        if (next >= 0 && next < ADDRESS_DIGITS) g_page.cursor = next;
      } else {
        char& digit = g_page.address_text[g_page.cursor];
        // Adding 15 mod 16 steps back one digit, so 'F' forward wraps to '0' and '0' back gives
        // 'F'.
        digit = HEX_DIGITS[(hex_value(digit) + (cw ? 1 : 15)) % 16];
        g_page.address_changed = 1;
      }
    }
    return EV_NONE;
  }
  if (event == EV_KNOB_RELEASE) {
    if (g_page.menu_row == ROW_FILTER) {
      // On the filter row, a release toggles editing. On the address row, the first release enters
      // editing and later releases toggle between moving the cursor and changing the digit.
      g_page.menu_editing = g_page.menu_editing ? 0 : 1;
    } else if (g_page.menu_row == ROW_ADDRESS) {
      if (!g_page.menu_editing)
        g_page.menu_editing = 1;
      else
        g_page.digit_mode = g_page.digit_mode ? 0 : 1;
    }
    return EV_NONE;
  }
  // The right key ends address editing and commits the text.
  if (event == EV_RIGHT_RELEASE && g_page.menu_editing && g_page.menu_row == ROW_ADDRESS) {
    g_page.menu_editing = 0;
    g_page.digit_mode = 0;
    g_page.cursor = 0;
    commit_address();
    return EV_NONE;
  }
  // Events the menu does not use are returned to the caller.
  return event;
}

}  // namespace

bool traffic_page_filter_keeps(int32_t relative_ft, int kind) {
  // A target with nothing comparable is always kept. A difference of 0 is judged against
  // limit_below.
  if (kind != REL_ALT_PRESSURE && kind != REL_ALT_GEO && kind != REL_ALT_OWN_BARO) return true;
  if (relative_ft > 0) return relative_ft <= g_page.limit_above;
  // The value is negated in 64 bits, so the most negative int32 does not overflow.
  const int64_t below = -static_cast<int64_t>(relative_ft);
  return below <= g_page.limit_below;
}

void traffic_page_init() {
  // Zeroing clears the selection, the select and menu modes, and the frame counter.
  g_page = {};
  prepare_image(IMG_TARGET_ARROW, &g_page.arrow);
  prepare_image(IMG_TREND_ARROW, &g_page.trend);
  prepare_image(IMG_TARGET_DIAMOND, &g_page.diamond);
  prepare_ring_picture();
  g_page.range_index = INITIAL_RANGE_INDEX;
  g_page.highlight_level = 80;
  g_page.highlight_step = 16;

  int filter = settings_get(TRAFFIC_FILTER);
  // A stored filter outside 0..4 is replaced by NORMAL and written back.
  if (filter < 0 || filter >= FILTER_COUNT) {
    filter = 0;
    settings_set(TRAFFIC_FILTER, 0);
  }
  g_page.filter = filter;
  apply_filter();

  traffic_heading_init();
  // The page's heading and position come from the link's ownship record.
  if (settings_get(TRAFFIC_GPS_SOURCE) != 0) settings_set(TRAFFIC_GPS_SOURCE, 0);
  traffic_heading_source_set(2);

  // Only the low 24 bits of the stored word are used. Its hex text seeds the editor.
  g_page.own_address = static_cast<uint32_t>(settings_get_word(OWNSHIP_ICAO)) & 0xFFFFFFu;
  hex_write(g_page.own_address, 3, g_page.address_text);
}

void traffic_page_draw(Color* overlay, Color* base) {
  ++g_page.frames;
  draw_rings(base);
  const uint8_t status = traffic_status();
  draw_ownship(base, status);

  // Targets are drawn only in NO_ALTITUDE and OK. In NO_GPS only the target count is shown, and it
  // is hidden in select mode.
  switch (status) {
    case TRAFFIC_NO_DATA: text_centred(overlay, 10, 163, 135, YELLOW, "NO DATA"); break;
    case TRAFFIC_NO_GPS: {
      text_centred(overlay, 10, 163, 135, YELLOW, "NO GPS");
      const int count = traffic_count();
      if (count == 0) {
        text_centred(overlay, 10, 163, 185, GREEN, "NO TRAFFIC");
      } else if (!g_page.select_mode) {
        char text[24];
        std::snprintf(text, sizeof text, "%d AIRCRAFT", count);
        text_centred(overlay, 10, 163, 185, YELLOW, text);
      }
      break;
    }
    case TRAFFIC_NO_ALTITUDE:
      text_centred(overlay, 10, 163, 135, YELLOW, "NO ALTITUDE");
      draw_targets(base);
      break;
    case TRAFFIC_OK:
      if (!g_page.heading_valid) text_centred(overlay, 10, 163, 135, YELLOW, "NO GPS HDG");
      draw_targets(base);
      break;
    default: text_centred(overlay, 10, 163, 135, YELLOW, "UNKNOWN TRAFFIC STATUS"); break;
  }

  // The heading for the next frame; the source draws its arc meanwhile.
  float magnetic = NAN, true_heading = NAN;
  // Targets in this frame used the previous frame's heading. The heading fetched here applies from
  // the next frame.
  g_page.heading_valid = traffic_heading_get(overlay, base, &magnetic, &true_heading) ? 1 : 0;
  // Magnetic heading is preferred, then true heading. Without a valid finite heading the picture
  // is drawn north-up.
  float heading = std::isfinite(magnetic) ? magnetic : true_heading;
  if (!g_page.heading_valid || !std::isfinite(heading)) heading = 0.0f;
  g_page.display_heading = heading;

  if (g_page.select_mode) draw_select_band(overlay);
}

void traffic_menu_draw() {
  // Draws nothing unless the options menu is open.
  if (!g_page.options_open) return;
  const bool editing = g_page.menu_editing != 0;
  const Color title_color = editing ? MAGENTA : WHITE;
  if (g_page.menu_row == ROW_FILTER) {
    knob_label_set_title("FILTER", 0, title_color);
    knob_label_set_value(FILTERS[g_page.filter].name, 0, editing ? MAGENTA : WHITE);
    knob_label_set_cursor_style(0);
    if (editing) {
      // While editing, each arrow appears only when a further filter exists that way. When not
      // editing, the right arrow points to the address row.
      knob_label_show_left_arrow(g_page.filter != 0);
      knob_label_show_right_arrow(g_page.filter != FILTER_COUNT - 1);
    } else {
      knob_label_show_left_arrow(0);
      knob_label_show_right_arrow(1);
    }
    return;
  }
  knob_label_set_title("OWNSHIP ICAO", 0, title_color);
  if (editing) {
    knob_label_set_value(g_page.address_text, 2, MAGENTA);
    knob_label_set_cursor(g_page.cursor);
    knob_label_set_cursor_style(g_page.digit_mode ? 2 : 1);
    // Digits wrap; the cursor stops at either end.
    knob_label_show_left_arrow(g_page.digit_mode || g_page.cursor > 0);
    knob_label_show_right_arrow(g_page.digit_mode || g_page.cursor < ADDRESS_DIGITS - 1);
  } else {
    char text[ADDRESS_DIGITS + 1];
    hex_write(g_page.own_address, 3, text);
    knob_label_set_value(text, 0, WHITE);
    knob_label_set_cursor_style(0);
    // The left arrow points back to the filter row.
    knob_label_show_left_arrow(1);
    knob_label_show_right_arrow(0);
  }
}

void traffic_softkeys_draw(Color* overlay) {
  if (g_page.select_mode) {
    gfx_fill_box(overlay, SCREEN_W, SCREEN_H, 123, 214, 198, 239, BLACK);
    text_centred(overlay, 10, 160, 222, WHITE, "< SELECT >");
    soft_key_label(overlay, 60, "MENU", WHITE);
    // In NO_GPS the page shows its own count text, so "NO AIRCRAFT" is left out there.
    if (traffic_status() != TRAFFIC_NO_GPS && g_page.shown_count == 0)
      text_centred(overlay, 10, 163, 185, YELLOW, "NO AIRCRAFT");
    return;
  }
  if (traffic_menu_is_open()) {
    soft_key_label(overlay, 60, "DONE", GREEN);
    if (g_page.menu_row == ROW_ADDRESS && g_page.menu_editing)
      soft_key_label(overlay, 260, "OK", WHITE);
    return;
  }
  gfx_fill_box(overlay, SCREEN_W, SCREEN_H, 125, 214, 196, 239, BLACK);
  text_centred(overlay, 10, 160, 222, WHITE, "< SCALE >");
  soft_key_label(overlay, 60, "MENU", WHITE);
  soft_key_label(overlay, 238, "1:1", WHITE);
}

int traffic_page_event(int event) {
  // While the menu is open, every event goes to menu_event.
  if (traffic_menu_is_open()) return menu_event(event);
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    const bool cw = event == EV_KNOB_CW;
    if (g_page.select_mode) {
      select_step(cw);
    } else if (cw) {
      if (g_page.range_index > 0) --g_page.range_index;  // zoom in
    } else {
      // The knob's range steps are clamped to the eight ranges.
      if (g_page.range_index < RANGE_COUNT - 1) ++g_page.range_index;
    }
    return EV_NONE;
  }
  if (event == EV_KNOB_RELEASE) {
    // Select mode can be entered only with status OK, and leaving it clears the selection. With
    // any other status, a release only leaves select mode if it was on; otherwise the event passes
    // through.
    if (traffic_status() == TRAFFIC_OK) {
      g_page.select_mode = g_page.select_mode ? 0 : 1;
      if (!g_page.select_mode) g_page.selected_address = 0;
      return EV_NONE;
    }
    if (g_page.select_mode) {
      g_page.select_mode = 0;
      g_page.selected_address = 0;
      return EV_NONE;
    }
  }
  return event;
}

void traffic_menu_open() {
  g_page.options_open = 1;
  g_page.menu_editing = 0;
  g_page.menu_row = ROW_FILTER;
  // Opening the menu ends select mode and clears the selection.
  g_page.select_mode = 0;
  g_page.selected_address = 0;
}

void traffic_menu_close() {
  g_page.options_open = 0;
  g_page.menu_editing = 0;
  g_page.menu_row = ROW_FILTER;
  g_page.digit_mode = 0;
  g_page.cursor = 0;
  // Closing the menu commits the address text, just as the right key does.
  commit_address();
}

// The menu counts as open while either flag is set.
int traffic_menu_is_open() { return g_page.options_open || g_page.menu_editing; }

// Read-only accessors for the page state.
int traffic_page_range_index() { return g_page.range_index; }
int traffic_page_range_nm() { return range_nm(); }
int traffic_page_select_mode() { return g_page.select_mode; }
uint32_t traffic_page_selected_address() { return g_page.selected_address; }
int traffic_page_shown_count() { return g_page.shown_count; }
int traffic_page_filter() { return g_page.filter; }
uint32_t traffic_page_own_address() { return g_page.own_address; }
const char* traffic_page_address_text() { return g_page.address_text; }
int traffic_page_cursor() { return g_page.cursor; }
int traffic_page_digit_mode() { return g_page.digit_mode; }
int traffic_page_menu_row() { return g_page.menu_row; }
int traffic_page_menu_editing() { return g_page.menu_editing; }
float traffic_page_display_heading() { return g_page.display_heading; }
int traffic_page_heading_valid() { return g_page.heading_valid; }
uint32_t traffic_page_frames() { return g_page.frames; }
