#include <gtest/gtest.h>

#include <cmath>

#include "host/hal.h"
#include "host/sim_overrides.h"
#include "setup/config.h"

namespace {

class Hal : public testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    settings_load_defaults();
    hal_xpdr_init();
  }
};

TEST_F(Hal, ByteAndWordRules) {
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

TEST_F(Hal, Defaults) {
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

TEST_F(Hal, AltitudesAt2992) {
  EXPECT_EQ(hal_baro_alt_ft(), 8191);
  EXPECT_EQ(hal_pressure_alt_ft(), 8191.0f);
  EXPECT_EQ(hal_density_alt_ft(), 9191.0f);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 29.92f);
}

TEST_F(Hal, BaroAdjustClampsAndKeepsUnitsInStep) {
  settings_set(BARO_UNITS, 1);
  EXPECT_EQ(hal_baro_setting(), 1013.0f);
  hal_baro_adjust(40);
  EXPECT_EQ(hal_baro_setting(), 1050.0f);
  settings_set(BARO_UNITS, 0);
  EXPECT_NEAR(hal_baro_setting(), 31.006f, 0.001f);  // about 3100.6 hundredths
  // The altitude uses whole hundredths: 3100 gives the top correction.
  EXPECT_EQ(hal_baro_alt_ft(), 8200 + 976);
}

TEST_F(Hal, BaroAdjustInHgLowerLimit) {
  settings_set(BARO_UNITS, 0);
  hal_baro_adjust(-200);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 28.10f);
  EXPECT_EQ(hal_baro_alt_ft(), 8200 - 1736);  // correction(2810) = -1736
}

TEST_F(Hal, IdentRunsEighteenSeconds) {
  hal_xpdr_ident();
  for (int s = 0; s < 17; ++s) {
    hal_xpdr_second();
    if (s == 5) hal_xpdr_ident();  // a running IDENT is not restarted
    EXPECT_EQ(hal_xpdr_ident_active(), 1) << s;
  }
  hal_xpdr_second();
  EXPECT_EQ(hal_xpdr_ident_active(), 0);
}

TEST_F(Hal, OverridesPinAndList) {
  EXPECT_EQ(hal_roll_deg(), 4.0f);
  ASSERT_EQ(sim_set("roll_deg", 30.0), 1);
  EXPECT_EQ(hal_roll_deg(), 30.0f);
  ASSERT_EQ(sim_set("ahrs_valid", 0), 1);
  EXPECT_EQ(hal_ahrs_valid(), 0);
  EXPECT_EQ(sim_set("no_such_value", 1), 0);
  EXPECT_EQ(sim_set("baro_alt_ft", NAN), 0);  // an int operation cannot return NaN
  ASSERT_EQ(sim_set("g_load", INFINITY), 1);   // a float sensor may, to test its readers
  EXPECT_TRUE(std::isinf(hal_g_load()));
  ASSERT_EQ(sim_set("xpdr_squawk", 7700), 1);  // state: the firmware can still change it
  EXPECT_EQ(hal_xpdr_squawk(), 7700);
  hal_xpdr_set_squawk(1234);
  EXPECT_EQ(hal_xpdr_squawk(), 1234);
  sim_clear_all();
  EXPECT_EQ(hal_roll_deg(), 4.0f);
}

}  // namespace
