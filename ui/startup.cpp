/*
 * Runs the start-up and power screens and a small brightness menu, both kept in one module-level
 * struct. startup_set_state picks a screen and its countdown, startup_second counts it down once a
 * second, startup_skip ends it, and startup_active reports whether it still shows. startup_draw
 * puts the logo plus fading version text, a countdown or a power-down prompt into the base layer,
 * then posts the stored-data message for the state. The brightness functions open and close the
 * menu, step the level by the knob's acceleration and fill the knob label and soft keys only while
 * it is open.
 */
#include "ui/startup.h"

#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "ui/input.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

constexpr int IMG_LOGO = 57;
constexpr int LOGO_Y = 50;
constexpr int START_SECONDS = 8;
constexpr int SAVING_SECONDS = 10;
constexpr Color FADE_STEP = 0x01010101;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREY = 0xFF808080;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color DEMO_COLOR = 0xFF00FFFF;
constexpr Color BRIGHTNESS_KEY_COLOR = 0xFF06F4CE;
constexpr char PRODUCT_NAME[] = "QD-50-C";
constexpr char SOFTWARE_VERSION[] = "2.3.9";

// Stored-data faults found at start (hal_storage_faults bits).
constexpr int FAULT_CONFIG = 1 << 2;
constexpr int FAULT_OVERLAY = 1 << 3;
constexpr int FAULT_PROVISIONING = 1 << 4;
constexpr int FAULT_CAL_VALUE = 1 << 6;
constexpr int FAULT_CAL_RESET = 1 << 7;

// countdown 0 means the screen is over; STARTUP_WAIT_FOR_KEY holds it until startup_skip.
struct Startup {
  int state;
  int countdown;
  int return_state;
  Color text_color;
  // Brightness menu.
  int menu_open;
  int automatic;
  int level;
};
Startup g_startup;

// The states that keep the logo with the version text; state 9 shows its countdown instead, and
// any other state falls to the power-down prompt.
bool shows_version(int state) {
  return state == 0 || state == 2 || state == 6 || state == 7 || state == 8 || state == 10;
}

void draw_centered(Color* layer, int font, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, color, text);
}

// The first message line is built from the fault bits, e.g. faults 0x84 (FAULT_CONFIG and
// FAULT_CAL_RESET) give "WARNING: CFG F-CAL". In the stored-value error state with neither the
// calibration-value nor the provisioning bit set, no message is posted.
void stored_data_messages(int state) {
  const int faults = hal_storage_faults();
  char line[MESSAGE_TEXT_SIZE];
  switch (state) {
    case STARTUP_CONFIG_WARNING:
      text_format(line, sizeof line, "WARNING:%s%s%s", (faults & FAULT_CONFIG) ? " CFG" : "",
                  (faults & FAULT_OVERLAY) ? " OVERLAY" : "",
                  (faults & FAULT_CAL_RESET) ? " F-CAL" : "");
      message_show(line, "reset to defaults. Reconfig", "required. Press any key.", YELLOW);
      break;
    case STARTUP_STORED_VALUE_ERROR:
      // A calibration-value fault names the provisioning fault beside it.
      if (faults & FAULT_CAL_VALUE) {
        text_format(line, sizeof line, "ERROR:%s%s", (faults & FAULT_PROVISIONING) ? " PROV" : "",
                    " F-CAL");
        message_show(line, "value check failure.", "Verify user calibration data.", YELLOW);
      } else if (faults & FAULT_PROVISIONING) {
        text_format(line, sizeof line, "ERROR:%s%s value", " PROV", "");
        message_show(line, "check failure. Service required.", nullptr, YELLOW);
      }
      break;
    case STARTUP_UPGRADE:
      message_show("NOTE: Upgrade detected.", "Confirm all settings correct.",
                   "Press any key to continue.", YELLOW);
      break;
    case STARTUP_DOWNGRADE:
      message_show("WARNING: Downgrade detected.", "Confirm all settings correct.",
                   "Press any key to continue.", YELLOW);
      break;
    case STARTUP_SAVING_DEFAULTS: message_show(" ", "Saving defaults", " ", YELLOW); break;
    case STARTUP_BOOTLOADER_ERROR:
      message_show("ERROR: Problem with", "bootloader", "Factory service required.", YELLOW);
      break;
    default: break;
  }
}

}  // namespace

// States 2 through 8 and the bootloader error wait for a key, saving defaults runs 10 seconds, and
// every other state runs 8 seconds. text_color returns to 0 so the version text fades in again on
// each entry.
void startup_set_state(int state) {
  g_startup.state = state;
  g_startup.countdown = START_SECONDS;
  if ((state >= 2 && state <= 8) || state == STARTUP_BOOTLOADER_ERROR) {
    g_startup.countdown = STARTUP_WAIT_FOR_KEY;
  } else if (state == STARTUP_SAVING_DEFAULTS) {
    g_startup.countdown = SAVING_SECONDS;
    g_startup.return_state = STARTUP_SAVING_DEFAULTS;
  }
  g_startup.text_color = 0;
}

// The wait-for-key value is non-zero, so a screen waiting for a key counts as showing.
int startup_active() { return g_startup.countdown != 0; }

void startup_second() {
  // The wait-for-key value is never counted down, so only a key press ends such a screen.
  if (g_startup.countdown > 0 && g_startup.countdown != STARTUP_WAIT_FOR_KEY) --g_startup.countdown;
  if (g_startup.countdown <= 0 && g_startup.state == STARTUP_SAVING_DEFAULTS)
    g_startup.state = g_startup.return_state;
}

void startup_skip() { g_startup.countdown = 0; }

void startup_draw(Color* base) {
  // Centres the logo horizontally: half the screen width minus half the image width.
  image_blend(base, IMG_LOGO, SCREEN_W / 2 - image_width(IMG_LOGO) / 2, LOGO_Y);

  const int state = g_startup.state;
  if (shows_version(state)) {
    const Color c = g_startup.text_color;
    text_draw(base, SCREEN_W, SCREEN_H, 6, 130, 160, c, PRODUCT_NAME);
    draw_centered(base, 5, 160, 195, c, "SOFTWARE VERSION");
    draw_centered(base, 5, 160, 215, c, SOFTWARE_VERSION);
    // One step per channel and frame: transparent to white in 255 frames.
    if (g_startup.text_color != WHITE) g_startup.text_color += FADE_STEP;
  } else if (state == STARTUP_SAVING_DEFAULTS) {
    char seconds[12];
    text_format(seconds, sizeof seconds, "%d", g_startup.countdown);
    draw_centered(base, 5, 160, 180, YELLOW, "WAIT BEFORE CONTINUING");
    draw_centered(base, 5, 160, 200, GREY, seconds);
  } else {
    draw_centered(base, 5, 160, 180, WHITE, "POWERING DOWN");
    draw_centered(base, 5, 160, 200, GREY, "PRESS ANY BUTTON TO CANCEL");
  }

  stored_data_messages(state);

  // Only DEMO_MODE values 1 and 2 draw a banner at the top of the screen.
  const int demo = settings_get(DEMO_MODE);
  if (demo == 1) draw_centered(base, 5, 160, 7, DEMO_COLOR, "DEMO1");
  if (demo == 2) draw_centered(base, 5, 160, 7, DEMO_COLOR, "DEMO2");
}

int startup_state_get() { return g_startup.state; }
int startup_countdown_get() { return g_startup.countdown; }
Color startup_text_color_get() { return g_startup.text_color; }

void brightness_init() {
  g_startup.menu_open = 0;
  g_startup.automatic = 0;
  g_startup.level = 0;
}

void brightness_menu_open() { g_startup.menu_open = 1; }
void brightness_menu_close() { g_startup.menu_open = 0; }
int brightness_menu_is_open() { return g_startup.menu_open; }

// Steps by the knob acceleration a. A clockwise step is taken only if it stays within 100, so
// level 98 with a = 5 stays 98. A counter-clockwise step is taken whenever the level is not
// negative and is then clamped, so level 3 with a = 5 gives -2, then 0.
int brightness_handle(int event) {
  if (!g_startup.menu_open) return event;
  const int a = input_accel();
  if (event == EV_KNOB_CW) {
    if (g_startup.level <= 100 - a) g_startup.level += a;
  } else if (event == EV_KNOB_CCW) {
    if (g_startup.level >= 0) g_startup.level -= a;
  } else if (event == EV_LEFT_RELEASE) {
    g_startup.automatic = !g_startup.automatic;
  }
  if (g_startup.level < 0) g_startup.level = 0;
  if (g_startup.level > 100) g_startup.level = 100;
  // Every event is consumed while the menu is open, including ones that change nothing.
  return 0;
}

// The automatic mode shows a title with no value and no arrows. The manual mode shows the level in
// magenta, with each arrow only where a further step is possible, so level 0 has no left arrow.
void brightness_label() {
  if (!g_startup.menu_open) return;
  if (g_startup.automatic) {
    knob_label_set_title("AUTO BRT", 0, WHITE);
    knob_label_set_value("", 1, WHITE);
    knob_label_show_left_arrow(0);
    knob_label_show_right_arrow(0);
    return;
  }
  char level[8];
  text_format(level, sizeof level, "%d", g_startup.level);
  knob_label_set_title("MANUAL BRT", 0, MAGENTA);
  knob_label_set_value(level, 1, MAGENTA);
  knob_label_show_left_arrow(g_startup.level > 0);
  knob_label_show_right_arrow(g_startup.level < 100);
}

void brightness_soft_keys(Color* overlay) {
  if (!g_startup.menu_open) return;
  soft_key_label(overlay, 60, "MODE", BRIGHTNESS_KEY_COLOR);
  soft_key_label(overlay, 260, "DONE", BRIGHTNESS_KEY_COLOR);
}

int brightness_level_get() { return g_startup.level; }
int brightness_auto_get() { return g_startup.automatic; }
