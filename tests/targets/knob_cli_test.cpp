// The knob steps as a pilot works them: the real simulator, headless, driven
// by scripts of mouse clicks on the pictured knob and buttons, checked on the
// frames and settings it writes.
#include <gtest/gtest.h>

#include <string>

#include "graphics/images.h"
#include "support/knob_label.h"
#include "support/sim_session.h"

namespace {

// Every run flies the simulated sensors, without the demonstration.
const SimSession sim("targets_", "--set DEMO_MODE=0");

// The knob step's label: title and value in magenta, the value in the
// large style.
std::string label_mismatch(const PngPicture& frame, const char* title, const char* value, int left,
                           int right) {
  return knob_label_mismatch(frame, title, 0, value, 1, left, right);
}

// The first left click ends the start-up screen.
TEST(KnobCli, TurnOpensSetBaroAtItsValueAndThePushClosesIt) {
  const std::string script =
      "0.5 click left\n"
      "1 sim baro_setting 28.12\n"
      "1.5 turn cw\n"
      "2.5 frame " +
      sim.path("opened.png") +
      "\n"
      "3 turn ccw 4\n"
      "4 frame " +
      sim.path("limit.png") +
      "\n"
      "4.5 click knob\n"
      "5.5 frame " +
      sim.path("closed.png") +
      "\n"
      "5.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("", script, &out), 0) << out;
  EXPECT_EQ(label_mismatch(sim.frame("opened.png"), "SET BARO", "28.12", 1, 1), "");
  EXPECT_EQ(label_mismatch(sim.frame("limit.png"), "SET BARO", "28.10", 0, 1), "");
  EXPECT_EQ(knob_plate_magenta(sim.frame("closed.png")), 0);
}

TEST(KnobCli, SetBaroInHectopascalStopsAtBothLimits) {
  const std::string script =
      "0.5 click left\n"
      "1 sim baro_setting 1048\n"
      "1.5 turn cw 4\n"
      "2.5 frame " +
      sim.path("top.png") +
      "\n"
      "3 sim baro_setting 948\n"
      "3.5 turn ccw 3\n"
      "4.5 frame " +
      sim.path("bottom.png") +
      "\n"
      "4.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set BARO_UNITS=1", script, &out), 0) << out;
  // The first turn only opens the step: 1048 + 3 stops at 1050.
  EXPECT_EQ(label_mismatch(sim.frame("top.png"), "SET BARO", "1050", 1, 0), "");
  EXPECT_EQ(label_mismatch(sim.frame("bottom.png"), "SET BARO", "0946", 0, 1), "");
}

// With an autopilot connection the attitude page's knob sequence runs
// SET BARO, DG, HDG, SET ALT, SET VS: the fourth push opens SET ALT.
const std::string AUTOPILOT = "--set SERIAL_2=3 ";
const std::string TO_SET_ALT =
    "0.5 click left\n1 click knob\n1.5 click knob\n2 click knob\n2.5 click knob\n";

TEST(KnobCli, SetAltStopsAt25000) {
  const std::string script = TO_SET_ALT + "3 frame " + sim.path("alt_open.png") +
                             "\n"
                             "3.5 turn cw\n"
                             "4 frame " +
                             sim.path("alt_top.png") +
                             "\n"
                             "4 settings " +
                             sim.path("alt_settings.txt") +
                             "\n"
                             "4 quit\n";
  std::string out;
  // Flying above the stored target keeps it from counting as reached.
  ASSERT_EQ(
      sim.run(AUTOPILOT + "--set ALTITUDE_TARGET=24950 --sim baro_alt_ft=25100", script, &out), 0)
      << out;
  EXPECT_EQ(label_mismatch(sim.frame("alt_open.png"), "SET ALT", "24950", 1, 1), "");
  EXPECT_EQ(label_mismatch(sim.frame("alt_top.png"), "SET ALT", "25000", 1, 0), "");
  EXPECT_EQ(sim.setting("alt_settings.txt", "ALTITUDE_TARGET"), 25000);
}

TEST(KnobCli, SetVsStopsAtPlusAndMinus3000) {
  const std::string script = TO_SET_ALT +
                             "3 click knob\n"
                             "3.5 frame " +
                             sim.path("vs_open.png") +
                             "\n"
                             "4 turn ccw 31\n"
                             "8 frame " +
                             sim.path("vs_bottom.png") +
                             "\n"
                             "8.5 turn cw 61\n"
                             "15.5 frame " +
                             sim.path("vs_top.png") +
                             "\n"
                             "15.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run(AUTOPILOT + "--sim vs_valid=0", script, &out), 0) << out;
  EXPECT_EQ(label_mismatch(sim.frame("vs_open.png"), "SET VS", "0", 1, 1), "");
  EXPECT_EQ(label_mismatch(sim.frame("vs_bottom.png"), "SET VS", "-3000", 0, 1), "");
  EXPECT_EQ(label_mismatch(sim.frame("vs_top.png"), "SET VS", "3000", 1, 0), "");
}

// Set 7400 ft while flying at 7200 ft, close, climb to 7320 ft: the target
// counts as reached, and reopening SET ALT starts from 7300.
TEST(KnobCli, CaptureAt7320ReBasesTheTargetTo7300) {
  const std::string script = TO_SET_ALT +
                             "3 turn cw 24\n"
                             "6 frame " +
                             sim.path("cap_set.png") +
                             "\n"
                             "6.5 click left\n"
                             "7 sim baro_alt_ft 7320\n"
                             "8 click knob\n8.5 click knob\n9 click knob\n9.5 click knob\n"
                             "10 frame " +
                             sim.path("cap_reopened.png") +
                             "\n"
                             "10 settings " +
                             sim.path("cap_settings.txt") +
                             "\n"
                             "10 quit\n";
  std::string out;
  ASSERT_EQ(sim.run(AUTOPILOT + "--sim baro_alt_ft=7200", script, &out), 0) << out;
  EXPECT_EQ(label_mismatch(sim.frame("cap_set.png"), "SET ALT", "7400", 1, 1), "");
  EXPECT_EQ(label_mismatch(sim.frame("cap_reopened.png"), "SET ALT", "7300", 1, 1), "");
  EXPECT_EQ(sim.setting("cap_settings.txt", "ALTITUDE_TARGET"), 7300);
}

// A G sweep through the alert levels and a knob click to acknowledge, as a
// user runs it: the banner is red at the limit and gone once acknowledged.
TEST(KnobCli, LoadFactorBannerAndAcknowledgement) {
  const std::string script =
      "0.5 click left\n"
      "1 sim g_load 1.6\n"
      "1.5 sim g_load 1.8\n"
      "2 sim g_load 2.1\n";
  std::string frames;
  // Five frames a second: sample every frame over one 4 s banner cycle.
  for (int i = 0; i < 20; ++i)
    frames += std::to_string(2.5 + 0.2 * i) + " frame " +
              sim.path("g" + std::to_string(i) + ".png") + "\n";
  const std::string rest =
      "6.5 click knob\n"
      "7 frame " +
      sim.path("g_ack.png") +
      "\n"
      "11 frame " +
      sim.path("g_later.png") +
      "\n"
      "11 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set G_ALERT=1", script + frames + rest, &out), 0) << out;
  images_load();
  const Color* red = image_pixels(2);
  const int w = image_width(2);
  // A point of the banner clear of its text and edges.
  const Color banner_pixel = red[15 * w + 6];
  ASSERT_EQ(banner_pixel >> 24, 0xFFu);
  const int bx = 160 - w / 2 + 6, by = 80 + 15;
  int shown = 0;
  for (int i = 0; i < 20; ++i)
    shown += sim.frame("g" + std::to_string(i) + ".png").at(bx, by) == banner_pixel;
  EXPECT_EQ(shown, 9);
  EXPECT_NE(sim.frame("g_ack.png").at(bx, by), banner_pixel);
  EXPECT_NE(sim.frame("g_later.png").at(bx, by), banner_pixel);  // still latched: no return
}

}  // namespace
