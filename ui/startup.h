#pragma once
// Start-up and power screens, brightness menu.
#include "graphics/frame.h"
#include "widgets/events.h"

// Screen states.
enum : int {
  STARTUP_LOGO = 0,
  STARTUP_CONFIG_WARNING = 2,
  STARTUP_STORED_VALUE_ERROR = 6,
  STARTUP_UPGRADE = 7,
  STARTUP_DOWNGRADE = 8,
  STARTUP_SAVING_DEFAULTS = 9,
  STARTUP_BOOTLOADER_ERROR = 10,
};
// Countdown value meaning "wait for a key".
constexpr int STARTUP_WAIT_FOR_KEY = 0x7FFFFFFF;

// Enters a screen state (the host enters state 0 at start).
void startup_set_state(int state);
// 1 while the screen shows (countdown not 0).
int startup_active();
// Once a second: the countdown runs down (not while waiting for a key).
void startup_second();
// A knob push or short button press ends the screen.
void startup_skip();
// Draws the screen into the base layer and sets its messages.
void startup_draw(Color* base);
int startup_state_get();
int startup_countdown_get();
Color startup_text_color_get();

// Brightness menu: automatic or manual level 0..100.
void brightness_init();
void brightness_menu_open();
void brightness_menu_close();
int brightness_menu_is_open();
// While open every event is consumed (returns 0); closed: unchanged.
InputEvent brightness_handle(InputEvent event);
// Fills the knob label while the menu is open.
void brightness_label();
// "MODE" and "DONE" above the buttons while the menu is open.
void brightness_soft_keys(Color* overlay);
int brightness_level_get();
int brightness_auto_get();
