#pragma once
// The instrument's configuration: the settings, calibration and layout
// banks as the firmware reads and writes them, and the names, widths,
// ranges and defaults of every named setting. The hardware keeps only raw
// persistent words (hal_store_read / hal_store_write); what a word means -
// a byte setting or a word, where the defaults come from - is decided here.
// Every module names a setting by these constants, never by a bare number.
#include <cstdint>

#include "hal/hal.h"

// ---------------------------------------------------------------------------
// The three banks.

constexpr int SETTINGS_COUNT = HAL_SETTINGS_WORDS;
constexpr int LAYOUT_COUNT = HAL_LAYOUT_WORDS;
constexpr int CALIB_COUNT = HAL_CALIB_WORDS;

// Byte reads return the low 8 bits of the word (0..255); byte writes store
// the value's low 8 bits zero-extended into the word. Indices are the
// caller's to keep in range; one outside its bank reads 0 and writes
// nothing.
int settings_get(int index);
int32_t settings_get_word(int index);
int settings_set(int index, int value);           // returns index
int settings_set_word(int index, int32_t value);  // returns index
// Every settings word to 0, then each named setting to its default and the
// unnamed identification words to theirs. Returns 0.
int settings_load_defaults();
int32_t layout_get_word(int index);
void layout_set_word(int index, int32_t value);
int calib_get(int index);
int32_t calib_get_word(int index);
int calib_set(int index, int value);           // returns index
int calib_set_word(int index, int32_t value);  // returns index

// ---------------------------------------------------------------------------
// Named entries.

// Settings bank.
enum SettingIndex : int {
  FIELD_LAYOUT = 2,
  HEADING_BUG = 3,
  ALTITUDE_TARGET = 5,
  DEMO_MODE = 6,
  SERIAL_2 = 7,
  IAS_VMC = 8,
  TRAFFIC_GPS_SOURCE = 9,
  TRAFFIC_FILTER = 10,
  IAS_VYSE = 11,
  UNIT_FUNCTION = 12,
  FUNCTION_LOCK = 13,
  PITCH_TRIM = 14,
  ROLL_TRIM = 15,
  SLIP_TRIM = 16,
  OAT_TRIM = 17,
  IAS_TRIM = 18,
  IAS_VSO = 19,
  IAS_VS1 = 20,
  IAS_VFE = 21,
  IAS_VNO = 22,
  IAS_VNE = 23,
  IAS_UNITS = 25,
  BARO_UNITS = 26,
  TEMP_UNITS = 27,
  SERIAL_1 = 28,
  UI_STYLE = 29,
  UI_FONT = 30,
  AUDIO_VOL = 31,
  AOA_ALERT = 32,
  AOA_HIGH_LIM = 33,
  AOA_LOW_LIM = 34,
  G_ALERT = 35,
  G_POS_LIM = 36,
  G_NEG_LIM = 37,
  ROLL_ALERT = 38,
  ROLL_LIM = 39,
  TRAK_STAB = 40,
  OWNSHIP_ICAO = 42,
  AID_MODE = 43,
  SERIAL_3 = 56,
  AOA_FUNC = 57,
  SERIAL_4 = 59,
  GPS_NAV_SRC = 77,
  TAS_UNITS = 78,
  AUTOPILOT_MODE = 79,
};

// Calibration bank.
enum CalibIndex : int {
  ALT_TRIM_LO = 0,
  MAG_OFFSET_X = 1,
  MAG_OFFSET_Y = 2,
  MAG_OFFSET_Z = 3,
  MAG_SCALE = 4,  // 4..12, 3x3 row-major; only the diagonal 4, 8, 12 is used
  REMOTE_MAG_ORIENTATION = 13,
  REMOTE_MAG_PITCH = 15,
  REMOTE_MAG_ROLL = 16,
  REMOTE_MAG_YAW = 17,
  REMOTE_MAG_MOUNT_PITCH = 18,
  REMOTE_MAG_MOUNT_ROLL = 19,
  FIELD_STRENGTH = 20,
  FIELD_STRENGTH_SOURCE = 21,
  REMOTE_MAG_OFFSET_X = 22,
  REMOTE_MAG_OFFSET_Y = 23,
  REMOTE_MAG_OFFSET_Z = 24,
  REMOTE_MAG_SCALE_X = 25,
  REMOTE_MAG_SCALE_Y = 26,
  REMOTE_MAG_SCALE_Z = 27,
  ALT_TRIM_HI = 28,
  ALT_TRIM_LO_ALT = 29,
  ALT_TRIM_HI_ALT = 30,
};

// Layout bank: four layouts of 9 positions (display mode 0), then four of 7.
constexpr int LAYOUT_MODE0_BASE = 0;
constexpr int LAYOUT_MODE0_POSITIONS = 9;
constexpr int LAYOUT_MODE1_BASE = 36;
constexpr int LAYOUT_MODE1_POSITIONS = 7;

enum class SettingWidth : uint8_t { Byte, Word };

// One named entry of the settings or calibration bank.
struct SettingInfo {
  int index;
  const char* name;
  SettingWidth width;
  int32_t min;
  int32_t max;
  int32_t default_value;
};

// Named settings-bank entries in index order.
extern const SettingInfo SETTINGS_TABLE[];
extern const int SETTINGS_TABLE_COUNT;
// Named calibration-bank entries in index order.
extern const SettingInfo CALIB_TABLE[];
extern const int CALIB_TABLE_COUNT;

// The entry of the settings bank with this name, or nullptr.
const SettingInfo* setting_by_name(const char* name);
// The entry of the settings bank at this index, or nullptr when unnamed.
const SettingInfo* setting_by_index(int index);
// Reads / writes a settings-bank entry with its own width.
int32_t setting_read(const SettingInfo& info);
void setting_write(const SettingInfo& info, int32_t value);
