/*
 * Holds the data-field layouts of the attitude display (mode 0) and heading display (mode 1),
 * moves them between memory and the layout bank, and draws each frame's fields through the
 * renderers. Constant tables give each type's name, each position's point and accepted types, and
 * the default layouts. g_fields holds the editable layouts, one layout number per display mode,
 * and the context handed to renderers. fields_load or fields_install_defaults fills the layouts;
 * field_layout_put and field_type_set change them and re-apply the altimeter pairing rule for mode
 * 0. fields_draw walks the positions in overlap order, refilling one shared context and keeping a
 * copy per position.
 */
#include "display/fields/fields.h"

#include <array>

#include "display/fields/field_layouts.h"
#include "display/fields/renderers.h"
#include "display/heading/heading.h"
#include "gps/gps.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "widgets/display_mode.h"
#include "widgets/events.h"

namespace {

constexpr int MODE0_POSITIONS = LAYOUT_MODE0_POSITIONS;
constexpr int MODE1_POSITIONS = LAYOUT_MODE1_POSITIONS;
constexpr int MODE1_MAIN_POSITION = 3;
constexpr int MODE0_TAPE_POSITION = 4;
// The pairing rule: a "BARO ALT" at position 6 forces "BARO" at position 7 of the same mode-0
// layout.
constexpr int MODE0_ALTITUDE_POSITION = 6;
constexpr int MODE0_BARO_POSITION = 7;
// Layouts 0..2 of the attitude display are the ones with fields.
constexpr int INSTALLABLE_LAYOUTS = 3;

// ---------------------------------------------------------------------------
// Catalogue: the name the knob label shows while a type is being chosen.

constexpr std::array<const char*, FIELD_TYPE_COUNT> make_names() {
  // Every code starts with an empty name, so codes without an entry below show no name;
  // field_menu_label then leaves the knob value unchanged.
  std::array<const char*, FIELD_TYPE_COUNT> names{};
  for (const char*& name : names) name = "";
  names[FT_NONE] = "-NONE-";
  names[FT_GPS_TRK_TAPE] = "GPS TRK";
  names[FT_DG_HDG] = "DG HDG";
  names[FT_HDG_ROSE] = "HDG ROSE";
  names[FT_GPS_HSI] = "GPS HSI";
  names[FT_GPS_ARC] = "GPS ARC";
  names[FT_IAS] = "IAS";
  names[FT_BARO_ALT] = "BARO ALT";
  names[FT_AOA] = "AOA";
  names[FT_V_TREND] = "V TREND";
  // The left and right arc load fields share one name, as do the track tape and the numeric track
  // below.
  names[FT_G_LOAD_LEFT] = "G LOAD";
  names[FT_G_LOAD_RIGHT] = "G LOAD";
  names[FT_HDG] = "HDG";
  names[FT_BUS_VOLTS] = "BUS VOLTS";
  names[FT_SET_ALT] = "SET ALT";
  names[FT_VERT_SPD] = "VERT SPD";
  names[FT_GLOAD] = "GLOAD";
  names[FT_MAG_HDG] = "MAG HDG";
  names[FT_OAT] = "OAT";
  names[FT_TAS] = "TAS";
  names[FT_DALT] = "DALT";
  names[FT_GPS_WPT] = "GPS WPT";
  names[FT_GPS_DIST] = "GPS DIST";
  names[FT_GPS_GS] = "GPS GS";
  names[FT_GPS_TRK] = "GPS TRK";
  names[FT_GPS_XTE] = "GPS XTE";
  names[FT_GPS_DTRK] = "GPS DTRK";
  names[FT_GPS_BRG] = "GPS BRG";
  names[FT_BARO] = "BARO";
  return names;
}
constexpr auto TYPE_NAMES = make_names();

// ---------------------------------------------------------------------------
// Positions: the renderer's point and the types each position accepts.

constexpr uint64_t bit(int code) { return uint64_t{1} << code; }
// Inclusive at both ends: bits(FT_HDG, FT_GPS_BRG) sets bits 15 through 30, sixteen codes.
constexpr uint64_t bits(int first, int last) {
  uint64_t mask = 0;
  for (int code = first; code <= last; ++code) mask |= bit(code);
  return mask;
}
// The numeric readouts, accepted as a group by most positions.
constexpr uint64_t NUMERIC = bits(FT_HDG, FT_GPS_BRG);

struct Position {
  int x, y;
  // Bit n set means type code n may be stored at this position.
  uint64_t allowed;
};

// Indexed by position. Every mode-0 position accepts FT_NONE, and only position 7 accepts FT_BARO.
constexpr Position MODE0[MODE0_POSITIONS] = {
    {90, 190, bit(FT_NONE) | bit(FT_AOA) | bit(FT_G_LOAD_LEFT)},  // left arc
    {35, 180, bit(FT_NONE) | NUMERIC},
    {30, 119, bit(FT_NONE) | bit(FT_IAS)},  // airspeed tape
    {40, 70, bit(FT_NONE) | NUMERIC},
    {157, 46, bit(FT_NONE) | bit(FT_GPS_TRK_TAPE) | bit(FT_DG_HDG)},  // heading tape
    {280, 70, bit(FT_NONE) | NUMERIC},
    {288, 118, bit(FT_NONE) | bit(FT_BARO_ALT)},  // altitude box
    {280, 180, bit(FT_NONE) | NUMERIC | bit(FT_BARO)},
    {230, 190, bit(FT_NONE) | bit(FT_V_TREND) | bit(FT_G_LOAD_RIGHT)},  // right arc
};
constexpr Position MODE1[MODE1_POSITIONS] = {
    {35, 180, bit(FT_NONE) | NUMERIC},
    {25, 140, bit(FT_NONE) | NUMERIC},
    {115, 70, bit(FT_NONE) | NUMERIC},
    {158, 30, bit(FT_HDG_ROSE) | bit(FT_GPS_HSI) | bit(FT_GPS_ARC)},  // main field, never empty
    {210, 70, bit(FT_NONE) | NUMERIC},
    {290, 140, bit(FT_NONE) | bit(FT_BARO_ALT) | NUMERIC},
    {280, 180, bit(FT_NONE) | NUMERIC | bit(FT_BARO)},
};

// Later fields cover earlier ones: the heading tape and the main picture first.
constexpr int MODE0_ORDER[MODE0_POSITIONS] = {4, 1, 0, 2, 3, 5, 6, 7, 8};
// Drawing order by position: the first entry is drawn first and so lies under every later field.
constexpr int MODE1_ORDER[MODE1_POSITIONS] = {3, 0, 1, 2, 4, 5, 6};

// The arc picture fills the upper screen: the two upper readouts move down
// and outwards, clear of it.
constexpr int ARC_SHIFT_X = 40;
// Applied by field_position_point to mode-1 positions 2 and 4 when the main field is "GPS ARC".
constexpr int ARC_SHIFT_Y = 30;

// What an instrument without the equipment cannot show.
constexpr uint64_t NEEDS_GPS =
    bit(FT_GPS_TRK_TAPE) | bit(FT_GPS_HSI) | bit(FT_GPS_ARC) | bits(FT_GPS_WPT, FT_GPS_BRG);
// These bits are stripped by field_allowed_mask when it narrows a mask for the present equipment.
constexpr uint64_t NEEDS_OAT = bit(FT_OAT) | bit(FT_TAS) | bit(FT_DALT);

// ---------------------------------------------------------------------------
// Default layouts.

constexpr FieldType DEFAULT_MODE0[FIELD_LAYOUTS][MODE0_POSITIONS] = {
    {FT_NONE, FT_BUS_VOLTS, FT_IAS, FT_NONE, FT_DG_HDG, FT_NONE, FT_BARO_ALT, FT_BARO, FT_NONE},
    {FT_AOA, FT_BUS_VOLTS, FT_IAS, FT_NONE, FT_GPS_TRK_TAPE, FT_NONE, FT_BARO_ALT, FT_BARO,
     FT_V_TREND},
    {FT_AOA, FT_GPS_WPT, FT_IAS, FT_GPS_DIST, FT_GPS_TRK_TAPE, FT_SET_ALT, FT_BARO_ALT, FT_BARO,
     FT_V_TREND},
    {FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE},
};
constexpr FieldType DEFAULT_MODE1[FIELD_LAYOUTS][MODE1_POSITIONS] = {
    {FT_BUS_VOLTS, FT_NONE, FT_HDG, FT_HDG_ROSE, FT_NONE, FT_NONE, FT_GLOAD},
    {FT_GPS_GS, FT_GPS_TRK, FT_GPS_WPT, FT_GPS_HSI, FT_GPS_DIST, FT_GPS_BRG, FT_GPS_XTE},
    {FT_GPS_GS, FT_GPS_TRK, FT_GPS_WPT, FT_GPS_ARC, FT_GPS_DIST, FT_GPS_BRG, FT_GPS_XTE},
    {FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE, FT_NONE},
};

// ---------------------------------------------------------------------------
// Colours and markers.

struct StyleColors {
  Color value, label;
};
// Indexed by UI_STYLE; fields_draw reads an out-of-range style as 0.
constexpr StyleColors STYLE_COLORS[3] = {
    {0xFF00FF00, 0xFFFFFFFF},  // legacy
    {0xFFFFFFFF, 0xFFB0B0B0},  // EFIS
    {0xFFD0B04E, 0xFFC0A03E},  // vintage
};

constexpr int IMG_MARKER_TALL = 21;   // 55 x 60: the airspeed and altitude gauges
constexpr int IMG_MARKER = 46;        // 55 x 45: readouts
constexpr int IMG_MARKER_LEFT = 41;   // 78 x 133: the left arc
constexpr int IMG_MARKER_RIGHT = 51;  // 69 x 132: the right arc
// Lifts a marker's top this many pixels above the field's point.
constexpr int MARKER_RAISE = 12;

// ---------------------------------------------------------------------------
// Module state.

struct Fields {
  FieldType mode0[FIELD_LAYOUTS][MODE0_POSITIONS];
  FieldType mode1[FIELD_LAYOUTS][MODE1_POSITIONS];
  // Indexed through mode_slot, so modes 0 to 4 each keep their own layout number.
  uint8_t layout_index[5];  // by display mode
  FieldContext ctx;
  // Indexed by position and sized for mode 0, the larger of the two modes.
  FieldContext drawn[MODE0_POSITIONS];  // what each position's renderer was given
};
Fields g_fields;

// The traffic display (mode 4) has two layouts; every other mode has four.
int layouts_for_mode(int mode) { return mode == 4 ? 2 : FIELD_LAYOUTS; }

// Modes outside 0 to 4 share slot 0 with the attitude display.
int mode_slot(int mode) { return (mode >= 0 && mode <= 4) ? mode : 0; }

int bank_entry(int mode, int layout, int position) {
  // Bank words run layout by layout: mode 0, layout 2, position 3 is entry LAYOUT_MODE0_BASE + 21.
  // Any mode other than 0 maps into the mode-1 area.
  return mode == 0 ? LAYOUT_MODE0_BASE + layout * MODE0_POSITIONS + position
                   : LAYOUT_MODE1_BASE + layout * MODE1_POSITIONS + position;
}

FieldType* slot(int mode, int layout, int position) {
  // A null result means no slot; readers treat it as FT_NONE and writers skip it. The layout is
  // checked against FIELD_LAYOUTS, not against layouts_for_mode.
  if (layout < 0 || layout >= FIELD_LAYOUTS || position < 0) return nullptr;
  if (mode == 0 && position < MODE0_POSITIONS) return &g_fields.mode0[layout][position];
  if (mode == 1 && position < MODE1_POSITIONS) return &g_fields.mode1[layout][position];
  return nullptr;
}

// A bank word outside the 16-bit code range reads as "draws nothing" rather
// than as its low bits, which could name a real field.
FieldType from_word(int32_t word) {
  // The substitute is FIELD_TYPE_COUNT, a code fields_draw skips and field_type_name leaves
  // unnamed.
  return (word >= 0 && word <= 0xFFFF) ? static_cast<FieldType>(word) : FieldType{FIELD_TYPE_COUNT};
}

void apply_pairing(int layout) {
  // Only ever sets position 7. It never clears it when position 6 changes away from "BARO ALT".
  if (field_pairing_holds(layout)) g_fields.mode0[layout][MODE0_BARO_POSITION] = FT_BARO;
}

const Position* position_table(int mode) {
  return mode == 0 ? MODE0 : (mode == 1 ? MODE1 : nullptr);
}

// Blends a marker image into the base layer; a marker reaching past the
// screen edge (the airspeed tape's, at x = -2) keeps its visible part instead
// of wrapping into the row above.
void blend_clipped(Color* layer, int index, int x, int y) {
  const Color* pixels = image_pixels(index);
  const int w = image_width(index);
  const int h = image_height(index);
  // Missing or empty images draw nothing.
  if (!pixels || w <= 0 || h <= 0) return;
  const int x0 = x < 0 ? -x : 0;
  const int x1 = x + w > SCREEN_W ? SCREEN_W - x : w;
  const int y0 = y < 0 ? -y : 0;
  // Clipping example: x = -2 and w = 55 give x0 = 2 and x1 = 55, so 53 columns are blended,
  // starting at screen column 0.
  const int y1 = y + h > SCREEN_H ? SCREEN_H - y : h;
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row)
    gfx_blend(layer, pixels + row * w + x0, layer, SCREEN_W, SCREEN_H, x + x0, y + row, x1 - x0, 1);
}

void draw_marker(Color* bg, int mode, int position, int x, int y) {
  const int top = y - MARKER_RAISE;
  // The airspeed and altitude gauges get the tall marker, nudged 5 px left and 2 px right. Both
  // arcs use fixed points whatever the field's point is.
  if (mode == 0 && (position == 2 || position == 6)) {
    const int w = image_width(IMG_MARKER_TALL);
    blend_clipped(bg, IMG_MARKER_TALL, x - w / 2 + (position == 2 ? -5 : 2), top);
  } else if (mode == 0 && position == 0) {
    blend_clipped(bg, IMG_MARKER_LEFT, 53, 75);
  } else if (mode == 0 && position == 8) {
    blend_clipped(bg, IMG_MARKER_RIGHT, 196, 75);
  } else {
    blend_clipped(bg, IMG_MARKER, x - image_width(IMG_MARKER) / 2, top);
  }
}

// The heading display's bug flag lives with the heading display; the context
// carries a copy both ways so a renderer may use either.
void render(FieldType type, FieldContext& ctx) {
  // The renderer sees the heading display's flag. It is written back only when the renderer
  // changed it, then re-read so the context matches the heading display.
  ctx.hdg_bug_in_use = hdg_bug_in_use();
  const int before = ctx.hdg_bug_in_use;
  field_render(type, ctx);
  if (ctx.hdg_bug_in_use != before) hdg_bug_in_use_set(ctx.hdg_bug_in_use);
  ctx.hdg_bug_in_use = hdg_bug_in_use();
}

}  // namespace

// ---------------------------------------------------------------------------
// Catalogue, positions, masks.

const char* field_type_name(FieldType type) {
  // Codes of 64 and above, including from_word's substitute, have the empty name.
  return type < FIELD_TYPE_COUNT ? TYPE_NAMES[type] : "";
}

uint64_t field_allowed_mask(int mode, int position, bool narrowed) {
  const Position* table = position_table(mode);
  if (!table || position < 0 || position >= field_positions(mode)) return 0;
  uint64_t mask = table[position].allowed;
  // With narrowed false (field_position_set) or in demonstration mode, the position's full mask is
  // returned.
  if (!narrowed || settings_get(DEMO_MODE) != 0) return mask;
  if (gps_source() == 0) mask &= ~NEEDS_GPS;
  if (!hal_oat_installed()) mask &= ~NEEDS_OAT;
  // The magnetometer heading is a demonstration field only.
  mask &= ~bit(FT_MAG_HDG);
  // The angle-of-attack field is dropped while AOA_FUNC is 0.
  if (settings_get(AOA_FUNC) == 0) mask &= ~bit(FT_AOA);
  return mask;
}

int field_positions(int mode) {
  if (mode == 0) return MODE0_POSITIONS;
  if (mode == 1) return MODE1_POSITIONS;
  return 0;
}

void field_position_point(int mode, int position, int* x, int* y) {
  *x = *y = 0;
  const Position* table = position_table(mode);
  if (!table || position < 0 || position >= field_positions(mode)) return;
  *x = table[position].x;
  *y = table[position].y;
  // The shift checks the layout in use, and only for positions 2 and 4. Position 2 at (115, 70)
  // moves to (75, 100).
  if (mode == 1 && (position == 2 || position == 4) &&
      field_type_at(1, field_layout_current(), MODE1_MAIN_POSITION) == FT_GPS_ARC) {
    *x += position == 2 ? -ARC_SHIFT_X : ARC_SHIFT_X;
    *y += ARC_SHIFT_Y;
  }
}

int field_mask_step(uint64_t mask, int code, int direction) {
  // Example: mask bits 0, 11, 13 with code 11 and direction +1 tries 12, then returns 13. From 13
  // upward it finds none and returns -1.
  int c = code + direction;
  // Below a stored code beyond the catalogue lies the whole catalogue.
  if (direction < 0 && c >= FIELD_TYPE_COUNT) c = FIELD_TYPE_COUNT - 1;
  // Stops at the catalogue ends; codes 64 and above are never returned.
  for (; c >= 0 && c < FIELD_TYPE_COUNT; c += direction)
    if (mask & bit(c)) return c;
  return -1;
}

// ---------------------------------------------------------------------------
// Layouts.

FieldType field_type_at(int mode, int layout, int position) {
  const FieldType* s = slot(mode, layout, position);
  return s ? *s : FieldType{FT_NONE};
}

bool field_pairing_holds(int layout) {
  return layout >= 0 && layout < FIELD_LAYOUTS &&
         g_fields.mode0[layout][MODE0_ALTITUDE_POSITION] == FT_BARO_ALT;
}

void fields_reset() {
  // Zeroes every layout, which is all FT_NONE, and every layout number, then closes the menu.
  g_fields = Fields{};
  field_menu_reset();
}

void fields_load() {
  const int mode = display_mode_get();
  // A stored layout number beyond the mode's layouts (never written by this
  // module) would index past the tables: read it as the first layout.
  int stored = settings_get(FIELD_LAYOUT);
  // A negative stored number passes this check unchanged.
  if (stored >= layouts_for_mode(mode)) stored = 0;
  // Only the current function's layout number is stored; the others keep
  // theirs (their first layout from the start of the program).
  g_fields.layout_index[mode_slot(mode)] = static_cast<uint8_t>(stored);
  // Every layout of both modes is read, whichever mode is current. Words outside 0 to 0xFFFF
  // become the undrawn code 64.
  for (int l = 0; l < FIELD_LAYOUTS; ++l) {
    for (int p = 0; p < MODE0_POSITIONS; ++p)
      g_fields.mode0[l][p] = from_word(layout_get_word(bank_entry(0, l, p)));
    for (int p = 0; p < MODE1_POSITIONS; ++p)
      g_fields.mode1[l][p] = from_word(layout_get_word(bank_entry(1, l, p)));
  }
  // A reload closes the menu so its position cannot point into a changed layout.
  field_menu_reset();
}

void fields_install_defaults() {
  for (int l = 0; l < FIELD_LAYOUTS; ++l) {
    for (int p = 0; p < MODE0_POSITIONS; ++p) g_fields.mode0[l][p] = DEFAULT_MODE0[l][p];
    for (int p = 0; p < MODE1_POSITIONS; ++p) g_fields.mode1[l][p] = DEFAULT_MODE1[l][p];
  }
  // Copies the defaults into every layout and writes them straight to the bank.
  fields_save();
}

void fields_save() {
  for (int mode = 0; mode <= 1; ++mode) {
    for (int l = 0; l < FIELD_LAYOUTS; ++l) {
      for (int p = 0; p < field_positions(mode); ++p) {
        const int entry = bank_entry(mode, l, p);
        const FieldType value = field_type_at(mode, l, p);
        // Writes only the words that differ from the stored value.
        if (layout_get_word(entry) != value) layout_set_word(entry, value);
      }
    }
  }
}

void field_layout_put(int mode, int position, FieldType type) {
  // Uses the layout in use of the current display mode, even when mode names another mode.
  const int layout = field_layout_current();
  FieldType* s = slot(mode, layout, position);
  if (!s) return;
  *s = type;
  if (mode == 0) apply_pairing(layout);
}

void field_type_set(int mode, int position, FieldType type) {
  // Unlike field_layout_put, this uses the given mode's own layout number and writes the bank at
  // once.
  const int layout = g_fields.layout_index[mode_slot(mode)];
  FieldType* s = slot(mode, layout, position);
  if (!s) return;
  *s = type;
  if (mode == 0) apply_pairing(layout);
  fields_save();
}

int field_position_set(int layout, int position, int type) {
  // Accepts only layouts 0 to 2 of mode 0 and types in the position's unnarrowed mask; returns 0
  // and changes nothing otherwise.
  if (layout < 0 || layout >= INSTALLABLE_LAYOUTS || position < 0 || position >= MODE0_POSITIONS ||
      type < 0 || type >= FIELD_TYPE_COUNT || !(field_allowed_mask(0, position, false) & bit(type)))
    return 0;
  g_fields.mode0[layout][position] = static_cast<FieldType>(type);
  // Writes this one word directly; the pairing rule is not applied here.
  layout_set_word(bank_entry(0, layout, position), type);
  return 1;
}

int field_layout_current() { return g_fields.layout_index[mode_slot(display_mode_get())]; }

void field_layout_store(int mode) {
  settings_set(FIELD_LAYOUT, g_fields.layout_index[mode_slot(mode)]);
}

void field_layout_cycle() {
  const int mode = display_mode_get();
  uint8_t& index = g_fields.layout_index[mode_slot(mode)];
  // Wraps after the mode's last layout: layout 3 of mode 0, or layout 1 of mode 4, goes back to 0.
  index = static_cast<uint8_t>(index + 1 >= layouts_for_mode(mode) ? 0 : index + 1);
  settings_set(FIELD_LAYOUT, index);
}

void main_field_apply() {
  // Reads the heading display's own layout number, whatever the current mode. Other main-field
  // types leave the nav page and source unchanged.
  switch (field_type_at(1, g_fields.layout_index[1], MODE1_MAIN_POSITION)) {
    case FT_HDG_ROSE:
      nav_page_set(1);
      nav_source_set(0);
      break;
    case FT_GPS_HSI:
      nav_page_set(2);
      nav_source_set(1);
      break;
    case FT_GPS_ARC:
      nav_page_set(3);
      nav_source_set(1);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Drawing.

void fields_draw(Color* fg, Color* bg) {
  FieldContext& ctx = g_fields.ctx;
  ctx.fg = fg;
  ctx.bg = bg;
  // These flags start at 0 each frame; renderers raise them.
  ctx.altitude_field_shown = ctx.heading_field_shown = ctx.set_alt_shown = ctx.set_alt_ap = 0;
  int style = settings_get(UI_STYLE);
  if (style < 0 || style > 2) style = 0;
  ctx.value_color = STYLE_COLORS[style].value;
  ctx.label_color = STYLE_COLORS[style].label;
  ctx.highlight_color = FIELD_HIGHLIGHT_COLOR;
  const int mode = display_mode_get();
  ctx.display_mode = mode;
  ctx.menu_open = field_menu_open();
  ctx.menu_change = field_menu_change();
  ctx.menu_pos = field_menu_pos();
  const int layout = field_layout_current();
  // Re-applied each frame, so position 7 reads "BARO" before it is drawn.
  apply_pairing(layout);

  // Cleared first, so positions this mode lacks read back as zeroed contexts.
  for (FieldContext& d : g_fields.drawn) d = FieldContext{};
  const int positions = field_positions(mode);
  const int* order = mode == 0 ? MODE0_ORDER : MODE1_ORDER;
  // Mode 0 uses size-20 value fonts and mode 1 size 14. "GPS WPT" instead uses 10 or 14 by
  // UI_FONT.
  const int size = mode == 0 ? 20 : 14;
  const bool marked = field_menu_active();
  for (int i = 0; i < positions; ++i) {
    const int p = order[i];
    const FieldType type = field_type_at(mode, layout, p);
    ctx.field_color =
        (ctx.menu_change && p == ctx.menu_pos) ? ctx.highlight_color : ctx.value_color;
    if (type == FT_GPS_WPT)
      ctx.font = font_for_size(settings_get(UI_FONT) == 1 ? 10 : 14);
    else
      ctx.font = font_for_size(size);
    field_position_point(mode, p, &ctx.x, &ctx.y);
    // At either menu level, the marker goes on the base layer under the selected field before it
    // renders.
    if (marked && p == ctx.menu_pos) draw_marker(bg, mode, p, ctx.x, ctx.y);
    if (type == FT_SET_ALT) {
      ctx.set_alt_shown = 1;
      if (autopilot_connected() && ap_engaged_get()) ctx.set_alt_ap = 1;
    }
    if (mode == 0 && field_type_at(0, layout, MODE0_TAPE_POSITION) == FT_NONE)
      hdg_bug_in_use_set(0);
    // The snapshot is taken before rendering: it holds flags raised by earlier positions but not
    // by this one.
    g_fields.drawn[p] = ctx;
    // Codes of 64 and above are skipped; the position stays blank.
    if (type < FIELD_TYPE_COUNT) render(type, ctx);
  }
  // Arrows are set after every field has been drawn.
  if (ctx.menu_change) field_menu_arrows();
}

FieldContext field_context_drawn(int position) {
  // Out-of-range positions give a zeroed context.
  return position >= 0 && position < MODE0_POSITIONS ? g_fields.drawn[position] : FieldContext{};
}

// These report the flags raised during the most recent fields_draw.
int altitude_field_shown() { return g_fields.ctx.altitude_field_shown; }
int heading_field_shown() { return g_fields.ctx.heading_field_shown; }
int set_alt_shown() { return g_fields.ctx.set_alt_shown; }
int set_alt_ap() { return g_fields.ctx.set_alt_ap; }
