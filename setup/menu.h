#pragma once
// Setup and installation menu.
#include "graphics/frame.h"

// Loads the menu's edit copies from the banks; the menu is closed.
void menu_load();
// Opens at the title page with nothing touched.
void menu_enter();
// Closes the menu and any procedure running in it.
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
int menu_handle_event(int event);
// Fills the knob label and message box for the current item.
void menu_draw();
void menu_draw_softkeys(Color* layer);
