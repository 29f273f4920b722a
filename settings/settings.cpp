/*
 * Holds the tables of named settings-bank and calibration-bank entries, the lookups over them, and
 * the bank accessors over the hardware's raw persistent store. A byte accessor keeps only the low
 * 8 bits of a word, and a word accessor passes all 32 bits through. setting_read and setting_write
 * choose between the two by an entry's width. settings_load_defaults takes every named default
 * from SETTINGS_TABLE, so adding a row there adds both the name and its default.
 */
#include "settings/settings.h"

#include <cstring>

namespace {
// Short aliases that keep each table row on one line.
constexpr SettingWidth B = SettingWidth::Byte;
constexpr SettingWidth W = SettingWidth::Word;
}  // namespace

// Ranges are those the menus and consumers allow; enumerations run from 0 to
// their last choice. Defaults are what settings_load_defaults() stores.
const SettingInfo SETTINGS_TABLE[] = {
    {FIELD_LAYOUT, "FIELD_LAYOUT", B, 0, 3, 0},
    {HEADING_BUG, "HEADING_BUG", W, 0, 360, 0},  // 0 and 360 both mean north
    {ALTITUDE_TARGET, "ALTITUDE_TARGET", W, 0, 25000, 5000},
    {DEMO_MODE, "DEMO_MODE", B, 0, 2, 1},
    {SERIAL_2, "SERIAL_2", B, 0, 4, 1},
    {IAS_VMC, "IAS_VMC", W, 0, 300, 60},
    {TRAFFIC_GPS_SOURCE, "TRAFFIC_GPS_SOURCE", B, 0, 1, 0},
    {TRAFFIC_FILTER, "TRAFFIC_FILTER", B, 0, 4, 0},
    {IAS_VYSE, "IAS_VYSE", W, 0, 300, 90},
    {UNIT_FUNCTION, "UNIT_FUNCTION", B, 0, 4, 0},
    {FUNCTION_LOCK, "FUNCTION_LOCK", B, 0, 1, 0},
    {PITCH_TRIM, "PITCH_TRIM", W, -27, 27, 0},
    {ROLL_TRIM, "ROLL_TRIM", W, -50, 50, 0},
    {SLIP_TRIM, "SLIP_TRIM", W, -50, 50, 0},
    {OAT_TRIM, "OAT_TRIM", W, -200, 200, 0},
    {IAS_TRIM, "IAS_TRIM", W, -50, 50, 0},
    {IAS_VSO, "IAS_VSO", W, 40, 300, 50},
    {IAS_VS1, "IAS_VS1", W, 40, 300, 60},
    {IAS_VFE, "IAS_VFE", W, 40, 300, 100},
    {IAS_VNO, "IAS_VNO", W, 40, 300, 150},
    {IAS_VNE, "IAS_VNE", W, 40, 300, 175},
    {IAS_UNITS, "IAS_UNITS", B, 0, 1, 0},
    {BARO_UNITS, "BARO_UNITS", B, 0, 1, 0},
    {TEMP_UNITS, "TEMP_UNITS", B, 0, 1, 0},
    {SERIAL_1, "SERIAL_1", B, 0, 4, 2},
    {UI_STYLE, "UI_STYLE", B, 0, 2, 0},
    {UI_FONT, "UI_FONT", B, 0, 1, 0},
    {AUDIO_VOL, "AUDIO_VOL", B, 0, 10, 5},
    {AOA_ALERT, "AOA_ALERT", B, 0, 1, 0},
    {AOA_HIGH_LIM, "AOA_HIGH_LIM", W, -30, 30, 15},
    {AOA_LOW_LIM, "AOA_LOW_LIM", W, -30, 30, 5},
    {G_ALERT, "G_ALERT", B, 0, 1, 0},
    {G_POS_LIM, "G_POS_LIM", W, 2, 8, 2},
    {G_NEG_LIM, "G_NEG_LIM", W, -8, -1, -2},
    {ROLL_ALERT, "ROLL_ALERT", B, 0, 1, 0},
    {ROLL_LIM, "ROLL_LIM", B, 30, 80, 35},
    {TRAK_STAB, "TRAK_STAB", B, 0, 1, 1},
    {OWNSHIP_ICAO, "OWNSHIP_ICAO", W, 0, 0xFFFFFF, 0},
    {AID_MODE, "AID_MODE", B, 0, 3, 1},
    {SERIAL_3, "SERIAL_3", B, 0, 1, 0},
    {AOA_FUNC, "AOA_FUNC", B, 0, 1, 0},
    {SERIAL_4, "SERIAL_4", B, 0, 1, 0},
    {GPS_NAV_SRC, "GPS_NAV_SRC", B, 0, 2, 0},
    {TAS_UNITS, "TAS_UNITS", B, 0, 1, 0},
    {AUTOPILOT_MODE, "AUTOPILOT_MODE", B, 0, 4, 0},
};
// Derived from the array itself, so a row added to the table is counted without further edits.
const int SETTINGS_TABLE_COUNT = sizeof(SETTINGS_TABLE) / sizeof(SETTINGS_TABLE[0]);

// Calibration entries in index order; the INT32_MIN..INT32_MAX rows place no limit beyond the word
// itself.
const SettingInfo CALIB_TABLE[] = {
    {ALT_TRIM_LO, "ALT_TRIM_LO", W, -500, 500, 0},
    {MAG_OFFSET_X, "MAG_OFFSET_X", W, INT32_MIN, INT32_MAX, 0},
    {MAG_OFFSET_Y, "MAG_OFFSET_Y", W, INT32_MIN, INT32_MAX, 0},
    {MAG_OFFSET_Z, "MAG_OFFSET_Z", W, INT32_MIN, INT32_MAX, 0},
    {MAG_SCALE, "MAG_SCALE", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_ORIENTATION, "REMOTE_MAG_ORIENTATION", B, 0, 9, 0},
    {REMOTE_MAG_PITCH, "REMOTE_MAG_PITCH", W, -100, 100, 0},
    {REMOTE_MAG_ROLL, "REMOTE_MAG_ROLL", W, -100, 100, 0},
    {REMOTE_MAG_YAW, "REMOTE_MAG_YAW", W, -150, 150, 0},
    {REMOTE_MAG_MOUNT_PITCH, "REMOTE_MAG_MOUNT_PITCH", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_MOUNT_ROLL, "REMOTE_MAG_MOUNT_ROLL", W, INT32_MIN, INT32_MAX, 0},
    {FIELD_STRENGTH, "FIELD_STRENGTH", W, INT32_MIN, INT32_MAX, 0},
    {FIELD_STRENGTH_SOURCE, "FIELD_STRENGTH_SOURCE", B, 0, 255, 0},
    {REMOTE_MAG_OFFSET_X, "REMOTE_MAG_OFFSET_X", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_OFFSET_Y, "REMOTE_MAG_OFFSET_Y", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_OFFSET_Z, "REMOTE_MAG_OFFSET_Z", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_SCALE_X, "REMOTE_MAG_SCALE_X", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_SCALE_Y, "REMOTE_MAG_SCALE_Y", W, INT32_MIN, INT32_MAX, 0},
    {REMOTE_MAG_SCALE_Z, "REMOTE_MAG_SCALE_Z", W, INT32_MIN, INT32_MAX, 0},
    {ALT_TRIM_HI, "ALT_TRIM_HI", W, -500, 500, 0},
    {ALT_TRIM_LO_ALT, "ALT_TRIM_LO_ALT", W, INT32_MIN, INT32_MAX, 0},
    {ALT_TRIM_HI_ALT, "ALT_TRIM_HI_ALT", W, INT32_MIN, INT32_MAX, 0},
};
const int CALIB_TABLE_COUNT = sizeof(CALIB_TABLE) / sizeof(CALIB_TABLE[0]);

// Linear scan with strcmp, so the match is exact and case-sensitive and the first matching row
// wins; name must point to a terminated string. Only the settings table is searched, so
// calibration names return nullptr.
const SettingInfo* setting_by_name(const char* name) {
  for (const SettingInfo& info : SETTINGS_TABLE)
    if (std::strcmp(info.name, name) == 0) return &info;
  return nullptr;
}

// Calibration indices are never found here, because only SETTINGS_TABLE is scanned; settings
// indices with no row, such as 4 or 24, return nullptr.
const SettingInfo* setting_by_index(int index) {
  for (const SettingInfo& info : SETTINGS_TABLE)
    if (info.index == index) return &info;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Banks over the raw store.

int settings_get(int index) { return hal_store_read(HAL_BANK_SETTINGS, index) & 0xFF; }
// Returns the full stored word, so negative trims such as PITCH_TRIM keep their sign.
int32_t settings_get_word(int index) { return hal_store_read(HAL_BANK_SETTINGS, index); }
int settings_set(int index, int value) {
  // Only the low 8 bits are stored: 300 stores 44, and -1 stores 255, which later reads back as
  // 255 and not -1.
  hal_store_write(HAL_BANK_SETTINGS, index, value & 0xFF);
  return index;
}
int settings_set_word(int index, int32_t value) {
  // Stores the value whole, with no check against the entry's min and max.
  hal_store_write(HAL_BANK_SETTINGS, index, value);
  return index;
}

// Runs in three passes, and their order matters: the clear comes first, so words left over from
// earlier use do not survive.
int settings_load_defaults() {
  // Words the settings table does not name: the stored image's identification.
  static constexpr struct {
    // Settings-bank word index; none of these appears in SETTINGS_TABLE.
    int index;
    // Stored as a full word, not masked to a byte.
    int32_t value;
  } UNNAMED_DEFAULTS[] = {
      {0, 21},
      {1, 67},
      {65, 533},
  };
  // Clears every word of the bank, named or not, so the result does not depend on what was stored
  // before.
  for (int i = 0; i < SETTINGS_COUNT; ++i) hal_store_write(HAL_BANK_SETTINGS, i, 0);
  // Every named setting starts from its default in the one settings table.
  for (const SettingInfo& info : SETTINGS_TABLE)
    hal_store_write(HAL_BANK_SETTINGS, info.index, info.default_value);
  // Runs after the table pass; since these indices have no table row, neither pass overwrites the
  // other.
  for (const auto& d : UNNAMED_DEFAULTS) hal_store_write(HAL_BANK_SETTINGS, d.index, d.value);
  // Always returns 0; no failure is reported.
  return 0;
}

// The layout bank has only word accessors; LAYOUT_MODE0_BASE and LAYOUT_MODE1_BASE give the
// offsets of its two groups of layouts.
int32_t layout_get_word(int index) { return hal_store_read(HAL_BANK_LAYOUT, index); }
void layout_set_word(int index, int32_t value) { hal_store_write(HAL_BANK_LAYOUT, index, value); }

// Same low-byte rule as settings_get, applied to the calibration bank.
int calib_get(int index) { return hal_store_read(HAL_BANK_CALIB, index) & 0xFF; }
int32_t calib_get_word(int index) { return hal_store_read(HAL_BANK_CALIB, index); }
// Masks the value to its low 8 bits, like settings_set.
int calib_set(int index, int value) {
  hal_store_write(HAL_BANK_CALIB, index, value & 0xFF);
  return index;
}
int calib_set_word(int index, int32_t value) {
  hal_store_write(HAL_BANK_CALIB, index, value);
  return index;
}

// ---------------------------------------------------------------------------
// Named entries.

int32_t setting_read(const SettingInfo& info) {
  // The width decides how the word is read: a Byte entry comes back as 0..255, and a Word entry
  // comes back whole with its sign.
  return info.width == SettingWidth::Byte ? settings_get(info.index)
                                          : settings_get_word(info.index);
}

// A Byte entry keeps only the value's low 8 bits; neither branch clamps the value to the entry's
// min and max.
void setting_write(const SettingInfo& info, int32_t value) {
  if (info.width == SettingWidth::Byte)
    settings_set(info.index, value);
  else
    settings_set_word(info.index, value);
}
