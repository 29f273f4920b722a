// The demonstration generator's synthetic flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/heading/heading.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "widgets/demo.h"

namespace {

class Demo : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_F(Demo, BankRocksBetweenAboutFiveDegreesEachWay) {
  float low = 0, high = 0;
  int reversals = 0;
  float previous = demo_bank();
  float step_before = 0;
  // Every step changes bank by 0.02 either way, and a reversal is counted when the sign of the
  // step flips. The first step has no predecessor, which is why a zero step_before is skipped.
  for (int i = 0; i < 5000; ++i) {
    demo_step();
    const float step = demo_bank() - previous;
    EXPECT_NEAR(std::fabs(step), 0.02f, 1e-4f);
    if (step_before != 0 && (step > 0) != (step_before > 0)) ++reversals;
    step_before = step;
    previous = demo_bank();
    low = std::min(low, previous);
    high = std::max(high, previous);
  }
  // The extremes are about 5.02, one step past 5. Swinging from -5.02 to +5.02 takes about 502
  // steps, so 5000 steps give 9 or 10 reversals.
  EXPECT_NEAR(high, 5.02f, 0.03f);
  EXPECT_NEAR(low, -5.02f, 0.03f);
  // About 500 frames from one side to the other.
  EXPECT_GE(reversals, 9);
  EXPECT_LE(reversals, 10);
}

TEST_F(Demo, PitchClimbsSlowlyAndFallsFast) {
  int frames_up = 0;
  while (demo_pitch() <= 10.0f) {
    demo_step();
    ++frames_up;
    ASSERT_LT(frames_up, 1000);
  }
  // Reaching 10 at 0.02 per frame takes 500 frames, and one more step crosses it.
  EXPECT_NEAR(frames_up, 501, 2);  // 0.02 per frame to just over 10
  const float top = demo_pitch();
  demo_step();
  EXPECT_NEAR(top - demo_pitch(), 0.06f, 1e-4f);
  // The count starts at 1 because of the single step taken above. From about 10.02 down to below
  // -5 at 0.06 per step is 15.02 / 0.06, which rounds up to 251 steps.
  int frames_down = 1;
  while (demo_pitch() >= -5.0f) {
    demo_step();
    ++frames_down;
    ASSERT_LT(frames_down, 1000);
  }
  EXPECT_NEAR(frames_down, 251, 2);  // 0.06 per frame to just below -5
}

TEST_F(Demo, AltitudeStaysBetween5000And15000) {
  int low = demo_altitude_raw(), high = low;
  for (int i = 0; i < 400000; ++i) {
    demo_step();
    low = std::min(low, demo_altitude_raw());
    high = std::max(high, demo_altitude_raw());
  }
  EXPECT_GE(low, 5000);
  EXPECT_LE(high, 15000);
  EXPECT_GT(high, 6000) << "the flight does climb";
}

TEST_F(Demo, LoadFactorFollowsPitch) {
  for (int i = 0; i < 2000; ++i) demo_step();
  // 1 + pitch / 12 through a 40-step smoothing: within the swing of pitch.
  EXPECT_GT(demo_load_factor(), 1.0f - 5.0f / 12.0f - 0.05f);
  EXPECT_LT(demo_load_factor(), 1.0f + 10.0f / 12.0f + 0.05f);
}

TEST_F(Demo, DistanceCountsDownAndRestarts) {
  // Each demo_distance call advances the countdown itself by 0.002: the first call already returns
  // 19.998.
  EXPECT_FLOAT_EQ(demo_distance(), 19.998f);
  float previous = 19.998f;
  int calls = 1;
  for (;;) {
    const float d = demo_distance();
    ++calls;
    ASSERT_LT(calls, 20000);
    if (d > previous) {  // the restart
      EXPECT_FLOAT_EQ(d, 20.0f);
      EXPECT_GE(previous, 0.0f);
      EXPECT_LT(previous, 0.002f);
      break;
    }
    EXPECT_NEAR(previous - d, 0.002f, 1e-4f);
    previous = d;
  }
  // About 10000 calls bring 20 down to near 0, and the call that returns 20 again makes 10001.
  EXPECT_NEAR(calls, 10001, 5);
}

TEST_F(Demo, PitchOrSensorByMode) {
  for (int i = 0; i < 100; ++i) demo_step();
  EXPECT_FLOAT_EQ(demo_pitch_or_sensor(), demo_pitch());
  // Outside the default demonstration mode, the value no longer follows demo_pitch. Under this
  // setup it reads 2.0 for both mode 2 and mode 0.
  settings_set(DEMO_MODE, 2);
  EXPECT_FLOAT_EQ(demo_pitch_or_sensor(), 2.0f);
  settings_set(DEMO_MODE, 0);
  EXPECT_FLOAT_EQ(demo_pitch_or_sensor(), 2.0f);
}

TEST_F(Demo, FixedNavigationValues) {
  EXPECT_STREQ(demo_waypoint(), " KABQ");
  EXPECT_EQ(demo_bearing(), 16.0f);
  EXPECT_EQ(demo_cross_track(), -0.5f);
  EXPECT_EQ(demo_desired_track(), 24.0f);
  EXPECT_EQ(demo_ground_speed(), 155.0f);
  EXPECT_EQ(demo_airspeed(), 100.0f);
  EXPECT_EQ(demo_oat(), 23.0f);
  settings_set_word(OAT_TRIM, -200);
  // Here a trim of -200 moves the temperature from 23 to -43, a shift of -66.
  EXPECT_EQ(demo_oat(), -43.0f);
}

TEST_F(Demo, TrackTurnsTowardTheBugTheShortWay) {
  // Bug at 0 (north): from 0 the track stays.
  EXPECT_FLOAT_EQ(demo_track(), 0.0f);
  // Each demo_track call moves the track 1 % of the signed shortest difference toward the bug.
  // From 0 toward 350 the difference is -10, which gives 359.9. hdg_bug_init is what makes the
  // stored bug take effect.
  settings_set_word(HEADING_BUG, 350);
  hdg_bug_init();
  EXPECT_FLOAT_EQ(demo_track(), 359.9f);  // 1 % of the 10 degrees to the left
  float t = 0;
  for (int i = 0; i < 2000; ++i) t = demo_track();
  EXPECT_NEAR(t, 350.0f, 0.01f);
  settings_set_word(HEADING_BUG, 10);
  hdg_bug_init();
  // From 350 toward 10 the short way is +20 across north, so one call gives 350.2.
  EXPECT_NEAR(demo_track(), 350.2f, 0.01f);  // across north, not the long way
}

TEST_F(Demo, AltitudeFollowsTheAltimeterSetting) {
  EXPECT_EQ(demo_altitude_raw(), 6000);
  EXPECT_EQ(demo_altitude(), 6000 - 9);  // 29.92 inHg: correction -9.26, rounded
  hal_baro_adjust(-182);                 // 28.10 inHg: -1736.45
  EXPECT_EQ(demo_altitude(), 6000 - 1736);
  EXPECT_EQ(demo_altitude_float(), static_cast<float>(6000 - 1736));
  settings_set(BARO_UNITS, 1);  // the same setting read as a whole 951 hPa
  // Read as hectopascals, the setting gives a larger correction: -1753 instead of -1736.
  EXPECT_EQ(demo_altitude(), 6000 - 1753);
  EXPECT_EQ(demo_altitude_raw(), 6000);
}

TEST_F(Demo, AbsurdAltimeterSettingSaturatesInsteadOfOverflowing) {
  ASSERT_TRUE(sim_set("baro_setting", 2.0e9));  // correction about +2.4e27 ft
  // The result is clamped to the int32 range instead of wrapping. The negative case settles at
  // INT32_MIN + 6000.
  EXPECT_EQ(demo_altitude(), INT32_MAX);
  ASSERT_TRUE(sim_set("baro_setting", -2.0e9));  // about -2.4e27 ft
  EXPECT_EQ(demo_altitude(), INT32_MIN + 6000);
}

TEST_F(Demo, ClimbRateIsOneSmoothingStepPerCall) {
  for (int i = 0; i < 300; ++i) demo_step();
  const float pitch = demo_pitch();
  // Each demo_climb_rate call advances its own smoothing accumulator, so two calls in a row differ
  // while pitch is nonzero.
  const int first = demo_climb_rate();
  const int second = demo_climb_rate();
  EXPECT_NE(pitch, 0.0f);
  EXPECT_NE(first, second) << "the accumulator moved";
}

TEST_F(Demo, ResetRestartsTheFlightButNotTheDirections) {
  // After 700 steps the bank has turned at about 251 steps and the pitch has passed its top at
  // about 501, so both now move downward.
  for (int i = 0; i < 700; ++i) demo_step();  // bank and pitch past their turns
  demo_reset();
  EXPECT_EQ(demo_bank(), 0.0f);
  EXPECT_EQ(demo_pitch(), 0.0f);
  EXPECT_EQ(demo_load_factor(), 0.0f);
  EXPECT_EQ(demo_altitude_raw(), 6000);
  demo_step();
  // The reset zeroes the values and restores the altitude, but the first step after it continues
  // in the kept directions: -0.02 for bank and -0.06 for pitch.
  EXPECT_FLOAT_EQ(demo_bank(), -0.02f) << "the bank direction was kept";
  EXPECT_FLOAT_EQ(demo_pitch(), -0.06f) << "the pitch direction was kept";
}

}  // namespace
