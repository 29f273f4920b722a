#pragma once
// Setup and installation menu.

// Loads the menu's edit copies from the banks.
void menu_load();
