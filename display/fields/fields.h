#pragma once
// Data-field layouts, catalogue and menu.
#include <cstdint>

#include "graphics/frame.h"

// Data-field type code 0..63 of the catalogue; 64 and above draw nothing.
using FieldType = uint16_t;
enum : FieldType {
  FT_NONE = 0,
  FT_GPS_TRK_TAPE = 1,
  FT_DG_HDG = 2,
  FT_HDG_ROSE = 4,
  FT_GPS_HSI = 5,
  FT_GPS_ARC = 6,
  FT_IAS = 9,
  FT_BARO_ALT = 10,
  FT_AOA = 11,
  FT_V_TREND = 12,
  FT_G_LOAD_LEFT = 13,
  FT_G_LOAD_RIGHT = 14,
  FT_HDG = 15,
  FT_BUS_VOLTS = 16,
  FT_SET_ALT = 17,
  FT_VERT_SPD = 18,
  FT_GLOAD = 19,
  FT_MAG_HDG = 20,
  FT_OAT = 21,
  FT_TAS = 22,
  FT_DALT = 23,
  FT_GPS_WPT = 24,
  FT_GPS_DIST = 25,
  FT_GPS_GS = 26,
  FT_GPS_TRK = 27,
  FT_GPS_XTE = 28,
  FT_GPS_DTRK = 29,
  FT_GPS_BRG = 30,
  FT_BARO = 63,
  FIELD_TYPE_COUNT = 64,
};

constexpr int FIELD_LAYOUTS = 4;
// The transponder layout: layout 3 in display modes 0 and 1, 1 in mode 4.
constexpr int XPDR_LAYOUT_AI_DG = 3;
constexpr int XPDR_LAYOUT_TRAFFIC = 1;

// What fields_draw hands to every renderer.
struct FieldContext {
  Color* fg;
  Color* bg;
  Color value_color;
  Color highlight_color;
  Color label_color;
  Color field_color;
  int x, y;
  int font;
  int altitude_field_shown;
  int hdg_bug_in_use;
  int heading_field_shown;
  int set_alt_shown;
  int set_alt_ap;
  int display_mode;
  int menu_open, menu_change, menu_pos;
};

// Clears the menu state, takes the current mode's layout number from
// FIELD_LAYOUT and reads every layout from the layout bank.
void fields_load();
// The built-in layouts, written back to the layout bank.
void fields_install_defaults();
// Writes every position whose stored word differs.
void fields_save();
// Draws the fields of the layout in use and raises the flags below.
void fields_draw(Color* fg, Color* bg);
// The heading display's picture and source from the mode-1 main field.
void main_field_apply();

// Data-field menu.
void field_menu_enter();
void field_menu_leave();
int field_menu_handle(int event);
void field_menu_label();
void field_soft_keys(Color* layer);
int field_menu_active();  // open at either level
int field_menu_open();
int field_menu_change();
int field_menu_touched();

// Sets a position of the layout in use of display mode 0 or 1 and writes its
// layout-bank entry (the autopilot mode choosing the heading field).
void field_type_set(int mode, int position, FieldType type);

// Mode-0 layouts only: stores a type at a position of layout 0..2 and
// writes its layout-bank entry at once. Refuses (returns 0) a layout above
// 2, a position above 8, a type of 64 or more, or a type the position does
// not allow.
int field_position_set(int layout, int position, int type);

// Layout number in use for the current display mode.
int field_layout_current();
// FIELD_LAYOUT = the layout number remembered for the given mode.
void field_layout_store(int mode);
// Stored type at a position of a layout (0 when out of range).
FieldType field_type_at(int mode, int layout, int position);

// Flags raised while the current frame's fields were drawn.
int altitude_field_shown();
int heading_field_shown();
int set_alt_shown();
int set_alt_ap();
