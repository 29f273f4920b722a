#pragma once
// Data fields: the type catalogue, the positions of display modes 0 and 1,
// the allowed types per position, the four layouts of each mode and their
// storage in the layout bank, the per-frame composition of the fields and the
// data-field menu that edits them.
#include <cstdint>

#include "graphics/frame.h"

// Data-field type code 0..63 of the catalogue; 64 and above draw nothing and
// have no name.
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

constexpr Color FIELD_HIGHLIGHT_COLOR = 0xFFFF00FF;  // a value being edited

// What fields_draw hands to every renderer, refilled for each position.
struct FieldContext {
  Color* fg;              // the overlay layer
  Color* bg;              // the base layer
  Color value_color;      // values, by UI_STYLE
  Color highlight_color;  // 0xFFFF00FF
  Color label_color;      // labels, by UI_STYLE
  Color field_color;      // this field's value colour (magenta while its type is being chosen)
  int x, y;               // this field's point
  int font;               // this field's value font
  // Flags: the renderers raise them while the frame's fields are drawn.
  int altitude_field_shown;  // a "BARO ALT" field was drawn
  int hdg_bug_in_use;        // the heading bug is drawn and can be edited (kept in step with
                             // hdg_bug_in_use() of the heading display)
  int heading_field_shown;   // a "DG HDG" or "HDG ROSE" field was drawn
  int set_alt_shown;         // a "SET ALT" field is in the layout in use
  int set_alt_ap;            // as set_alt_shown, with the autopilot connected and engaged
  int display_mode;          // of the frame being composed
  int menu_open, menu_change, menu_pos;  // copies of the data-field menu state
};

// Start of the program: every layout empty, every display mode on its first
// layout, the menu closed.
void fields_reset();
// Start-up: clears the menu state, takes the current mode's layout number
// from FIELD_LAYOUT (a number beyond the mode's layouts reads as 0) and reads
// every layout from the layout bank.
void fields_load();
// The built-in layouts, written back to the layout bank.
void fields_install_defaults();
// Start-up, after fields_load: the stored layouts stay in use; a bank never
// written gets the built-in layouts, and a position holding a type it cannot
// show gets its built-in type (both written back to the layout bank).
void fields_keep_or_install_defaults();
// Writes every position to its layout-bank entry, skipping entries that
// already hold the value.
void fields_save();
// Draws the fields of the layout in use (display modes 0 and 1) with their
// selection marker and raises the context flags below.
void fields_draw(Color* fg, Color* bg);
// The heading display's picture and source from the mode-1 main field.
void main_field_apply();

// Data-field menu: a selection level (the knob picks a position) and a
// change level (the knob picks the type shown there).
void field_menu_enter();
// Closes both levels, saving the layouts when the menu was open.
void field_menu_leave();
// Returns 0 when the event was consumed, else the event.
int field_menu_handle(int event);
// The knob label while the menu is open.
void field_menu_label();
// The left and right soft-key labels of the attitude and heading displays.
void field_soft_keys(Color* layer);
int field_menu_active();  // open at either level
int field_menu_open();
int field_menu_change();
int field_menu_touched();
int field_menu_moved();
int field_menu_pos();

// Layout number in use for the current display mode.
int field_layout_current();
// FIELD_LAYOUT = the layout number remembered for the given mode.
void field_layout_store(int mode);
// Stored type at a position of a layout of display mode 0 or 1 (0 when out
// of range).
FieldType field_type_at(int mode, int layout, int position);
// Sets a position of the layout in use of display mode 0 or 1 and writes its
// layout-bank entry (the autopilot mode choosing the heading field).
void field_type_set(int mode, int position, FieldType type);
// Installation procedures: a mode-0 layout 0..2, position 0..8, a type the
// position accepts (unnarrowed). Stores it and writes the layout-bank entry
// at once; 1 on success, 0 (nothing changed) when refused (a negative type
// included).
int field_position_set(int layout, int position, int type);

// The catalogue name ("-NONE-", "IAS", "BARO ALT" ...): empty for codes
// without a name and for 64 and above.
const char* field_type_name(FieldType type);
// Bit n set: code n may be chosen at this position of display mode 0 or 1
// (0 for anything else). Narrowed: as the menu offers it now (DEMO_MODE 0
// removes what the installed equipment cannot show).
uint64_t field_allowed_mask(int mode, int position, bool narrowed);
// The point a position's renderer is given in the layout in use.
void field_position_point(int mode, int position, int* x, int* y);

// Read access for tests: the context as the renderer of a position received
// it in the last frame (all zero for a position that was not drawn).
FieldContext field_context_drawn(int position);

// Flags raised while the current frame's fields were drawn.
int altitude_field_shown();
int heading_field_shown();
int set_alt_shown();
int set_alt_ap();
