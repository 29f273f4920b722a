// The heading knob steps as a pilot works them: the real simulator,
// headless, driven by scripts of clicks on the pictured knob and buttons,
// checked on the frames and settings it writes.
#include <string>

#include "heading_fixture.h"
#include "support/knob_label.h"
#include "support/run_sim.h"
#include "support/sim_session.h"

namespace {

// Every run flies the simulated sensors, without the demonstration.
const SimSession sim("heading_", "--set DEMO_MODE=0");

std::string bug_label(const PngPicture& f, const char* value) {
  return knob_label_mismatch(f, "HDG BUG", 0, value, 1, 1, 1);
}

// The first left click ends the start-up screen; on the rose a turn opens
// the heading bug and moves it.
TEST(HeadingKnobCli, HeadingBugWrapsThrough360) {
  const std::string script =
      "0.5 click left\n"
      "1.5 turn cw\n"
      "2.5 frame " +
      sim.path("bug360.png") +
      "\n"
      "3 turn cw\n"
      "4 frame " +
      sim.path("bug001.png") +
      "\n"
      "4.5 click knob\n"
      "5.5 frame " +
      sim.path("bug_closed.png") +
      "\n"
      "5.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set UNIT_FUNCTION=1 --set HEADING_BUG=359", script, &out), 0) << out;
  EXPECT_EQ(bug_label(sim.frame("bug360.png"), "360"), "");
  EXPECT_EQ(bug_label(sim.frame("bug001.png"), "001"), "");
  EXPECT_EQ(knob_plate_magenta(sim.frame("bug_closed.png")), 0);
}

TEST(HeadingKnobCli, HeadingBugDownFromNorth) {
  const std::string script =
      "0.5 click left\n"
      "1.5 turn ccw\n"
      "2.5 frame " +
      sim.path("bug359.png") +
      "\n"
      "2.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set UNIT_FUNCTION=1 --set HEADING_BUG=0", script, &out), 0) << out;
  EXPECT_EQ(bug_label(sim.frame("bug359.png"), "359"), "");
}

// Holding the knob in HDG BUG takes the bug to the gyro heading.
TEST(HeadingKnobCli, LongPressSynchronisesBugToGyro) {
  const std::string script =
      "0.5 click left\n"
      "1.5 turn cw\n"
      "2 hold knob 2.5\n"
      "5 frame " +
      sim.path("bug_sync.png") +
      "\n"
      "5 settings " +
      sim.path("bug_sync.txt") +
      "\n"
      "5 quit\n";
  std::string out;
  ASSERT_EQ(
      sim.run("--set UNIT_FUNCTION=1 --set HEADING_BUG=10 --sim heading_deg=123", script, &out), 0)
      << out;
  EXPECT_EQ(bug_label(sim.frame("bug_sync.png"), "123"), "");
  // The long press did not change the unit function.
  EXPECT_EQ(sim.setting("bug_sync.txt", "UNIT_FUNCTION"), 1);
}

// With an autopilot on serial 2 the attitude page's sequence ends with
// AUTOPILOT (sixth push). "WPT DTRK" chosen, then the left button: no
// change.
TEST(HeadingKnobCli, AutopilotLeftClickKeepsOff) {
  const std::string script =
      "0.5 click left\n"
      "1 click knob\n1.5 click knob\n2 click knob\n2.5 click knob\n3 click knob\n3.5 click knob\n"
      "4 turn cw 3\n"
      "5 frame " +
      sim.path("ap_dtrk.png") +
      "\n"
      "5.5 click left\n"
      "6.5 frame " +
      sim.path("ap_closed.png") +
      "\n"
      "6.5 settings " +
      sim.path("ap.txt") +
      "\n"
      "6.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set SERIAL_2=3", script, &out), 0) << out;
  EXPECT_EQ(knob_label_mismatch(sim.frame("ap_dtrk.png"), "AUTOPILOT", 0, "WPT DTRK", 0, 1, 1), "");
  EXPECT_EQ(knob_plate_magenta(sim.frame("ap_closed.png")), 0);
  EXPECT_EQ(sim.setting("ap.txt", "AUTOPILOT_MODE"), 0);
}

// The same, confirmed with the knob: the mode is applied and stored, and
// the attitude layout's heading tape becomes the GPS track tape.
TEST(HeadingKnobCli, AutopilotPushApplies) {
  const std::string script =
      "0.5 click left\n"
      "1 click knob\n1.5 click knob\n2 click knob\n2.5 click knob\n3 click knob\n3.5 click knob\n"
      "4 turn cw 3\n"
      "5 click knob\n"
      "6 frame " +
      sim.path("ap_applied.png") +
      "\n"
      "6 settings " +
      sim.path("ap_applied.txt") +
      "\n"
      "6 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set SERIAL_2=3", script, &out), 0) << out;
  EXPECT_EQ(sim.setting("ap_applied.txt", "AUTOPILOT_MODE"), 3);
  // "NO DATA" in yellow where the tape was: the GPS tape has no track.
  const PngPicture f = sim.frame("ap_applied.png");
  int yellow = 0;
  for (int y = 54; y <= 66; ++y)
    for (int x = 130; x <= 190; ++x) {
      const Color c = f.at(x, y);
      yellow += red(c) > 150 && green(c) > 150 && blue(c) < 100;
    }
  EXPECT_GT(yellow, 10);
}

// DG ADJ (second push on the attitude display) nudges the gyro one degree
// a click; after closing, reopening shows the adjusted heading.
TEST(HeadingKnobCli, DgAdjustNudgesHeading) {
  const std::string script =
      "0.5 click left\n"
      "1 click knob\n1.5 click knob\n"
      "2 turn cw 5\n"
      "3 frame " +
      sim.path("dg_005.png") +
      "\n"
      "3.5 click knob\n"
      "4 click knob\n4.5 click knob\n"
      "5 frame " +
      sim.path("dg_again.png") +
      "\n"
      "5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--sim heading_deg=0", script, &out), 0) << out;
  EXPECT_EQ(knob_label_mismatch(sim.frame("dg_005.png"), "DG ADJ", 0, "005", 1, 1, 1), "");
  EXPECT_EQ(knob_label_mismatch(sim.frame("dg_again.png"), "DG ADJ", 0, "005", 1, 1, 1), "");
}

// Every picture of display mode 1 in every style composes and is written.
TEST(HeadingKnobCli, HeadingPicturesInEveryStyle) {
  for (int style = 0; style <= 2; ++style)
    for (int layout = 0; layout <= 2; ++layout) {
      std::string out;
      const std::string file = sim.path("mode1.png");
      ASSERT_EQ(
          run_sim(
              "--headless --no-link --set UNIT_FUNCTION=1 --set UI_STYLE=" + std::to_string(style) +
                  " --set FIELD_LAYOUT=" + std::to_string(layout) + " --seconds 10 --frame " + file,
              &out),
          0)
          << out;
      PngPicture f;
      ASSERT_TRUE(png_read(file, &f));
      // The magenta course or bug and the card's marks are on the glass.
      int magenta = 0, lit = 0;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
          const Color c = f.at(x, y);
          magenta += red(c) > 200 && blue(c) > 200 && green(c) < 80;
          lit += (red(c) | green(c) | blue(c)) > 100;
        }
      EXPECT_GT(magenta, 50) << "style " << style << " layout " << layout;
      EXPECT_GT(lit, 1500) << "style " << style << " layout " << layout;
    }
}

}  // namespace
