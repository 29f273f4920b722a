/*
 * Holds one knob label and one message box in a single global record that the setters fill and
 * knob_label_draw paints into an overlay. knob_label_draw draws the plate, the arrows, the title
 * and then the value through draw_value. For editable styles draw_value first stores edit_x,
 * cursor_x, cell_width and cursor_valid, and edit_text_draw then reads them, so edit_text_draw
 * depends on draw_value having measured the same text just before. The message box is drawn last,
 * whether or not the plate was drawn, and the getters read the fields back unchanged.
 */
#include "widgets/widgets.h"

#include <cstring>

#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"

namespace {

constexpr int IMG_KNOB_PLATE = 43;
constexpr int PLATE_X = 160 - 66;
constexpr int PLATE_Y = 194;
constexpr int CENTRE_X = 160;
constexpr int ARROW_FONT = 6;
constexpr int LEFT_ARROW_X = 105;
constexpr int RIGHT_ARROW_X = 215;
constexpr int ARROW_Y = 223;
constexpr int TITLE_Y = 204;
constexpr int TITLE_ALONE_Y = 214;
constexpr int VALUE_Y = 222;
constexpr int EDIT_ROW = 213;
constexpr int CURSOR_HEIGHT = 20;
constexpr int DIGIT_FONT = 7;
constexpr int DIGIT_SPACING = 5;
constexpr int CHAR_FONT = 6;
constexpr int MESSAGE_FONT = 5;
constexpr Color MESSAGE_BOX_COLOR = 0xBB444444;
constexpr int MESSAGE_LEFT = 60;
constexpr int MESSAGE_RIGHT = 259;
constexpr int MESSAGE_BOTTOM = 129;
constexpr int SOFT_KEY_Y = 225;
constexpr int SOFT_KEY_SIZE = 10;

struct KnobLabel {
  char title[KNOB_TEXT_SIZE];
  Color title_color;
  int title_style;
  char value[KNOB_TEXT_SIZE];
  Color value_color;
  int value_style;
  int left_arrow;
  int right_arrow;
  int cursor;
  int cursor_style;
  char message[MESSAGE_LINES][MESSAGE_TEXT_SIZE];
  Color message_color;
  // Placement of the editable value, worked out by knob_label_draw for
  // edit_text_draw.
  int edit_x;
  int cursor_x;
  int cell_width;
  // When zero, edit_text_draw marks no character.
  int cursor_valid;
};
// Static storage starts zeroed; knob_label_init resets it to the same state.
KnobLabel g_label;

// Copies at most size - 1 characters and a terminator over dest, leaving
// whatever follows the terminator as it was.
void copy_over(char* dest, int size, const char* text) {
  int n = 0;
  // A null text leaves n at 0, so dest becomes an empty string; size must be at least 1 for the
  // terminator to fit.
  if (text)
    while (n < size - 1 && text[n] != '\0') {
      dest[n] = text[n];
      ++n;
    }
  dest[n] = '\0';
}

int title_font(int style) {
  if (style == 0) return 5;
  if (style == 1) return 6;
  // -1 makes knob_label_draw skip the title.
  return -1;
}

void draw_centered(Color* layer, int font, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, color, text);
}

void draw_value(Color* layer) {
  const char* value = g_label.value;
  const int len = static_cast<int>(std::strlen(value));
  switch (g_label.value_style) {
    case 0: draw_centered(layer, 6, CENTRE_X, VALUE_Y, g_label.value_color, value); break;
    case 1: draw_centered(layer, 7, CENTRE_X, VALUE_Y, g_label.value_color, value); break;
    case 3: draw_centered(layer, 5, CENTRE_X, VALUE_Y, g_label.value_color, value); break;
    case 2: {
      // Digit entry: digits spread 5 pixels apart in cells as wide as a "1".
      const int w = text_width(DIGIT_FONT, value);
      // The gaps between digits add width that w lacks, and this shifts the text left by half of
      // it. For four digits: (5 - 20) / 2 = -7.
      const int spread = (DIGIT_SPACING - DIGIT_SPACING * len) / 2;
      g_label.cell_width = char_width(DIGIT_FONT, '1') + DIGIT_SPACING;
      g_label.edit_x = spread - w / 2 + CENTRE_X;
      // Every digit cell is taken as wide as a "1" plus the gap, and the cursor starts 3 pixels
      // left of its cell. For cursor 2 it lands two cells right of edit_x, minus 3.
      g_label.cursor_x = g_label.cursor * g_label.cell_width + spread - w / 2 + CENTRE_X - 3;
      g_label.cursor_valid = 1;
      edit_text_draw(layer, EDIT_ROW, DIGIT_FONT, value, DIGIT_SPACING);
      break;
    }
    case 4:
    case 5: {
      // An empty value draws nothing and leaves the placement fields from the previous draw.
      if (len == 0) break;
      // Character entry: the cursor cell is as wide as the character under
      // it. A cursor outside the text has no character to measure and is
      // not drawn.
      const int d = g_label.value_style == 4 ? 5 : 2;
      const int w = text_width(CHAR_FONT, value);
      // For 8 characters 2 apart, the text starts 7 pixels left of where w alone would centre it.
      g_label.edit_x = CENTRE_X - w / 2 - (len - 1) * d / 2;
      g_label.cursor_valid = g_label.cursor >= 0 && g_label.cursor < len;
      if (g_label.cursor_valid) {
        g_label.cell_width = char_width(CHAR_FONT, value[g_label.cursor]);
        // The width of the characters before the cursor is w minus the width of the tail, and
        // cursor * d adds their gaps. With cursor 0 the tail is the whole text, so cursor_x equals
        // edit_x.
        g_label.cursor_x =
            g_label.edit_x + w - text_width(CHAR_FONT, value + g_label.cursor) + g_label.cursor * d;
      }
      edit_text_draw(layer, EDIT_ROW, CHAR_FONT, value, d);
      break;
    }
    default: break;
  }
}

void draw_message_box(Color* layer) {
  // The box appears only when the first line has text; later lines on their own never show it.
  if (g_label.message[0][0] == '\0') return;
  int n = 0;
  for (const auto& line : g_label.message)
    if (line[0] != '\0') ++n;
  // n counts only lines with text, so three lines give a top of 129 - 19 - 60 = 50.
  const int top = MESSAGE_BOTTOM - 19 - 20 * n;
  gfx_fill_box(layer, SCREEN_W, SCREEN_H, MESSAGE_LEFT, top, MESSAGE_RIGHT + 1, MESSAGE_BOTTOM + 1,
               MESSAGE_BOX_COLOR);
  // An empty line keeps its slot.
  for (int k = 0; k < MESSAGE_LINES; ++k)
    if (g_label.message[k][0] != '\0')
      draw_centered(layer, MESSAGE_FONT, CENTRE_X, 130 - 20 * n + 20 * k, g_label.message_color,
                    g_label.message[k]);
}

}  // namespace

// Every field becomes zero, so both styles start at 0 and the arrows and cursor start off.
void knob_label_init() { g_label = {}; }

void knob_label_set_title(const char* text, int style, Color color) {
  copy_over(g_label.title, KNOB_TEXT_SIZE, text);
  g_label.title_style = style;
  g_label.title_color = color;
}

void knob_label_set_value(const char* text, int style, Color color) {
  copy_over(g_label.value, KNOB_TEXT_SIZE, text);
  g_label.value_style = style;
  g_label.value_color = color;
}

void knob_label_show_left_arrow(int flag) { g_label.left_arrow = flag ? 1 : 0; }
void knob_label_show_right_arrow(int flag) { g_label.right_arrow = flag ? 1 : 0; }
void knob_label_set_cursor(int position) { g_label.cursor = position; }
void knob_label_set_cursor_style(int style) { g_label.cursor_style = style; }

void message_show(const char* line1, const char* line2, const char* line3, Color color) {
  copy_over(g_label.message[0], MESSAGE_TEXT_SIZE, line1);
  copy_over(g_label.message[1], MESSAGE_TEXT_SIZE, line2);
  copy_over(g_label.message[2], MESSAGE_TEXT_SIZE, line3);
  g_label.message_color = color;
}

// The edit placement fields also stay, and draw_value recomputes them on the next draw.
void knob_label_clear() {
  std::memset(g_label.title, 0, sizeof g_label.title);
  std::memset(g_label.value, 0, sizeof g_label.value);
  std::memset(g_label.message, 0, sizeof g_label.message);
}

void knob_label_draw(Color* overlay) {
  // A label with no title and no value draws no plate, but a pending message still appears.
  if (g_label.title[0] != '\0' || g_label.value[0] != '\0') {
    image_copy(overlay, IMG_KNOB_PLATE, PLATE_X, PLATE_Y);
    gfx_wait();
    if (g_label.left_arrow)
      draw_centered(overlay, ARROW_FONT, LEFT_ARROW_X, ARROW_Y, g_label.value_color, "{");
    if (g_label.right_arrow)
      draw_centered(overlay, ARROW_FONT, RIGHT_ARROW_X, ARROW_Y, g_label.value_color, "}");
    const int font = title_font(g_label.title_style);
    if (font >= 0)
      draw_centered(overlay, font, CENTRE_X, g_label.value[0] ? TITLE_Y : TITLE_ALONE_Y,
                    g_label.title_color, g_label.title);
    draw_value(overlay);
  }
  draw_message_box(overlay);
}

void edit_text_draw(Color* layer, int row, int font, const char* text, int spacing) {
  // The text is drawn in the title colour, not the value colour.
  int x = g_label.edit_x;
  const Color color = g_label.title_color;
  for (int i = 0; text[i] != '\0'; ++i) {
    const bool at_cursor = g_label.cursor_valid && i == g_label.cursor;
    // The block cursor fills the cell first, then draws the character over it in opaque black.
    if (at_cursor && g_label.cursor_style == 2) {
      const int cx = g_label.cursor_x;
      gfx_fill_box(layer, SCREEN_W, SCREEN_H, cx, row, cx + g_label.cell_width, row + CURSOR_HEIGHT,
                   color);
      // x advances by glyph_draw's return value plus the spacing, so glyphs of different widths
      // stay packed.
      x += glyph_draw(layer, SCREEN_W, SCREEN_H, font, x, row, 0xFF000000, text[i]) + spacing;
      continue;
    }
    x += glyph_draw(layer, SCREEN_W, SCREEN_H, font, x, row, color, text[i]) + spacing;
    // The outlined cursor is drawn after its character, as four anti-aliased lines around the
    // cell.
    if (at_cursor && g_label.cursor_style == 1) {
      const float x0 = static_cast<float>(g_label.cursor_x);
      const float x1 = static_cast<float>(g_label.cursor_x + g_label.cell_width);
      const float y0 = static_cast<float>(row);
      const float y1 = static_cast<float>(row + CURSOR_HEIGHT);
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0, y0, x1, y0, color);
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0, y1, x1, y1, color);
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, x0, y0, x0, y1, color);
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, x1, y0, x1, y1, color);
    }
  }
}

void soft_key_label(Color* layer, int x, const char* text, Color color) {
  const int font = font_for_size(SOFT_KEY_SIZE);
  // The shadow, one pixel down and right, is drawn first so the text covers it.
  draw_centered(layer, font, x + 1, SOFT_KEY_Y + 1, SHADOW_COLOR, text);
  draw_centered(layer, font, x, SOFT_KEY_Y, color, text);
}

const char* knob_label_title() { return g_label.title; }
const char* knob_label_value() { return g_label.value; }
int knob_label_title_style() { return g_label.title_style; }
int knob_label_value_style() { return g_label.value_style; }
Color knob_label_title_color() { return g_label.title_color; }
Color knob_label_value_color() { return g_label.value_color; }
int knob_label_left_arrow() { return g_label.left_arrow; }
int knob_label_right_arrow() { return g_label.right_arrow; }
int knob_label_cursor() { return g_label.cursor; }
int knob_label_cursor_style() { return g_label.cursor_style; }
// An index outside 0..MESSAGE_LINES - 1 returns an empty string instead of reading past the array.
const char* message_line(int k) { return (k >= 0 && k < MESSAGE_LINES) ? g_label.message[k] : ""; }
Color message_color() { return g_label.message_color; }
