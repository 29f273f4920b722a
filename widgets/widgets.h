#pragma once
// Soft keys, knob label and message box: the shared bottom of the screen.
// Pages fill the knob label and message box while they draw; the composer
// draws them once after all pages, so the last page to claim the knob wins.
#include "graphics/frame.h"

constexpr int KNOB_TEXT_SIZE = 16;     // 15 characters and the terminator
constexpr int MESSAGE_TEXT_SIZE = 32;  // 31 characters and the terminator
constexpr int MESSAGE_LINES = 3;

constexpr Color SHADOW_COLOR = 0xFF303030;

// Colours of the setup and installation menu, shared with the procedures
// that run inside its items.
constexpr Color MENU_INSTALL_COLOR = 0xFFFFFFFF;
constexpr Color MENU_SETUP_COLOR = 0xFF06F4CE;
constexpr Color MENU_EDIT_COLOR = 0xFFFF00FF;
constexpr Color MENU_DISABLED_COLOR = 0xFF808080;
constexpr Color MENU_REFUSED_COLOR = 0xFF404040;
constexpr Color MENU_MESSAGE_COLOR = 0xFFFFFF00;
constexpr Color MENU_SUCCESS_COLOR = 0xFF00FF00;

// Start of a run: everything cleared (cursor position and style included).
void knob_label_init();

// Copies up to 15 characters over the buffer (with a terminator, without
// clearing the rest) and sets the colour and style. Title styles: 0 font 5,
// 1 font 6, other not drawn. Value styles: 0 font 6, 1 font 7, 3 font 5,
// 2 digit entry, 4 and 5 character entry, other not drawn.
void knob_label_set_title(const char* text, int style, Color color);
void knob_label_set_value(const char* text, int style, Color color);
void knob_label_show_left_arrow(int flag);
void knob_label_show_right_arrow(int flag);
void knob_label_set_cursor(int position);
// 2 filled block, 1 outlined box, 0 none.
void knob_label_set_cursor_style(int style);
// Up to three lines (each may be null, meaning empty) of up to 31 characters.
void message_show(const char* line1, const char* line2, const char* line3, Color color);
// Empties title, value and message lines; flags, colours and styles stay.
void knob_label_clear();
// Draws the knob label and the message box into the overlay.
void knob_label_draw(Color* overlay);
// The editable value with its cursor, starting at the x knob_label_draw set.
void edit_text_draw(Color* layer, int row, int font, const char* text, int spacing);
// One soft-key label with its shadow, centred at (x, 225).
void soft_key_label(Color* layer, int x, const char* text, Color color);

// Read access for tests: the raw 16-byte buffers and the other fields.
const char* knob_label_title();
const char* knob_label_value();
int knob_label_title_style();
int knob_label_value_style();
Color knob_label_title_color();
Color knob_label_value_color();
int knob_label_left_arrow();
int knob_label_right_arrow();
int knob_label_cursor();
int knob_label_cursor_style();
const char* message_line(int k);
Color message_color();
