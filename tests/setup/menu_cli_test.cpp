// The setup and installation menu and its procedures as an installer works
// them: the real simulator, headless, driven by scripts of mouse clicks on
// the pictured knob and buttons, checked on the settings it dumps and on the
// knob label in the frames it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "graphics/images.h"
#include "setup/menu.h"
#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"
#include "widgets/widgets.h"

namespace {

// The knob label plate, drawn opaque over everything.
constexpr int PLATE_X0 = 94, PLATE_Y0 = 194, PLATE_X1 = 226, PLATE_Y1 = 240;

std::string temp(const std::string& name) { return temp_path("setup_" + name); }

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
  Script& frame(const std::string& name) { return at("frame " + temp(name + ".png"), 0.0); }
  Script& settings(const std::string& name) { return at("settings " + temp(name + ".txt"), 0.0); }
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
  const std::string& text() const { return text_; }
  double end() const { return t_; }

 private:
  double t_ = 0.5;
  std::string text_;
};

// Runs the simulator on the script with demonstration off; fails the test
// when it does not exit cleanly.
void run(const std::string& options, const Script& script) {
  const std::string file = temp("script.txt");
  std::ofstream(file) << script.text() << script.end() + 1.0 << " quit\n";
  std::string output;
  const int status =
      run_sim("--headless --no-link --set DEMO_MODE=0 " + options + " --script " + file, &output);
  ASSERT_EQ(status, 0) << output;
}

// A settings dump: settings by name, calibration entries as "calib NAME".
std::map<std::string, int> dump(const std::string& name) {
  std::map<std::string, int> values;
  std::ifstream in(temp(name + ".txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string first, key;
    int index, value;
    if (!(s >> first)) continue;
    if (first == "calib") {
      if (s >> index >> key >> value) values["calib " + key] = value;
    } else {
      std::istringstream again(line);
      if (again >> index >> key >> value) values[key] = value;
    }
  }
  EXPECT_FALSE(values.empty()) << name;
  return values;
}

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
  PngPicture frame;
  if (!png_read(temp(name + ".png"), &frame)) return "no frame " + name;
  static FrameLayer expected;
  images_load();
  knob_label_init();
  knob_label_set_title(want.title, 0, want.color);
  knob_label_set_value(want.value, want.value_style,
                       want.value_color ? want.value_color : want.color);
  knob_label_show_left_arrow(want.left);
  knob_label_show_right_arrow(want.right);
  gfx_clear(expected);
  knob_label_draw(expected);
  int opaque = 0;
  for (int y = PLATE_Y0; y < PLATE_Y1; ++y)
    for (int x = PLATE_X0; x < PLATE_X1; ++x) {
      const Color w = expected[y * SCREEN_W + x];
      if ((w >> 24) != 0xFF) continue;
      ++opaque;
      if (frame.at(x, y) != w) {
        std::ostringstream s;
        s << name << ": pixel " << x << "," << y << " is " << std::hex << frame.at(x, y) << " not "
          << w;
        return s.str();
      }
    }
  return opaque > 1000 ? "" : "no label to compare";
}

constexpr Color SETUP = MENU_SETUP_COLOR;
constexpr Color INSTALL = MENU_INSTALL_COLOR;
constexpr Color EDIT = MENU_EDIT_COLOR;
constexpr Color GREY = MENU_DISABLED_COLOR;
constexpr Color REFUSED = MENU_REFUSED_COLOR;

TEST(MenuCli, SetupTitleThenUiStyleAndTheLeftButtonBeforeAndAfterTouching) {
  Script s;
  s.start().open(false).frame("title");
  s.click("left").frame("install");  // untouched: the installation menu
  s.turn(1).frame("item0");
  s.click("left").frame("closed");
  s.open(false).turn(1).frame("item45");
  s.turn(12).frame("hours");
  s.click("left").frame("closed2");
  run("", s);
  EXPECT_EQ(label_mismatch("title", {"SETUP", "ROT TO SEL", SETUP, 0, 0, 1}), "");
  EXPECT_EQ(label_mismatch("install", {"INSTALL", "ROT TO SEL", INSTALL, 0, 0, 1}), "");
  EXPECT_EQ(label_mismatch("item0", {"UNIT FUNCTION", "AI", INSTALL, 0, 0, 1}), "");
  EXPECT_NE(label_mismatch("closed", {"UNIT FUNCTION", "AI", INSTALL, 0, 0, 1}), "");
  EXPECT_EQ(label_mismatch("item45", {"UI STYLE", "LEGACY", SETUP, 0, 0, 1}), "");
  EXPECT_EQ(label_mismatch("hours", {"HOURS", "0.0", SETUP, 0, 1, 0}), "");
  EXPECT_NE(label_mismatch("closed2", {"HOURS", "0.0", SETUP, 0, 1, 0}), "");
}

TEST(MenuCli, IdentificationTexts) {
  Script s;
  s.start().open(true).turn(39).frame("part").turn(1).frame("version").turn(1).frame("checksum");
  s.turn(1).frame("bootloader").turn(1).frame("qdmag_pn").turn(2).frame("cert");
  run("--set SERIAL_4=1", s);
  EXPECT_EQ(label_mismatch("part", {"SW PART NUM", "ORV-2107388-005", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("version", {"SW VERSION", "2.3.9", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("checksum", {"SW CHECKSUM", "12345678", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("bootloader", {"BL VERSION", "1.2.0", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("qdmag_pn", {"QDMAG SW PN", "ORV-2109062-002", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("cert", {"SW CERT", "FAA-PMA", INSTALL, 0, 1, 0}), "");
}

TEST(MenuCli, VneRaisedPastOneByteIsStoredAsAWord) {
  Script s;
  s.start().open(true).turn(18).click("knob").turn(1).click("knob").settings("vne").frame("vne");
  s.click("left");
  run("--set IAS_VNE=255", s);
  EXPECT_EQ(dump("vne")["IAS_VNE"], 256);
  EXPECT_EQ(label_mismatch("vne", {"IAS VNE", "256", INSTALL, 0, 1, 1}), "");
}

TEST(MenuCli, PlstGpsIsRefusedAndBlocksPushAndLeftUntilTurnedBack) {
  Script s;
  s.start().open(true).turn(24).click("knob").turn(2).frame("refused").settings("refused");
  s.click("knob").click("left").frame("still").settings("still");
  s.turn(-1).frame("back").click("knob").click("left").frame("closed").settings("closed");
  run("", s);
  EXPECT_EQ(label_mismatch("refused", {"SERIAL 1", "PLST GPS", REFUSED, 0, 1, 0}), "");
  EXPECT_EQ(dump("refused")["SERIAL_1"], 3);
  // Neither the push nor the left button leaves the refused choice.
  EXPECT_EQ(label_mismatch("still", {"SERIAL 1", "PLST GPS", REFUSED, 0, 1, 0}), "");
  EXPECT_EQ(dump("still")["SERIAL_1"], 3);
  EXPECT_EQ(label_mismatch("back", {"SERIAL 1", "NMEA 9600", EDIT, 0, 1, 1}), "");
  EXPECT_NE(label_mismatch("closed", {"SERIAL 1", "NMEA 9600", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(dump("closed")["SERIAL_1"], 3);
}

TEST(MenuCli, NavigationSourceRefusalsAndSerialOneMovingIt) {
  Script s;
  s.start().open(true).turn(23).click("knob").turn(1).frame("nav_refused").settings("nav_refused");
  s.turn(-1).click("knob");
  s.turn(1).click("knob").turn(2).settings("nmea").turn(-2).settings("none").click("knob");
  run("--set SERIAL_1=0 --set SERIAL_2=0 --set GPS_NAV_SRC=0", s);
  EXPECT_EQ(label_mismatch("nav_refused", {"GPS NAV SRC", "SERIAL 1", REFUSED, 0, 1, 1}), "");
  EXPECT_EQ(dump("nav_refused")["GPS_NAV_SRC"], 0);
  auto nmea = dump("nmea");
  EXPECT_EQ(nmea["SERIAL_1"], 2);
  EXPECT_EQ(nmea["GPS_NAV_SRC"], 1);
  auto none = dump("none");
  EXPECT_EQ(none["SERIAL_1"], 0);
  EXPECT_EQ(none["GPS_NAV_SRC"], 0);
}

TEST(MenuCli, SerialOneNoneHandsTheSourceToThePulsar) {
  Script s;
  s.start().open(true).turn(24).click("knob").turn(-2).settings("none").click("knob");
  run("--set GPS_NAV_SRC=1", s);
  auto none = dump("none");
  EXPECT_EQ(none["SERIAL_1"], 0);
  EXPECT_EQ(none["GPS_NAV_SRC"], 2);
}

TEST(MenuCli, SerialFourAndAidMode) {
  Script s;
  s.start().open(true).turn(27).click("knob").turn(1).settings("qdmag").click("knob");
  s.turn(1).frame("aid").turn(-1).click("knob").turn(-1).settings("none");
  run("", s);
  auto qdmag = dump("qdmag");
  EXPECT_EQ(qdmag["SERIAL_4"], 1);
  EXPECT_EQ(qdmag["AID_MODE"], 3);
  EXPECT_EQ(label_mismatch("aid", {"AID MODE", "QDMAG", GREY, 0, 1, 1}), "");
  auto none = dump("none");
  EXPECT_EQ(none["SERIAL_4"], 0);
  EXPECT_EQ(none["AID_MODE"], 0);
}

TEST(MenuCli, AoaLimitsKeepTwoApartAndVmcJumpsToDisabled) {
  Script s;
  s.start().open(false).turn(5).click("knob").turn(-15).settings("high").frame("high").click(
      "knob");
  s.turn(1).click("knob").turn(15).settings("low").click("left");
  s.open(true).turn(19).click("knob").turn(-21).settings("vmc0").frame("vmc0");
  s.turn(1).settings("vmc40");
  run("--set AOA_FUNC=1 --set AOA_ALERT=1 --sim aoa_deg=0 --set IAS_VMC=60", s);
  EXPECT_EQ(dump("high")["AOA_HIGH_LIM"], 7);
  EXPECT_EQ(label_mismatch("high", {"AOA HIGH LIM", "7", EDIT, 0, 0, 1}), "");
  EXPECT_EQ(dump("low")["AOA_LOW_LIM"], 5);  // the high limit is 7 now
  EXPECT_EQ(dump("vmc0")["IAS_VMC"], 0);
  EXPECT_EQ(label_mismatch("vmc0", {"IAS VMC", "DISABLED", EDIT, 0, 0, 1}), "");
  EXPECT_EQ(dump("vmc40")["IAS_VMC"], 40);
}

TEST(MenuCli, GyroUnitSkipsAndGreyGLimits) {
  Script s;
  s.start().open(true).turn(2).turn(1).frame("skip_cw").turn(-1).frame("skip_ccw").click("left");
  s.open(false).turn(2).turn(1).frame("setup_skip").click("left");
  run("--set UNIT_FUNCTION=1", s);
  EXPECT_EQ(label_mismatch("skip_cw", {"GPS NAV SRC", "NONE", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("skip_ccw", {"FUNCTION LOCK", "NO", INSTALL, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("setup_skip", {"TRAK STAB", "ENABLED", SETUP, 0, 1, 1}), "");

  Script g;
  g.start().open(false).turn(8).click("knob").frame("g").settings("g");
  run("", g);
  EXPECT_EQ(label_mismatch("g", {"G POS LIM", "2", GREY, 0, 1, 1}), "");
  EXPECT_EQ(dump("g")["G_POS_LIM"], 2);
}

// --- Procedures ---------------------------------------------------------------------

TEST(ProceduresCli, PitotZeroMeasuresToCompletion) {
  Script s;
  s.start().open(true).turn(10).click("knob").frame("armed").click("right").wait(4).frame(
      "complete");
  run("", s);
  EXPECT_EQ(label_mismatch("armed", {"PITOT ZERO", "PRESS TO STOP", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("complete", {"PITOT ZERO", "PRESS TO EXIT", EDIT, 3, 0, 0}), "");
}

TEST(ProceduresCli, QdMagInstallationStoresItsOwnAnglesTimesTen) {
  Script s;
  s.start().open(true).turn(29).click("knob").frame("start");
  s.click("right").frame("interference").click("right").turn(2).click("right");
  s.click("right").frame("save").turn(-1).click("right").frame("complete").settings("saved");
  run("--set SERIAL_4=1 --sim remote_mag_cal_b=1.26 --sim remote_mag_cal_a=2.04", s);
  EXPECT_EQ(label_mismatch("start", {"QDMAG INSTL", "PRESS INSTALL", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("interference", {"INTERFERENCE", "LIGHTS", EDIT, 0, 0, 1}), "");
  EXPECT_EQ(label_mismatch("save", {"SAVE (Y/N)", "Y/N?", EDIT, 0, 1, 1}), "");
  EXPECT_EQ(label_mismatch("complete", {"QDMAG INSTL", "COMPLETE", EDIT, 0, 0, 0}), "");
  auto saved = dump("saved");
  EXPECT_EQ(saved["calib REMOTE_MAG_ROLL"], 13);
  EXPECT_EQ(saved["calib REMOTE_MAG_PITCH"], 20);
  EXPECT_EQ(saved["calib REMOTE_MAG_ORIENTATION"], 2);
}

TEST(ProceduresCli, GyroCalibrationWarmsUpThenCalibrates) {
  Script s;
  // The simulated warm-up runs for the first 200 s after power-on.
  s.start().open(true).turn(34).click("knob").frame("warmup");
  s.wait(200).frame("ready").click("right").frame("stabilize").wait(12).frame("calibrating");
  s.wait(52).frame("complete");
  run("", s);
  EXPECT_EQ(label_mismatch("warmup", {"GYRO CAL", "WARMUP", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("ready", {"GYRO CAL", "PRESS CALIB", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("stabilize", {"GYRO CAL", "STABILIZE", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("calibrating", {"GYRO CAL", "CALIBRATING..", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(label_mismatch("complete", {"GYRO CAL", "COMPLETE", EDIT, 3, 0, 0}), "");
}

TEST(ProceduresCli, GroundTestGivesUpAfter140Frames) {
  Script s;
  // Frames are composed every 0.2 s: 71 frames are 14.2 s, 140 are 28 s.
  s.start().open(true).turn(38).frame("idle").click("knob").at("click right", 0.0);
  s.wait(0.6).frame("connecting").wait(14.8).frame("no_response").wait(13.6).frame("prompt");
  run("--sim xpdr_gtm_pending=1", s);
  EXPECT_EQ(label_mismatch("connecting", {"PULSART GTM", "PRESS TO EXIT", EDIT, 3, 0, 0}), "");
  PngPicture idle, connecting, no_response, prompt;
  ASSERT_TRUE(png_read(temp("idle.png"), &idle));
  ASSERT_TRUE(png_read(temp("connecting.png"), &connecting));
  ASSERT_TRUE(png_read(temp("no_response.png"), &no_response));
  ASSERT_TRUE(png_read(temp("prompt.png"), &prompt));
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
  EXPECT_NEAR(rose["calib REMOTE_MAG_OFFSET_X"], 0, 2000);
  EXPECT_NEAR(rose["calib REMOTE_MAG_OFFSET_Y"], 0, 2000);
  EXPECT_NEAR(rose["calib REMOTE_MAG_SCALE_X"], 100000, 1000);
  EXPECT_NEAR(rose["calib REMOTE_MAG_SCALE_Y"], 100000, 1000);
  EXPECT_EQ(rose["calib REMOTE_MAG_SCALE_Z"], 100000);
}

TEST(ProceduresCli, CompassRoseWithTheAircraftNeverTurnedFails) {
  Script s;
  s.start().open(true).turn(30).click("knob").click("right");
  for (int k = 0; k < 12; ++k) s.click("right").wait(11);
  s.wait(1).frame("failed").settings("rose_failed");
  run(std::string(FIELD) + "--set SERIAL_4=1", s);
  EXPECT_EQ(label_mismatch("failed", {"QDMAG CAL", "FAILED", EDIT, 3, 0, 0}), "");
  EXPECT_EQ(dump("rose_failed")["calib REMOTE_MAG_SCALE_X"], 0);  // nothing stored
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
  EXPECT_NEAR(flown["calib MAG_OFFSET_X"], 0, 2000);
  EXPECT_NEAR(flown["calib MAG_OFFSET_Y"], 0, 2000);
  EXPECT_EQ(flown["calib MAG_SCALE"], 100000);
}
