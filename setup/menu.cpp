#include "setup/menu.h"

#include <cstdint>
#include <cstring>

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "gps/gps.h"
#include "hal/hal.h"
#include "setup/calibration.h"
#include "settings/settings.h"
#include "setup/menu_items.h"
#include "setup/sensors.h"
#include "widgets/demo.h"
#include "widgets/events.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

constexpr int LAST_INSTALL_ITEM = MENU_FIRST_SETUP_ITEM - 1;
constexpr int LAST_ITEM = MENU_ITEM_COUNT - 1;
constexpr Color NEXT_SETUP_COLOR = 0xFF00FFFF;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr int LEFT_KEY_X = 60;
constexpr int AUDIO_SAMPLE_CHANNEL = 5;
constexpr int AUDIO_ON = 2;
// The firmware image the check value covers.
constexpr uint32_t FIRMWARE_START = 0x8008000u;
constexpr uint32_t FIRMWARE_END = 0x80FFFFCu;
// The boot loader of the desktop build.
constexpr int BOOT_LOADER_VERSION[3] = {1, 2, 0};
// Measured altitude above the low trim's altitude needed for the high trim.
constexpr int64_t ALT_TRIM_HI_SPAN = 10000;
// The stored "ALT TRIM HI" of an instrument never trimmed high.
constexpr int32_t ALT_TRIM_UNSET = 2147483647;

struct Menu {
  int active;
  int install_mode;
  int editing;
  int item;
  int touched;
  int refused;
  int audio_sample;  // channel 5 switched on as the volume sample
  int copies[MENU_ITEM_COUNT];
};
Menu g_menu;

// The check value is computed once per power-up; a reload of the menu keeps it.
struct Checksum {
  int done;
  uint32_t value;
};
Checksum g_crc;

int view_first() { return g_menu.install_mode ? 0 : MENU_FIRST_SETUP_ITEM; }
int view_last() { return g_menu.install_mode ? LAST_INSTALL_ITEM : LAST_ITEM; }
Color menu_color() { return g_menu.install_mode ? MENU_INSTALL_COLOR : MENU_SETUP_COLOR; }

int read_only(int item) { return (item >= 38 && item <= 44) || item == 57; }

// The measured altitude minus the low trim's altitude, in 64 bits so no
// stored value can overflow it.
int alt_trim_hi_allowed() {
  return static_cast<int64_t>(hal_cal_counter()) - calib_get_word(ALT_TRIM_LO_ALT) >=
         ALT_TRIM_HI_SPAN;
}

int disabled(int item) {
  switch (item) {
    case 8: return !alt_trim_hi_allowed();
    case 27: return settings_get_word(SERIAL_4) == 1;
    case 28:
    case 29:
    case 30: return !hal_remote_mag_installed();
    case 31: return !hal_internal_mag() && settings_get(SERIAL_4) != 1;
    case 34: return settings_get(SERIAL_4) == 1 || !hal_internal_mag();
    case 36: return settings_get(SERIAL_3) != 1;
    case 37: return settings_get(SERIAL_2) != 1;
    case 48: return settings_get(AOA_FUNC) == 0;
    // Installer access to the AoA limits is granted at every start.
    case 49:
    case 50: return settings_get(AOA_ALERT) == 0 || settings_get(AOA_FUNC) == 0;
    case 52:
    case 53: return settings_get(G_ALERT) == 0;
    case 55: return settings_get(ROLL_ALERT) == 0;
    default: return 0;
  }
}

// AID_MODE choices the installed magnetometers allow.
int aid_available(int value) {
  const int serial4 = settings_get(SERIAL_4);
  if (value == 0) return 1;
  if (value == 3) return serial4 == 1;
  if (value == 1 || value == 2) return serial4 == 0 && hal_internal_mag();
  return 0;
}

// The next AID_MODE choice in a direction, or -1 when there is none.
int aid_next(int from, int direction) {
  for (int v = from + direction; v >= 0 && v <= 3; v += direction)
    if (aid_available(v)) return v;
  return -1;
}

// The value one knob step gives, or the value itself when the step is not
// allowed (at a limit, or against a coupling rule). Values outside the range
// (possible only from the store) move one step toward it where allowed.
int stepped(int item, int value, int direction) {
  const MenuItem& it = MENU_ITEMS[item];
  switch (item) {
    case 18:
    case 19:  // 0 reads "DISABLED"; otherwise 40..300
      if (direction > 0) return value < 40 ? 40 : (value < it.max ? value + 1 : value);
      return value > 40 ? value - 1 : (value > 0 ? 0 : value);
    case 8:
      if (!alt_trim_hi_allowed()) return value;
      break;
    case 27: {
      const int next = aid_next(value < 0 ? -1 : (value > 3 ? 4 : value), direction);
      return next < 0 ? value : next;
    }
    case 49:  // the high limit stays 2 or more above the low limit
      if (direction < 0 && static_cast<int64_t>(value) - g_menu.copies[50] <= 2) return value;
      break;
    case 50:
      if (direction > 0 && static_cast<int64_t>(g_menu.copies[49]) - value <= 2) return value;
      break;
    case 53:  // clockwise makes the negative limit larger
      direction = -direction;
      break;
    default: break;
  }
  if (direction > 0) return value < it.max ? value + 1 : value;
  return value > it.min ? value - 1 : value;
}

void reconfigure_gps() {
  gps_select_source(settings_get(GPS_NAV_SRC), settings_get(SERIAL_1), settings_get(SERIAL_2));
}

// GPS_NAV_SRC choices: serial 1 needs a device there, serial 2 the PulsarT.
int nav_source_valid(int value) {
  if (value == 0) return 1;
  if (value == 1) return settings_get(SERIAL_1) != 0;
  if (value == 2) return settings_get(SERIAL_2) == 1;
  return 0;
}

void set_nav_source(int value) {
  settings_set(GPS_NAV_SRC, value);
  g_menu.copies[22] = value;
}

// Applies a new value to a serial port or the navigation source; a refused
// choice stays shown (grey) but is not stored.
void port_choice(int item, int value) {
  int accepted = 1;
  if (item == 22) {
    accepted = nav_source_valid(value);
    if (accepted) settings_set(GPS_NAV_SRC, value);
  } else if (item == 23) {
    accepted = !(value == 4 && settings_get(SERIAL_2) == 1);
    if (accepted) {
      settings_set(SERIAL_1, value);
      const int nav = settings_get(GPS_NAV_SRC);
      if (value >= 1 && value <= 4 && nav == 0) set_nav_source(1);
      if (value == 0 && (nav == 0 || nav == 1)) set_nav_source(settings_get(SERIAL_2) == 1 ? 2 : 0);
    }
  } else {
    accepted = !(value == 1 && settings_get(SERIAL_1) == 4);
    if (accepted) {
      settings_set(SERIAL_2, value);
      const int nav = settings_get(GPS_NAV_SRC);
      if (value == 1 && nav == 0) set_nav_source(2);
      if (value != 1 && (nav == 0 || nav == 2)) set_nav_source(settings_get(SERIAL_1) != 0 ? 1 : 0);
    }
    // An autopilot takes the altitude target: load it again (repaired).
    if (value == 3 || value == 4) targets_init();
  }
  g_menu.refused = accepted ? 0 : 1;
  reconfigure_gps();
}

// One knob step on the item in edit, written to its setting at once.
void edit_step(int item, int direction) {
  const MenuItem& it = MENU_ITEMS[item];
  if (it.kind == ItemKind::Procedure || it.kind == ItemKind::View) {
    calibration_turn(item, direction);
    return;
  }
  if (it.kind == ItemKind::Info) return;
  int& copy = g_menu.copies[item];
  const int value = stepped(item, copy, direction);
  if (value == copy) return;
  copy = value;
  if (item >= 22 && item <= 24) {
    port_choice(item, value);
    return;
  }
  menu_item_write(it, value);
  switch (item) {
    case 7: calib_set_word(ALT_TRIM_LO_ALT, hal_cal_counter()); break;
    case 8: calib_set_word(ALT_TRIM_HI_ALT, hal_cal_counter()); break;
    case 10:
      // Without the AoA function the AoA gauge leaves the left arc.
      if (value == 0)
        for (int layout = 0; layout < 3; ++layout) field_position_set(layout, 0, FT_NONE);
      break;
    case 26:
      settings_set(AID_MODE, value == 1 ? 3 : 0);
      g_menu.copies[27] = settings_get(AID_MODE);
      mag_init();
      break;
    case 30: mount_yaw_changed(); break;
    case 35: demo_reset(); break;
    default: break;
  }
}

// Rotation with no item in edit: the next item of the view. On a
// directional-gyro unit the attitude and air-data items are skipped.
void select_step(int direction) {
  const int next = g_menu.item + direction;
  if (next < 0 || next > LAST_ITEM) return;
  g_menu.item = next;
  if (settings_get(UNIT_FUNCTION) == 1) {
    if (g_menu.install_mode && next >= 2 && next <= 21) g_menu.item = direction > 0 ? 22 : 1;
    if (!g_menu.install_mode && next >= 47 && next <= 55) g_menu.item = direction > 0 ? 56 : 46;
  }
}

// What the draw enforces, applied at once too so that an event arriving
// before the next frame cannot act on an item outside the view, a disabled
// item or a read-only one.
void settle() {
  if (g_menu.item == MENU_TITLE_PAGE) return;
  if (g_menu.item < view_first()) g_menu.item = view_first();
  if (g_menu.item > view_last()) g_menu.item = view_last();
  if (read_only(g_menu.item) || disabled(g_menu.item)) g_menu.editing = 0;
}

void knob_push() {
  const int item = g_menu.item;
  if (item == MENU_TITLE_PAGE) return;
  if (calibration_holds_push(item, g_menu.editing)) return;
  // A refused port choice must be turned back before the edit can end.
  if (g_menu.refused) return;
  g_menu.touched = 1;
  g_menu.copies[22] = settings_get(GPS_NAV_SRC);
  g_menu.copies[23] = settings_get(SERIAL_1);
  g_menu.copies[24] = settings_get(SERIAL_2);
  calibration_wifi_reset_clear();
  g_menu.editing ^= 1;
  settle();
  // A high trim never set starts from the low trim.
  if (g_menu.editing && item == 8 && g_menu.copies[8] == ALT_TRIM_UNSET)
    g_menu.copies[8] = g_menu.copies[7];
  calibration_edit_toggled(item, g_menu.editing);
}

void format_value(int item, char* out, int size) {
  const MenuItem& it = MENU_ITEMS[item];
  const int v = g_menu.copies[item];
  switch (it.kind) {
    case ItemKind::Enum:
      if (v >= 0 && v < it.value_count)
        text_format(out, size, "%s", it.values[v]);
      else
        text_format(out, size, "%d", v);  // a stored value with no name
      return;
    case ItemKind::Signed:
      if (item == 8 && v == ALT_TRIM_UNSET) {
        text_format(out, size, "---");
        return;
      }
      text_format(out, size, v > 0 ? "+%d" : "%d", v);
      return;
    case ItemKind::Tenths: {
      // Sign, whole part, point, one digit: +1.5, 0.0, -0.5.
      const int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
      text_format(out, size, "%s%d.%d", v > 0 ? "+" : (v < 0 ? "-" : ""),
                  static_cast<int>(magnitude / 10), static_cast<int>(magnitude % 10));
      return;
    }
    case ItemKind::Number:
      if ((item == 18 || item == 19) && v == 0)
        text_format(out, size, "DISABLED");
      else
        text_format(out, size, "%d", v);
      return;
    default: out[0] = '\0'; return;
  }
}

void format_info(int item, char* out, int size) {
  switch (item) {
    case 38: text_format(out, size, "ORV-2107388-005"); return;
    case 39: text_format(out, size, "2.3.9"); return;
    case 40:
      if (!g_crc.done) {
        g_crc.value = hal_firmware_crc(FIRMWARE_START, FIRMWARE_END, 0);
        g_crc.done = 1;
      }
      hex_write(g_crc.value, 4, out);
      return;
    case 41:
      text_format(out, size, "%d.%d.%d", BOOT_LOADER_VERSION[0], BOOT_LOADER_VERSION[1],
                  BOOT_LOADER_VERSION[2]);
      return;
    case 42: {
      const char* pn = hal_remote_mag_part_number();
      if (hal_remote_mag_installed() && pn && pn[0] != '\0') {
        char first[16] = {};
        std::strncpy(first, pn, 15);
        text_format(out, size, "%s", first);
      } else {
        text_format(out, size, "N/A");
      }
      return;
    }
    case 43: {
      uint8_t record[REMOTE_MAG_VERSION_SIZE] = {};
      hal_remote_mag_version(record);
      if (hal_remote_mag_installed() && record[0] != 0xFF)
        text_format(out, size, "%d.%d.%d", record[0], record[1], record[2]);
      else
        text_format(out, size, "N/A");
      return;
    }
    case 44: text_format(out, size, "FAA-PMA"); return;
    case 57: {
      // Hours and tenths: 90 minutes read 1.5.
      int minutes = hal_operating_minutes();
      if (minutes < 0) minutes = 0;
      text_format(out, size, "%d.%d", minutes / 60, minutes % 60 / 6);
      return;
    }
    default: out[0] = '\0'; return;
  }
}

// "=+21.3*C": the temperature the OAT trim gives, after the trim's value.
void append_temperature(char* out, int size) {
  if (!hal_oat_valid() || !hal_oat_installed()) return;
  float t = settings_get(DEMO_MODE) != 0 ? demo_oat() : hal_oat_c();
  const int fahrenheit = settings_get(TEMP_UNITS) == 1;
  if (fahrenheit) t = t * 1.8f + 32.0f;
  if (!(t > -100000.0f && t < 100000.0f)) return;  // no reading worth showing
  const char* sign = t >= 0.1f ? "+" : (t <= -0.1f ? "-" : "");
  const int tenths = static_cast<int>((t < 0.0f ? -t : t) * 10.0f);
  const int length = text_length(out);
  text_format(out + length, size - length, "=%s%d.%d*%s", sign, tenths / 10, tenths % 10,
              fahrenheit ? "F" : "C");
}

// The volume sample must not go on sounding once the menu is gone.
void audio_sample_off() {
  if (!g_menu.audio_sample) return;
  hal_alert_output(AUDIO_SAMPLE_CHANNEL, 0);
  g_menu.audio_sample = 0;
}

void set_arrows(int left, int right) {
  knob_label_show_left_arrow(left);
  knob_label_show_right_arrow(right);
}

void draw_item() {
  const int item = g_menu.item;
  const MenuItem& it = MENU_ITEMS[item];
  // What showing an item does by itself.
  if (item == 27) {
    // The aiding source follows the magnetometer selection.
    const int aid = settings_get(AID_MODE);
    if (settings_get(SERIAL_4) == 1 && aid != 3) settings_set(AID_MODE, 3);
    if (settings_get(SERIAL_4) != 1 && aid == 3) settings_set(AID_MODE, 0);
    g_menu.copies[27] = settings_get(AID_MODE);
  }
  Color color = menu_color();
  if (read_only(item)) {
    g_menu.editing = 0;
  } else if (disabled(item)) {
    g_menu.editing = 0;
    color = MENU_DISABLED_COLOR;
  } else if (g_menu.editing) {
    color = MENU_EDIT_COLOR;
  }
  if (g_menu.refused && item >= 22 && item <= 24) color = MENU_REFUSED_COLOR;
  const int editing = g_menu.editing;

  knob_label_set_title(it.name, 0, color);
  if (!editing) set_arrows(item != view_first(), item != view_last());

  if (it.kind == ItemKind::Procedure || it.kind == ItemKind::View) {
    calibration_draw(item, editing, color);
  } else {
    char value[32] = {};
    if (it.kind == ItemKind::Info)
      format_info(item, value, sizeof value);
    else
      format_value(item, value, sizeof value);
    if (editing && item == 5) append_temperature(value, sizeof value);
    knob_label_set_value(value, 0, color);
    // The G and roll limits keep the arrowheads the frame before showed.
    if (editing && item != 52 && item != 53 && item != 55) {
      const int v = g_menu.copies[item];
      set_arrows(stepped(item, v, -1) != v, stepped(item, v, +1) != v);
    }
    if (editing && (item == 7 || item == 8)) {
      char measured[MESSAGE_TEXT_SIZE], corrected[MESSAGE_TEXT_SIZE];
      text_format(measured, sizeof measured, "Measured Alt: %5d ft", hal_cal_counter());
      text_format(corrected, sizeof corrected, "BaroCorrAlt + Trim: %5d ft", hal_baro_alt_ft());
      message_show(measured, corrected, nullptr, MENU_MESSAGE_COLOR);
    }
  }

  // The volume sample sounds while the volume is edited.
  if (item == 47) {
    const int on = editing ? 1 : 0;
    hal_alert_output(AUDIO_SAMPLE_CHANNEL, on ? AUDIO_ON : 0);
    g_menu.audio_sample = on;
  }
}

}  // namespace

void menu_load() {
  g_menu.active = 0;
  g_menu.editing = 0;
  g_menu.item = MENU_TITLE_PAGE;
  g_menu.touched = 0;
  for (int i = 0; i < MENU_ITEM_COUNT; ++i)
    g_menu.copies[i] = MENU_ITEMS[i].bank == ItemBank::None ? 0 : menu_item_read(MENU_ITEMS[i]);
  // Port choices no device answers to are shown as a usable one.
  if (g_menu.copies[23] > 4) g_menu.copies[23] = 1;
  if (g_menu.copies[24] > 4) g_menu.copies[24] = 0;
  if (g_menu.copies[25] > 1) g_menu.copies[25] = 0;
  if (g_menu.copies[26] > 1) g_menu.copies[26] = 1;
  if (g_menu.copies[22] > 2) g_menu.copies[22] = 1;
  calibration_load();
  audio_sample_off();
  if (calib_get(FIELD_STRENGTH_SOURCE) == 2) {
    const int32_t strength = calib_get_word(FIELD_STRENGTH);
    if (strength < 250 || strength > 650) calib_set_word(FIELD_STRENGTH, 500);
  }
}

void menu_enter() {
  g_menu.active = 1;
  g_menu.editing = 0;
  g_menu.touched = 0;
  g_menu.item = MENU_TITLE_PAGE;
  g_menu.refused = 0;
  g_menu.copies[0] = settings_get(UNIT_FUNCTION);
  calibration_wifi_reset_clear();
}

void menu_exit() {
  g_menu.active = 0;
  g_menu.editing = 0;
  g_menu.touched = 0;
  g_menu.refused = 0;
  calibration_reset();
  audio_sample_off();
}

int menu_is_active() { return g_menu.active || g_menu.editing; }
int menu_touched() { return g_menu.touched; }
int menu_refused_pending() { return g_menu.refused; }
int menu_install_mode() { return g_menu.install_mode; }
void menu_set_install_mode(int flag) { g_menu.install_mode = flag ? 1 : 0; }

int menu_handle_event(int event) {
  if (!menu_is_active()) return event;
  settle();
  switch (event) {
    case EV_KNOB_CW:
    case EV_KNOB_CCW: {
      const int direction = event == EV_KNOB_CW ? 1 : -1;
      g_menu.touched = 1;
      if (g_menu.editing)
        edit_step(g_menu.item, direction);
      else
        select_step(direction);
      settle();
      break;
    }
    case EV_KNOB_RELEASE: knob_push(); break;
    case EV_RIGHT_RELEASE:
    case EV_RIGHT_LONG:
      if (g_menu.editing && calibration_is_procedure(g_menu.item))
        calibration_right(g_menu.item, event);
      break;
    default: break;
  }
  return 0;
}

void menu_draw() {
  if (!g_menu.active) return;
  if (g_menu.item == MENU_TITLE_PAGE) {
    const Color color = menu_color();
    knob_label_set_title(g_menu.install_mode ? "INSTALL" : "SETUP", 0, color);
    knob_label_set_value("ROT TO SEL", 0, color);
    set_arrows(0, 1);
    return;
  }
  settle();
  draw_item();
}

void menu_draw_softkeys(Color* layer) {
  if (!g_menu.active) return;
  const int item = g_menu.item;
  if (!g_menu.editing && !g_menu.touched) {
    soft_key_label(layer, LEFT_KEY_X, "NEXT", g_menu.install_mode ? WHITE : NEXT_SETUP_COLOR);
  } else if (calibration_gyro_state() != 2) {
    // While the gyro measures, the left button does nothing and shows nothing.
    if (calibration_left_cancel(item, g_menu.editing))
      soft_key_label(layer, LEFT_KEY_X, "CANCEL", WHITE);
    else if (g_menu.touched)
      soft_key_label(layer, LEFT_KEY_X, "DONE", WHITE);
  }
  if (g_menu.editing && item >= 0 && calibration_is_procedure(item))
    calibration_right_softkey(layer, item);
}

int menu_item() { return g_menu.item; }
int menu_editing() { return g_menu.editing; }
int menu_copy(int item) { return item >= 0 && item < MENU_ITEM_COUNT ? g_menu.copies[item] : 0; }
void menu_clear_ias_trim_copy() { g_menu.copies[6] = 0; }
