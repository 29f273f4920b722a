// The setup and installation menu and its procedures as an installer works
// them: the real simulator, headless, driven by scripts of mouse clicks on
// the pictured knob and buttons, checked on the settings it dumps and on the
// knob label in the frames it writes.
//
// Most checks are walks: a table of steps, each what the installer does and
// then what the frame's knob label shows and what the settings hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "setup/menu.h"
#include "support/knob_label.h"
#include "support/sim_session.h"

namespace {

// Every run flies the simulated sensors, without the demonstration.
const SimSession sim("setup_", "--set DEMO_MODE=0");

// A script of timed actions, each half a second after the one before (a
// turn of n steps takes its n tenths of a second more).
class Script {
 public:
  Script& at(const std::string& action, double after = 0.5) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", t_);
    text_ += std::string(time) + " " + action + "\n";
    t_ += after;
    return *this;
  }
  Script& click(const std::string& control) { return at("click " + control); }
  Script& hold(const std::string& control) { return at("hold " + control + " 2.5", 3.0); }
  Script& turn(int steps) {
    if (steps == 0) return *this;
    const int n = steps < 0 ? -steps : steps;
    return at(std::string(steps > 0 ? "turn cw " : "turn ccw ") + std::to_string(n), 0.1 * n + 0.5);
  }
  Script& frame(const std::string& name) { return at("frame " + sim.path(name + ".png"), 0.0); }
  Script& settings(const std::string& name) {
    return at("settings " + sim.path(name + ".txt"), 0.0);
  }
  Script& wait(double seconds) {
    t_ += seconds;
    return *this;
  }
  // A left click ends the start-up screen.
  Script& start() { return click("left"); }
  // From the pages: data-field menu, setup menu, and (install) the
  // installation menu.
  Script& open(bool install) {
    click("left");
    click("left");
    if (install) click("left");
    return *this;
  }
  // The same written as a step of a walk: words separated by ";", each
  // "start", "open setup", "open install", "click CONTROL", "hold CONTROL",
  // "turn N" (negative anticlockwise) or "wait S".
  Script& act(std::string_view words) {
    while (!words.empty()) {
      const size_t end = words.find(';');
      std::string_view one = words.substr(0, end);
      words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
      while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
      while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
      const std::string verb(one.substr(0, one.find(' ')));
      const std::string rest(one.size() > verb.size() ? one.substr(verb.size() + 1) : "");
      if (one == "start")
        start();
      else if (one == "open setup")
        open(false);
      else if (one == "open install")
        open(true);
      else if (verb == "click" && !rest.empty())
        click(rest);
      else if (verb == "hold" && !rest.empty())
        hold(rest);
      else if (verb == "turn" && !rest.empty())
        turn(std::stoi(rest));
      else if (verb == "wait" && !rest.empty())
        wait(std::stod(rest));
      else
        ADD_FAILURE() << "no such step '" << one << "'";
    }
    return *this;
  }
  const std::string& text() const { return text_; }
  double end() const { return t_; }

 private:
  double t_ = 0.5;
  std::string text_;
};

// Runs the simulator on the script; fails the test when it does not exit
// cleanly.
void run(const std::string& options, const Script& script) {
  std::string output;
  char quit[32];
  std::snprintf(quit, sizeof quit, "%g quit\n", script.end() + 1.0);
  ASSERT_EQ(sim.run(options, script.text() + quit, &output), 0) << output;
}

// A settings dump: settings by name, calibration entries as "calib NAME".
std::map<std::string, int> dump(const std::string& name) { return sim.settings(name + ".txt"); }

struct Label {
  const char* title;
  const char* value;
  Color color;
  int value_style;
  int left, right;
  Color value_color = 0;  // when the value has its own colour
};

// The first pixel of the knob label the firmware draws for this content
// that the frame does not show (empty when all match).
std::string label_mismatch(const std::string& name, const Label& want) {
  const std::string m = knob_label_mismatch(
      sim.frame(name + ".png"),
      {want.title, 0, want.color, want.value, want.value_style,
       want.value_color ? want.value_color : want.color, want.left, want.right});
  return m.empty() ? m : name + ": " + m;
}

constexpr Color SETUP = MENU_SETUP_COLOR;
constexpr Color INSTALL = MENU_INSTALL_COLOR;
constexpr Color EDIT = MENU_EDIT_COLOR;
constexpr Color GREY = MENU_DISABLED_COLOR;
constexpr Color REFUSED = MENU_REFUSED_COLOR;

// One step of a walk: the installer's actions (Script::act), then, under
// `name`, the settings dump with the values it must hold and the frame with
// the knob label it must show (or, `shown` false, must no longer show).
struct Step {
  const char* actions;
  const char* name = "";
  Label label = {nullptr, nullptr, 0, 0, 0, 0};
  bool shown = true;
  std::vector<std::pair<const char*, int>> settings = {};
};

struct Walk {
  const char* name;
  const char* options;
  std::vector<Step> steps;
};

// A failing walk is named by its name.
void PrintTo(const Walk& walk, std::ostream* os) { *os << walk.name; }

class MenuWalk : public testing::TestWithParam<Walk> {};

TEST_P(MenuWalk, ShowsAndStores) {
  const Walk& walk = GetParam();
  Script s;
  for (const Step& step : walk.steps) {
    s.act(step.actions);
    if (!step.settings.empty()) s.settings(step.name);
    if (step.label.title) s.frame(step.name);
  }
  ASSERT_NO_FATAL_FAILURE(run(walk.options, s));
  for (const Step& step : walk.steps) {
    if (step.label.title && step.shown) {
      EXPECT_EQ(label_mismatch(step.name, step.label), "");
    } else if (step.label.title) {
      EXPECT_NE(label_mismatch(step.name, step.label), "") << step.name << " still shows it";
    }
    if (step.settings.empty()) continue;
    const std::map<std::string, int> dumped = dump(step.name);
    for (const auto& [setting, value] : step.settings) {
      const auto found = dumped.find(setting);
      ASSERT_NE(found, dumped.end()) << setting << " not in " << step.name;
      EXPECT_EQ(found->second, value) << step.name << ": " << setting;
    }
  }
}

std::string walk_name(const testing::TestParamInfo<Walk>& info) { return info.param.name; }

const Walk MENU_WALKS[] = {
    // Untouched, the left button goes on to the installation menu; touched,
    // it closes the menu.
    {"SetupTitleThenUiStyleAndTheLeftButtonBeforeAndAfterTouching",
     "",
     {
         {"start; open setup", "title", {"SETUP", "ROT TO SEL", SETUP, 0, 0, 1}},
         {"click left", "install", {"INSTALL", "ROT TO SEL", INSTALL, 0, 0, 1}},
         {"turn 1", "item0", {"UNIT FUNCTION", "AI", INSTALL, 0, 0, 1}},
         {"click left", "closed", {"UNIT FUNCTION", "AI", INSTALL, 0, 0, 1}, false},
         {"open setup; turn 1", "item45", {"UI STYLE", "LEGACY", SETUP, 0, 0, 1}},
         {"turn 12", "hours", {"HOURS", "0.0", SETUP, 0, 1, 0}},
         {"click left", "closed2", {"HOURS", "0.0", SETUP, 0, 1, 0}, false},
     }},
    {"IdentificationTexts",
     "--set SERIAL_4=1",
     {
         {"start; open install; turn 39",
          "part",
          {"SW PART NUM", "ORV-2107388-005", INSTALL, 0, 1, 1}},
         {"turn 1", "version", {"SW VERSION", "2.3.9", INSTALL, 0, 1, 1}},
         {"turn 1", "checksum", {"SW CHECKSUM", "12345678", INSTALL, 0, 1, 1}},
         {"turn 1", "bootloader", {"BL VERSION", "1.2.0", INSTALL, 0, 1, 1}},
         {"turn 1", "qdmag_pn", {"QDMAG SW PN", "ORV-2109062-002", INSTALL, 0, 1, 1}},
         {"turn 2", "cert", {"SW CERT", "FAA-PMA", INSTALL, 0, 1, 0}},
     }},
    {"VneRaisedPastOneByteIsStoredAsAWord",
     "--set IAS_VNE=255",
     {
         {"start; open install; turn 18; click knob; turn 1; click knob",
          "vne",
          {"IAS VNE", "256", INSTALL, 0, 1, 1},
          true,
          {{"IAS_VNE", 256}}},
         {"click left"},
     }},
    // Neither the push nor the left button leaves the refused choice.
    {"PlstGpsIsRefusedAndBlocksPushAndLeftUntilTurnedBack",
     "",
     {
         {"start; open install; turn 24; click knob; turn 2",
          "refused",
          {"SERIAL 1", "PLST GPS", REFUSED, 0, 1, 0},
          true,
          {{"SERIAL_1", 3}}},
         {"click knob; click left",
          "still",
          {"SERIAL 1", "PLST GPS", REFUSED, 0, 1, 0},
          true,
          {{"SERIAL_1", 3}}},
         {"turn -1", "back", {"SERIAL 1", "NMEA 9600", EDIT, 0, 1, 1}},
         {"click knob; click left",
          "closed",
          {"SERIAL 1", "NMEA 9600", INSTALL, 0, 1, 1},
          false,
          {{"SERIAL_1", 3}}},
     }},
    {"NavigationSourceRefusalsAndSerialOneMovingIt",
     "--set SERIAL_1=0 --set SERIAL_2=0 --set GPS_NAV_SRC=0",
     {
         {"start; open install; turn 23; click knob; turn 1",
          "nav_refused",
          {"GPS NAV SRC", "SERIAL 1", REFUSED, 0, 1, 1},
          true,
          {{"GPS_NAV_SRC", 0}}},
         {"turn -1; click knob; turn 1; click knob; turn 2",
          "nmea",
          {},
          true,
          {{"SERIAL_1", 2}, {"GPS_NAV_SRC", 1}}},
         {"turn -2", "none", {}, true, {{"SERIAL_1", 0}, {"GPS_NAV_SRC", 0}}},
         {"click knob"},
     }},
    {"SerialOneNoneHandsTheSourceToThePulsar",
     "--set GPS_NAV_SRC=1",
     {
         {"start; open install; turn 24; click knob; turn -2",
          "none",
          {},
          true,
          {{"SERIAL_1", 0}, {"GPS_NAV_SRC", 2}}},
         {"click knob"},
     }},
    {"SerialFourAndAidMode",
     "",
     {
         {"start; open install; turn 27; click knob; turn 1",
          "qdmag",
          {},
          true,
          {{"SERIAL_4", 1}, {"AID_MODE", 3}}},
         {"click knob; turn 1", "aid", {"AID MODE", "QDMAG", GREY, 0, 1, 1}},
         {"turn -1; click knob; turn -1", "none", {}, true, {{"SERIAL_4", 0}, {"AID_MODE", 0}}},
     }},
    {"AoaLimitsKeepTwoApartAndVmcJumpsToDisabled",
     "--set AOA_FUNC=1 --set AOA_ALERT=1 --sim aoa_deg=0 --set IAS_VMC=60",
     {
         {"start; open setup; turn 5; click knob; turn -15",
          "high",
          {"AOA HIGH LIM", "7", EDIT, 0, 0, 1},
          true,
          {{"AOA_HIGH_LIM", 7}}},
         // The high limit is 7 now.
         {"click knob; turn 1; click knob; turn 15", "low", {}, true, {{"AOA_LOW_LIM", 5}}},
         {"click left; open install; turn 19; click knob; turn -21",
          "vmc0",
          {"IAS VMC", "DISABLED", EDIT, 0, 0, 1},
          true,
          {{"IAS_VMC", 0}}},
         {"turn 1", "vmc40", {}, true, {{"IAS_VMC", 40}}},
     }},
    // Working as the directional gyro, the unit's menus step over the items
    // it has no use for.
    {"GyroUnitSkips",
     "--set UNIT_FUNCTION=1",
     {
         {"start; open install; turn 2; turn 1",
          "skip_cw",
          {"GPS NAV SRC", "NONE", INSTALL, 0, 1, 1}},
         {"turn -1", "skip_ccw", {"FUNCTION LOCK", "NO", INSTALL, 0, 1, 1}},
         {"click left; open setup; turn 2; turn 1",
          "setup_skip",
          {"TRAK STAB", "ENABLED", SETUP, 0, 1, 1}},
         {"click left"},
     }},
    {"GreyGLimits",
     "",
     {
         {"start; open setup; turn 8; click knob",
          "g",
          {"G POS LIM", "2", GREY, 0, 1, 1},
          true,
          {{"G_POS_LIM", 2}}},
     }},
};
INSTANTIATE_TEST_SUITE_P(MenuCli, MenuWalk, testing::ValuesIn(MENU_WALKS), walk_name);

// --- Procedures ---------------------------------------------------------------------

const Walk PROCEDURE_WALKS[] = {
    {"PitotZeroMeasuresToCompletion",
     "",
     {
         {"start; open install; turn 10; click knob",
          "armed",
          {"PITOT ZERO", "PRESS TO STOP", EDIT, 3, 0, 0}},
         {"click right; wait 4", "complete", {"PITOT ZERO", "PRESS TO EXIT", EDIT, 3, 0, 0}},
     }},
    {"QdMagInstallationStoresItsOwnAnglesTimesTen",
     "--set SERIAL_4=1 --sim remote_mag_cal_b=1.26 --sim remote_mag_cal_a=2.04",
     {
         {"start; open install; turn 29; click knob",
          "start",
          {"QDMAG INSTL", "PRESS INSTALL", EDIT, 3, 0, 0}},
         {"click right", "interference", {"INTERFERENCE", "LIGHTS", EDIT, 0, 0, 1}},
         {"click right; turn 2; click right; click right",
          "save",
          {"SAVE (Y/N)", "Y/N?", EDIT, 0, 1, 1}},
         {"turn -1; click right",
          "complete",
          {"QDMAG INSTL", "COMPLETE", EDIT, 0, 0, 0},
          true,
          {{"calib REMOTE_MAG_ROLL", 13},
           {"calib REMOTE_MAG_PITCH", 20},
           {"calib REMOTE_MAG_ORIENTATION", 2}}},
     }},
    // The simulated warm-up runs for the first 200 s after power-on.
    {"GyroCalibrationWarmsUpThenCalibrates",
     "",
     {
         {"start; open install; turn 34; click knob",
          "warmup",
          {"GYRO CAL", "WARMUP", EDIT, 3, 0, 0}},
         {"wait 200", "ready", {"GYRO CAL", "PRESS CALIB", EDIT, 3, 0, 0}},
         {"click right", "stabilize", {"GYRO CAL", "STABILIZE", EDIT, 3, 0, 0}},
         {"wait 12", "calibrating", {"GYRO CAL", "CALIBRATING..", EDIT, 3, 0, 0}},
         {"wait 52", "complete", {"GYRO CAL", "COMPLETE", EDIT, 3, 0, 0}},
     }},
};
INSTANTIATE_TEST_SUITE_P(ProceduresCli, MenuWalk, testing::ValuesIn(PROCEDURE_WALKS), walk_name);

// A magnetometer that comes up late: while none answers the AID MODE item
// shows NONE, in effect; once it is back it shows the installer's MAG1
// again, and the store never loses it.
TEST(MenuCli, LateMagnetometerLeavesTheStoredAidModeAlone) {
  const std::string store = sim.path("aid.json");
  std::remove(store.c_str());
  std::ofstream(store) << R"({"format": "qd50-store", "version": 1, "settings": {"AID_MODE": 1}})";
  Script s;
  s.start().open(true).turn(28).frame("aid_missing").settings("aid_missing");
  s.at("sim internal_mag 1", 0.0).at("sim mag_valid 1").wait(0.5).frame("aid_back");
  run("--store " + store + " --sim internal_mag=0 --sim mag_valid=0 --sim aux_attitude_selected=0",
      s);
  EXPECT_EQ(label_mismatch("aid_missing", {"AID MODE", "NONE", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(dump("aid_missing")["AID_MODE"], 1) << "the setting itself is untouched";
  EXPECT_EQ(label_mismatch("aid_back", {"AID MODE", "MAG1", INSTALL, 0, 1, 1}), "");
  std::ifstream in(store);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"AID_MODE\": 1"), std::string::npos) << saved;
  for (const char* name : {"aid.json", "aid_missing.png", "aid_missing.txt", "aid_back.png"})
    std::remove(sim.path(name).c_str());
}

TEST(ProceduresCli, GroundTestGivesUpAfter140Frames) {
  Script s;
  // Frames are composed every 0.2 s: 71 frames are 14.2 s, 140 are 28 s.
  s.start().open(true).turn(38).frame("idle").click("knob").at("click right", 0.0);
  s.wait(0.6).frame("connecting").wait(14.8).frame("no_response").wait(13.6).frame("prompt");
  run("--sim xpdr_gtm_pending=1", s);
  EXPECT_EQ(label_mismatch("connecting", {"PULSART GTM", "PRESS TO EXIT", EDIT, 3, 0, 0}), "");
  const PngPicture idle = sim.frame("idle.png"), connecting = sim.frame("connecting.png");
  const PngPicture no_response = sim.frame("no_response.png"), prompt = sim.frame("prompt.png");
  // One message line while connecting, two for "No Response From" /
  // "PulsarT", three for the prompt: the box grows 20 rows a line. Its
  // left part (no text there, and right of the airspeed tape, which moves
  // with the demonstration's speed) darkens the picture behind it.
  auto box_rows = [&idle](const PngPicture& p) {
    int rows = 0;
    for (int y = 30; y < 140; ++y) rows += p.at(80, y) != idle.at(80, y);
    return rows;
  };
  EXPECT_EQ(box_rows(connecting), 40);
  EXPECT_EQ(box_rows(no_response), 60);
  EXPECT_EQ(box_rows(prompt), 80);
}

}  // namespace

// --- Magnetometer calibrations flown in the simulator ---------------------------------

// The magnetometers read a 25 uT field turning with the simulated heading and
// gravity points straight down, so the aircraft is "turned" by setting the
// heading.
constexpr const char* FIELD = "--sim mag_field=25 --sim rate_z=1 ";

TEST(ProceduresCli, CompassRoseFlownToCompletion) {
  constexpr Color GREEN = 0xFF00FF00;
  Script s;
  s.start().open(true).turn(30).click("knob").click("right").frame("first");
  for (int k = 0; k < 12; ++k) {
    s.at("sim heading_deg " + std::to_string(30 * k));
    if (k == 3) s.frame("on_point");
    s.click("right");
    if (k == 3) s.frame("collecting");
    s.wait(11);  // 50 samples, one every 0.2 s
  }
  s.wait(1).frame("complete").settings("rose");
  run(std::string(FIELD) + "--set SERIAL_4=1", s);
  EXPECT_EQ(label_mismatch("first", {"QDMAG CAL", "360", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("on_point", {"QDMAG CAL", ">> 0 <<", EDIT, 3, 0, 0, GREEN}), "");
  EXPECT_EQ(label_mismatch("complete", {"QDMAG CAL", "COMPLETE", EDIT, 3, 0, 0}), "");
  auto rose = dump("rose");
  // An undisturbed field: no hard iron, equal axes.
  EXPECT_NEAR(rose.at("calib REMOTE_MAG_OFFSET_X"), 0, 2000);
  EXPECT_NEAR(rose.at("calib REMOTE_MAG_OFFSET_Y"), 0, 2000);
  EXPECT_NEAR(rose.at("calib REMOTE_MAG_SCALE_X"), 100000, 1000);
  EXPECT_NEAR(rose.at("calib REMOTE_MAG_SCALE_Y"), 100000, 1000);
  EXPECT_EQ(rose.at("calib REMOTE_MAG_SCALE_Z"), 100000);
}

TEST(ProceduresCli, CompassRoseWithTheAircraftNeverTurnedFails) {
  Script s;
  s.start().open(true).turn(30).click("knob").click("right");
  for (int k = 0; k < 12; ++k) s.click("right").wait(11);
  s.wait(1).frame("failed").settings("rose_failed");
  run(std::string(FIELD) + "--set SERIAL_4=1", s);
  EXPECT_EQ(label_mismatch("failed", {"QDMAG CAL", "FAILED", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(dump("rose_failed").at("calib REMOTE_MAG_SCALE_X"), 0);  // nothing stored
}

TEST(ProceduresCli, InFlightCirclesFlownToCompletion) {
  Script s;
  s.start().open(true).turn(35).click("knob").click("right").wait(0.5).frame("calibrating");
  // Five circles at 20 degrees per sensor run (every 0.2 s).
  for (int step = 0; step < 5 * 18 + 4; ++step)
    s.at("sim heading_deg " + std::to_string(step * 20 % 360), 0.2);
  s.wait(1).frame("complete").settings("inflight");
  run(std::string(FIELD) + "--set SERIAL_4=0", s);
  EXPECT_EQ(label_mismatch("calibrating", {"INT MAG CAL", "CALIBRATING..", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("complete", {"INT MAG CAL", "COMPLETE", EDIT, 3, 0, 0}), "");
  auto flown = dump("inflight");
  EXPECT_NEAR(flown.at("calib MAG_OFFSET_X"), 0, 2000);
  EXPECT_NEAR(flown.at("calib MAG_OFFSET_Y"), 0, 2000);
  EXPECT_EQ(flown.at("calib MAG_SCALE"), 100000);
}
