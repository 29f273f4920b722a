#pragma once
// Setup and installation menu: one list of 58 items, the installation menu
// (items 0..44, installer settings and procedures) and the setup menu (items
// 45..57, pilot settings). Every knob step while editing writes its setting
// at once; there is no separate save.
#include "graphics/frame.h"
#include "setup/menu_items.h"  // MENU_ITEM_COUNT
#include "widgets/events.h"
#include "widgets/widgets.h"  // the menu colours

constexpr int MENU_TITLE_PAGE = -1;
constexpr int MENU_FIRST_SETUP_ITEM = 45;

// What the menu's edits change on other pages, connected at creation (a null
// entry does nothing).
struct MenuHooks {
  void (*altitude_target_reload)();  // an autopilot was wired to serial port 2
  void (*aoa_gauge_removed)();       // the AoA function was switched off
};
void menu_set_hooks(const MenuHooks& hooks);

// Loads every edit copy from the banks (repairing out-of-range port choices
// in the copies); the menu is closed at its title page, untouched.
void menu_load();
// Opens at the title page with nothing touched.
void menu_enter();
// Closes the menu and resets the procedures that live in it.
void menu_exit();
int menu_is_active();  // shown or editing
// Set by any knob action since the menu was entered.
int menu_touched();
// A refused port choice is still shown (blocks leaving the item).
int menu_refused_pending();
// Installation menu (1) or setup menu (0); kept by the input dispatcher.
int menu_install_mode();
void menu_set_install_mode(int flag);
// Returns 0 while the menu is active (consumed), else the event unchanged.
InputEvent menu_handle_event(InputEvent event);
// Fills the knob label and message box for the current item and runs the
// per-frame steps of the procedure screens.
void menu_draw();
// The menu's two soft-key labels (and those of its procedures).
void menu_draw_softkeys(Color* layer);

// Observation points for tests and diagnostics.
int menu_item();  // -1 title page, else 0..57
int menu_editing();
// The edit copy of an item (0 for items without one).
int menu_copy(int item);
// Sets the edit copy of the "IAS TRIM" item (the pitot zero clears it
// without writing the stored trim).
void menu_clear_ias_trim_copy();
