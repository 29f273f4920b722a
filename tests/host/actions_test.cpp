// A script's actions as every runner performs them (host/run/actions.h),
// here as the board's runner uses them: its own name before each message
// and no bezel picture; and the text files they and the JSON dumps write.
// The desktop's runner is exercised whole in runner_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hal/hal.h"
#include "host/output/listings.h"
#include "host/run/actions.h"
#include "settings/settings.h"
#include "support/instrument.h"
#include "support/png_read.h"
#include "support/temp_path.h"

namespace {

// A parse failure is recorded as a non-fatal expectation carrying the parser's message, and the
// script is returned anyway so the test can go on.
Script parsed(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(script_parse(text, &script, &error)) << error;
  return script;
}

// run_due(n) performs every action whose time has come by tick n; the script's 0.1 s is first due
// at tick 5, not 4, so a tick is 20 ms. The press (tick 10) and the quit (tick 15) both fall
// within run_due(100); once quit is set, the later set is never performed, even by tick 1000.
TEST(Actions, RunInOrderAtTheirTicksAndStopAtAQuit) {
  instrument_ready();
  const Script script = parsed(
      "0.1 set UI_STYLE 2\n"
      "0.2 press left\n"
      "0.3 quit\n"
      "0.4 set UI_STYLE 1\n");  // after the quit: never runs
  // The program's name goes before each message, and nullptr stands for no bezel picture.
  ActionRun run("qd50-fw", nullptr, script.actions);
  run.run_due(4);  // before 0.1 s: nothing yet
  EXPECT_NE(settings_get(UI_STYLE), 2);
  run.run_due(5);
  EXPECT_EQ(settings_get(UI_STYLE), 2);
  EXPECT_EQ(hal_left_down(), 0);
  run.run_due(100);
  EXPECT_EQ(hal_left_down(), 1);
  EXPECT_TRUE(run.quit);
  run.run_due(1000);
  EXPECT_EQ(settings_get(UI_STYLE), 2);
  EXPECT_EQ(run.status, 0);
}

// Without a bezel picture a screenshot creates no file and is not counted as a failure, while a
// frame still writes a PNG the size of the screen.
TEST(Actions, WithoutABezelPictureAScreenshotWritesNothing) {
  instrument_ready();
  const std::string shot = temp_path("actions_shot.png"), frame = temp_path("actions_frame.png");
  const Script script = parsed("0 screenshot " + shot + "\n0 frame " + frame + "\n");
  ActionRun run("qd50-fw", nullptr, script.actions);
  run.run_due(0);
  EXPECT_FALSE(std::filesystem::exists(shot));
  PngPicture f;
  ASSERT_TRUE(png_read(frame, &f));
  EXPECT_EQ(f.width, SCREEN_W);
  EXPECT_EQ(f.height, SCREEN_H);
  EXPECT_EQ(run.status, 0);
}

// Each failed write prints "name: cannot write path" to stderr and sets status to 1; the actions
// after a failure still run, and write_end_files reports its own failed path the same way.
TEST(Actions, AFailedWriteIsReportedUnderTheProgramsName) {
  instrument_ready();
  const Script script = parsed("0 settings /nonexistent-dir/s.txt\n0 set UI_STYLE 2\n");
  ActionRun run("qd50-fw", nullptr, script.actions);
  testing::internal::CaptureStderr();
  run.run_due(0);
  run.write_end_files("", "/nonexistent-dir/f.png", "", "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("qd50-fw: cannot write /nonexistent-dir/s.txt\n"), std::string::npos) << err;
  EXPECT_NE(err.find("qd50-fw: cannot write /nonexistent-dir/f.png"), std::string::npos) << err;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(settings_get(UI_STYLE), 2);  // the actions after the failure still ran
}

// Set values accept hexadecimal ("0x2" gives 2) and must fit the setting's range; sim assignments
// go to the numeric list or the text list by the name, each appended in the order given.
TEST(Actions, CommandLineAssignmentsAppendInOrder) {
  std::vector<std::pair<std::string, int32_t>> settings;
  std::vector<std::pair<std::string, double>> sims;
  std::vector<std::pair<std::string, std::string>> texts;
  std::string error;
  ASSERT_TRUE(parse_set_option("DEMO_MODE=0", &settings, &error)) << error;
  ASSERT_TRUE(parse_set_option("UI_STYLE=0x2", &settings, &error)) << error;
  ASSERT_TRUE(parse_sim_option("roll_deg=-12.5", &sims, &texts, &error)) << error;
  ASSERT_TRUE(parse_sim_option("xpdr_flight_id=N 1=2", &sims, &texts, &error)) << error;
  EXPECT_EQ(settings,
            (std::vector<std::pair<std::string, int32_t>>{{"DEMO_MODE", 0}, {"UI_STYLE", 2}}));
  EXPECT_EQ(sims, (std::vector<std::pair<std::string, double>>{{"roll_deg", -12.5}}));
  // Split at the first "=": the rest is the text, "=" and all.
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"xpdr_flight_id", "N 1=2"}}));
  // A refused one appends nothing.
  EXPECT_FALSE(parse_sim_option("xpdr_flight_id=TOOLONGID", &sims, &texts, &error));
  // 256 is one past UI_STYLE's 0..255, and the message names the option, the value and the range.
  EXPECT_FALSE(parse_set_option("UI_STYLE=256", &settings, &error));
  EXPECT_EQ(error, "--set: bad value '256' for UI_STYLE (an integer 0..255)");
  EXPECT_EQ(settings.size(), 2u);
  EXPECT_EQ(texts.size(), 1u);
}

// The second write replaces the first whole: reading back in binary yields exactly the four new
// bytes, with nothing left of the longer old file.
TEST(TextFile, WritesTheWholeTextOverAnOldFile) {
  const std::string path = temp_path("actions_text.txt");
  std::string error;
  ASSERT_TRUE(text_file_write(path.c_str(), "an older, longer file\n", &error)) << error;
  const std::string text("a\0b\n", 4);  // every byte, a NUL included
  ASSERT_TRUE(text_file_write(path.c_str(), text, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, text);
}

// The message starts with "cannot write <path>: " and goes on with a reason, so it is longer than
// that prefix; with a null error pointer the write still fails, just without a message.
TEST(TextFile, NamesTheFileAndTheReasonWhenItCannotBeMade) {
  std::string error;
  EXPECT_FALSE(text_file_write("/nonexistent-dir/t.txt", "x", &error));
  EXPECT_EQ(error.rfind("cannot write /nonexistent-dir/t.txt: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("cannot write /nonexistent-dir/t.txt: ").size());
  EXPECT_FALSE(text_file_write("/nonexistent-dir/t.txt", "x", nullptr));  // no message asked
}

}  // namespace
