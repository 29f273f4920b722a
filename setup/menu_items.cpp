/*
 * Defines the menu's item table and the two accessors that move a value between an item and its
 * stored bank entry. Each row is built by one of three constexpr helpers: choice for named
 * enumerations, value for numeric items with an explicit range, and special for procedures, views
 * and info lines that edit nothing. The menu code indexes the table by item number, so row order
 * is the numbering its switch statements use. menu_item_read and menu_item_write then use a row's
 * bank and index to reach its setting or calibration word.
 */
#include "setup/menu_items.h"

#include "hal/hal.h"
#include "settings/settings.h"
#include "setup/menu.h"

namespace {

// Each name's position is the stored value it shows, so inserting a name in the middle renumbers
// every later value.
constexpr const char* UNIT_FUNCTIONS[] = {"AI", "DG"};
constexpr const char* NO_YES[] = {"NO", "YES"};
constexpr const char* DISABLED_ENABLED[] = {"DISABLED", "ENABLED"};
constexpr const char* SPEED_UNITS[] = {"KTS", "MPH"};
constexpr const char* BARO_UNIT_NAMES[] = {"INHG", "MB"};
constexpr const char* TEMP_UNIT_NAMES[] = {"C", "F"};
constexpr const char* NAV_SOURCES[] = {"NONE", "SERIAL 1", "SERIAL 2"};
constexpr const char* SERIAL_1_DEVICES[] = {"NONE", "QD 9600", "NMEA 4800", "NMEA 9600",
                                            "PLST GPS"};
constexpr const char* SERIAL_2_DEVICES[] = {"NONE", "PULSAR T", "APA MINI", "AEROCRUZE",
                                            "PRO PILOT"};
constexpr const char* SERIAL_3_DEVICES[] = {"NONE", "QDLINK"};
constexpr const char* SERIAL_4_DEVICES[] = {"NONE", "QDMAG"};
constexpr const char* AID_MODES[] = {"NONE", "MAG1", "MAG2", "QDMAG"};
constexpr const char* DEMO_MODES[] = {"DISABLED", "MODE 1", "MODE 2"};
constexpr const char* UI_STYLES[] = {"LEGACY", "EFIS", "VINTAGE"};
constexpr const char* UI_FONTS[] = {"ARIAL", "LCD"};

// N is deduced from the name array, so the range and value_count always match the names:
// NAV_SOURCES has 3 names, giving min 0, max 2 and value_count 3.
template <int N>
constexpr MenuItem choice(const char* name, int index, const char* const (&values)[N]) {
  return {name, ItemKind::Enum, ItemBank::Settings, index, 0, N - 1, values, N};
}
// A numeric item with no value names. The bank defaults to Settings and is passed as CALIB for
// calibration words, such as the altitude trims and QDMAG YAW.
constexpr MenuItem value(const char* name, ItemKind kind, int index, int min, int max,
                         ItemBank bank = ItemBank::Settings) {
  return {name, kind, bank, index, min, max, nullptr, 0};
}
// Rows with bank None edit nothing. menu_load gives them a copy of 0, and menu_item_read and
// menu_item_write do nothing for them.
constexpr MenuItem special(const char* name, ItemKind kind) {
  return {name, kind, ItemBank::None, 0, 0, 0, nullptr, 0};
}

// Short aliases keep each table row on one line.
constexpr ItemKind SIGNED = ItemKind::Signed;
constexpr ItemKind NUMBER = ItemKind::Number;
constexpr ItemKind TENTHS = ItemKind::Tenths;
constexpr ItemKind PROCEDURE = ItemKind::Procedure;
constexpr ItemKind VIEW = ItemKind::View;
constexpr ItemKind INFO = ItemKind::Info;
constexpr ItemBank CALIB = ItemBank::Calib;

}  // namespace

// Row position is the item number used throughout the menu code; the trailing comments mark every
// fifth row. Moving a row changes which item each numeric case in the menu refers to. The menu
// narrows some ranges further: IAS VMC and IAS VYSE step from 0 straight to 40, and the AoA high
// limit is kept at least 2 above the low limit.
const MenuItem MENU_ITEMS[] = {
    // Installation menu.
    choice("UNIT FUNCTION", UNIT_FUNCTION, UNIT_FUNCTIONS),  // 0
    choice("FUNCTION LOCK", FUNCTION_LOCK, NO_YES),
    value("PITCH TRIM", SIGNED, PITCH_TRIM, -27, 27),
    value("ROLL TRIM", TENTHS, ROLL_TRIM, -50, 50),
    value("SLIP TRIM", TENTHS, SLIP_TRIM, -50, 50),
    value("OAT TRIM", SIGNED, OAT_TRIM, -200, 200),  // 5
    value("IAS TRIM", SIGNED, IAS_TRIM, -50, 50),
    value("ALT TRIM LO", SIGNED, ALT_TRIM_LO, -500, 500, CALIB),
    value("ALT TRIM HI", SIGNED, ALT_TRIM_HI, -500, 500, CALIB),
    special("PITOT ZERO", PROCEDURE),
    choice("AOA FUNC", AOA_FUNC, DISABLED_ENABLED),  // 10
    choice("IAS UNITS", IAS_UNITS, SPEED_UNITS),
    choice("TAS UNITS", TAS_UNITS, SPEED_UNITS),
    value("IAS VSO", NUMBER, IAS_VSO, 40, 300),
    value("IAS VS1", NUMBER, IAS_VS1, 40, 300),
    value("IAS VFE", NUMBER, IAS_VFE, 40, 300),  // 15
    value("IAS VNO", NUMBER, IAS_VNO, 40, 300),
    value("IAS VNE", NUMBER, IAS_VNE, 40, 300),
    value("IAS VMC", NUMBER, IAS_VMC, 0, 300),
    value("IAS VYSE", NUMBER, IAS_VYSE, 0, 300),
    choice("BARO UNITS", BARO_UNITS, BARO_UNIT_NAMES),  // 20
    choice("TEMP UNITS", TEMP_UNITS, TEMP_UNIT_NAMES),
    choice("GPS NAV SRC", GPS_NAV_SRC, NAV_SOURCES),
    choice("SERIAL 1", SERIAL_1, SERIAL_1_DEVICES),
    choice("SERIAL 2", SERIAL_2, SERIAL_2_DEVICES),
    choice("SERIAL 3", SERIAL_3, SERIAL_3_DEVICES),  // 25
    choice("SERIAL 4", SERIAL_4, SERIAL_4_DEVICES),
    choice("AID MODE", AID_MODE, AID_MODES),
    special("QDMAG INSTL", PROCEDURE),
    special("QDMAG CAL", PROCEDURE),
    value("QDMAG YAW", TENTHS, REMOTE_MAG_YAW, -150, 150, CALIB),  // 30
    special("MAG MONITOR", VIEW),
    special("VIBE MONITOR", VIEW),
    special("GYRO CAL", PROCEDURE),
    special("INT MAG CAL", PROCEDURE),
    choice("DEMO MODE", DEMO_MODE, DEMO_MODES),  // 35
    special("RESET QDLINK", PROCEDURE),
    special("PULSART GTM", PROCEDURE),
    special("SW PART NUM", INFO),
    special("SW VERSION", INFO),
    special("SW CHECKSUM", INFO),  // 40
    special("BL VERSION", INFO),
    special("QDMAG SW PN", INFO),
    special("QDMAG SW VER", INFO),
    special("SW CERT", INFO),
    // Setup menu.
    choice("UI STYLE", UI_STYLE, UI_STYLES),  // 45
    choice("UI FONT", UI_FONT, UI_FONTS),
    value("AUDIO VOL", NUMBER, AUDIO_VOL, 0, 10),
    choice("AOA ALERT", AOA_ALERT, DISABLED_ENABLED),
    value("AOA HIGH LIM", NUMBER, AOA_HIGH_LIM, -30, 30),
    value("AOA LOW LIM", NUMBER, AOA_LOW_LIM, -30, 30),  // 50
    choice("G ALERT", G_ALERT, DISABLED_ENABLED),
    value("G POS LIM", NUMBER, G_POS_LIM, 2, 8),
    value("G NEG LIM", NUMBER, G_NEG_LIM, -8, -1),
    choice("ROLL ALERT", ROLL_ALERT, DISABLED_ENABLED),
    value("ROLL LIM", NUMBER, ROLL_LIM, 30, 80),  // 55
    choice("TRAK STAB", TRAK_STAB, DISABLED_ENABLED),
    special("HOURS", INFO),
};

// Calibration words are read directly. A Settings entry is read through its SettingInfo when one
// exists, otherwise as a whole word. Any other bank reads 0.
int32_t menu_item_read(const MenuItem& item) {
  if (item.bank == ItemBank::Calib) return calib_get_word(item.index);
  if (item.bank != ItemBank::Settings) return 0;
  const SettingInfo* info = setting_by_index(item.index);
  return info ? setting_read(*info) : settings_get_word(item.index);
}

// Mirrors menu_item_read: the same bank and SettingInfo choice decides where v goes, and a None
// row writes nothing.
void menu_item_write(const MenuItem& item, int32_t v) {
  if (item.bank == ItemBank::Calib) {
    calib_set_word(item.index, v);
  } else if (item.bank == ItemBank::Settings) {
    const SettingInfo* info = setting_by_index(item.index);
    if (info)
      setting_write(*info, v);
    else
      settings_set_word(item.index, v);
  }
}
