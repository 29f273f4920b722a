// Whole headless runs through the runner: scripts acting at their ticks and
// the files a run writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "hal/hal.h"
#include "host/runner.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "support/png_read.h"
#include "support/temp_path.h"

namespace {

// Prefixes each name with "runner_" so the files of these tests sit apart from those of other
// tests under the temporary directory.
std::string temp(const std::string& name) { return temp_path("runner_" + name); }

// Reads a whole written file into one string, so a listing can be searched for a line and compared
// with settings_listing or sims_listing.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds headless options with the link off, so no socket is opened. A tick count of -1 leaves the
// end of the run to a script quit, as in the tests below. A script that fails to parse is reported
// as a test failure, yet the options are still returned.
Options headless(int64_t ticks, const std::string& script) {
  Options o;
  o.headless = true;
  o.ticks = ticks;
  o.host.link_enabled = false;
  std::string error;
  EXPECT_TRUE(script_parse(script, &o.script, &error)) << error;
  return o;
}

// hal_tick_clock moves two per frame tick, so 100 ticks read 200 at the end.
TEST(Runner, WritesScreenshotAndFrameOfTheRightSizes) {
  Options o = headless(100, "");
  o.screenshot = temp("s.png");
  o.frame = temp("f.png");
  ASSERT_EQ(run_instrument(o, nullptr), 0);
  PngPicture s, f;
  ASSERT_TRUE(png_read(o.screenshot, &s));
  ASSERT_TRUE(png_read(o.frame, &f));
  EXPECT_EQ(s.width, 480);
  EXPECT_EQ(s.height, 625);
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 240);
  EXPECT_EQ(hal_tick_clock(), 200u);  // 100 frame ticks ran
  // The control outlines are part of the picture.
  EXPECT_EQ(s.at(215, 405), 0xFF808080u);
}

TEST(Runner, ScriptActionsRunAfterTheirTick) {
  const std::string settings = temp("settings.txt");
  // Script times become ticks at 50 per second: 0.5 s is tick 25, 0.6 s tick 30, 0.7 s tick 35,
  // 0.8 s tick 40. The settings file is written after the set at 0.5, so it holds the new value.
  Options o = headless(-1,
                       "0.5 set UI_STYLE 2\n"
                       "0.5 sim roll_deg 45\n"
                       "0.6 settings " +
                           settings +
                           "\n"
                           "0.7 press left\n"
                           "0.8 quit\n"
                           "0.9 set UI_STYLE 1\n");  // after the quit: never runs
  ASSERT_EQ(run_instrument(o, nullptr), 0);
  EXPECT_EQ(hal_tick_clock(), 80u);  // quit right after tick 40 (0.8 s)
  EXPECT_EQ(settings_get(UI_STYLE), 2);
  EXPECT_EQ(hal_roll_deg(), 45.0f);
  EXPECT_EQ(hal_left_down(), 1);
  const std::string listing = slurp(settings);
  // The file must hold exactly the listing text, and that text must carry the value set at 0.5.
  EXPECT_NE(listing.find("29 UI_STYLE 2 0..2\n"), std::string::npos) << listing;
  EXPECT_EQ(listing, settings_listing());
}

// With 0 ticks no tick runs, so what is seen was applied from the command line before the run. The
// sims listing marks a command-line value "(set)" and shows an untouched one bare.
TEST(Runner, SettingsAndSimsFromTheCommandLine) {
  Options o = headless(0, "");
  o.host.settings = {{"DEMO_MODE", 0}};
  o.host.sims = {{"g_load", 2.5}};
  ASSERT_EQ(run_instrument(o, nullptr), 0);
  EXPECT_EQ(settings_get(DEMO_MODE), 0);
  EXPECT_EQ(hal_g_load(), 2.5f);
  EXPECT_EQ(hal_tick_clock(), 0u);
  EXPECT_NE(sims_listing().find("g_load 2.5 (set)\n"), std::string::npos);
  EXPECT_NE(sims_listing().find("roll_deg 4\n"), std::string::npos);
}

TEST(Runner, TransponderTextsAreListedQuotedWithAwkwardBytesEscaped) {
  // The registration holds a quote and a backslash; the listing quotes every text and writes those
  // bytes as \x22 and \x5C.
  Options o = headless(-1,
                       "0.2 sim xpdr_registration A\"B\\\n"
                       "0.3 sims " +
                           temp("sims.txt") +
                           "\n"
                           "0.4 quit\n");
  o.host.sim_texts = {{"xpdr_flight_id", "N 12"}};
  ASSERT_EQ(run_instrument(o, nullptr), 0);
  const std::string listing = slurp(temp("sims.txt"));
  EXPECT_NE(listing.find("xpdr_flight_id \"N 12\"\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("xpdr_registration \"A\\x22B\\x5C\"\n"), std::string::npos) << listing;
  EXPECT_EQ(listing, sims_listing());
}

// The same options run twice must give identical pixels; the script goes through a click, a turn
// and a hold.
TEST(Runner, RunsRepeatExactly) {
  Options o = headless(260, "1 click left\n2 turn cw 3\n3 hold knob 1\n");
  o.screenshot = temp("a.png");
  ASSERT_EQ(run_instrument(o, nullptr), 0);
  o.screenshot = temp("b.png");
  ASSERT_EQ(run_instrument(o, nullptr), 0);
  PngPicture a, b;
  ASSERT_TRUE(png_read(temp("a.png"), &a));
  ASSERT_TRUE(png_read(temp("b.png"), &b));
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Runner, UnwritableOutputIsReportedNotFatal) {
  // Each path that cannot be written gets its own stderr line and makes the run return 1, yet all
  // 5 ticks still run.
  Options o = headless(5, "0.02 screenshot /nonexistent-dir/x.png\n");
  o.frame = "/nonexistent-dir/f.png";
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_instrument(o, nullptr), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("qd50-sim: cannot write /nonexistent-dir/x.png"), std::string::npos) << err;
  EXPECT_NE(err.find("qd50-sim: cannot write /nonexistent-dir/f.png"), std::string::npos) << err;
  EXPECT_EQ(hal_tick_clock(), 10u);  // the run went on to its end
}

// tick_time writes a tick as seconds with two decimals at 20 ms a tick, so 475 becomes 9.50;
// parse_seconds reads that text back to the same tick.
TEST(Runner, TickTimesAsScriptsWriteThem) {
  EXPECT_EQ(tick_time(0), "0.00");
  EXPECT_EQ(tick_time(1), "0.02");
  EXPECT_EQ(tick_time(475), "9.50");
  int64_t back;
  ASSERT_TRUE(parse_seconds(tick_time(12345), &back));
  EXPECT_EQ(back, 12345);
}

}  // namespace
