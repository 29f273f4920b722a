#pragma once
// The data-field types and what every renderer is handed: the catalogue
// codes, the layouts' counts and the context of one field being drawn.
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

// Layouts of the attitude and heading displays (the last is the transponder
// layout) and of the traffic display (its first shows the traffic picture).
constexpr int FIELD_LAYOUTS = 4;
constexpr int TRAFFIC_LAYOUTS = 2;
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
