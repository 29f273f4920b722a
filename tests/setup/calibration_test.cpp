// The installation procedures walked through their screens: pitot zero,
// QD-Mag installation with the interference checklist, the compass rose,
// monitors, gyro calibration, in-flight calibration, Wi-Fi reset and the
// PulsarT ground test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "menu_fixture.h"
#include "setup/calibration.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/gdl_crc.h"
#include "ui/input.h"
#include "widgets/widgets.h"

namespace {

// The key checks count pixels of one of these colours inside a key's area, so a label drawn only
// in another shade reads as absent, as with the dark shadow of RESET in the Wi-Fi test.
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREEN = 0xFF00FF00;
constexpr Color GREY = 0xFF808080;
constexpr Color KEY = 0xFF06F4CE;

using Procedures = MenuTest;

// --- Pitot zero ---------------------------------------------------------------

TEST_F(Procedures, PitotZeroArmsMeasuresAndClearsTheAirspeedTrimCopy) {
  // The stored trim of 7 is reloaded so that the menu's working copy also starts at 7, and the end
  // of the test can show which of the two the procedure zeroes.
  settings_set_word(IAS_TRIM, 7);
  reload();
  go_to(9);
  EXPECT_EQ(value(), "PRESS TO ZERO");
  EXPECT_EQ(knob_label_value_style(), 3);
  push();
  frame();
  // Pushing into edit arms the zero procedure, and the next frame already reports state 2 from the
  // HAL and offers to stop.
  EXPECT_EQ(hal_zero_cal_state(), 2);
  EXPECT_EQ(value(), "PRESS TO STOP");
  EXPECT_EQ(line(0), "Uncover Pitot.");
  EXPECT_EQ(line(1), "Aicraft must be stationary");
  EXPECT_EQ(line(2), "and in still air");
  EXPECT_GT(right_key_pixels(WHITE), 0);  // "ZERO"
  right();
  frame();
  EXPECT_EQ(line(0), "Measuring...");
  // While the measurement runs, the left button counts as a cancel for this item; once it
  // completes, the same query returns 0.
  EXPECT_EQ(calibration_left_cancel(9, 1), 1);
  int frames_measuring = 1;
  // The cap of 50 keeps a measurement that never ends from hanging the test, and the counter
  // starts at 1 for the frame already drawn after the press.
  while (line(0) == "Measuring..." && frames_measuring < 50) {
    frame();
    ++frames_measuring;
  }
  // The press and nine frames measure; the tenth frame finds it finished.
  EXPECT_EQ(frames_measuring, 10);
  EXPECT_EQ(line(0), "Measurement Complete");
  EXPECT_EQ(line(1), "P-S Difference 0.0");
  EXPECT_EQ(value(), "PRESS TO EXIT");
  EXPECT_EQ(calibration_left_cancel(9, 1), 0);
  // The working copy at index 6, loaded as 7 from the trim, ends at 0, while the stored word keeps
  // its 7.
  EXPECT_EQ(menu_copy(6), 0);
  EXPECT_EQ(settings_get_word(IAS_TRIM), 7);  // the stored trim is not written
  // The inactivity timer is still full at the end, so the menu cannot time out during the
  // procedure.
  EXPECT_EQ(inactivity_remaining(), INACTIVITY_SECONDS);
}

TEST_F(Procedures, PitotZeroWaitsForTheAlignment) {
  // With alignment reported incomplete, the push still enters the procedure but parks it on a
  // waiting message with the next line blank.
  sim_set("align_complete_2", 0);
  go_to(9);
  push();
  frame();
  EXPECT_EQ(line(0), "Waiting for Align Complete...");
  EXPECT_EQ(line(1), "");
}

// --- QD-Mag installation -------------------------------------------------------

class QdMagInstall : public MenuTest {
 protected:
  // SERIAL_4 set to 1 selects the QD-Mag, and reload lets the menu see that before it goes to the
  // install item.
  void SetUp() override {
    MenuTest::SetUp();
    settings_set(SERIAL_4, 1);
    reload();
    go_to(28);
  }
  // Enters edit, then lets the right key begin the procedure at step 1. The ASSERT returns only
  // from this helper, so a calling test keeps running even when the step is wrong.
  void start() {
    push();
    right();
    frame();
    ASSERT_EQ(calibration_install_step(), 1);
  }
};

TEST_F(QdMagInstall, FirstStepIdentifiesTheQdMag) {
  EXPECT_EQ(value(), "INSTALL MENU");
  push();
  frame();
  EXPECT_EQ(title(), "QDMAG INSTL");
  EXPECT_EQ(knob_label_title_color(), MENU_EDIT_COLOR);
  EXPECT_EQ(value(), "PRESS INSTALL");
  EXPECT_EQ(line(0), "QD-Mag Installation procedure");
  EXPECT_EQ(line(1), "Press right button to begin.");
  EXPECT_EQ(line(2), "SW VER: 1.1.1 0xABABABAB");
  EXPECT_GT(right_key_pixels(WHITE), 0);  // "INSTALL"
}

TEST_F(QdMagInstall, InterferenceReviewShowsRangeAndExtremesWithTheirSystems) {
  // |B| of 43.9 uT against 50: 12.2 % below the reference.
  sim_set("remote_mag_x", 43.9);
  // The interference step opens on LIGHTS, the first system, so only the right arrow shows.
  start();
  EXPECT_EQ(title(), "INTERFERENCE");
  EXPECT_EQ(value(), "LIGHTS");
  EXPECT_EQ(left_arrow(), 0);
  EXPECT_EQ(right_arrow(), 1);
  EXPECT_EQ(line(2), "Cur: 12  Min:12  Max:12");
  // Turning moves on to the next system, but the new field readings show only after a frame.
  turn(1);
  // With x at 0 the magnitude is 51.8, which is 3.6 % above 50 and shows as -4, so readings above
  // the reference are negative. Min drops to -4 and Max keeps the 12 from LIGHTS.
  sim_set("remote_mag_y", 51.8);
  sim_set("remote_mag_x", 0.0);
  frame();
  EXPECT_EQ(line(2), "Cur: -4  Min:-4  Max:12");
  sim_set("remote_mag_y", 50.0);
  turn(1);
  frame();
  // Turning on past the remaining systems lands on REVIEW, the last entry, where only the left
  // arrow remains.
  turn(3);
  frame();
  EXPECT_EQ(value(), "REVIEW");
  EXPECT_EQ(left_arrow(), 1);
  EXPECT_EQ(right_arrow(), 0);
  // The range is Max minus Min: 12 - (-4) = 16.
  EXPECT_EQ(line(0), "Interference range: 16%");
  EXPECT_EQ(line(1), "Min: AVIONCS -4");
  EXPECT_EQ(line(2), "Max: LIGHTS 12");
  // The knob push is held while the procedure runs: only DONE ends it.
  push();
  EXPECT_EQ(menu_editing(), 1);
  EXPECT_EQ(calibration_install_step(), 1);
}

TEST_F(QdMagInstall, OwnAnglesAreStoredTimesTenRounded) {
  // A stale stored roll of 55 must be overwritten by the QD-Mag's own reading when the angles are
  // saved.
  calib_set_word(REMOTE_MAG_ROLL, 55);
  sim_set("remote_mag_cal_b", 1.26);   // roll
  sim_set("remote_mag_cal_a", -0.84);  // pitch
  start();
  right();  // orientation
  frame();
  EXPECT_EQ(title(), "INSTL ORIENT");
  EXPECT_EQ(value(), "LUP+WAFT");
  // The orientation is written to calibration as soon as the knob turns, before any confirmation:
  // three steps on, it reads 3.
  turn(3);
  frame();
  EXPECT_EQ(value(), "LUP+WRT");
  EXPECT_EQ(calib_get(REMOTE_MAG_ORIENTATION), 3);
  right();  // angles
  frame();
  EXPECT_EQ(title(), "QD-50");
  EXPECT_EQ(value(), "INSTL ANGLES");
  EXPECT_EQ(line(2), "Roll Right 4.0 Pitch Up 2.0");
  right();  // the QD-Mag measures its own angles: straight to saving
  frame();
  EXPECT_EQ(title(), "SAVE (Y/N)");
  EXPECT_EQ(value(), "Y/N?");
  // The QD-Mag's own angles show to one decimal, 1.26 as "Roll Right 1.3" and -0.84 as "Pitch Down
  // 0.8", so a negative pitch reads Down.
  EXPECT_EQ(line(2), "Roll Right 1.3 Pitch Down 0.8");
  right();  // "Y/N?" decides nothing
  EXPECT_EQ(calibration_install_step(), 6);
  // YES lies one step anticlockwise of "Y/N?" and NO one step clockwise.
  turn(-1);
  frame();
  EXPECT_EQ(value(), "YES");
  EXPECT_EQ(left_arrow(), 0);
  EXPECT_EQ(right_arrow(), 1);
  right();
  frame();
  // The angles are saved times ten and rounded: 1.26 gives 12.6, stored as 13, and -0.84 gives
  // -8.4, stored as -8.
  EXPECT_EQ(calib_get_word(REMOTE_MAG_ROLL), 13);
  EXPECT_EQ(calib_get_word(REMOTE_MAG_PITCH), -8);
  EXPECT_EQ(title(), "QDMAG INSTL");
  EXPECT_EQ(value(), "COMPLETE");
  EXPECT_EQ(line(0), "Ready for calibration");
  // On the completion screen the left button ends the procedure, closes the menu and returns the
  // step to 0.
  left();  // DONE
  EXPECT_FALSE(menu_is_active());
  EXPECT_EQ(calibration_install_step(), 0);
}

TEST_F(QdMagInstall, NoKeepsTheAnglesButTheOrientationStaysStored) {
  // With no valid calibration reported by the QD-Mag, the procedure asks for the angles by hand.
  sim_set("remote_mag_cal_valid", 0);
  calib_set_word(REMOTE_MAG_ROLL, -20);
  calib_set_word(REMOTE_MAG_PITCH, 15);
  start();
  right();
  turn(2);
  right();  // orientation 2 stored as a word
  EXPECT_EQ(calib_get_word(REMOTE_MAG_ORIENTATION), 2);
  right();  // no own angles: enter them
  frame();
  EXPECT_EQ(title(), "ROLL ANGLE");
  // Entry starts from the stored word in tenths, so -20 shows as -2.0, and five clockwise steps
  // add 0.5 to give -1.5.
  EXPECT_EQ(value(), "-2.0");
  turn(5);
  frame();
  EXPECT_EQ(value(), "-1.5");
  right();
  frame();
  EXPECT_EQ(title(), "PITCH ANGLE");
  EXPECT_EQ(value(), "+1.5");
  // 200 steps would reach +21.5, but the value stops at +10.0 and the right arrow disappears at
  // that limit.
  turn(200);
  frame();
  EXPECT_EQ(value(), "+10.0");
  EXPECT_EQ(right_arrow(), 0);
  right();
  frame();
  // A negative roll reads Left and a positive pitch reads Up.
  EXPECT_EQ(line(2), "Roll Left 1.5 Pitch Up 10.0");
  // Confirming NO moves to step 7 and writes neither angle back.
  turn(1);  // NO
  right();
  EXPECT_EQ(calibration_install_step(), 7);
  EXPECT_EQ(calib_get_word(REMOTE_MAG_ROLL), -20);
  EXPECT_EQ(calib_get_word(REMOTE_MAG_PITCH), 15);
  // The orientation was written when it was chosen, so NO does not undo it.
  EXPECT_EQ(calib_get_word(REMOTE_MAG_ORIENTATION), 2);
}

TEST_F(QdMagInstall, EnteredAnglesAreSavedWithYes) {
  sim_set("remote_mag_cal_valid", 0);
  start();
  // Three presses pass the review, the orientation and the angle display; the stored -7 below
  // shows that roll entry starts at 0.0.
  right();
  right();
  right();
  turn(-7);  // roll -0.7
  right();
  turn(3);  // pitch +0.3
  right();
  turn(-1);  // YES
  right();
  // One knob step is one stored tenth, so -7 and +3 steps store -7 and 3.
  EXPECT_EQ(calib_get_word(REMOTE_MAG_ROLL), -7);
  EXPECT_EQ(calib_get_word(REMOTE_MAG_PITCH), 3);
}

TEST_F(QdMagInstall, AnOwnAngleBeyondTheRangeIsStoredAtItsLimit) {
  // A roll of 25.0 would store 250, but the save clamps it to 100, the same +10.0 limit at which
  // manual entry stops.
  sim_set("remote_mag_cal_b", 25.0);
  start();
  right();
  right();
  right();
  turn(-1);
  right();
  EXPECT_EQ(calib_get_word(REMOTE_MAG_ROLL), 100);
}

TEST_F(QdMagInstall, DisabledWithoutTheQdMag) {
  sim_set("remote_mag_installed", 0);
  // A frame is needed before the item picks up the missing QD-Mag and turns grey; the push then
  // leaves it out of edit.
  frame();
  EXPECT_EQ(value_color(), MENU_DISABLED_COLOR);
  push();
  frame();
  EXPECT_EQ(menu_editing(), 0);
}

// --- Compass rose ------------------------------------------------------------------

TEST_F(Procedures, CompassRoseStartsOnlyWhenAligned) {
  settings_set(SERIAL_4, 1);
  reload();
  go_to(29);
  EXPECT_EQ(value(), "PRESS TO CAL");
  push();
  // Alignment is dropped after the push, so the next frame shows the waiting text.
  sim_set("ahrs_valid", 0);
  frame();
  EXPECT_EQ(value(), "PRESS CALIB");
  EXPECT_EQ(line(0), "12 point compass rose");
  EXPECT_EQ(line(2), "Waiting for Align complete...");
  // A right press while waiting is ignored, and the calibration state stays 0.
  right();
  EXPECT_EQ(magcal_state_get(), 0);
  sim_set("ahrs_valid", 1);
  frame();
  EXPECT_EQ(line(2), "Press right button to begin.");
  right();
  EXPECT_NE(magcal_state_get(), 0);
  frame();
  // The first prompt: north, and the turn value 360 until a point starts.
  EXPECT_EQ(line(0), "Orient aircraft to ");
  EXPECT_EQ(line(1), "360 deg");
  EXPECT_EQ(line(2), "Then press right button");
  EXPECT_EQ(value(), "360");
  EXPECT_EQ(inactivity_remaining(), INACTIVITY_SECONDS);
}

// One table row holds the current heading, the heading at which the rose started, the offset of
// the next point from it, and the expected signed turn.
struct TurnCase {
  float heading, start;
  int next;
  int turn;
};

class RoseTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(RoseTurn, TheTurnStillNeededToTheNextPoint) {
  const TurnCase c = GetParam();
  EXPECT_EQ(rose_turn_needed(c.heading, c.start, c.next), c.turn);
}

INSTANTIATE_TEST_SUITE_P(Table, RoseTurn,
                         testing::Values(TurnCase{40.0f, 10.0f, 30, 0},    // exactly there
                                         TurnCase{10.0f, 10.0f, 30, -30},  // turn right 30
                                         TurnCase{70.0f, 10.0f, 30, 30},   // 30 too far
                                         TurnCase{39.6f, 10.0f, 30, 0},    // rounded
                                         TurnCase{5.0f, 350.0f, 0, 15},    // across north
                                         TurnCase{-400.0f, 0.0f, 30, -70},
                                         TurnCase{190.0f, 0.0f, 0, -170},
                                         TurnCase{180.0f, 0.0f, 0, -180}));

// --- Monitors ----------------------------------------------------------------------

TEST_F(Procedures, VibrationMonitorShowsLevelsUnderTheirPeaks) {
  go_to(32);
  EXPECT_EQ(value(), "PRESS TO VIEW");
  push();
  for (int i = 0; i < 20; ++i) {
    frame();
    unsigned accel = 999, accel_peak = 0, gyro = 999, gyro_peak = 0;
    // Each ASSERT stops the test if a line no longer parses into both numbers.
    ASSERT_EQ(std::sscanf(line(1).c_str(), "Accel %u | Peak %u", &accel, &accel_peak), 2)
        << line(1);
    ASSERT_EQ(std::sscanf(line(2).c_str(), "Gyro %u | Peak %u", &gyro, &gyro_peak), 2) << line(2);
    EXPECT_LE(accel, accel_peak);
    EXPECT_LE(gyro, gyro_peak);
    // The accelerometer peak stays within 100 on every one of the 20 frames.
    EXPECT_LE(accel_peak, 100u);
  }
  EXPECT_EQ(line(0), "Vibration Monitor");
  EXPECT_EQ(value(), "PRESS TO STOP");
  push();
  // Leaving edit takes effect on the next frame, which resets the peaks, so the accelerometer peak
  // read straight from the HAL falls to 10 or less.
  frame();  // outside edit: the peaks are reset
  int peak = -1;
  hal_vibration_accel(&peak);
  EXPECT_LE(peak, 10);
}

TEST_F(Procedures, MagnetometerMonitorStaysUp) {
  go_to(31);
  EXPECT_EQ(value(), "PRESS TO VIEW");
  push();
  frame();
  EXPECT_EQ(value(), "PRESS TO STOP");
  // An rfind at position 0 is a prefix check: the lines only have to begin with these labels,
  // whatever numbers follow.
  EXPECT_EQ(line(0).rfind("Trim RPY ", 0), 0u) << line(0);
  EXPECT_EQ(line(2).rfind("XYZ ", 0), 0u) << line(2);
  EXPECT_EQ(inactivity_remaining(), INACTIVITY_SECONDS);
}

// --- Gyro calibration --------------------------------------------------------------

TEST_F(Procedures, GyroWarmUpHoldsTheCalibration) {
  sim_set("warmup_remaining", 5);
  go_to(33);
  EXPECT_EQ(value(), "PRESS TO CAL");
  push();
  frame();
  EXPECT_EQ(value(), "WARMUP");
  EXPECT_EQ(line(0), "Not ready to calibrate");
  EXPECT_EQ(line(1), "Please wait");
  EXPECT_EQ(line(2), "5 s");
  // With no key-coloured pixels there is no start label, and the right press below is ignored,
  // leaving WARMUP.
  EXPECT_EQ(right_key_pixels(KEY), 0);  // no "CALIB" yet
  right();
  frame();
  EXPECT_EQ(value(), "WARMUP");
  // Once the warm-up reaches 0, the next frame offers the calibration and draws the key label.
  sim_set("warmup_remaining", 0);
  frame();
  EXPECT_EQ(value(), "PRESS CALIB");
  EXPECT_EQ(line(0), "Gyro calibration must be");
  EXPECT_GT(right_key_pixels(KEY), 0);
}

TEST_F(Procedures, GyroCalibrationRunsToCompletionAndEveryThirdRunFails) {
  sim_set("warmup_remaining", 0);
  go_to(33);
  for (int run = 1; run <= 3; ++run) {
    push();  // into edit
    frame();
    ASSERT_EQ(value(), "PRESS CALIB");
    right();
    frame();
    EXPECT_EQ(value(), "STABILIZE");
    EXPECT_EQ(line(0), "Ensure aircraft is stable");
    // After 50 frames of stabilising, the measurement starts at 0 % and is at 50 % 100 frames
    // later. At 1 % every two frames, the next 100 frames finish it.
    frames(50);
    EXPECT_EQ(value(), "CALIBRATING..");
    EXPECT_EQ(line(1), "0%");
    frames(100);
    EXPECT_EQ(line(1), "50%");
    // While it measures, neither the left button nor the knob interrupts it.
    left();
    push();
    EXPECT_TRUE(menu_is_active());
    EXPECT_EQ(menu_editing(), 1);
    EXPECT_EQ(left_key_pixels(WHITE), 0);
    frames(100);
    // A successful run shows SAVING in green for 60 frames before COMPLETE; the failed third run
    // goes straight to FAILED.
    if (run < 3) {
      EXPECT_EQ(value(), "SAVING..");
      EXPECT_EQ(value_color(), GREEN);
      frames(60);
      EXPECT_EQ(value(), "COMPLETE");
      EXPECT_EQ(line(0), "Calibration successfully");
      EXPECT_EQ(message_color(), GREEN);
    } else {
      EXPECT_EQ(value(), "FAILED");
      EXPECT_EQ(line(1), "Previous calibration retained");
    }
    // This push both leaves edit and cancels, so the next run starts again from PRESS CALIB.
    push();  // out of edit: the calibration is cancelled
    frame();
    EXPECT_EQ(value(), "PRESS TO CAL");
  }
}

// --- In-flight calibration ------------------------------------------------------------

TEST_F(Procedures, InFlightCalibrationStartsAndWaits) {
  go_to(34);
  EXPECT_EQ(value(), "PRESS TO CAL");
  push();
  frame();
  EXPECT_EQ(value(), "PRESS CALIB");
  EXPECT_EQ(line(0), "Fly for ten minutes");
  EXPECT_EQ(line(1), "and execute two 360s");
  EXPECT_EQ(line(2), "in each direction.");
  right();
  frame();
  // The right key starts the in-flight calibration in state 1; the push out of edit below leaves
  // it in state 6.
  EXPECT_EQ(magcal_state_get(), 1);
  EXPECT_EQ(value(), "WAIT..");
  EXPECT_EQ(line(0), "Calibration will");
  EXPECT_EQ(inactivity_remaining(), INACTIVITY_SECONDS);
  push();  // leaving the item cancels the calibration
  frame();
  EXPECT_EQ(magcal_state_get(), 6);
}

TEST_F(Procedures, InFlightCalibrationIsGreyWithTheQdMagSelected) {
  settings_set(SERIAL_4, 1);
  go_to(34);
  // The item is already grey when it is reached, with no frame or push needed.
  EXPECT_EQ(value_color(), MENU_DISABLED_COLOR);
}

// --- Wi-Fi reset ------------------------------------------------------------------------

TEST(WifiReset, MessageBytes) {
  uint8_t m[WIFI_RESET_LENGTH];
  wifi_reset_message(m);
  const uint8_t body[10] = {0x75, 0x41, 0x0F, 0x01, 0x1A, 0x00, 0x01, 0x00, 0x00, 0x00};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m[i], body[i]) << i;
  // The CRC covers the first ten bytes and follows them low byte first; gdl_crc_ok then checks the
  // whole message, the CRC included.
  const uint16_t crc = gdl_crc(m, 10);
  EXPECT_EQ(m[10], crc & 0xFF);
  EXPECT_EQ(m[11], crc >> 8);
  EXPECT_TRUE(gdl_crc_ok(m, WIFI_RESET_LENGTH));
}

TEST_F(Procedures, WifiResetNeedsYesAndALongPress) {
  settings_set(SERIAL_3, 1);
  go_to(36);
  EXPECT_EQ(value(), "PRESS TO RST");
  push();
  frame();
  EXPECT_EQ(value(), "NO");
  EXPECT_EQ(line(0), "Wi-Fi settings will");
  EXPECT_EQ(line(2), "Are you sure?");
  EXPECT_EQ(left_arrow(), 0);
  EXPECT_EQ(right_arrow(), 1);
  EXPECT_EQ(right_key_pixels(KEY), 0);  // only the dark shadow of "RESET"
  // A long press while NO is selected leaves the reset state at 0.
  right_long();
  frame();
  EXPECT_EQ(calibration_wifi_state(), 0);
  turn(1);
  frame();
  EXPECT_EQ(value(), "YES");
  EXPECT_EQ(line(0), "Hold RESET to");
  EXPECT_EQ(left_arrow(), 1);
  EXPECT_EQ(right_arrow(), 0);
  EXPECT_GT(right_key_pixels(KEY), 0);
  push();  // held while the item is in edit
  EXPECT_EQ(menu_editing(), 1);
  // Turning away and back returns to YES, so the long press below still acts.
  turn(-1);
  turn(1);
  right_long();
  frame();
  EXPECT_EQ(value(), "COMPLETE");
  EXPECT_EQ(line(0), "Reset initiated.");
  EXPECT_EQ(line(1), "Confirm settings on webpage.");
  // A further long press on COMPLETE closes the menu.
  right_long();
  EXPECT_FALSE(menu_is_active());
}

// --- PulsarT ground test ------------------------------------------------------------------

TEST_F(Procedures, GroundTestConnectsFor71FramesThenReports69ThenGivesUp) {
  // The pending flag keeps the transponder from confirming, so the request runs its full count.
  sim_set("xpdr_gtm_pending", 1);
  go_to(37);
  EXPECT_EQ(value(), " PRESS TO SET ");
  push();
  frame();
  EXPECT_EQ(value(), "PRESS TO EXIT");
  EXPECT_EQ(line(0), "Press right button");
  EXPECT_EQ(line(1), "to enable GROUND TEST MODE");
  EXPECT_GT(right_key_pixels(WHITE), 0);
  right();
  int connecting = 0, no_response = 0;
  // The loop ends as soon as the request clears, or after 200 frames at most.
  for (int f = 0; f < 200 && calibration_gtm_requested(); ++f) {
    frame();
    if (line(0) == "Connecting to PulsarT...") ++connecting;
    if (line(0) == "No Response From") {
      ++no_response;
      EXPECT_EQ(line(1), "PulsarT");
      EXPECT_GT(right_key_pixels(GREY), 0);
      EXPECT_EQ(right_key_pixels(WHITE), 0);
      right();  // a second request while one is counting does nothing
    }
  }
  // 71 connecting frames plus 69 no-response frames make the 140 frames after which the request
  // gives up. The prompt then returns with the counter at 0.
  EXPECT_EQ(connecting, 71);
  EXPECT_EQ(no_response, 69);
  EXPECT_EQ(line(0), "Press right button");
  EXPECT_EQ(calibration_gtm_counter(), 0);
}

TEST_F(Procedures, GroundTestActiveWhenConfirmedAndNothingWithoutTheTransponder) {
  // Without the pending flag, the request is confirmed on the first frame.
  go_to(37);
  push();
  right();
  frame();
  EXPECT_EQ(line(0), "GROUND TEST MODE active.");
  EXPECT_EQ(line(2), "exit GROUND TEST MODE");
  // Transponder status 1 switches the message to not connected, clears the request and greys the
  // key, so a right press then requests nothing.
  sim_set("xpdr_status", 1);
  frame();
  EXPECT_EQ(line(0), "Not connected to");
  EXPECT_EQ(line(1), "PulsarT");
  EXPECT_EQ(calibration_gtm_requested(), 0);
  EXPECT_GT(right_key_pixels(GREY), 0);
  right();
  EXPECT_EQ(calibration_gtm_requested(), 0);
}

}  // namespace
