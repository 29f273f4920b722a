/*
 * Exercises the simulated hardware layer through its public calls: altimeter arithmetic and
 * limits, transponder state and its link, the named override table, the seeded sensor walks, the
 * calibration state machines, the tick clock and a full simulator reset. Each fixture starts from
 * sim_reset, default settings and hal_xpdr_init, in that order. HalSim also sets sim_set_delays(0)
 * and restores 1 afterwards. Overrides set through sim_set or sim_set_text pin a value until
 * sim_clear_all or sim_reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hal/hal.h"
#include "host/sim/sim_overrides.h"
#include "host/sim/sim_random.h"
#include "settings/settings.h"

namespace {

// Each test starts from a fresh simulator, the default settings and a started transponder, so no
// state carries over between tests.
class Hal : public testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    settings_load_defaults();
    hal_xpdr_init();
  }
};

// At the standard setting the baro altitude is 8200 plus the correction for 2992 hundredths, -9,
// giving 8191. Density altitude reads 1000 ft above that.
TEST_F(Hal, AltitudesAt2992) {
  EXPECT_EQ(hal_baro_alt_ft(), 8191);
  EXPECT_EQ(hal_pressure_alt_ft(), 8191.0f);
  EXPECT_EQ(hal_density_alt_ft(), 9191.0f);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 29.92f);
}

// The setting is read in the unit BARO_UNITS selects. Switching units converts the same pressure,
// so 1050 hPa reads back as about 31.006 inHg rather than the 31.00 inHg limit.
TEST_F(Hal, BaroAdjustClampsAndKeepsUnitsInStep) {
  settings_set(BARO_UNITS, 1);
  EXPECT_EQ(hal_baro_setting(), 1013.0f);
  // 1013 + 40 would be 1053, which is clamped to the 1050 hPa top.
  hal_baro_adjust(40);
  EXPECT_EQ(hal_baro_setting(), 1050.0f);
  settings_set(BARO_UNITS, 0);
  EXPECT_NEAR(hal_baro_setting(), 31.006f, 0.001f);  // about 3100.6 hundredths
  // The altitude uses whole hundredths: 3100 gives the top correction.
  EXPECT_EQ(hal_baro_alt_ft(), 8200 + 976);
}

// 2992 - 200 hundredths is 2792, below the 28.10 inHg floor, so the setting clamps to 2810.
TEST_F(Hal, BaroAdjustInHgLowerLimit) {
  settings_set(BARO_UNITS, 0);
  hal_baro_adjust(-200);
  EXPECT_FLOAT_EQ(hal_baro_setting(), 28.10f);
  EXPECT_EQ(hal_baro_alt_ft(), 8200 - 1736);  // correction(2810) = -1736
}

// IDENT stays active through 17 one-second ticks and clears on the 18th. If the second
// hal_xpdr_ident at s == 5 restarted it, the final check would still see 1.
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

// Defaults come from the simulation until overridden by name. Unknown names are refused, as are
// values an operation's type cannot hold. Overriding a state value such as the squawk only sets
// it, so a later firmware call still changes it.
TEST_F(Hal, OverridesPinAndList) {
  EXPECT_EQ(hal_roll_deg(), 4.0f);
  ASSERT_EQ(sim_set("roll_deg", 30.0), 1);
  EXPECT_EQ(hal_roll_deg(), 30.0f);
  ASSERT_EQ(sim_set("ahrs_valid", 0), 1);
  EXPECT_EQ(hal_ahrs_valid(), 0);
  EXPECT_EQ(sim_set("no_such_value", 1), 0);
  EXPECT_EQ(sim_set("baro_alt_ft", NAN), 0);  // an int operation cannot return NaN
  ASSERT_EQ(sim_set("g_load", INFINITY), 1);  // a float sensor may, to test its readers
  EXPECT_TRUE(std::isinf(hal_g_load()));
  ASSERT_EQ(sim_set("xpdr_squawk", 7700), 1);  // state: the firmware can still change it
  EXPECT_EQ(hal_xpdr_squawk(), 7700);
  hal_xpdr_set_squawk(1234);
  EXPECT_EQ(hal_xpdr_squawk(), 1234);
  sim_clear_all();
  EXPECT_EQ(hal_roll_deg(), 4.0f);
}

}  // namespace

namespace {

// The delay setting is turned off for every test here and put back to 1 in TearDown, so tests
// outside this fixture run with it on.
class HalSim : public testing::Test {
 protected:
  void SetUp() override {
    sim_reset();
    settings_load_defaults();
    hal_xpdr_init();
    sim_set_delays(0);
  }
  void TearDown() override { sim_set_delays(1); }
};

// The walk starts at 90 and moves 0.1 per call. It turns once |value| passes 200: up from 90 takes
// about 1100 calls, then down to -200 takes about 4000 more. By call 6000 it is climbing again, so
// there are exactly 2 turns.
TEST_F(HalSim, AirspeedSweepTurnsAtTwoHundredBothWays) {
  // Reference walk in the same single-precision steps.
  float value = 90.0f;
  int direction = 1, turns = 0, first_turn_call = 0;
  for (int call = 1; call <= 6000; ++call) {
    // Accumulating in float, in the same order, keeps the exact ASSERT_EQ in step; a double walk
    // would drift apart.
    value = value + static_cast<float>(direction) * 0.1f;
    if (std::fabs(value) > 200.0f) {
      direction = -direction;
      if (++turns == 1) first_turn_call = call;
    }
    ASSERT_EQ(hal_ias_kt(), value) << "call " << call;
  }
  EXPECT_GT(first_turn_call, 1090);  // passes 200 after about 1100 calls
  EXPECT_LT(first_turn_call, 1110);
  EXPECT_EQ(turns, 2);  // over 200, then below -200
}

// The turn happens on the first step past 200, so the top stays under 200.1 plus rounding and
// below 200.2.
TEST_F(HalSim, AirspeedSweepReachesBothEnds) {
  float highest = 0, lowest = 0;
  for (int call = 0; call < 6000; ++call) {
    const float v = hal_ias_kt();
    highest = std::max(highest, v);
    lowest = std::min(lowest, v);
  }
  EXPECT_GT(highest, 200.0f);
  EXPECT_LT(highest, 200.2f);
  EXPECT_LT(lowest, -200.0f);
}

// Each TAS read sees the airspeed one 0.1 step past the IAS just read, plus 5. The float
// expression is written in the same order so that the comparison is exact.
TEST_F(HalSim, TrueAirspeedIsOneStepOnPlusFive) {
  for (int i = 0; i < 50; ++i) {
    const float ias = hal_ias_kt();
    const float tas = hal_tas_kt();
    EXPECT_EQ(tas, (ias + 0.1f) + 5.0f) << i;
  }
}

// The correction is looked up in whole hundredths of inHg: 2800 gives -1833 and 3100 gives +976.
// Settings outside 28.00 to 31.00 give none. Pressure altitude ignores the setting; density is the
// baro altitude + 1000.
TEST_F(HalSim, AltimeterCorrectionExamples) {
  struct Case {
    float inhg;  // set through the override in the inHg unit
    int baro_alt;
  };
  const Case cases[] = {{29.92f, 8200 - 9},
                        {28.00f, 8200 - 1833},
                        {31.00f, 8200 + 976},
                        {27.99f, 8200},
                        {31.01f, 8200}};  // outside 28..31: no correction
  for (const Case& c : cases) {
    ASSERT_EQ(sim_set("baro_setting", c.inhg), 1);
    EXPECT_EQ(hal_baro_alt_ft(), c.baro_alt) << c.inhg;
    EXPECT_EQ(hal_density_alt_ft(), static_cast<float>(c.baro_alt) + 1000.0f);
    EXPECT_EQ(hal_pressure_alt_ft(), 8191.0f);  // always at the standard setting
  }
}

// In inHg the setting clamps to 28.10 to 31.00, so ±500 lands on those ends. In hPa it clamps to
// 946 to 1050: 1013 - 100 = 913 reads 946.
TEST_F(HalSim, BaroAdjustSteps) {
  struct Case {
    int units, step;
    float setting;
  };
  // Each from the start value (29.92 inHg / 1013 hPa).
  const Case cases[] = {{0, 1, 29.93f},  {0, -200, 28.10f}, {0, 500, 31.00f}, {0, -500, 28.10f},
                        {1, 1, 1014.0f}, {1, 40, 1050.0f},  {1, -100, 946.0f}};
  for (const Case& c : cases) {
    // The setting persists across calls, so each case starts over from the defaults.
    sim_reset();
    settings_load_defaults();
    settings_set(BARO_UNITS, c.units);
    hal_baro_adjust(c.step);
    EXPECT_FLOAT_EQ(hal_baro_setting(), c.setting) << c.units << " " << c.step;
  }
}

// The poll states seen here are 0 idle, 1 stabilising, 2 measuring, 3 (then 4, complete) and 5,
// failed. Runs are not reset between starts, so every third start in the sequence ends in 5.
TEST_F(HalSim, GyroCalibrationStates) {
  EXPECT_EQ(hal_gyro_cal_poll(), 0);  // idle stays idle
  EXPECT_EQ(hal_gyro_cal_poll(), 0);
  for (int run = 1; run <= 6; ++run) {
    // Changing the transponder mode between runs must not alter the calibration sequence.
    sim_set("xpdr_mode", 2);  // unrelated state must not matter
    hal_gyro_cal_start();
    int polls = 0, state;
    // polls starts at 1 because the loop's first poll happens in its initialiser.
    for (state = hal_gyro_cal_poll(), polls = 1; state == 1; state = hal_gyro_cal_poll()) ++polls;
    EXPECT_EQ(state, 2) << run;
    if (run == 1) {
      EXPECT_EQ(polls, 51);  // stabilise until the counter exceeds 50
    }
    int progress_mid = -1;
    for (polls = 0; state == 2;) {
      state = hal_gyro_cal_poll();
      if (++polls == 100) progress_mid = hal_gyro_cal_progress();
    }
    EXPECT_EQ(polls, 201) << run;
    EXPECT_EQ(progress_mid, 50) << run;  // counter 100 of 200
    if (run % 3 == 0) {
      EXPECT_EQ(state, 5) << "every third run fails";
      EXPECT_EQ(hal_gyro_cal_poll(), 5);  // failed stays
      continue;
    }
    EXPECT_EQ(state, 3) << run;
    for (polls = 0; state == 3; ++polls) state = hal_gyro_cal_poll();
    EXPECT_EQ(state, 4) << run;
    EXPECT_EQ(polls, 51) << run;
    EXPECT_EQ(hal_gyro_cal_poll(), 4);  // complete stays
  }
}

// 81 polls are made before the cancel: 51 stabilising and 30 measuring. Progress is therefore 30 *
// 100 / 200 = 15, and it stays at 15 until the next poll acts on the cancel.
TEST_F(HalSim, GyroCalibrationCancel) {
  hal_gyro_cal_start();
  for (int i = 0; i < 80; ++i) hal_gyro_cal_poll();
  EXPECT_EQ(hal_gyro_cal_poll(), 2);
  hal_gyro_cal_cancel();
  EXPECT_EQ(hal_gyro_cal_progress(), 30 * 100 / 200);
  EXPECT_EQ(hal_gyro_cal_poll(), 0);  // cancel request: counter 0, idle
  EXPECT_EQ(hal_gyro_cal_progress(), 0);
}

// Each hal_tick_advance adds 2 to the clock, and the warm-up lasts 20 s, with whole seconds
// truncated. At clock 2 the time left is 19.998 s, which reads 19; at 1002 it reads 18.
TEST_F(HalSim, WarmUpCountsDownWithTheTickClock) {
  struct Case {
    uint32_t clock;
    int remaining;
  };
  // Whole seconds left, truncated: 20 only at the very start.
  const Case cases[] = {{0, 20},     {2, 19},    {1000, 19}, {1002, 18},
                        {10000, 10}, {19998, 0}, {20000, 0}, {30000, 0}};
  uint32_t clock = 0;
  for (const Case& c : cases) {
    // Every case clock is even, so steps of 2 land on it exactly.
    while (clock < c.clock) {
      hal_tick_advance();
      clock += 2;
    }
    ASSERT_EQ(hal_tick_clock(), c.clock);
    EXPECT_EQ(hal_warmup_remaining(), c.remaining) << c.clock;
  }
}

// The level walks within 0 to 100, and the peak out-parameter follows the highest value so far.
// hal_vibration_reset clears both devices' levels and peaks.
TEST_F(HalSim, VibrationWalkStaysInRangeAndKeepsPeaks) {
  hal_vibration_enable(1);
  int accel_peak = -1, gyro_peak = -1, highest_accel = 0;
  for (int i = 0; i < 2000; ++i) {
    const int a = hal_vibration_accel(&accel_peak);
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 100);
    highest_accel = std::max(highest_accel, a);
    ASSERT_EQ(accel_peak, highest_accel);
    // A null peak pointer still takes a step, so its reading is folded into highest to keep the
    // next peak check right.
    highest_accel = std::max(highest_accel, hal_vibration_accel(nullptr));  // null peak allowed
  }
  hal_vibration_reset();
  // The gyro reading walks its own level: after a reset both start at 0.
  const int g = hal_vibration_gyro(&gyro_peak);
  EXPECT_LE(g, 9);
  EXPECT_EQ(gyro_peak, g);
  int peak_after = -1;
  hal_vibration_accel(&peak_after);
  EXPECT_LE(peak_after, 9);  // the accelerometer peak was reset too
}

// One step moves the level by -10 to +9 and clamps it at 0. A fresh gyro level can therefore read
// at most 9, even after the accelerometer has climbed past 30.
TEST_F(HalSim, GyroVibrationWalksItsOwnLevel) {
  hal_vibration_enable(1);
  int accel = 0;
  for (int i = 0; i < 5000 && accel <= 30; ++i) accel = hal_vibration_accel(nullptr);
  ASSERT_GT(accel, 30);
  // The gyro's level has not moved yet: one step from 0 is at most 9.
  int gyro_peak = -1;
  const int gyro = hal_vibration_gyro(&gyro_peak);
  EXPECT_LE(gyro, 9);
  EXPECT_EQ(gyro_peak, gyro);
  EXPECT_GT(hal_vibration_accel(nullptr), 20) << "the accelerometer keeps its own level";
}

// sim_reset restarts the walk's generator, so the same readings repeat.
TEST_F(HalSim, VibrationRepeatsAfterReset) {
  int first[20], second[20];
  for (int& v : first) v = hal_vibration_gyro(nullptr);
  sim_reset();
  for (int& v : second) v = hal_vibration_gyro(nullptr);
  EXPECT_TRUE(std::equal(std::begin(first), std::end(first), std::begin(second)));
}

// The walk's steps come from the devices' own generator, not the C library's,
// so every platform shows the same readings: the first ones after a start,
// worked out by hand from the generator's recurrence (x = x * 1664525 +
// 1013904223 from 1, step = (x >> 16) % 20 - 10, level kept in 0..100).
TEST_F(HalSim, VibrationReadingsAreTheSameOnEveryPlatform) {
  // A fresh SimRandom must give these first draws.
  SimRandom generator;
  const uint32_t draws[] = {15496, 24200, 33046, 46195};
  for (uint32_t d : draws) EXPECT_EQ(generator.next(), d);

  // These levels follow from the draws by the rule above. 15496 % 20 = 16 gives +6, so the level
  // is 6. 24200 % 20 = 0 gives -10, clamped to 0.
  const int expected[] = {6, 0, 0, 5, 7, 13, 17, 17};
  for (int level : expected) EXPECT_EQ(hal_vibration_accel(nullptr), level);
}

// Start sets state 2. Ten steps return 0 in state 1, and the eleventh returns 1 with state 0.
// Steps after completion keep returning 1, and null out-parameters are accepted.
TEST_F(HalSim, ZeroCalibrationCountsDown) {
  hal_zero_cal_start();
  EXPECT_EQ(hal_zero_cal_state(), 2);
  int status = -1;
  float difference = -1.0f;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(hal_zero_cal_step(&status, &difference), 0);
    EXPECT_EQ(hal_zero_cal_state(), 1);
  }
  EXPECT_EQ(hal_zero_cal_step(&status, &difference), 1);
  EXPECT_EQ(hal_zero_cal_state(), 0);
  // The simulated measurement is always good with no difference.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(difference, 0.0f);
  EXPECT_EQ(hal_zero_cal_step(nullptr, nullptr), 1);
}

// The identifier keeps at most 8 characters and drops trailing blanks only. A null pointer clears
// it.
TEST_F(HalSim, FlightIdentificationBuffer) {
  const std::pair<const char*, const char*> cases[] = {
      {"N123AB", "N123AB"}, {"ABCDEFGHIJK", "ABCDEFGH"}, {"AB  ", "AB"}, {"", ""}, {"A B ", "A B"}};
  for (auto [in, out] : cases) {
    hal_xpdr_set_flight_id(in);
    EXPECT_STREQ(hal_xpdr_flight_id(), out) << in;
  }
  hal_xpdr_set_flight_id(nullptr);
  EXPECT_STREQ(hal_xpdr_flight_id(), "");
}

// The exact-equality check on accel_z depends on the float expression's evaluation order.
// hal_remote_mag_installed follows the SERIAL_4 setting, and an impossible allocation returns
// null.
TEST_F(HalSim, FixedValues) {
  EXPECT_FLOAT_EQ(hal_accel_z_g(), 1.0933334f);
  EXPECT_EQ(hal_accel_z_g(), 1.0f + 4.0f / 150.0f + 1.0f / 15.0f);
  EXPECT_EQ(hal_slip(), -0.4f);
  EXPECT_STREQ(hal_xpdr_registration(), "N123");
  EXPECT_STREQ(hal_remote_mag_part_number(), "ORV-2109062-002");
  uint8_t record[REMOTE_MAG_VERSION_SIZE];
  hal_remote_mag_version(record);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[3], 0xFF);
  EXPECT_EQ(record[4], 0);
  EXPECT_EQ(record[12], 0xFF);
  EXPECT_EQ(record[16], 0);
  EXPECT_EQ(hal_remote_mag_installed(), 0);
  settings_set(SERIAL_4, 1);
  EXPECT_EQ(hal_remote_mag_installed(), 1);
  EXPECT_EQ(hal_firmware_crc(0, 100, 7), 0x12345678u);
  EXPECT_EQ(hal_alloc(SIZE_MAX), nullptr);
}

// Nudges add to the offset, while hal_heading_set_offset replaces it. The result is the overridden
// heading plus the offset, with no wrap at 360.
TEST_F(HalSim, HeadingAdjustment) {
  hal_heading_nudge(5);
  hal_heading_nudge(-2);
  EXPECT_EQ(hal_heading_deg(), 3.0f);
  hal_heading_set_offset(10);  // replaces the adjustment of 3
  EXPECT_EQ(hal_heading_deg(), 10.0f);
  sim_set("heading_deg", 350.0);
  hal_heading_nudge(20);
  EXPECT_EQ(hal_heading_deg(), 370.0f);  // not wrapped
}

// After a reset no entry is set, and the index sim_count() is past the end. sim_accepts checks
// that a value fits the entry's type: NaN and 1e12 are refused for ias_valid, but NaN is accepted
// for the float ias_kt.
TEST_F(HalSim, OverrideListNamesEveryValue) {
  int set = 0;
  for (int i = 0; i < sim_count(); ++i) {
    ASSERT_NE(sim_name(i), nullptr);
    EXPECT_EQ(sim_known(sim_name(i)), 1);
    set += sim_is_set(i);
  }
  EXPECT_EQ(set, 0);
  EXPECT_EQ(sim_name(sim_count()), nullptr);
  ASSERT_EQ(sim_set("xpdr_ident_active", 1), 1);
  EXPECT_EQ(hal_xpdr_ident_active(), 1);
  EXPECT_EQ(sim_accepts("ias_valid", NAN), 0);
  EXPECT_EQ(sim_accepts("ias_valid", 1e12), 0);
  EXPECT_EQ(sim_accepts("ias_kt", NAN), 1);
}

// The simulated PulsarT answers with what the instrument set.
TEST_F(HalSim, TransponderReportsWhatItWasSent) {
  hal_xpdr_set_squawk(7000);
  hal_xpdr_set_mode(1);
  hal_xpdr_set_flight_id("QD50");
  EXPECT_EQ(hal_xpdr_squawk(), 7000);
  EXPECT_EQ(hal_xpdr_mode(), 1);
  EXPECT_STREQ(hal_xpdr_flight_id(), "QD50");
}

// The transponder replies only when its mode is non-zero and status bit 0x01 is clear; bits 0x04
// and 0x08 do not matter. Status is cleared before each hal_xpdr_set_mode, since with 0x01 set the
// command would not arrive.
TEST_F(HalSim, TransponderRepliesOnlyWhileSwitchedOnAndConnected) {
  struct Case {
    int mode;
    int status;
    int replying;
  };
  const Case cases[] = {{2, 0, 1}, {1, 0, 1}, {0, 0, 0}, {2, 0x01, 0}, {2, 0x04, 1}, {2, 0x08, 1}};
  for (const Case& c : cases) {
    sim_set("xpdr_status", 0);
    hal_xpdr_set_mode(static_cast<uint8_t>(c.mode));
    sim_set("xpdr_status", c.status);
    EXPECT_EQ(hal_xpdr_replying(), c.replying) << "mode " << c.mode << " status " << c.status;
  }
  sim_set("xpdr_replying", 0);  // a test can still pin it
  sim_set("xpdr_status", 0);
  hal_xpdr_set_mode(2);
  EXPECT_EQ(hal_xpdr_replying(), 0);
}

// With status 0x01 set, every command is dropped, and the readings stay at the start values: 1200,
// mode 2, an empty identifier and no IDENT.
TEST_F(HalSim, NothingReachesATransponderThatIsNotConnected) {
  sim_set("xpdr_status", 0x01);
  hal_xpdr_set_squawk(7000);
  hal_xpdr_set_mode(0);
  hal_xpdr_set_flight_id("QD50");
  hal_xpdr_ident();
  EXPECT_EQ(hal_xpdr_squawk(), 1200);
  EXPECT_EQ(hal_xpdr_mode(), 2);
  EXPECT_STREQ(hal_xpdr_flight_id(), "");
  EXPECT_EQ(hal_xpdr_ident_active(), 0);
  sim_set("xpdr_status", 0);  // back on the line: it answers again
  hal_xpdr_set_squawk(7000);
  EXPECT_EQ(hal_xpdr_squawk(), 7000);
}

// Texts are accepted only for text entries, up to 8 characters with no control characters, and
// trailing blanks are trimmed. A number given to a text entry is refused, and so is text given to
// a number entry.
TEST_F(HalSim, TransponderTextsAreSetAndListedAsTexts) {
  EXPECT_EQ(sim_is_text("xpdr_flight_id"), 1);
  EXPECT_EQ(sim_is_text("xpdr_registration"), 1);
  EXPECT_EQ(sim_is_text("xpdr_squawk"), 0);
  EXPECT_EQ(sim_accepts("xpdr_flight_id", 1.0), 0) << "a text takes no number";
  EXPECT_EQ(sim_set("xpdr_registration", 1.0), 0);
  ASSERT_EQ(sim_set_text("xpdr_registration", "D-EXYZ  "), 1);
  EXPECT_STREQ(hal_xpdr_registration(), "D-EXYZ") << "trailing blanks dropped";
  ASSERT_EQ(sim_set_text("xpdr_flight_id", ""), 1);
  EXPECT_STREQ(hal_xpdr_flight_id(), "");
  // sim_set_text refuses this, while hal_xpdr_set_flight_id would truncate it.
  EXPECT_EQ(sim_set_text("xpdr_flight_id", "ABCDEFGHI"), 0) << "nine characters";
  EXPECT_EQ(sim_set_text("xpdr_flight_id", "AB\x01"), 0);
  EXPECT_EQ(sim_set_text("xpdr_squawk", "12"), 0);
  EXPECT_EQ(sim_set_text("xpdr_flight_id", nullptr), 0);
  int texts = 0;
  for (int i = 0; i < sim_count(); ++i) {
    if (const char* t = sim_text(i)) {
      ++texts;
      EXPECT_EQ(sim_is_text(sim_name(i)), 1);
      if (std::string(sim_name(i)) == "xpdr_registration") {
        EXPECT_STREQ(t, "D-EXYZ");
      }
    }
  }
  EXPECT_EQ(texts, 2);
  sim_reset();
  EXPECT_STREQ(hal_xpdr_registration(), "N123") << "a fresh run starts from the simulated values";
}

}  // namespace

namespace {

// Extreme settings far outside 28 to 31 inHg give no correction, leaving 8200 and 9200.
TEST(HalOverrides, WildAltimeterSettingGivesNoCorrection) {
  sim_reset();
  settings_load_defaults();
  ASSERT_EQ(sim_set("baro_setting", 2.0e9), 1);
  EXPECT_EQ(hal_baro_alt_ft(), 8200);
  ASSERT_EQ(sim_set("baro_setting", -2.0e9), 1);
  EXPECT_EQ(hal_density_alt_ft(), 9200.0f);
}

}  // namespace

namespace {

// sim_reset starts every simulated device again: after a run that changed
// each one, everything the host can see reads as after the first reset (a
// device whose reset is not called keeps its run's state here).
TEST(HalReset, StartsEveryDeviceAgain) {
  // Seen holds everything observable from the host, so whole snapshots can be compared.
  struct Seen {
    std::vector<double> values;
    std::vector<std::string> texts;
    std::vector<int32_t> store;
    std::vector<int> other;
    bool operator==(const Seen&) const = default;
  };
  // look also advances the vibration walk by four readings. Each snapshot is taken straight after
  // a reset, so all of them take the same steps.
  const auto look = [] {
    Seen s;
    for (int i = 0; i < sim_count(); ++i) {
      s.values.push_back(sim_current(i));
      if (const char* t = sim_text(i)) s.texts.emplace_back(t);
    }
    for (HalBank bank : {HAL_BANK_SETTINGS, HAL_BANK_LAYOUT, HAL_BANK_CALIB})
      for (int i = 0; i < HAL_SETTINGS_WORDS; ++i) s.store.push_back(hal_store_read(bank, i));
    for (int c = 0; c < 7; ++c) s.other.push_back(sim_alert_output(c));
    s.other.push_back(sim_alert_silences());
    s.other.push_back(sim_layout_writes());
    s.other.push_back(static_cast<int>(hal_tick_clock()));
    s.other.push_back(hal_zero_cal_state());
    s.other.push_back(hal_gyro_cal_progress());
    for (int i = 0; i < 4; ++i) s.other.push_back(hal_vibration_accel(nullptr));
    return s;
  };
  sim_set_delays(0);
  sim_reset();
  const Seen fresh = look();
  // This reset undoes the walk steps the first look made, before the devices are changed.
  sim_reset();
  // Every device changed: store, clock, air data, attitude, transponder,
  // calibration, power and LEDs, overrides.
  settings_load_defaults();
  layout_set_word(3, 9);
  calib_set_word(2, 5);
  for (int i = 0; i < 50; ++i) hal_tick_advance();
  for (int i = 0; i < 7; ++i) hal_ias_kt();
  hal_baro_adjust(-40);
  hal_heading_nudge(25);
  hal_xpdr_set_squawk(7000);
  hal_xpdr_set_mode(0);
  hal_xpdr_ident();
  hal_xpdr_set_flight_id("TEST1");
  ASSERT_EQ(sim_set_text("xpdr_registration", "D-EXYZ"), 1);
  hal_gyro_cal_start();
  for (int i = 0; i < 60; ++i) hal_gyro_cal_poll();
  hal_zero_cal_step(nullptr, nullptr);
  hal_vibration_enable(1);
  for (int i = 0; i < 5; ++i) hal_vibration_gyro(nullptr);
  hal_alert_output(3, 2);
  hal_alert_silence();
  ASSERT_EQ(sim_set("roll_deg", 30), 1);
  ASSERT_EQ(sim_set("mag_field", 50), 1);
  const Seen changed = look();
  // Proves the changes are visible, so matching the fresh snapshot after the reset means
  // something.
  EXPECT_FALSE(changed == fresh);
  sim_reset();
  const Seen again = look();
  EXPECT_EQ(again.values, fresh.values);
  EXPECT_EQ(again.texts, fresh.texts);
  EXPECT_EQ(again.store, fresh.store);
  EXPECT_EQ(again.other, fresh.other);
  sim_set_delays(1);
}

}  // namespace
