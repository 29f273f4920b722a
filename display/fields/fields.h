#pragma once
// Data fields: the type catalogue, the positions of display modes 0 and 1,
// the allowed types per position, the four layouts of each mode and their
// storage in the layout bank, the per-frame composition of the fields and the
// data-field menu that edits them.
#include <cstdint>

#include "display/fields/field_types.h"
#include "graphics/frame.h"
#include "widgets/events.h"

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
InputEvent field_menu_handle(InputEvent event);
// The knob label while the menu is open.
void field_menu_label();
// Which other menus and pages hold the soft keys this frame (the composer
// knows them all).
struct SoftKeyOwners {
  bool setup_menu;        // the setup or installation menu is open
  bool transponder_page;  // the squawk or flight-ID entry is open
  bool traffic_menu;      // the traffic page's options menu is open
};
// The left and right soft-key labels of the attitude and heading displays.
void field_soft_keys(Color* layer, const SoftKeyOwners& owners);
int field_menu_active();  // open at either level
int field_menu_open();
int field_menu_change();
int field_menu_touched();
int field_menu_moved();
int field_menu_pos();

// Layout number in use for the current display mode.
int field_layout_current();
// 1 when the layout in use is the transponder layout (XPDR_LAYOUT_AI_DG of
// the attitude and heading displays, XPDR_LAYOUT_TRAFFIC of the traffic one).
int field_layout_is_transponder();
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
// The AoA function switched off: the AoA gauge leaves the left arc (position
// 0) of the three installable attitude layouts.
void fields_remove_aoa_gauge();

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
