// The knob steps as a pilot works them: the real simulator, headless, driven
// by scripts of mouse clicks on the pictured knob and buttons, checked on the
// frames and settings it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/images.h"
#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"
#include "widgets/widgets.h"

namespace {

constexpr Color MAGENTA = 0xFFFF00FF;

// The knob label plate, where the label is drawn opaque over everything.
constexpr int PLATE_X0 = 94, PLATE_Y0 = 194, PLATE_X1 = 226, PLATE_Y1 = 240;

std::string temp(const std::string& name) { return temp_path("targets_" + name); }

// Runs the simulator on a script; returns the exit status (output on failure).
int run(const std::string& options, const std::string& script, std::string* output) {
  const std::string file = temp("script.txt");
  std::ofstream(file) << script;
  return run_sim("--headless --no-link --set DEMO_MODE=0 " + options + " --script " + file, output);
}

// The knob label the firmware draws for this content, in a cleared layer.
void label_picture(const char* title, const char* value, int left, int right, Color* out) {
  images_load();
  knob_label_init();
  knob_label_set_title(title, 0, MAGENTA);
  knob_label_set_value(value, 1, MAGENTA);
  knob_label_show_left_arrow(left);
  knob_label_show_right_arrow(right);
  gfx_clear(out);
  knob_label_draw(out);
}

// Every opaque pixel of the expected label appears in the frame; returns
// the first that differs (empty when none does).
std::string label_mismatch(const PngPicture& frame, const char* title, const char* value, int left,
                           int right) {
  static FrameLayer want;
  label_picture(title, value, left, right, want);
  int opaque = 0;
  for (int y = PLATE_Y0; y < PLATE_Y1; ++y)
    for (int x = PLATE_X0; x < PLATE_X1; ++x) {
      const Color w = want[y * SCREEN_W + x];
      if ((w >> 24) != 0xFF) continue;
      ++opaque;
      if (frame.at(x, y) != w) {
        std::ostringstream s;
        s << "pixel " << x << "," << y << " is " << std::hex << frame.at(x, y) << " not " << w;
        return s.str();
      }
    }
  return opaque > 1000 ? "" : "no label to compare";
}

int magenta_in_plate(const PngPicture& frame) {
  int n = 0;
  for (int y = PLATE_Y0; y < PLATE_Y1; ++y)
    for (int x = PLATE_X0; x < PLATE_X1; ++x) n += frame.at(x, y) == MAGENTA;
  return n;
}

PngPicture frame(const std::string& name) {
  PngPicture p;
  EXPECT_TRUE(png_read(temp(name), &p)) << name;
  return p;
}

int setting(const std::string& file, const std::string& name) {
  std::ifstream in(temp(file));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    int index, value;
    std::string n;
    if (s >> index >> n >> value && n == name) return value;
  }
  ADD_FAILURE() << name << " not in " << file;
  return -1;
}

// The first left click ends the start-up screen.
TEST(KnobCli, TurnOpensSetBaroAtItsValueAndThePushClosesIt) {
  const std::string script =
      "0.5 click left\n"
      "1 sim baro_setting 28.12\n"
      "1.5 turn cw\n"
      "2.5 frame " +
      temp("opened.png") +
      "\n"
      "3 turn ccw 4\n"
      "4 frame " +
      temp("limit.png") +
      "\n"
      "4.5 click knob\n"
      "5.5 frame " +
      temp("closed.png") +
      "\n"
      "5.5 quit\n";
  std::string out;
  ASSERT_EQ(run("", script, &out), 0) << out;
  EXPECT_EQ(label_mismatch(frame("opened.png"), "SET BARO", "28.12", 1, 1), "");
  EXPECT_EQ(label_mismatch(frame("limit.png"), "SET BARO", "28.10", 0, 1), "");
  EXPECT_EQ(magenta_in_plate(frame("closed.png")), 0);
}

TEST(KnobCli, SetBaroInHectopascalStopsAtBothLimits) {
  const std::string script =
      "0.5 click left\n"
      "1 sim baro_setting 1048\n"
      "1.5 turn cw 4\n"
      "2.5 frame " +
      temp("top.png") +
      "\n"
      "3 sim baro_setting 948\n"
      "3.5 turn ccw 3\n"
      "4.5 frame " +
      temp("bottom.png") +
      "\n"
      "4.5 quit\n";
  std::string out;
  ASSERT_EQ(run("--set BARO_UNITS=1", script, &out), 0) << out;
  // The first turn only opens the step: 1048 + 3 stops at 1050.
  EXPECT_EQ(label_mismatch(frame("top.png"), "SET BARO", "1050", 1, 0), "");
  EXPECT_EQ(label_mismatch(frame("bottom.png"), "SET BARO", "0946", 0, 1), "");
}

// With an autopilot connection the attitude page's knob sequence runs
// SET BARO, DG, HDG, SET ALT, SET VS: the fourth push opens SET ALT.
const std::string AUTOPILOT = "--set SERIAL_2=3 ";
const std::string TO_SET_ALT =
    "0.5 click left\n1 click knob\n1.5 click knob\n2 click knob\n2.5 click knob\n";

TEST(KnobCli, SetAltStopsAt25000) {
  const std::string script = TO_SET_ALT + "3 frame " + temp("alt_open.png") +
                             "\n"
                             "3.5 turn cw\n"
                             "4 frame " +
                             temp("alt_top.png") +
                             "\n"
                             "4 settings " +
                             temp("alt_settings.txt") +
                             "\n"
                             "4 quit\n";
  std::string out;
  // Flying above the stored target keeps it from counting as reached.
  ASSERT_EQ(run(AUTOPILOT + "--set ALTITUDE_TARGET=24950 --sim baro_alt_ft=25100", script, &out), 0)
      << out;
  EXPECT_EQ(label_mismatch(frame("alt_open.png"), "SET ALT", "24950", 1, 1), "");
  EXPECT_EQ(label_mismatch(frame("alt_top.png"), "SET ALT", "25000", 1, 0), "");
  EXPECT_EQ(setting("alt_settings.txt", "ALTITUDE_TARGET"), 25000);
}

TEST(KnobCli, SetVsStopsAtPlusAndMinus3000) {
  const std::string script = TO_SET_ALT +
                             "3 click knob\n"
                             "3.5 frame " +
                             temp("vs_open.png") +
                             "\n"
                             "4 turn ccw 31\n"
                             "8 frame " +
                             temp("vs_bottom.png") +
                             "\n"
                             "8.5 turn cw 61\n"
                             "15.5 frame " +
                             temp("vs_top.png") +
                             "\n"
                             "15.5 quit\n";
  std::string out;
  ASSERT_EQ(run(AUTOPILOT + "--sim vs_valid=0", script, &out), 0) << out;
  EXPECT_EQ(label_mismatch(frame("vs_open.png"), "SET VS", "0", 1, 1), "");
  EXPECT_EQ(label_mismatch(frame("vs_bottom.png"), "SET VS", "-3000", 0, 1), "");
  EXPECT_EQ(label_mismatch(frame("vs_top.png"), "SET VS", "3000", 1, 0), "");
}

// Set 7400 ft while flying at 7200 ft, close, climb to 7320 ft: the target
// counts as reached, and reopening SET ALT starts from 7300.
TEST(KnobCli, CaptureAt7320ReBasesTheTargetTo7300) {
  const std::string script = TO_SET_ALT +
                             "3 turn cw 24\n"
                             "6 frame " +
                             temp("cap_set.png") +
                             "\n"
                             "6.5 click left\n"
                             "7 sim baro_alt_ft 7320\n"
                             "8 click knob\n8.5 click knob\n9 click knob\n9.5 click knob\n"
                             "10 frame " +
                             temp("cap_reopened.png") +
                             "\n"
                             "10 settings " +
                             temp("cap_settings.txt") +
                             "\n"
                             "10 quit\n";
  std::string out;
  ASSERT_EQ(run(AUTOPILOT + "--sim baro_alt_ft=7200", script, &out), 0) << out;
  EXPECT_EQ(label_mismatch(frame("cap_set.png"), "SET ALT", "7400", 1, 1), "");
  EXPECT_EQ(label_mismatch(frame("cap_reopened.png"), "SET ALT", "7300", 1, 1), "");
  EXPECT_EQ(setting("cap_settings.txt", "ALTITUDE_TARGET"), 7300);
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
    frames +=
        std::to_string(2.5 + 0.2 * i) + " frame " + temp("g" + std::to_string(i) + ".png") + "\n";
  const std::string rest =
      "6.5 click knob\n"
      "7 frame " +
      temp("g_ack.png") +
      "\n"
      "11 frame " +
      temp("g_later.png") +
      "\n"
      "11 quit\n";
  std::string out;
  ASSERT_EQ(run("--set G_ALERT=1", script + frames + rest, &out), 0) << out;
  images_load();
  const Color* red = image_pixels(2);
  const int w = image_width(2);
  // A point of the banner clear of its text and edges.
  const Color banner_pixel = red[15 * w + 6];
  ASSERT_EQ(banner_pixel >> 24, 0xFFu);
  const int bx = 160 - w / 2 + 6, by = 80 + 15;
  int shown = 0;
  for (int i = 0; i < 20; ++i)
    shown += frame("g" + std::to_string(i) + ".png").at(bx, by) == banner_pixel;
  EXPECT_EQ(shown, 9);
  EXPECT_NE(frame("g_ack.png").at(bx, by), banner_pixel);
  EXPECT_NE(frame("g_later.png").at(bx, by), banner_pixel);  // still latched: no return
}

}  // namespace
