// The magnetometer chain on a powered-up instrument: heading from raw
// readings, the aiding fallback, the compass-rose and in-flight machines,
// the QD-Mag mounting. Readings are set through the simulated hardware.
#include <gtest/gtest.h>

#include <cmath>

#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "ui/startup.h"

namespace {

constexpr float PI = 3.14159265f;

class Sensors : public testing::Test {
 protected:
  void SetUp() override {
    instrument_ready();
    sim_set_delays(0);
    settings_set(DEMO_MODE, 0);
  }
  static void runs(int n) {
    for (int i = 0; i < n; ++i) sensor_task();
  }
  // Body-axis reading of a horizontal field of strength h with the nose at
  // the heading (x forward, y right).
  static void field_at(float heading, float h, float bias_x = 0, float bias_y = 0, float sx = 1,
                       float sy = 1) {
    const float a = heading * PI / 180.0f;
    sim_set("mag_x", h * std::cos(a) / sx + bias_x);
    sim_set("mag_y", -h * std::sin(a) / sy + bias_y);
    sim_set("remote_mag_x", h * std::cos(a) / sx + bias_x);
    sim_set("remote_mag_y", -h * std::sin(a) / sy + bias_y);
  }
  static void unit_calibration() {
    for (int i = 0; i < 3; ++i) calib_set_word(MAG_OFFSET_X + i, 0);
    calib_set_word(MAG_SCALE, 100000);
    calib_set_word(MAG_SCALE + 4, 100000);
    calib_set_word(MAG_SCALE + 8, 100000);
    mag_init();
  }
};

TEST(AttitudeMatrix, IdentityAtZeroAndRotationsFollowTheConvention) {
  float m[3][3];
  attitude_matrix(0, 0, 0, m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
  // Yaw 90: the forward axis maps onto the right (east) axis.
  attitude_matrix(0, 0, 90, m);
  EXPECT_NEAR(m[1][0], 1.0f, 1e-6f);
  EXPECT_NEAR(m[0][0], 0.0f, 1e-6f);
  // Roll 90 (right wing down): the body's right axis points down.
  attitude_matrix(90, 0, 0, m);
  EXPECT_NEAR(m[2][1], 1.0f, 1e-6f);
  // Pitch 90 (nose up): the body's forward axis points up (-z).
  attitude_matrix(0, 90, 0, m);
  EXPECT_NEAR(m[2][0], -1.0f, 1e-6f);
}

TEST_F(Sensors, AllZeroBankKeepsScalesZeroAndAssumesAVerticalFiftyMicrotesla) {
  for (int i = 0; i < CALIB_COUNT; ++i) calib_set_word(i, 0);
  settings_set(SERIAL_4, 0);
  mag_init();
  EXPECT_EQ(mag_cal_valid_get(), 1);
  field_at(60, 30);
  sim_set("aux_roll_deg", 0);
  sim_set("aux_pitch_deg", 0);
  sensor_task();
  const MagMonitor m = mag_monitor_get();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.scale[i], 0.0f);
  EXPECT_FLOAT_EQ(m.level[0], 0.0f);
  EXPECT_FLOAT_EQ(m.level[1], 0.0f);
  EXPECT_FLOAT_EQ(m.level[2], 50.0f);
  EXPECT_EQ(mag_heading_valid_get(), 1);
  EXPECT_FLOAT_EQ(mag_heading_get(), 0.0f);
  EXPECT_FALSE(std::signbit(mag_heading_get()));  // shown as 0, not -0
}

TEST_F(Sensors, HeadingFollowsTheFieldWithOffsetsRemovedAndWrapsInto0To360) {
  settings_set(SERIAL_4, 0);
  calib_set_word(MAG_OFFSET_X, 500000);   // 5 uT
  calib_set_word(MAG_OFFSET_Y, -300000);  // -3 uT
  calib_set_word(MAG_OFFSET_Z, 0);
  calib_set_word(MAG_SCALE, 100000);
  calib_set_word(MAG_SCALE + 4, 100000);
  calib_set_word(MAG_SCALE + 8, 100000);
  mag_init();
  for (float h : {0.0f, 45.0f, 135.0f, 200.0f, 359.0f}) {
    field_at(h, 20, 5, -3);
    sensor_task();
    EXPECT_NEAR(mag_heading_get(), h, 0.01f) << h;
    EXPECT_GE(mag_heading_get(), 0.0f);
    EXPECT_LT(mag_heading_get(), 360.0f);
  }
}

TEST_F(Sensors, HeadingIsLevelledWithTheAttitudeOfTheSelectedSource) {
  // The internal magnetometer, tilted: a field with a vertical part read
  // in a 30 degree right bank still gives the heading when levelled.
  settings_set(SERIAL_4, 0);
  sim_set("internal_mag", 0);  // keep the measured vertical axis
  unit_calibration();
  const float h = 40.0f, roll = 30.0f;
  const float a = h * PI / 180.0f, r = roll * PI / 180.0f;
  const float level[3] = {20 * std::cos(a), -20 * std::sin(a), 40};
  // body = Rx(roll)^T * level
  sim_set("mag_x", level[0]);
  sim_set("mag_y", std::cos(r) * level[1] + std::sin(r) * level[2]);
  sim_set("mag_z", -std::sin(r) * level[1] + std::cos(r) * level[2]);
  sim_set("aux_attitude_selected", 0);
  sim_set("roll_deg", roll);
  sim_set("pitch_deg", 0);
  sensor_task();
  EXPECT_NEAR(mag_heading_get(), h, 0.05f);
  // The same reading levelled as if wings level gives a wrong heading.
  sim_set("roll_deg", 0);
  sensor_task();
  EXPECT_GT(std::fabs(mag_heading_get() - h), 5.0f);
  // With the QD-Mag data path selected the tilt is the QD-Mag's.
  sim_set("aux_attitude_selected", 1);
  sim_set("aux_roll_deg", roll);
  sensor_task();
  EXPECT_NEAR(mag_heading_get(), h, 0.05f);
}

TEST_F(Sensors, NotANumberReadingGivesNoHeading) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  sim_set("mag_x", std::nan(""));
  sensor_task();
  EXPECT_EQ(mag_heading_valid_get(), 0);
  EXPECT_FALSE(std::isnan(mag_heading_get()));
}

TEST_F(Sensors, MissingMagnetometerFallsBackAfterMoreThanFourRuns) {
  struct Case {
    int aid, remote, internal;
    int expect_after_5;
  };
  const Case cases[] = {
      {1, 0, 0, 0},  // nothing installed: falls back
      {2, 0, 0, 0},
      {1, 0, 1, 1},  // the internal magnetometer still there
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    settings_set(SERIAL_4, 0);
    settings_set(AID_MODE, c.aid);
    mag_init();
    sim_set("mag_valid", 0);
    sim_set("aux_attitude_selected", 0);
    sim_set("remote_mag_installed", c.remote);
    sim_set("internal_mag", c.internal);
    runs(4);
    EXPECT_EQ(settings_get(AID_MODE), c.aid) << c.aid;  // 4 runs: not yet
    EXPECT_EQ(mag_heading_valid_get(), 0);
    runs(1);
    EXPECT_EQ(settings_get(AID_MODE), c.expect_after_5) << c.aid << c.internal;
    sim_clear_all();
  }
}

TEST_F(Sensors, NoReadingAfterAValidOneClearsTheHeading) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  field_at(90, 20);
  sensor_task();
  ASSERT_EQ(mag_heading_valid_get(), 1);
  sim_set("mag_valid", 0);
  sim_set("aux_attitude_selected", 0);
  sensor_task();
  EXPECT_EQ(mag_heading_valid_get(), 0);
  EXPECT_EQ(mag_heading_get(), 0.0f);
}

TEST_F(Sensors, QdMagReadingsPassThroughTheMountingRotation) {
  settings_set(SERIAL_4, 1);
  for (int i = 0; i < 3; ++i) calib_set_word(REMOTE_MAG_OFFSET_X + i, 0);
  for (int i = 0; i < 3; ++i) calib_set_word(REMOTE_MAG_SCALE_X + i, 100000);
  calib_set_word(REMOTE_MAG_MOUNT_PITCH, 0);
  calib_set_word(REMOTE_MAG_MOUNT_ROLL, 0);
  calib_set_word(REMOTE_MAG_YAW, 250);  // mounted turned 25 degrees
  mag_init();
  ASSERT_EQ(mag_cal_valid_get(), 1);
  field_at(100, 20);
  sensor_task();
  // The field is rotated by the mounting yaw: the heading moves by -25.
  EXPECT_NEAR(mag_heading_get(), 75.0f, 0.05f);
  calib_set_word(REMOTE_MAG_YAW, 0);
  mount_yaw_changed();
  sensor_task();
  EXPECT_NEAR(mag_heading_get(), 100.0f, 0.05f);
  EXPECT_FLOAT_EQ(mag_monitor_get().mount_yaw, 0.0f);
}

TEST_F(Sensors, QdMagCalibrationWithAbsurdScaleIsNotValid) {
  settings_set(SERIAL_4, 1);
  calib_set_word(REMOTE_MAG_OFFSET_X, 0);
  calib_set_word(REMOTE_MAG_SCALE_Y, 500000);  // scale 5
  mag_init();
  EXPECT_EQ(mag_cal_valid_get(), 0);
  // Internal: an absurd scale resets all three to 1 and stays valid.
  settings_set(SERIAL_4, 0);
  calib_set_word(MAG_OFFSET_X, 0);
  calib_set_word(MAG_SCALE + 4, -500000);
  mag_init();
  EXPECT_EQ(mag_cal_valid_get(), 1);
  for (float s : mag_monitor_get().scale) EXPECT_EQ(s, 1.0f);
  // Every offset beyond 800 uT: no calibration.
  for (int i = 0; i < 3; ++i) calib_set_word(MAG_OFFSET_X + i, i == 1 ? INT32_MIN : 80000001);
  mag_init();
  EXPECT_EQ(mag_cal_valid_get(), 0);
}

TEST_F(Sensors, FieldReferenceFollowsTheQdMagSource) {
  settings_set(SERIAL_4, 1);
  calib_set_word(FIELD_STRENGTH_SOURCE, 1);
  calib_set_word(FIELD_STRENGTH, 482);
  mag_init();
  EXPECT_FLOAT_EQ(mag_field_ref(), 48.2f);
  calib_set_word(FIELD_STRENGTH_SOURCE, 0);
  mag_init();
  EXPECT_FLOAT_EQ(mag_field_ref(), 50.0f);
}

// --- In-flight circles ----------------------------------------------------------

TEST_F(Sensors, InFlightNeverTurningFailsAfterThreeThousandRuns) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  const int before = calib_get_word(MAG_OFFSET_X);
  magcal_set_method(1);
  magcal_start();
  sim_set("heading_deg", 10);
  runs(1);  // start -> collecting
  EXPECT_EQ(magcal_state_get(), 2);
  runs(2999);
  EXPECT_EQ(magcal_state_get(), 2);
  EXPECT_EQ(magcal_progress(), 99);
  runs(1);  // countdown reaches 0
  EXPECT_EQ(magcal_state_get(), 3);
  runs(1);
  EXPECT_EQ(magcal_state_get(), 5);
  EXPECT_EQ(calib_get_word(MAG_OFFSET_X), before);
  magcal_cancel();
  runs(1);
  EXPECT_EQ(magcal_state_get(), 0);
}

TEST_F(Sensors, InFlightCircleCountsOneTurnWhenTheUnwrappedSpanReaches360) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  magcal_set_method(1);
  magcal_start();
  runs(2);  // start, then collection enabled
  ASSERT_EQ(magcal_turns_left(), 4);
  // 350, 10, 30 ... 330, 350: the first two headings only seed the span
  // (350 and 10, ordered 10..350), so the circle closes on the way
  // past 10 again, when the unwrapped span reaches 360.
  int h = 350;
  for (int i = 0; i < 19; ++i) {
    sim_set("heading_deg", h);
    sensor_task();
    EXPECT_EQ(magcal_turns_left(), 4) << h;
    h = (h + 20) % 360;
  }
  sim_set("heading_deg", 10);
  sensor_task();
  EXPECT_EQ(magcal_turns_left(), 3);
  EXPECT_EQ(magcal_progress(), 25);
}

TEST_F(Sensors, InFlightCirclesStoreTheAxisMidpoints) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  magcal_set_method(1);
  magcal_start();
  runs(1);
  // Five circles with a hard-iron bias: each counted turn needs a full
  // span of 360 after its first two headings seed it.
  for (int turn = 0; turn < 5; ++turn)
    for (int h = 0; h < 360; h += 10) {
      sim_set("heading_deg", h);
      field_at(static_cast<float>(h), 25, 7, -4);
      sim_set("mag_z", 12);
      sensor_task();
    }
  for (int i = 0; i < 40 && magcal_state_get() == 2; ++i) {
    sim_set("heading_deg", 0);
    sensor_task();
  }
  runs(2);
  ASSERT_EQ(magcal_state_get(), 4);
  EXPECT_NEAR(calib_get_word(MAG_OFFSET_X) / 100000.0, 7.0, 0.01);
  EXPECT_NEAR(calib_get_word(MAG_OFFSET_Y) / 100000.0, -4.0, 0.01);
  EXPECT_NEAR(calib_get_word(MAG_OFFSET_Z) / 100000.0, 12.0, 0.01);
  EXPECT_EQ(calib_get_word(MAG_SCALE), 100000);
  EXPECT_EQ(calib_get_word(MAG_SCALE + 8), 100000);
  EXPECT_EQ(mag_cal_valid_get(), 1);
}

TEST_F(Sensors, InFlightWithoutMagnetometerFailsAtOnce) {
  sim_set("mag_valid", 0);
  magcal_set_method(1);
  magcal_start();
  runs(1);
  EXPECT_EQ(magcal_state_get(), 5);
}

// --- Compass rose ------------------------------------------------------------------

class Rose : public Sensors {
 protected:
  // Flies the rose: each point turned to, started and held for its samples.
  void fly(float bias_x, float bias_y, float sx, float sy, bool same_vector = false) {
    sim_set("rate_z", 1.0);  // level, gravity down
    magcal_set_method(0);
    magcal_start();
    runs(2);  // prepared, then collection enabled
    ASSERT_EQ(magcal_state_get(), 2);
    ASSERT_EQ(rose_points_left(), 12);
    for (int k = 0; k < 12; ++k) {
      rose_next_point();
      EXPECT_EQ(rose_point_heading(), 30 * k);
      EXPECT_EQ(rose_collecting(), 1);
      if (same_vector)
        field_at(0, 25);
      else
        field_at(static_cast<float>(30 * k), 25, bias_x, bias_y, sx, sy);
      runs(50);
      EXPECT_EQ(rose_points_left(), 11 - k);
      runs(1);  // a later run ends the point's collecting
      EXPECT_EQ(rose_collecting(), 0);
    }
    runs(2);
  }
};

TEST_F(Rose, PointOperationsStepThroughTheTwelveHeadings) {
  EXPECT_EQ(rose_point_heading(), 330);
  EXPECT_EQ(rose_next_heading(), 0);
  EXPECT_EQ(rose_points_left(), 12);
  rose_next_point();
  EXPECT_EQ(rose_point_heading(), 0);
  EXPECT_EQ(rose_next_heading(), 30);
  EXPECT_EQ(rose_collecting(), 1);
}

TEST_F(Rose, RecoversKnownOffsetsAndScales) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  // The x axis reads the field at 0.8 of its strength, with a hard-iron
  // bias of (6, -9) uT. Recovered within 0.1 uT and 1 %.
  fly(6, -9, 1.25f, 1.0f);
  ASSERT_EQ(magcal_state_get(), 4);
  EXPECT_NEAR(calib_get_word(MAG_OFFSET_X) / 100000.0, 6.0, 0.1);
  EXPECT_NEAR(calib_get_word(MAG_OFFSET_Y) / 100000.0, -9.0, 0.1);
  EXPECT_EQ(calib_get_word(MAG_OFFSET_Z), 0);
  EXPECT_NEAR(calib_get_word(MAG_SCALE) / 100000.0, 1.25, 0.0125);
  EXPECT_EQ(calib_get_word(MAG_SCALE + 4), 100000);
  EXPECT_EQ(mag_cal_valid_get(), 1);
  // With the stored calibration loaded, the heading is right again.
  magcal_cancel();
  runs(1);
  mag_init();
  sim_set("internal_mag", 0);
  sim_set("mag_z", 0);
  field_at(123, 25, 6, -9, 1.25f, 1.0f);
  sensor_task();
  EXPECT_NEAR(mag_heading_get(), 123.0f, 0.5f);
}

TEST_F(Rose, QdMagResultGoesIntoTheQdMagWords) {
  settings_set(SERIAL_4, 1);
  const int internal_before = calib_get_word(MAG_OFFSET_X);
  mag_init();
  fly(-3, 4, 1.0f, 1.1f);
  ASSERT_EQ(magcal_state_get(), 4);
  EXPECT_NEAR(calib_get_word(REMOTE_MAG_OFFSET_X) / 100000.0, -3.0, 0.1);
  EXPECT_NEAR(calib_get_word(REMOTE_MAG_OFFSET_Y) / 100000.0, 4.0, 0.1);
  EXPECT_NEAR(calib_get_word(REMOTE_MAG_SCALE_Y) / 100000.0, 1.1, 0.011);
  EXPECT_EQ(calib_get_word(MAG_OFFSET_X), internal_before);
}

TEST_F(Rose, IdenticalPointsAreRejected) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  calib_set_word(MAG_OFFSET_X, 1234);
  fly(0, 0, 1, 1, true);
  EXPECT_EQ(magcal_state_get(), 5);
  EXPECT_EQ(mag_cal_valid_get(), 0);
  EXPECT_EQ(calib_get_word(MAG_OFFSET_X), 1234);
}

TEST_F(Rose, WithoutGravityThePointsCannotBeLevelledAndTheRoseFails) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  fly(0, 0, 1, 1);
  sim_set("rate_z", 0.0);  // (fly set it; a second rose without it)
  magcal_cancel();
  runs(1);
  magcal_start();
  runs(2);
  for (int k = 0; k < 12; ++k) {
    rose_next_point();
    field_at(static_cast<float>(30 * k), 25);
    runs(51);
  }
  runs(2);
  EXPECT_EQ(magcal_state_get(), 5);
}

TEST_F(Rose, HugeReadingsAreRefusedRatherThanWrappedIntoTheBank) {
  settings_set(SERIAL_4, 0);
  unit_calibration();
  calib_set_word(MAG_OFFSET_Y, 777);
  fly(30000, 0, 1, 1);  // 30000 uT does not fit x 100000 in a word
  EXPECT_EQ(magcal_state_get(), 5);
  EXPECT_EQ(calib_get_word(MAG_OFFSET_Y), 777);
}

TEST_F(Rose, CancelReturnsToIdleOnTheNextRun) {
  magcal_set_method(0);
  magcal_start();
  runs(1);
  magcal_cancel();
  runs(1);
  EXPECT_EQ(magcal_state_get(), 0);
}

// --- QD-Mag mounting ----------------------------------------------------------------

TEST_F(Sensors, MountingSubtractsTheMeasuredTiltFromTheInstallationAngles) {
  struct Case {
    int roll10, pitch10, yaw10;
    float gx, gy, gz;
    int mount_roll10, mount_pitch10;
  };
  const Case cases[] = {
      {13, -20, 50, 0, 0, 1, 13, -20},
      // Sitting 10 degrees right wing down: measured roll 10 is removed.
      {0, 0, 0, 0, std::sin(10 * PI / 180), std::cos(10 * PI / 180), -100, 0},
      // Nose 5 degrees up (gravity toward -x in the body).
      {0, 30, 0, -std::sin(5 * PI / 180), 0, std::cos(5 * PI / 180), 0, -20},
  };
  for (const Case& c : cases) {
    calib_set_word(REMOTE_MAG_ROLL, c.roll10);
    calib_set_word(REMOTE_MAG_PITCH, c.pitch10);
    calib_set_word(REMOTE_MAG_YAW, c.yaw10);
    sim_set("rate_x", c.gx);
    sim_set("rate_y", c.gy);
    sim_set("rate_z", c.gz);
    mount_compute();
    EXPECT_NEAR(calib_get_word(REMOTE_MAG_MOUNT_ROLL), c.mount_roll10, 1) << c.roll10;
    EXPECT_NEAR(calib_get_word(REMOTE_MAG_MOUNT_PITCH), c.mount_pitch10, 1) << c.pitch10;
    EXPECT_FLOAT_EQ(mag_monitor_get().mount_yaw, c.yaw10 / 10.0f);
  }
  // Not-a-number gravity stores nothing.
  const int before = calib_get_word(REMOTE_MAG_MOUNT_ROLL);
  sim_set("rate_y", std::nan(""));
  calib_set_word(REMOTE_MAG_ROLL, 300);
  mount_compute();
  EXPECT_EQ(calib_get_word(REMOTE_MAG_MOUNT_ROLL), before);
}

}  // namespace
