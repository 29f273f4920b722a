// The framework as a user meets it: qd50-sim runs headless from a script
// and writes composed frames, which are checked at the places the start-up
// screen, the brightness menu and the display modes draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

namespace {

// Files of the running test only: ctest runs the scenarios side by side.
std::string temp(const std::string& name) {
  return temp_path(std::string("ui_scenario_") +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name);
}

// Runs qd50-sim headless with the script; returns its exit status and
// leaves its messages in *out.
// "frame NAME" in a script writes to the test's temporary directory.
int run(const std::string& script, const std::string& args, std::string* out) {
  std::string text;
  for (size_t i = 0; i < script.size();) {
    const size_t at = script.find("frame ", i);
    if (at == std::string::npos) {
      text += script.substr(i);
      break;
    }
    text += script.substr(i, at - i) + "frame " + temp("");
    i = at + 6;
  }
  const std::string path = temp("script.txt");
  std::ofstream(path) << text;
  std::string printed;
  const int status = run_sim("--headless --no-link --script " + path + " " + args, &printed);
  *out += printed;
  return status;
}

PngPicture frame(const std::string& name) {
  PngPicture picture;
  EXPECT_TRUE(png_read(temp(name), &picture)) << name;
  return picture;
}

int red(Color c) { return (c >> 16) & 0xFF; }
int green(Color c) { return (c >> 8) & 0xFF; }
int blue(Color c) { return c & 0xFF; }

// Largest red channel in a box (the grey start-up texts have R = G = B).
int brightest(const PngPicture& p, int x0, int y0, int x1, int y1) {
  int m = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) m = std::max(m, red(p.at(x, y)));
  return m;
}

// Pixels in a box whose colour is close to the given hue (each channel
// within `tolerance` of the colour's, scaled to the pixel's brightness).
int count_like(const PngPicture& p, int x0, int y0, int x1, int y1, Color color, int tolerance) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const Color c = p.at(x, y);
      n += std::abs(red(c) - red(color)) <= tolerance &&
           std::abs(green(c) - green(color)) <= tolerance &&
           std::abs(blue(c) - blue(color)) <= tolerance;
    }
  return n;
}

// "DEMO1" is drawn in cyan at the top of the start-up screen only.
int demo_marker_pixels(const PngPicture& p) {
  return count_like(p, 130, 0, 190, 16, 0xFF00FFFF, 40);
}

TEST(Scenario, StartupScreenFadesInWithTheDemoMarker) {
  std::string out;
  // Frames are composed at ticks 1, 11, 21 ...; frame k draws the texts at
  // (k - 1) x 0x01010101 and a glyph's full coverage keeps 240/255 of it.
  ASSERT_EQ(
      run("0.2 frame a.png\n1 frame b.png\n4 frame c.png\n6 frame d.png\n", "--seconds 6.1", &out),
      0)
      << out;
  const int rows[] = {150, 225};
  const PngPicture a = frame("a.png"), b = frame("b.png"), c = frame("c.png"), d = frame("d.png");
  ASSERT_EQ(a.width, 320);
  EXPECT_EQ(brightest(a, 60, rows[0], 260, rows[1]), 0);
  EXPECT_EQ(brightest(b, 60, rows[0], 260, rows[1]), 4 * 240 / 255);
  EXPECT_EQ(brightest(c, 60, rows[0], 260, rows[1]), 19 * 240 / 255);
  EXPECT_EQ(brightest(d, 60, rows[0], 260, rows[1]), 29 * 240 / 255);
  for (const PngPicture* p : {&a, &b, &c, &d}) EXPECT_GT(demo_marker_pixels(*p), 10);
}

TEST(Scenario, StartupScreenEndsAfterEightSecondsOrAtAClick) {
  std::string out;
  ASSERT_EQ(run("7.8 frame a.png\n8.3 frame b.png\n", "--seconds 8.4", &out), 0) << out;
  EXPECT_GT(demo_marker_pixels(frame("a.png")), 10);
  EXPECT_EQ(demo_marker_pixels(frame("b.png")), 0);
  out.clear();
  ASSERT_EQ(run("1 click left\n1.5 frame c.png\n", "--seconds 1.6", &out), 0) << out;
  EXPECT_EQ(demo_marker_pixels(frame("c.png")), 0);
  out.clear();
  // Pressing without releasing does not end it.
  ASSERT_EQ(run("1 press left\n1.5 frame e.png\n", "--seconds 1.6", &out), 0) << out;
  EXPECT_GT(demo_marker_pixels(frame("e.png")), 10);
}

TEST(Scenario, DemoTwoMarker) {
  std::string out;
  ASSERT_EQ(run("1 frame a.png\n", "--seconds 1.1 --set DEMO_MODE=2", &out), 0) << out;
  // The same place and colour, the other text: still cyan at the top.
  EXPECT_GT(demo_marker_pixels(frame("a.png")), 10);
  out.clear();
  ASSERT_EQ(run("1 frame b.png\n", "--seconds 1.1 --set DEMO_MODE=0", &out), 0) << out;
  EXPECT_EQ(demo_marker_pixels(frame("b.png")), 0);
}

TEST(Scenario, RightLongPressOpensTheBrightnessMenu) {
  std::string out;
  ASSERT_EQ(run("0.5 click left\n"    // past the start-up screen
                "1 hold right 2.5\n"  // a long press: 100 polls
                "4 frame a.png\n"
                "4.2 turn cw 3\n"
                "5 frame b.png\n"
                "5.2 click left\n"  // MODE: automatic
                "6 frame c.png\n",
                "--seconds 6.1", &out),
            0)
      << out;
  const PngPicture a = frame("a.png"), b = frame("b.png"), c = frame("c.png");
  constexpr Color KEY = 0xFF06F4CE;
  constexpr Color MAGENTA = 0xFFFF00FF;
  // "MODE" and "DONE" above the buttons.
  EXPECT_GT(count_like(a, 35, 215, 85, 238, KEY, 40), 10);
  EXPECT_GT(count_like(a, 235, 215, 285, 238, KEY, 40), 10);
  // "MANUAL BRT" and level 0: title and value magenta, only the right
  // arrowhead (the level can only go up).
  EXPECT_GT(count_like(a, 110, 196, 210, 212, MAGENTA, 60), 10);
  EXPECT_EQ(count_like(a, 97, 214, 113, 232, MAGENTA, 60), 0);
  EXPECT_GT(count_like(a, 207, 214, 223, 232, MAGENTA, 60), 5);
  // Level 3: both arrowheads.
  EXPECT_GT(count_like(b, 97, 214, 113, 232, MAGENTA, 60), 5);
  EXPECT_GT(count_like(b, 207, 214, 223, 232, MAGENTA, 60), 5);
  // Automatic: "AUTO BRT" in white, no arrowheads, nothing magenta.
  EXPECT_EQ(count_like(c, 95, 194, 225, 233, MAGENTA, 60), 0);
  EXPECT_GT(count_like(c, 110, 205, 210, 224, 0xFFFFFFFF, 40), 10);
}

TEST(Scenario, UnitFunctionsTwoAndThreeAreBlack) {
  for (const char* function : {"2", "3"}) {
    std::string out;
    ASSERT_EQ(run("1 click left\n2 frame a.png\n",
                  std::string("--seconds 2.1 --set UNIT_FUNCTION=") + function, &out),
              0)
        << out;
    const PngPicture a = frame("a.png");
    int lit = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) lit += (a.at(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 0) << "function " << function;
  }
}

}  // namespace
