#pragma once
// The 58 items of the setup and installation menu: names, kinds, the bank
// entry each edits, ranges and value names.
#include <cstdint>

// Items 0..44 are the installation menu, 45..57 the setup menu.
constexpr int MENU_ITEM_COUNT = 58;

enum class ItemKind : uint8_t {
  Enum,       // a value name per stored value
  Signed,     // integer with "+" when positive
  Number,     // plain integer
  Tenths,     // tenths shown as +1.5, 0.0, -0.5
  Procedure,  // a guided procedure (calibration.h)
  View,       // a live view (monitors)
  Info,       // read-only identification
};

enum class ItemBank : uint8_t { None, Settings, Calib };

struct MenuItem {
  const char* name;
  ItemKind kind;
  ItemBank bank;
  int index;  // SettingIndex or CalibIndex
  int min, max;
  const char* const* values;  // enumerations: names of 0..value_count-1
  int value_count;
};

// A definition with another count fails to compile.
extern const MenuItem MENU_ITEMS[MENU_ITEM_COUNT];

// Reads / writes the item's bank entry with the entry's own width.
int32_t menu_item_read(const MenuItem& item);
void menu_item_write(const MenuItem& item, int32_t value);
