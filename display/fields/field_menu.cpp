// The data-field menu: the left button opens it at the selection level, the
// knob picks a position, a push enters the change level, where the knob steps
// through the types the position accepts. Changes go into the layouts at
// once; the layout bank is written when the menu closes.
#include "display/fields/field_layouts.h"
#include "display/fields/fields.h"
#include "graphics/text.h"
#include "widgets/display_mode.h"
#include "widgets/events.h"
#include "widgets/widgets.h"

namespace {

constexpr Color GREEN = 0xFF00FF00;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREY = 0xFF808080;

constexpr int SOFT_KEY_LEFT_X = 60;
constexpr int SOFT_KEY_RIGHT_X = 238;
constexpr int SOFT_KEY_Y = 225;
constexpr int AI_KEY_Y = 226;  // the transponder layout's "AI" sits a row lower
// Where the menu opens: the main picture of each display.
constexpr int MODE0_TAPE_POSITION = 4, MODE1_MAIN_POSITION = 3;

FieldMenuState& menu() { return field_menu_state(); }

FieldType selected_type() {
  return field_type_at(display_mode_get(), field_layout_current(), menu().pos);
}

// One knob step at the change level.
void change_step(int direction) {
  const int mode = display_mode_get();
  if (field_positions(mode) == 0) return;
  const int c = selected_type();
  if (direction > 0 ? c > FIELD_TYPE_COUNT - 2 : c <= 0) return;
  const int next = field_mask_step(field_allowed_mask(mode, menu().pos, true), c, direction);
  if (next >= 0) field_layout_put(mode, menu().pos, static_cast<FieldType>(next));
}

void selection_step(int direction) {
  const int n = field_positions(display_mode_get());
  if (n == 0) return;  // the traffic display has no positions
  int pos = menu().pos + direction;
  if (pos > n - 1) pos = n - 1;
  if (pos < 0) pos = 0;
  menu().pos = pos;
}

// Another page's knob step or editor (altimeter setting, DG ADJ, heading bug,
// autopilot, brightness, altitude or vertical-speed target) owns the bottom
// of the screen: whatever keeps the instrument from idling other than the
// menus and pages whose keys are drawn here or by their own pages.
bool other_editor_open(const SoftKeyOwners& owners) {
  return !ui_idle() && !field_menu_active() && !owners.setup_menu && !owners.transponder_page &&
         !owners.traffic_menu;
}

void right_key(Color* layer, int y, const char* text) {
  const int font = font_for_size(10);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, SOFT_KEY_RIGHT_X + 1, y + 1, SHADOW_COLOR,
                     text);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, SOFT_KEY_RIGHT_X, y, WHITE, text);
}

}  // namespace

void field_menu_enter() {
  menu().open = 1;
  menu().change = menu().touched = menu().moved = 0;
  // The menu starts on the main picture: the heading tape or the heading display.
  const int mode = display_mode_get();
  if (mode == DISPLAY_ATTITUDE) menu().pos = MODE0_TAPE_POSITION;
  if (mode == DISPLAY_HEADING) menu().pos = MODE1_MAIN_POSITION;
}

void field_menu_leave() {
  if (menu().open || menu().change) fields_save();
  menu().open = menu().change = menu().touched = 0;
}

InputEvent field_menu_handle(InputEvent event) {
  const bool open = menu().open || menu().change;
  if (!open) {
    if (event == EV_RIGHT_RELEASE) {
      field_layout_cycle();
      leave_all_edits();
    }
    return event;
  }
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    const int direction = event == EV_KNOB_CW ? 1 : -1;
    menu().touched = 1;
    if (menu().change) {
      change_step(direction);
    } else {
      menu().moved = 1;
      selection_step(direction);
    }
  } else if (event == EV_KNOB_RELEASE) {
    if (menu().change) {
      menu().change = 0;
      menu().moved = 0;
    } else {
      menu().change = 1;
    }
  }
  // Everything else that reaches the open menu (the right button included)
  // is consumed without effect.
  return EV_NONE;
}

void field_menu_label() {
  if (!menu().open) return;
  if (!menu().change) {
    knob_label_set_title(menu().moved ? "PUSH TO" : "EDIT FIELDS", 0, GREEN);
    knob_label_set_value(menu().moved ? "CHANGE" : "SEL FIELD", 0, GREEN);
    knob_label_show_left_arrow(1);
    knob_label_show_right_arrow(1);
    return;
  }
  knob_label_set_title("DISPLAY", 0, GREY);
  const char* name = field_type_name(selected_type());
  if (name[0] != '\0') knob_label_set_value(name, 0, FIELD_HIGHLIGHT_COLOR);
}

void field_soft_keys(Color* layer, const SoftKeyOwners& owners) {
  if (other_editor_open(owners)) return;
  const bool setup = owners.setup_menu;
  const bool open = field_menu_active();
  const bool xpdr_layout = field_layout_is_transponder();
  if (!setup && !open && !xpdr_layout) {
    soft_key_label(layer, SOFT_KEY_LEFT_X, "MENU", WHITE);
  } else if (!setup && menu().open && !menu().touched) {
    // A left press now goes on to the setup menu.
    soft_key_label(layer, SOFT_KEY_LEFT_X, "NEXT", GREEN);
  } else if (menu().open && menu().touched) {
    soft_key_label(layer, SOFT_KEY_LEFT_X, "DONE", WHITE);
  }
  if (open || setup) return;
  if (xpdr_layout) {
    if (!owners.transponder_page) right_key(layer, AI_KEY_Y, "AI");
    return;
  }
  // The layouts before the transponder layout show fields.
  const int layouts_with_fields =
      display_mode_get() == DISPLAY_TRAFFIC ? XPDR_LAYOUT_TRAFFIC : XPDR_LAYOUT_AI_DG;
  char text[8];
  text[0] = static_cast<char>('1' + field_layout_current() % 9);
  text[1] = ':';
  text[2] = static_cast<char>('0' + layouts_with_fields);
  text[3] = '\0';
  right_key(layer, SOFT_KEY_Y, text);
}

int field_menu_active() { return menu().open || menu().change; }
int field_menu_open() { return menu().open; }
int field_menu_change() { return menu().change; }
int field_menu_touched() { return menu().touched; }
int field_menu_moved() { return menu().moved; }
int field_menu_pos() { return menu().pos; }
