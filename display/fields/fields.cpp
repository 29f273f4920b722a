#include "display/fields/fields.h"

#include "display/fields/renderers.h"
#include "display/heading/heading.h"
#include "hal/hal.h"
#include "setup/config.h"
#include "widgets/display_mode.h"
#include "widgets/events.h"

// The data fields arrive with their own issue. This module already keeps the
// layouts (defaults, layout bank, the right-button cycle), the menu's open
// state and the flags that the knob focus sequences read, so that the
// framework behaves as it will with the renderers in place; nothing is drawn.
namespace {

constexpr int MODE0_POSITIONS = LAYOUT_MODE0_POSITIONS;
constexpr int MODE1_POSITIONS = LAYOUT_MODE1_POSITIONS;
constexpr int MODE1_MAIN_POSITION = 3;
constexpr int MODE0_TAPE_POSITION = 4;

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

struct Fields {
  FieldType mode0[FIELD_LAYOUTS][MODE0_POSITIONS];
  FieldType mode1[FIELD_LAYOUTS][MODE1_POSITIONS];
  uint8_t layout_index[5];
  int menu_open, menu_change, menu_touched, menu_moved, menu_pos;
  FieldContext ctx;
};
Fields g_fields;

int layouts_for_mode(int mode) {
  if (mode == 0 || mode == 1) return FIELD_LAYOUTS;
  if (mode == 4) return 2;
  return 1;
}

int positions_for_mode(int mode) {
  if (mode == 0) return MODE0_POSITIONS;
  if (mode == 1) return MODE1_POSITIONS;
  return 0;
}

int mode_index(int mode) { return (mode >= 0 && mode <= 4) ? mode : 0; }

}  // namespace

FieldType field_type_at(int mode, int layout, int position) {
  if (layout < 0 || layout >= FIELD_LAYOUTS || position < 0) return FT_NONE;
  if (mode == 0 && position < MODE0_POSITIONS) return g_fields.mode0[layout][position];
  if (mode == 1 && position < MODE1_POSITIONS) return g_fields.mode1[layout][position];
  return FT_NONE;
}

void fields_load() {
  g_fields.menu_open = g_fields.menu_change = g_fields.menu_touched = g_fields.menu_moved = 0;
  g_fields.menu_pos = 0;
  const int mode = display_mode_get();
  // A stored layout number beyond the mode's layouts (never written by this
  // module) would index past the tables: read it as the first layout.
  int stored = settings_get(FIELD_LAYOUT);
  if (stored >= layouts_for_mode(mode)) stored = 0;
  // Only the current function's layout number is stored; the others start
  // at their first layout.
  for (uint8_t& index : g_fields.layout_index) index = 0;
  g_fields.layout_index[mode_index(mode)] = static_cast<uint8_t>(stored);
  for (int l = 0; l < FIELD_LAYOUTS; ++l) {
    for (int p = 0; p < MODE0_POSITIONS; ++p)
      g_fields.mode0[l][p] =
          static_cast<FieldType>(layout_get_word(LAYOUT_MODE0_BASE + l * MODE0_POSITIONS + p));
    for (int p = 0; p < MODE1_POSITIONS; ++p)
      g_fields.mode1[l][p] =
          static_cast<FieldType>(layout_get_word(LAYOUT_MODE1_BASE + l * MODE1_POSITIONS + p));
  }
}

void fields_install_defaults() {
  for (int l = 0; l < FIELD_LAYOUTS; ++l) {
    for (int p = 0; p < MODE0_POSITIONS; ++p) g_fields.mode0[l][p] = DEFAULT_MODE0[l][p];
    for (int p = 0; p < MODE1_POSITIONS; ++p) g_fields.mode1[l][p] = DEFAULT_MODE1[l][p];
  }
  fields_save();
}

void fields_save() {
  for (int l = 0; l < FIELD_LAYOUTS; ++l) {
    for (int p = 0; p < MODE0_POSITIONS; ++p) {
      const int index = LAYOUT_MODE0_BASE + l * MODE0_POSITIONS + p;
      if (layout_get_word(index) != g_fields.mode0[l][p]) layout_set_word(index, g_fields.mode0[l][p]);
    }
    for (int p = 0; p < MODE1_POSITIONS; ++p) {
      const int index = LAYOUT_MODE1_BASE + l * MODE1_POSITIONS + p;
      if (layout_get_word(index) != g_fields.mode1[l][p]) layout_set_word(index, g_fields.mode1[l][p]);
    }
  }
}

int field_position_set(int layout, int position, int type) {
  // The types each display-mode-0 position can show (bit n: type n).
  constexpr uint64_t NUMERIC = 0x7FFF8000ull;  // 15..30
  static constexpr uint64_t MODE0_ALLOWED[MODE0_POSITIONS] = {
      1ull | 1ull << 11 | 1ull << 13, 1ull | NUMERIC, 1ull | 1ull << 9,
      1ull | NUMERIC,                 1ull | 1ull << 1 | 1ull << 2, 1ull | NUMERIC,
      1ull | 1ull << 10,              1ull | NUMERIC | 1ull << 63, 1ull | 1ull << 12 | 1ull << 14,
  };
  if (layout < 0 || layout > 2 || position < 0 || position >= MODE0_POSITIONS || type < 0 ||
      type >= FIELD_TYPE_COUNT)
    return 0;
  if (!(MODE0_ALLOWED[position] >> type & 1u)) return 0;
  g_fields.mode0[layout][position] = static_cast<FieldType>(type);
  layout_set_word(LAYOUT_MODE0_BASE + layout * MODE0_POSITIONS + position, type);
  return 1;
}

void fields_draw(Color* fg, Color* bg) {
  FieldContext& ctx = g_fields.ctx;
  ctx.fg = fg;
  ctx.bg = bg;
  ctx.altitude_field_shown = ctx.heading_field_shown = ctx.set_alt_shown = ctx.set_alt_ap = 0;
  const int mode = display_mode_get();
  ctx.display_mode = mode;
  ctx.menu_open = g_fields.menu_open;
  ctx.menu_change = g_fields.menu_change;
  ctx.menu_pos = g_fields.menu_pos;
  const int layout = field_layout_current();
  const int positions = positions_for_mode(mode);
  for (int p = 0; p < positions; ++p) {
    const FieldType type = field_type_at(mode, layout, p);
    if (type == FT_SET_ALT) {
      ctx.set_alt_shown = 1;
      if (autopilot_connected() && ap_engaged_get()) ctx.set_alt_ap = 1;
    }
    if (mode == 0 && field_type_at(0, layout, MODE0_TAPE_POSITION) == FT_NONE)
      hdg_bug_in_use_set(0);
    if (type < FIELD_TYPE_COUNT) field_render(type, ctx);
  }
}

void main_field_apply() {
  switch (field_type_at(1, g_fields.layout_index[1], MODE1_MAIN_POSITION)) {
    case FT_HDG_ROSE: nav_page_set(1); nav_source_set(0); break;
    case FT_GPS_HSI: nav_page_set(2); nav_source_set(1); break;
    case FT_GPS_ARC: nav_page_set(3); nav_source_set(1); break;
    default: break;
  }
}

void field_type_set(int mode, int position, FieldType type) {
  const int layout = g_fields.layout_index[mode_index(mode)];
  if (mode == 0 && position >= 0 && position < MODE0_POSITIONS) {
    g_fields.mode0[layout][position] = type;
    layout_set_word(LAYOUT_MODE0_BASE + layout * MODE0_POSITIONS + position, type);
  } else if (mode == 1 && position >= 0 && position < MODE1_POSITIONS) {
    g_fields.mode1[layout][position] = type;
    layout_set_word(LAYOUT_MODE1_BASE + layout * MODE1_POSITIONS + position, type);
  }
}

void field_menu_enter() {
  g_fields.menu_open = 1;
  g_fields.menu_change = g_fields.menu_touched = g_fields.menu_moved = 0;
  const int mode = display_mode_get();
  if (mode == 0) g_fields.menu_pos = MODE0_TAPE_POSITION;
  if (mode == 1) g_fields.menu_pos = MODE1_MAIN_POSITION;
}

void field_menu_leave() {
  if (g_fields.menu_open || g_fields.menu_change) fields_save();
  g_fields.menu_open = g_fields.menu_change = g_fields.menu_touched = 0;
}

int field_menu_handle(int event) {
  const int open = g_fields.menu_open || g_fields.menu_change;
  const int mode = display_mode_get();
  const int positions = positions_for_mode(mode);
  if (open) {
    if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
      g_fields.menu_touched = 1;
      if (!g_fields.menu_change) {
        g_fields.menu_moved = 1;
        if (event == EV_KNOB_CW && g_fields.menu_pos < positions - 1) ++g_fields.menu_pos;
        if (event == EV_KNOB_CCW && g_fields.menu_pos > 0) --g_fields.menu_pos;
      }
    } else if (event == EV_KNOB_RELEASE) {
      if (g_fields.menu_change) {
        g_fields.menu_change = 0;
        g_fields.menu_moved = 0;
      } else {
        g_fields.menu_change = 1;
      }
    }
    return 0;
  }
  if (event == EV_RIGHT_RELEASE) {
    // The right button steps through the layouts of the current function.
    const int m = mode_index(mode);
    int next = g_fields.layout_index[m] + 1;
    if (next >= layouts_for_mode(mode)) next = 0;
    g_fields.layout_index[m] = static_cast<uint8_t>(next);
    settings_set(FIELD_LAYOUT, next);
    leave_all_edits();
  }
  return event;
}

void field_menu_label() {}
void field_soft_keys(Color*) {}

int field_menu_active() { return g_fields.menu_open || g_fields.menu_change; }
int field_menu_open() { return g_fields.menu_open; }
int field_menu_change() { return g_fields.menu_change; }
int field_menu_touched() { return g_fields.menu_touched; }

int field_layout_current() { return g_fields.layout_index[mode_index(display_mode_get())]; }

void field_layout_store(int mode) { settings_set(FIELD_LAYOUT, g_fields.layout_index[mode_index(mode)]); }

int altitude_field_shown() { return g_fields.ctx.altitude_field_shown; }
int heading_field_shown() { return g_fields.ctx.heading_field_shown; }
int set_alt_shown() { return g_fields.ctx.set_alt_shown; }
int set_alt_ap() { return g_fields.ctx.set_alt_ap; }
