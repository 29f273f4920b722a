// Saved settings: the store's file format, its atomic writes, and the
// simulator keeping the banks across runs with --store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "hal/hal.h"
#include "host/host.h"
#include "host/store.h"
#include "settings/settings.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

namespace {

// Reads the whole file into a string. A file that cannot be opened reads as empty.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates before writing, so none of the old contents remain after the new text.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The two header fields every store document needs. Cases wrap them as "{" + HEADER + sections +
// "}".
const std::string HEADER = R"("format": "qd50-store", "version": 1)";

// Settings come out in file order as name and value. Calibration and layout keys are decimal index
// strings that come out as integer index and value pairs. -5 and 70000 show that bank words are
// signed and wider than 16 bits.
TEST(StoreParse, ReadsSettingsByNameAndBanksByIndex) {
  StoreImage image;
  std::string error;
  ASSERT_TRUE(store_parse("{" + HEADER +
                              R"(, "settings": {"DEMO_MODE": 0, "ALTITUDE_TARGET": 7500},
                   "calibration": {"0": -5, "199": 70000}, "layout": {"63": 30}})",
                          &image, &error))
      << error;
  ASSERT_EQ(image.settings.size(), 2u);
  EXPECT_EQ(image.settings[0], (std::pair<std::string, int32_t>{"DEMO_MODE", 0}));
  EXPECT_EQ(image.settings[1], (std::pair<std::string, int32_t>{"ALTITUDE_TARGET", 7500}));
  EXPECT_EQ(image.calib, (std::vector<std::pair<int, int32_t>>{{0, -5}, {199, 70000}}));
  EXPECT_EQ(image.layout, (std::vector<std::pair<int, int32_t>>{{63, 30}}));
}

TEST(StoreParse, RefusesDamagedFilesWithOneLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Each case gives the text its error must contain. Setting values must be JSON integers that fit
  // the setting (DEMO_MODE refuses 256). Bank words must fit 32 bits. Indices must be plain
  // decimal, with no sign or leading zero, and inside the bank: layout 0..63, and calibration
  // takes 199 in the first test but is refused at 200 in StoreRun.
  const Case cases[] = {
      {"not JSON", "{\"format\": ", "not a JSON document"},
      {"empty", "", "not a JSON document"},
      {"array", "[1, 2]", "not a JSON object"},
      {"no format", R"({"version": 1})", "not a settings store"},
      {"other version", R"({"format": "qd50-store", "version": 2})", "unsupported store version"},
      {"unknown section", "{" + HEADER + R"(, "extra": {}})", "unknown section 'extra'"},
      {"unknown name", "{" + HEADER + R"(, "settings": {"NO_SUCH": 1}})",
       "unknown setting 'NO_SUCH'"},
      {"wrong type", "{" + HEADER + R"(, "settings": {"DEMO_MODE": "1"}})",
       "bad value for DEMO_MODE"},
      {"fraction", "{" + HEADER + R"(, "settings": {"DEMO_MODE": 1.5}})",
       "bad value for DEMO_MODE"},
      {"byte too big", "{" + HEADER + R"(, "settings": {"DEMO_MODE": 256}})",
       "bad value for DEMO_MODE"},
      {"word too big", "{" + HEADER + R"(, "calibration": {"3": 4294967296}})",
       "calibration 3: not a 32-bit integer"},
      {"index out of range", "{" + HEADER + R"(, "layout": {"64": 1}})",
       "layout index '64' is not 0..63"},
      {"negative index", "{" + HEADER + R"(, "calibration": {"-1": 1}})", "calibration index '-1'"},
      {"padded index", "{" + HEADER + R"(, "calibration": {"007": 1}})", "calibration index '007'"},
      {"section not object", "{" + HEADER + R"(, "layout": [1, 2]})",
       "\"layout\" is not an object"},
  };
  for (const Case& c : cases) {
    StoreImage image;
    // Pre-filled so the check below shows that a refusal empties the image rather than leaving old
    // content behind.
    image.settings.emplace_back("left over", 1);
    std::string error;
    EXPECT_FALSE(store_parse(c.text, &image, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // The error must be one line, with no newline anywhere in it.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    EXPECT_TRUE(image.settings.empty()) << c.what << ": a refused file gives nothing";
  }
}

// Round trip: store_text writes out the current banks, and the parsed image placed in a new host's
// config restores them.
TEST(StoreParse, WhatIsWrittenReadsBackAsTheBanks) {
  HostConfig config;
  config.link_enabled = false;
  host_create(config);
  settings_set_word(ALTITUDE_TARGET, 12345);
  calib_set_word(7, -77);
  StoreImage image;
  std::string error;
  ASSERT_TRUE(store_parse(store_text(), &image, &error)) << error;
  host_destroy();

  // A fresh instrument given the image holds the same banks. (The layout
  // bank is written too, but every start-up installs the default layouts
  // over it, as the instrument does.)
  config.settings = image.settings;
  // calib_words and layout_words take the index and value pairs exactly as store_parse gives them.
  config.calib_words = image.calib;
  config.layout_words = image.layout;
  host_create(config);
  EXPECT_EQ(settings_get_word(ALTITUDE_TARGET), 12345);
  EXPECT_EQ(calib_get_word(7), -77);
  host_destroy();
}

// After two atomic writes only the second text remains, and no path.tmp is left behind. A failure
// names the .tmp path, since that file is the one that cannot be created.
TEST(StoreWrite, ReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string path = temp_path("atomic.json");
  std::string error;
  ASSERT_TRUE(store_write_atomic(path, "first\n", &error)) << error;
  ASSERT_TRUE(store_write_atomic(path, "second\n", &error)) << error;
  EXPECT_EQ(read_file(path), "second\n");
  EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0);
  EXPECT_FALSE(store_write_atomic("/nonexistent-dir/x.json", "x", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.json.tmp"), std::string::npos) << error;
  std::remove(path.c_str());
}

TEST(StoreSync, WritesOnlyWhenABankChanged) {
  HostConfig config;
  config.link_enabled = false;
  host_create(config);
  const std::string path = temp_path("sync.json");
  std::remove(path.c_str());
  std::string error;
  // Begun on a missing file with false as its second argument, the store writes once at once.
  ASSERT_TRUE(store_begin(path, false, &error)) << error;
  EXPECT_EQ(store_writes(), 1) << "a new store is created at once";
  ASSERT_TRUE(store_sync(&error));
  EXPECT_EQ(store_writes(), 1) << "nothing changed";
  // Changing a single bank word makes the next sync write. A sync with nothing changed since does
  // not.
  layout_set_word(3, 9);
  ASSERT_TRUE(store_sync(&error));
  EXPECT_EQ(store_writes(), 2);
  ASSERT_TRUE(store_sync(&error));
  EXPECT_EQ(store_writes(), 2);
  store_end();

  // Begun again on a file that already says what the banks hold: no write.
  ASSERT_TRUE(store_begin(path, true, &error));
  // Reads 0 after the earlier 2, so store_writes counts from the latest store_begin.
  EXPECT_EQ(store_writes(), 0);
  store_end();
  host_destroy();
  std::remove(path.c_str());
}

// --- The simulator with --store ---------------------------------------------

int setting_in_listing(const std::string& listing, const std::string& name) {
  // Scans lines of the form "index name value" and returns the value from the first line with that
  // name. Lines whose third word is not an integer are passed over. -1 means the name was not
  // found; no value expected in these tests is -1.
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string index, n;
    int value;
    if (words >> index >> n >> value && n == name) return value;
  }
  return -1;
}

// The first run applies two script changes at second 1 and saves them through --store. The later
// runs only list the settings they load from the store.
TEST(StoreRun, AScriptedChangeSurvivesARestart) {
  const std::string store = temp_path("restart.json");
  const std::string script = temp_path("restart.txt");
  std::remove(store.c_str());
  write_file(script, "1 set ALTITUDE_TARGET 9500\n1 set UI_STYLE 2\n");
  std::string out;
  ASSERT_EQ(
      run_sim("--headless --no-link --store " + store + " --script " + script + " --seconds 3",
              &out),
      0)
      << out;
  ASSERT_EQ(run_sim("--no-link --store " + store + " --list-settings", &out), 0) << out;
  EXPECT_EQ(setting_in_listing(out, "ALTITUDE_TARGET"), 9500);
  EXPECT_EQ(setting_in_listing(out, "UI_STYLE"), 2);
  // --set applies after the store.
  ASSERT_EQ(run_sim("--no-link --store " + store + " --set UI_STYLE=1 --list-settings", &out), 0);
  EXPECT_EQ(setting_in_listing(out, "UI_STYLE"), 1);
  EXPECT_EQ(setting_in_listing(out, "ALTITUDE_TARGET"), 9500);
  std::remove(store.c_str());
  std::remove(script.c_str());
}

TEST(StoreRun, ADamagedFileStopsTheRunAndStaysAsItWas) {
  const std::string valid = "{" + HEADER + R"(, "settings": {"UI_STYLE": 2}})";
  // Each damaged text must make the run exit with status 2. It must print exactly one line
  // beginning with the program name, "--store" and the path, and leave the file byte for byte as
  // written.
  const std::string damaged[] = {
      valid.substr(0, valid.size() / 2),                     // truncated
      "{" + HEADER + R"(, "settings": {"UI_STYLE": [2]}})",  // wrong type
      "{" + HEADER + R"(, "settings": {"UI_STYLEZ": 2}})",   // unknown name
      "{" + HEADER + R"(, "calibration": {"200": 2}})",      // index out of range
      "UI_STYLE=2\n",                                        // not JSON
  };
  const std::string path = temp_path("damaged.json");
  for (const std::string& text : damaged) {
    write_file(path, text);
    std::string out;
    EXPECT_EQ(run_sim("--headless --no-link --store " + path + " --seconds 2", &out), 2) << text;
    EXPECT_EQ(out.rfind("qd50-sim: --store: " + path + ": ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(read_file(path), text) << "the damaged file is left untouched";
  }
  std::remove(path.c_str());
}

// A run killed at any moment leaves a store that a new run reads: the file is
// only ever replaced whole.
TEST(StoreRun, KillingTheProgramNeverLeavesAnUnreadableFile) {
  const std::string store = temp_path("kill.json");
  const std::string script = temp_path("kill.txt");
  std::remove(store.c_str());
  // A change every second for a long run, so writes happen all the time.
  std::string text;
  // Second s sets ALTITUDE_TARGET to 1000 + 10·s for s from 1 to 199, so values run from 1010 to
  // 2990 in steps of 10; second 5, for instance, gives 1050.
  for (int s = 1; s < 200; ++s)
    text += std::to_string(s) + " set ALTITUDE_TARGET " + std::to_string(1000 + s * 10) + "\n";
  write_file(script, text);
  const std::string sim = std::string(QD50_BIN_DIR) + "/qd50-sim";
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's output goes to /dev/null so twelve killed runs don't fill the test log.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(sim.c_str(), sim.c_str(), "--headless", "--no-link", "--store", store.c_str(),
              "--script", script.c_str(), "--seconds", "190", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Kill at a different moment each round, during the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + round * 37));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (::access(store.c_str(), F_OK) != 0) continue;  // killed before the first write
    std::string out;
    EXPECT_EQ(run_sim("--no-link --store " + store + " --list-settings", &out), 0)
        << "round " << round << ": " << out;
    const int target = setting_in_listing(out, "ALTITUDE_TARGET");
    // A readable store holds either 5000, which is outside the scripted range, or one of the
    // scripted values from 1010 to 2990. Anything else would mean a partly written file was read.
    EXPECT_TRUE(target == 5000 || (target >= 1010 && target <= 2990)) << target;
  }
  std::remove(store.c_str());
  // A kill between writing the temporary and replacing the store can leave path.tmp behind.
  std::remove((store + ".tmp").c_str());
  std::remove(script.c_str());
}

}  // namespace
