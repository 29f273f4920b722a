// The three banks as the firmware sees them, over the simulated store's raw
// words: byte and word rules, the bounds of each bank, the defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"

namespace {

class Settings : public testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    settings_load_defaults();
  }
};

TEST_F(Settings, ByteAndWordRules) {
  settings_set(40, 300);
  EXPECT_EQ(settings_get(40), 44);
  EXPECT_EQ(settings_get_word(40), 44);
  settings_set_word(41, -2);
  EXPECT_EQ(settings_get_word(41), -2);
  EXPECT_EQ(settings_get(41), 254);
  EXPECT_EQ(settings_set(42, 1), 42);
  EXPECT_EQ(settings_set_word(43, 1), 43);
  calib_set_word(7, -5);
  EXPECT_EQ(calib_get(7), 251);
  layout_set_word(3, 0x1234);
  EXPECT_EQ(layout_get_word(3), 0x1234);
}

TEST_F(Settings, Defaults) {
  EXPECT_EQ(settings_get(DEMO_MODE), 1);
  EXPECT_EQ(settings_get(SERIAL_1), 2);
  EXPECT_EQ(settings_get(SERIAL_2), 1);
  EXPECT_EQ(settings_get(AID_MODE), 1);
  EXPECT_EQ(settings_get(TRAK_STAB), 1);
  EXPECT_EQ(settings_get_word(G_NEG_LIM), -2);
  EXPECT_EQ(settings_get_word(65), 533);
  EXPECT_EQ(settings_get_word(199), 0);
  // The names table agrees with the store's defaults.
  for (int i = 0; i < SETTINGS_TABLE_COUNT; ++i)
    EXPECT_EQ(setting_read(SETTINGS_TABLE[i]), SETTINGS_TABLE[i].default_value)
        << SETTINGS_TABLE[i].name;
}

// The whole store after the defaults, by index: the listed words and 0
// everywhere else (a row lost from the settings table shows here).
TEST_F(Settings, DefaultsWordByWord) {
  const std::pair<int, int32_t> listed[] = {
      {0, 21},  {1, 67},   {5, 5000}, {6, 1},    {7, 1},  {8, 60},   {11, 90}, {19, 50},
      {20, 60}, {21, 100}, {22, 150}, {23, 175}, {28, 2}, {31, 5},   {33, 15}, {34, 5},
      {36, 2},  {37, -2},  {39, 35},  {40, 1},   {43, 1}, {65, 533},
  };
  for (int i = 0; i < SETTINGS_COUNT; ++i) settings_set_word(i, 77);
  settings_load_defaults();
  for (int i = 0; i < SETTINGS_COUNT; ++i) {
    int32_t expected = 0;
    for (const auto& [index, value] : listed)
      if (index == i) expected = value;
    EXPECT_EQ(settings_get_word(i), expected) << "index " << i;
  }
}

// The store keeps whole words; only the settings layer cuts a byte setting
// to its low eight bits.
TEST_F(Settings, TheStoreKeepsRawWordsTheLayerCutsBytes) {
  hal_store_write(HAL_BANK_SETTINGS, 40, 300);
  EXPECT_EQ(settings_get_word(40), 300);
  EXPECT_EQ(settings_get(40), 44);
  settings_set(40, 300);
  EXPECT_EQ(hal_store_read(HAL_BANK_SETTINGS, 40), 44);
  calib_set(9, -1);
  EXPECT_EQ(hal_store_read(HAL_BANK_CALIB, 9), 255);
  calib_set_word(9, -1);
  EXPECT_EQ(hal_store_read(HAL_BANK_CALIB, 9), -1);
  // The banks are apart: the same index in each holds its own word.
  settings_set_word(10, 1);
  layout_set_word(10, 2);
  calib_set_word(10, 3);
  EXPECT_EQ(hal_store_read(HAL_BANK_SETTINGS, 10), 1);
  EXPECT_EQ(hal_store_read(HAL_BANK_LAYOUT, 10), 2);
  EXPECT_EQ(hal_store_read(HAL_BANK_CALIB, 10), 3);
}

// A word just outside each bank reads 0 and a write there changes nothing,
// the last word inside still works; each bank's own size counts.
TEST_F(Settings, IndicesOutsideTheirBankReadZeroAndWriteNothing) {
  struct Bank {
    HalBank bank;
    int count;
    int32_t (*read)(int);
    void (*write)(int, int32_t);
  };
  const Bank banks[] = {
      {HAL_BANK_SETTINGS, SETTINGS_COUNT, settings_get_word,
       [](int i, int32_t v) { settings_set_word(i, v); }},
      {HAL_BANK_LAYOUT, LAYOUT_COUNT, layout_get_word, layout_set_word},
      {HAL_BANK_CALIB, CALIB_COUNT, calib_get_word, [](int i, int32_t v) { calib_set_word(i, v); }},
  };
  for (const Bank& b : banks) {
    sim_reset();
    for (int i = 0; i < b.count; ++i) b.write(i, 5);
    b.write(b.count - 1, 6);
    EXPECT_EQ(b.read(b.count - 1), 6) << b.bank;
    for (int outside : {-1, b.count, b.count + 1, 1 << 30}) {
      b.write(outside, 9);
      EXPECT_EQ(b.read(outside), 0) << b.bank << " " << outside;
      EXPECT_EQ(hal_store_read(b.bank, outside), 0) << b.bank << " " << outside;
    }
    for (int i = 0; i < b.count - 1; ++i) ASSERT_EQ(b.read(i), 5) << b.bank << " " << i;
  }
  EXPECT_EQ(hal_store_read(static_cast<HalBank>(3), 0), 0);
  EXPECT_EQ(settings_get(SETTINGS_COUNT), 0);
  EXPECT_EQ(calib_get(-1), 0);
}

// Each layout write wears the storage and is counted; one outside the bank
// reaches nothing and is not.
TEST_F(Settings, LayoutWritesAreCountedInsideTheBankOnly) {
  const int before = sim_layout_writes();
  layout_set_word(0, 1);
  layout_set_word(LAYOUT_COUNT - 1, 1);
  layout_set_word(LAYOUT_COUNT, 1);
  settings_set_word(0, 1);
  EXPECT_EQ(sim_layout_writes(), before + 2);
}

// A fresh store is all zero; the defaults come from the settings layer.
TEST_F(Settings, AFreshStoreIsZeroUntilTheDefaultsAreLoaded) {
  sim_reset();
  for (int i = 0; i < HAL_SETTINGS_WORDS; ++i)
    ASSERT_EQ(hal_store_read(HAL_BANK_SETTINGS, i), 0) << i;
  settings_load_defaults();
  EXPECT_EQ(settings_get(DEMO_MODE), 1);
  EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), 5000);
}

// Names and indices lead to the same entry, and each entry is read and
// written with its own width.
TEST_F(Settings, EntriesByNameAndIndexWithTheirWidths) {
  const SettingInfo* vne = setting_by_name("IAS_VNE");
  ASSERT_NE(vne, nullptr);
  EXPECT_EQ(vne->index, IAS_VNE);
  EXPECT_EQ(setting_by_index(IAS_VNE), vne);
  EXPECT_EQ(setting_by_name("ias_vne"), nullptr);
  EXPECT_EQ(setting_by_name(""), nullptr);
  EXPECT_EQ(setting_by_index(24), nullptr);  // unnamed word
  EXPECT_EQ(setting_by_index(-1), nullptr);
  setting_write(*vne, 300);  // a word setting keeps all of it
  EXPECT_EQ(setting_read(*vne), 300);
  const SettingInfo* roll = setting_by_name("ROLL_LIM");
  ASSERT_NE(roll, nullptr);
  ASSERT_EQ(roll->width, SettingWidth::Byte);
  setting_write(*roll, 300);  // a byte setting keeps the low eight bits
  EXPECT_EQ(setting_read(*roll), 44);
  EXPECT_EQ(settings_get_word(ROLL_LIM), 44);
}

}  // namespace
