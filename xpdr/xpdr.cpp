#include "xpdr/xpdr.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "widgets/events.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREEN = 0xFF00FF00;
constexpr Color RED = 0xFFFF0000;
constexpr Color EDIT_COLOR = 0xFFFF00FF;  // a value being edited

// Status word bits as the PulsarT reports them.
constexpr int STATUS_NOT_CONNECTED = 0x01;
constexpr int STATUS_NO_POSITION = 0x04;
constexpr int STATUS_WAIT = 0x08;
// IDENT and the VFR preload wait for a connected transponder that is not busy.
constexpr int STATUS_BUSY = STATUS_NOT_CONNECTED | STATUS_WAIT;

enum class Page : int { Closed = 0, Squawk = 1, FlightId = 2 };
enum class Mode : int { Standby = 0, On = 1, Altitude = 2 };

// Cursor styles of the knob label.
constexpr int CURSOR_BOX = 1;
constexpr int CURSOR_BLOCK = 2;
// Knob label value styles: digit entry, character entry two pixels apart.
constexpr int VALUE_DIGITS = 2;
constexpr int VALUE_CHARACTERS = 5;

// Soft keys.
constexpr int LEFT_KEY_X = 60;
constexpr int RIGHT_KEY_X = 260;

// The strip's value box picture and the text size classes it draws in.
constexpr int IMG_VALUE_BOX = 40;
constexpr int TEXT_SMALL = 10, TEXT_MEDIUM = 14, TEXT_VALUE = 17, TEXT_LARGE = 20;

struct Xpdr {
  Page page;
  int cursor;
  int char_edit;
  char squawk_digits[XPDR_SQUAWK_DIGITS + 1];
  uint16_t squawk_code;
  uint8_t squawk_loaded;
  char flight_id[XPDR_FLIGHT_ID_CHARS + 1];
  uint8_t vfr_preloaded;
  int reply_timer;
  int status_shown;
  uint8_t status_tick;
};
Xpdr g_xpdr;

// ---------------------------------------------------------------------------
// Squawk and flight identification.

void squawk_send() { hal_xpdr_set_squawk(g_xpdr.squawk_code); }

// The four digits read as one decimal number (squawk 7000 is 7000).
void squawk_from_digits() {
  int code = 0;
  for (int i = 0; i < XPDR_SQUAWK_DIGITS; ++i) code = code * 10 + (g_xpdr.squawk_digits[i] - '0');
  g_xpdr.squawk_code = static_cast<uint16_t>(code);
}

// A squawk is four octal digits: a code outside 0..7777 or with an 8 or 9
// in it cannot be set on a transponder.
bool squawk_valid(int code) {
  if (code < 0 || code > 7777) return false;
  for (int c = code; c > 0; c /= 10)
    if (c % 10 > 7) return false;
  return true;
}

void squawk_set(int code) {
  g_xpdr.squawk_code = static_cast<uint16_t>(code);
  for (int i = XPDR_SQUAWK_DIGITS - 1; i >= 0; --i, code /= 10)
    g_xpdr.squawk_digits[i] = static_cast<char>('0' + code % 10);
  g_xpdr.squawk_digits[XPDR_SQUAWK_DIGITS] = '\0';
}

// Blanks are taken out and the characters closed up to the left, so "N 123"
// goes out as "N123": the transponder's flight ID has no inner blanks.
void flight_id_compact() {
  char packed[XPDR_FLIGHT_ID_CHARS + 1];
  int n = 0;
  for (int i = 0; i < XPDR_FLIGHT_ID_CHARS; ++i)
    if (g_xpdr.flight_id[i] != ' ') packed[n++] = g_xpdr.flight_id[i];
  while (n < XPDR_FLIGHT_ID_CHARS) packed[n++] = ' ';
  packed[XPDR_FLIGHT_ID_CHARS] = '\0';
  std::memcpy(g_xpdr.flight_id, packed, sizeof packed);
}

// A flight ID that starts with a blank is all blanks: the transponder gets
// none at all rather than eight blanks.
void flight_id_send() {
  flight_id_compact();
  hal_xpdr_set_flight_id(g_xpdr.flight_id[0] == ' ' ? "" : g_xpdr.flight_id);
}

void flight_id_clear() {
  std::memset(g_xpdr.flight_id, ' ', XPDR_FLIGHT_ID_CHARS);
  g_xpdr.flight_id[XPDR_FLIGHT_ID_CHARS] = '\0';
}

// The characters a flight ID is entered from, in knob order; the blank
// comes round after "9".
constexpr char FLIGHT_ID_CYCLE[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int FLIGHT_ID_CYCLE_LEN = sizeof FLIGHT_ID_CYCLE - 1;
static_assert(FLIGHT_ID_CYCLE_LEN == 37);

char cycle_step(char c, int direction) {
  // A character outside the set (never entered here) steps as a blank.
  const char* at = c != '\0' ? std::strchr(FLIGHT_ID_CYCLE, c) : nullptr;
  const int index = at ? static_cast<int>(at - FLIGHT_ID_CYCLE) : 0;
  return FLIGHT_ID_CYCLE[(index + direction + FLIGHT_ID_CYCLE_LEN) % FLIGHT_ID_CYCLE_LEN];
}

// ---------------------------------------------------------------------------
// Page events.

void rotate_squawk(int direction) {
  if (!g_xpdr.char_edit) {
    g_xpdr.cursor += direction;
    if (g_xpdr.cursor > XPDR_SQUAWK_DIGITS - 1) g_xpdr.cursor = XPDR_SQUAWK_DIGITS - 1;
    if (g_xpdr.cursor < 0) g_xpdr.cursor = 0;
    return;
  }
  // Octal digits wrap: 7 + 1 is 0, 0 - 1 is 7.
  char& d = g_xpdr.squawk_digits[g_xpdr.cursor];
  const int digit = (d >= '0' && d <= '7') ? d - '0' : 0;
  d = static_cast<char>('0' + ((digit + direction + 8) % 8));
  // Sent only when the page changes or closes.
  squawk_from_digits();
}

void rotate_flight_id(int direction) {
  if (g_xpdr.char_edit) {
    g_xpdr.flight_id[g_xpdr.cursor] = cycle_step(g_xpdr.flight_id[g_xpdr.cursor], direction);
    return;
  }
  if (direction > 0) {
    // A blank ends the entry: the cursor goes onto it but not beyond.
    if (g_xpdr.cursor < XPDR_FLIGHT_ID_CHARS - 1 && g_xpdr.flight_id[g_xpdr.cursor] != ' ')
      ++g_xpdr.cursor;
  } else if (g_xpdr.cursor > 0) {
    --g_xpdr.cursor;
  }
}

void mode_cycle() {
  const int mode = hal_xpdr_mode();
  hal_xpdr_set_mode(static_cast<uint8_t>(mode + 1 <= 2 ? mode + 1 : 0));
}

// ---------------------------------------------------------------------------
// Status strip.

void label(Color* layer, int x, int y, const char* text) {
  const int font = font_for_size(TEXT_SMALL);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x + 1, y + 1, SHADOW_COLOR, text);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, WHITE, text);
}

void value(Color* layer, int size, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font_for_size(size), x, y, color, text);
}

// The title: the flight ID the transponder holds, else its registration,
// else the transponder's own name.
const char* title_text() {
  const char* id = hal_xpdr_flight_id();
  if (id && id[0] != '\0') return id;
  const char* registration = hal_xpdr_registration();
  if (registration && registration[0] != '\0') return registration;
  return "PULSAR T";
}

// Once a second the shown status moves on to the next bit set in the
// status word, so several conditions are shown in turn.
void status_advance(int status) {
  if (status == 0) {
    g_xpdr.status_shown = 0;
    return;
  }
  // Nothing shown yet: show a set bit at once rather than "OK" for the
  // rest of the second.
  if (!g_xpdr.status_tick && g_xpdr.status_shown != 0) return;
  int candidate = g_xpdr.status_shown == 0 ? 1 : 2 * g_xpdr.status_shown;
  for (int tries = 0; tries < 8; ++tries) {
    if (candidate > 128) candidate = 1;
    if (candidate == g_xpdr.status_shown) break;
    if (status & candidate) {
      g_xpdr.status_shown = candidate;
      break;
    }
    candidate *= 2;
  }
  g_xpdr.status_tick = 0;
}

// Two pairs of red lines across a value box whose top-left is (x, y): the
// transponder has no position, so its NIC and NACp mean nothing.
void cross_out(Color* layer, int x) {
  const float l = static_cast<float>(x + 3), r = static_cast<float>(x + 50);
  constexpr float TOP = 132.0f, BOTTOM = 159.0f;
  gfx_line_aa(layer, SCREEN_W, SCREEN_H, l, TOP, r, BOTTOM, RED);
  gfx_line_aa(layer, SCREEN_W, SCREEN_H, l + 1.0f, TOP, r + 1.0f, BOTTOM, RED);
  gfx_line_aa(layer, SCREEN_W, SCREEN_H, l, BOTTOM, r, TOP, RED);
  gfx_line_aa(layer, SCREEN_W, SCREEN_H, l + 1.0f, BOTTOM, r + 1.0f, TOP, RED);
}

void position_quality(Color* layer, int status) {
  char text[8];
  label(layer, 30, 122, "NIC");
  image_blend(layer, IMG_VALUE_BOX, 2, 129);
  int_to_text(hal_xpdr_nic(), text, sizeof text);
  value(layer, TEXT_VALUE, 30, 145, GREEN, text);
  // The LCD family has no lower case.
  label(layer, 291, 122, settings_get(UI_FONT) == 1 ? "NACP" : "NACp");
  image_blend(layer, IMG_VALUE_BOX, 263, 129);
  int_to_text(hal_xpdr_nacp(), text, sizeof text);
  value(layer, TEXT_VALUE, 291, 145, GREEN, text);
  if (status & STATUS_NO_POSITION) {
    cross_out(layer, 2);
    cross_out(layer, 263);
  }
}

// Pressure altitude to the nearest 10 ft, or "---" when there is none (an
// unreadable sensor value included).
void pressure_altitude(Color* layer, Color color) {
  label(layer, 35, 180, "PALT");
  const float feet = hal_pressure_alt_ft();
  if (!hal_palt_valid() || !(std::fabs(feet) < 1.0e6f)) {
    value(layer, TEXT_MEDIUM, 40, 200, WHITE, "---");
    return;
  }
  char text[12];
  int_to_text(static_cast<int32_t>(std::lround(feet / 10.0f)) * 10, text, sizeof text);
  value(layer, TEXT_MEDIUM, 40, 200, color, text);
}

}  // namespace

// ---------------------------------------------------------------------------

void xpdr_init() {
  g_xpdr = {};
  g_xpdr.page = Page::Closed;
  squawk_set(0);
  flight_id_clear();
  flight_id_send();
}

void xpdr_second() {
  g_xpdr.status_tick = 1;
  if (g_xpdr.reply_timer > 0) --g_xpdr.reply_timer;
}

void xpdr_open() {
  g_xpdr.page = Page::Squawk;
  if (g_xpdr.squawk_loaded) squawk_send();
  flight_id_send();
}

void xpdr_close() {
  g_xpdr.page = Page::Closed;
  g_xpdr.char_edit = 0;
  g_xpdr.cursor = 0;
  if (g_xpdr.squawk_loaded) squawk_send();
  flight_id_send();
}

int xpdr_page_state() { return static_cast<int>(g_xpdr.page); }

int xpdr_handle_event(int event) {
  if (g_xpdr.page == Page::Closed) return event;
  const bool squawk_page = g_xpdr.page == Page::Squawk;
  switch (event) {
    case EV_KNOB_RELEASE:
      if (g_xpdr.char_edit) {
        g_xpdr.char_edit = 0;
        if (!squawk_page) flight_id_compact();
      } else {
        g_xpdr.char_edit = 1;
      }
      break;
    case EV_KNOB_LONG:
      g_xpdr.char_edit = 0;
      g_xpdr.cursor = 0;
      if (squawk_page) {
        if (g_xpdr.squawk_loaded) squawk_send();
        g_xpdr.page = Page::FlightId;
      } else {
        flight_id_send();
        g_xpdr.page = Page::Squawk;
      }
      break;
    case EV_RIGHT_RELEASE:
      if (!g_xpdr.char_edit) {
        mode_cycle();
      } else if (squawk_page) {
        g_xpdr.char_edit = 0;
        xpdr_vfr();
      } else {
        flight_id_clear();
        flight_id_send();
        g_xpdr.char_edit = 0;
        g_xpdr.cursor = 0;
      }
      break;
    case EV_KNOB_CW:
    case EV_KNOB_CCW: {
      const int direction = event == EV_KNOB_CW ? 1 : -1;
      if (squawk_page)
        rotate_squawk(direction);
      else
        rotate_flight_id(direction);
      break;
    }
    default: break;
  }
  return EV_NONE;
}

void xpdr_vfr() {
  g_xpdr.squawk_loaded = 1;
  int code = hal_xpdr_vfr_code();
  if (!squawk_valid(code)) code = XPDR_DEFAULT_VFR;
  squawk_set(code);
  squawk_send();
}

void xpdr_draw_prompt() {
  if (g_xpdr.page == Page::Closed) return;
  knob_label_set_cursor(g_xpdr.cursor);
  knob_label_set_cursor_style(g_xpdr.char_edit ? CURSOR_BLOCK : CURSOR_BOX);
  // The cursor shows where the knob acts; no arrowheads beside the entry.
  knob_label_show_left_arrow(0);
  knob_label_show_right_arrow(0);
  if (g_xpdr.page == Page::Squawk) {
    if (!g_xpdr.squawk_loaded) xpdr_vfr();
    knob_label_set_title("SQUAWK", 0, EDIT_COLOR);
    knob_label_set_value(g_xpdr.squawk_digits, VALUE_DIGITS, EDIT_COLOR);
  } else {
    knob_label_set_title("FLIGHT ID", 0, EDIT_COLOR);
    knob_label_set_value(g_xpdr.flight_id, VALUE_CHARACTERS, EDIT_COLOR);
  }
}

void xpdr_draw_softkeys(Color* layer, bool transponder_layout, bool brightness_open) {
  if (!transponder_layout || brightness_open || settings_get(SERIAL_2) != 1) return;
  if (g_xpdr.page != Page::Closed) {
    soft_key_label(layer, LEFT_KEY_X, "DONE", WHITE);
    const char* right = "MODE";
    if (g_xpdr.char_edit) right = g_xpdr.page == Page::Squawk ? "VFR" : "CLEAR";
    soft_key_label(layer, RIGHT_KEY_X, right, WHITE);
    return;
  }
  if (hal_xpdr_mode() != 0 && (hal_xpdr_status() & STATUS_BUSY) == 0)
    soft_key_label(layer, LEFT_KEY_X, "IDENT", WHITE);
}

void xpdr_draw_status(Color* layer) {
  const int status = hal_xpdr_status();
  const bool connected = (status & STATUS_NOT_CONNECTED) == 0;

  // The VFR code is offered as soon as the transponder can take it.
  if (!g_xpdr.vfr_preloaded && (status & STATUS_BUSY) == 0) {
    xpdr_vfr();
    g_xpdr.vfr_preloaded = 1;
  }

  value(layer, TEXT_SMALL, 160, 60, WHITE, title_text());

  label(layer, 45, 70, "SQWK");
  const int squawk = hal_xpdr_squawk();
  if (!connected || squawk < 0 || squawk > 9999) {
    // -1 is the transponder's "no code"; nothing else outside four digits
    // can be written as a squawk either.
    value(layer, TEXT_LARGE, 40, 90, WHITE, "- - -");
  } else {
    char text[8];
    text_format(text, sizeof text, "%04d", squawk);
    value(layer, TEXT_LARGE, 40, 90, GREEN, text);
  }

  label(layer, 270, 70, "MODE");
  const int mode = hal_xpdr_mode();
  bool mode_known = true;
  if (!connected) {
    value(layer, TEXT_MEDIUM, 280, 90, WHITE, "- - -");
  } else if (mode == static_cast<int>(Mode::Standby)) {
    value(layer, TEXT_MEDIUM, 280, 90, GREEN, "STBY");
  } else if (mode == static_cast<int>(Mode::On)) {
    value(layer, TEXT_MEDIUM, 280, 90, GREEN, "ON");
  } else if (mode == static_cast<int>(Mode::Altitude)) {
    value(layer, TEXT_MEDIUM, 280, 90, GREEN, "ALT");
  } else {
    mode_known = false;
  }

  const bool active = connected && mode != static_cast<int>(Mode::Standby);
  if (active && mode_known) {
    if (hal_xpdr_replying()) g_xpdr.reply_timer = 1;
    const Color reply = g_xpdr.reply_timer != 0 ? GREEN : WHITE;
    if (hal_xpdr_ident_active())
      value(layer, TEXT_MEDIUM, 40, 200, reply, "IDT");
    else if (mode == static_cast<int>(Mode::Altitude))
      pressure_altitude(layer, reply);
  }

  label(layer, 280, 180, "STAT");
  status_advance(status);
  value(layer, TEXT_MEDIUM, 275, 200, GREEN, xpdr_status_name(g_xpdr.status_shown));

  if (active) position_quality(layer, status);
}

const char* xpdr_status_name(int bit) {
  switch (bit) {
    case 0: return "OK";
    case 1: return "TMOUT";
    case 2: return "FAIL";
    case 4: return "NOPOS";
    case 8: return "WAIT";
    case 16: return "MAINT";
    case 64: return "XPRST";
    case 128: return "FAULT";
    default: return "";
  }
}

int xpdr_cursor_get() { return g_xpdr.cursor; }
int xpdr_char_edit_get() { return g_xpdr.char_edit; }
const char* xpdr_squawk_digits() { return g_xpdr.squawk_digits; }
int xpdr_squawk_code() { return g_xpdr.squawk_code; }
int xpdr_squawk_loaded() { return g_xpdr.squawk_loaded; }
const char* xpdr_flight_id() { return g_xpdr.flight_id; }
int xpdr_status_shown() { return g_xpdr.status_shown; }
int xpdr_reply_timer() { return g_xpdr.reply_timer; }
