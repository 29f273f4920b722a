#pragma once
// Between the layouts (fields.cpp) and the data-field menu (field_menu.cpp);
// not for other modules.
#include "display/fields/field_types.h"

// Number of field positions of a display mode (9, 7, none in other modes).
int field_positions(int mode);
// Stores a type at a position of the layout in use (memory only: the menu
// writes the layout bank when it closes) and re-applies the altimeter
// pairing rule.
void field_layout_put(int mode, int position, FieldType type);
// The right button: the next layout of the current display mode, stored in
// FIELD_LAYOUT.
void field_layout_cycle();
// The pairing rule holds position 7 of this mode-0 layout at "BARO".
bool field_pairing_holds(int layout);
// The next allowed code above (direction +1) or below (-1) the given one in
// a mask; -1 when there is none.
int field_mask_step(uint64_t mask, int code, int direction);
// The data-field menu's state. It lives with the layouts, which draw the
// menu's marker; the menu (field_menu.cpp) steps it.
struct FieldMenuState {
  int open;     // the selection level: the knob picks a position
  int change;   // the change level: the knob picks the type shown there
  int touched;  // any knob action since the menu opened
  int moved;    // the selection moved since the last change
  int pos;      // the position selected
};
FieldMenuState& field_menu_state();
// Closes the menu without saving (start-up and a reload of the layouts).
void field_menu_reset();
// Sets the knob label's arrows for the change level (fields_draw, each frame).
void field_menu_arrows();
