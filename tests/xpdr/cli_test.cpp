// The transponder as a pilot works it: the real simulator, headless, driven
// by scripts that click the pictured knob and buttons, reading back what the
// instrument sent to the simulated transponder with "T sims" and what it
// showed with "T frame".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "graphics/images.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "strip_reference.h"
#include "support/run_sim.h"
#include "support/sim_session.h"
#include "widgets/widgets.h"

namespace {

// Every run starts on the transponder layout, flying the simulated sensors.
const SimSession sim("xpdr_", "--set DEMO_MODE=0 --set FIELD_LAYOUT=3");
std::string temp(const std::string& name) { return sim.path(name); }

// A script with a running clock: each action half a second after the last
// (knob steps a tenth of a second apart), starting once a left click has
// ended the start-up screen.
class Script {
 public:
  Script() { text_ << "0.5 click left\n"; }
  Script& act(const std::string& action, double after = 0.5) {
    t_ += after;
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", t_);
    text_ << time << " " << action << "\n";
    return *this;
  }
  Script& click(const char* control) { return act(std::string("click ") + control); }
  // A long press: held past the two seconds that make it long.
  Script& hold(const char* control) {
    act(std::string("hold ") + control + " 2.5");
    t_ += 2.5;
    return *this;
  }
  Script& turn(int steps) {
    if (steps == 0) return *this;
    act(std::string("turn ") + (steps > 0 ? "cw " : "ccw ") +
        std::to_string(steps < 0 ? -steps : steps));
    t_ += 0.1 * (steps < 0 ? -steps : steps);
    return *this;
  }
  // Types a flight ID from the cursor on: push, turn to the character,
  // push, one step right.
  Script& type(const std::string& text) {
    for (char c : text) {
      click("knob");
      turn(c >= 'A' && c <= 'Z' ? c - 'A' + 1 : c - '0' + 27);
      click("knob");
      turn(1);
    }
    return *this;
  }
  Script& sims(const std::string& name) { return act("sims " + temp(name)); }
  Script& frame(const std::string& name) { return act("frame " + temp(name)); }
  Script& wait(double seconds) {
    t_ += seconds;
    return *this;
  }
  std::string text() const { return text_.str() + std::to_string(t_ + 0.5) + " quit\n"; }

 private:
  std::ostringstream text_;
  double t_ = 1.0;
};

int run(const std::string& options, const Script& script, std::string* output) {
  return sim.run(options, script.text(), output);
}

// name -> value as "T sims" wrote it (texts keep their quotes).
std::map<std::string, std::string> sims(const std::string& name) {
  std::map<std::string, std::string> values;
  std::ifstream in(temp(name));
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    std::string value = line.substr(blank + 1);
    if (const size_t set = value.find(" (set)"); set != std::string::npos) value.resize(set);
    values[line.substr(0, blank)] = value;
  }
  EXPECT_FALSE(values.empty()) << name << " was not written";
  return values;
}

PngPicture frame(const std::string& name) { return sim.frame(name); }

// The firmware's layers and fonts as the simulator had them at the start.
void firmware_defaults(int ui_font) {
  images_load();
  settings_load_defaults();
  settings_set(UI_FONT, ui_font);
}

// The knob label as the entry should show it, compared with the frame over
// the opaque plate.
std::string entry_mismatch(const PngPicture& picture, const char* title, const char* value,
                           int value_style, int cursor, int cursor_style) {
  firmware_defaults(0);
  static FrameLayer want;
  gfx_clear(want);
  knob_label_init();
  knob_label_set_title(title, 0, MAGENTA);
  knob_label_set_value(value, value_style, MAGENTA);
  knob_label_set_cursor(cursor);
  knob_label_set_cursor_style(cursor_style);
  knob_label_draw(want);
  int opaque = 0;
  for (int y = 194; y < 234; ++y)
    for (int x = 94; x < 226; ++x) {
      const Color w = want[y * SCREEN_W + x];
      if ((w >> 24) != 0xFF) continue;
      ++opaque;
      if (picture.at(x, y) != w) {
        std::ostringstream s;
        s << "pixel " << x << "," << y << " is " << std::hex << picture.at(x, y) << " not " << w;
        return s.str();
      }
    }
  return opaque > 1000 ? "" : "no label to compare";
}

bool near(Color a, Color b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -60 || d > 60) return false;
  }
  return true;
}

// The strip's texts as the pilot sees them over the attitude picture: in
// the box, every pixel the look covers fully is its colour, and no pixel it
// leaves empty is the given colour. Returns how many pixels disagree.
int strip_disagrees(const PngPicture& picture, const StripLook& look, int x0, int y0, int x1,
                    int y1, Color color, int ui_font = 0) {
  firmware_defaults(ui_font);
  static FrameLayer want;
  strip_reference(want, look);
  int wrong = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color w = want[y * SCREEN_W + x];
      const int alpha = static_cast<int>(w >> 24);
      if (alpha >= 230 && (w & 0xFFFFFF) == (color & 0xFFFFFF))
        wrong += !near(picture.at(x, y), color);
      if (alpha == 0) wrong += near(picture.at(x, y), color);
    }
  return wrong;
}

// The squawk, the mode and the status text boxes.
constexpr int SQUAWK[4] = {10, 78, 72, 103};
constexpr int MODE[4] = {250, 80, 312, 100};
constexpr int STATUS[4] = {240, 190, 312, 210};
constexpr int IDENT_KEY[4] = {20, 216, 94, 236};

int disagrees(const PngPicture& p, const StripLook& look, const int (&box)[4], Color color) {
  return strip_disagrees(p, look, box[0], box[1], box[2], box[3], color);
}

int white_in(const PngPicture& p, const int (&box)[4]) {
  int n = 0;
  for (int y = box[1]; y < box[3]; ++y)
    for (int x = box[0]; x < box[2]; ++x) n += near(p.at(x, y), WHITE);
  return n;
}

int red_in_value_boxes(const PngPicture& p) {
  int n = 0;
  for (int y = 129; y < 162; ++y)
    for (int x : {2, 263})
      for (int i = 0; i < 53; ++i) n += p.at(x + i, y) == RED || near(p.at(x + i, y), RED);
  return n;
}

TEST(XpdrCli, LastDigitSevenStepsToZero) {
  Script s;
  s.click("knob")     // opens the squawk entry on its first digit
      .click("knob")  // the knob now moves the cursor
      .turn(3)
      .click("knob")
      .turn(1)
      .frame("last.png")
      .sims("editing.txt")
      .click("left")  // DONE
      .sims("done.txt");
  std::string out;
  ASSERT_EQ(run("--sim xpdr_vfr_code=7777", s, &out), 0) << out;
  EXPECT_EQ(entry_mismatch(frame("last.png"), "SQUAWK", "7770", 2, 3, 2), "");
  EXPECT_EQ(sims("editing.txt")["xpdr_squawk"], "7777") << "sent only when the entry closes";
  EXPECT_EQ(sims("done.txt")["xpdr_squawk"], "7770");
}

TEST(XpdrCli, FirstDigitZeroStepsBackToSeven) {
  Script s;
  s.click("knob").turn(-1).frame("first.png").click("left").sims("done.txt");
  std::string out;
  ASSERT_EQ(run("--sim xpdr_vfr_code=0", s, &out), 0) << out;
  EXPECT_EQ(entry_mismatch(frame("first.png"), "SQUAWK", "7000", 2, 0, 2), "");
  EXPECT_EQ(sims("done.txt")["xpdr_squawk"], "7000");
}

TEST(XpdrCli, SquawkTwelveShowsWithLeadingZeros) {
  Script s;
  s.act("sim xpdr_squawk 12").frame("strip.png");
  std::string out;
  ASSERT_EQ(run("", s, &out), 0) << out;
  StripLook look;
  look.squawk = "0012";
  EXPECT_EQ(disagrees(frame("strip.png"), look, SQUAWK, GREEN), 0);
}

TEST(XpdrCli, FlightIdWithAnInnerBlankIsClosedUp) {
  Script s;
  s.click("knob")
      .hold("knob")  // to the flight ID
      .type("NX123")
      .turn(-4)  // back onto the X
      .click("knob")
      .turn(-('X' - 'A' + 1))  // X back to a blank
      .frame("inner_blank.png")
      .click("knob")  // leaving the character closes the gap
      .frame("compacted.png")
      .click("left")
      .sims("done.txt");
  std::string out;
  ASSERT_EQ(run("", s, &out), 0) << out;
  EXPECT_EQ(entry_mismatch(frame("inner_blank.png"), "FLIGHT ID", "N 123   ", 5, 1, 2), "");
  EXPECT_EQ(entry_mismatch(frame("compacted.png"), "FLIGHT ID", "N123    ", 5, 1, 1), "");
  EXPECT_EQ(sims("done.txt")["xpdr_flight_id"], "\"N123\"");
}

TEST(XpdrCli, BlankFlightIdIsSentAsNone) {
  Script s;
  s.sims("before.txt").click("knob").hold("knob").click("left").sims("done.txt");
  std::string out;
  ASSERT_EQ(run("--sim xpdr_flight_id=OLD", s, &out), 0) << out;
  EXPECT_EQ(sims("before.txt")["xpdr_flight_id"], "\"OLD\"");
  EXPECT_EQ(sims("done.txt")["xpdr_flight_id"], "\"\"");
}

TEST(XpdrCli, CursorStopsOnTheFirstBlank) {
  // N, then five steps right stop on the blank after it: Q goes there, and
  // one step back reaches the N again.
  Script s;
  s.click("knob").hold("knob").type("N").turn(4).frame("cursor.png");
  s.click("knob").turn('Q' - 'A' + 1).click("knob").turn(-1);
  s.click("knob").turn(1).click("knob").click("left").sims("done.txt");
  std::string out;
  ASSERT_EQ(run("", s, &out), 0) << out;
  EXPECT_EQ(entry_mismatch(frame("cursor.png"), "FLIGHT ID", "N       ", 5, 1, 1), "");
  EXPECT_EQ(sims("done.txt")["xpdr_flight_id"], "\"OQ\"");
}

TEST(XpdrCli, StatusNoPositionAndMaintenanceAlternateWithTheBoxesCrossed) {
  Script s;
  s.frame("first.png")
      .act("frame " + temp("second.png"), 1.0)
      .act("frame " + temp("third.png"), 1.0);
  std::string out;
  ASSERT_EQ(run("--sim xpdr_status=20", s, &out), 0) << out;
  StripLook nopos, maint;
  nopos.status = "NOPOS";
  maint.status = "MAINT";
  const PngPicture first = frame("first.png"), second = frame("second.png"),
                   third = frame("third.png");
  // One of the two in each frame, the other in the next.
  const bool starts_nopos = disagrees(first, nopos, STATUS, GREEN) == 0;
  EXPECT_EQ(disagrees(first, starts_nopos ? nopos : maint, STATUS, GREEN), 0);
  EXPECT_EQ(disagrees(second, starts_nopos ? maint : nopos, STATUS, GREEN), 0);
  EXPECT_EQ(disagrees(third, starts_nopos ? nopos : maint, STATUS, GREEN), 0);
  for (const PngPicture* p : {&first, &second, &third}) EXPECT_GT(red_in_value_boxes(*p), 100);
}

TEST(XpdrCli, ModeCycleFromAltGoesToStandbyAndHidesIdent) {
  Script s;
  s.frame("alt.png").click("knob").click("knob").click("right").sims("mode.txt").click("left");
  s.frame("stby.png").click("left").sims("ident.txt");
  std::string out;
  ASSERT_EQ(run("", s, &out), 0) << out;
  EXPECT_EQ(sims("mode.txt")["xpdr_mode"], "0");
  StripLook stby;
  stby.mode = "STBY";
  EXPECT_EQ(disagrees(frame("stby.png"), stby, MODE, GREEN), 0);
  EXPECT_GT(white_in(frame("alt.png"), IDENT_KEY), 20) << "IDENT offered in ALT";
  EXPECT_EQ(white_in(frame("stby.png"), IDENT_KEY), 0) << "no IDENT key in standby";
  EXPECT_EQ(sims("ident.txt")["xpdr_ident_active"], "0") << "no IDENT from standby";
}

TEST(XpdrCli, IdentFromTheAttitudeDisplayLastsEighteenSeconds) {
  Script s;
  // Pressed at 1.5 s, released (the IDENT) at 1.6 s: seventeen second ticks
  // by 18 s, the eighteenth at 19 s ends it.
  s.click("left")
      .frame("ident.png")
      .sims("on.txt")
      .wait(15)
      .sims("late.txt")
      .wait(2)
      .sims("off.txt");
  std::string out;
  ASSERT_EQ(run("", s, &out), 0) << out;
  EXPECT_EQ(sims("on.txt")["xpdr_ident_active"], "1");
  EXPECT_EQ(sims("late.txt")["xpdr_ident_active"], "1");
  EXPECT_EQ(sims("off.txt")["xpdr_ident_active"], "0");
  StripLook ident;
  ident.reply = "IDT";
  ident.palt_label = false;
  EXPECT_EQ(strip_disagrees(frame("ident.png"), ident, 10, 190, 72, 210, GREEN), 0);
}

TEST(XpdrCli, LongLeftPressLoadsTheVfrCode) {
  Script s;
  s.act("sim xpdr_squawk 4567").sims("before.txt").hold("left").sims("after.txt");
  std::string out;
  ASSERT_EQ(run("--sim xpdr_vfr_code=7000", s, &out), 0) << out;
  EXPECT_EQ(sims("before.txt")["xpdr_squawk"], "4567");
  EXPECT_EQ(sims("after.txt")["xpdr_squawk"], "7000");
}

TEST(XpdrCli, NotConnectedShowsTimeoutAndDashesWithoutIdent) {
  Script s;
  s.frame("tmout.png").click("left").sims("after.txt");
  std::string out;
  ASSERT_EQ(run("--sim xpdr_status=1", s, &out), 0) << out;
  StripLook look;
  look.squawk = "- - -";
  look.squawk_color = WHITE;
  look.mode = "- - -";
  look.mode_color = WHITE;
  look.status = "TMOUT";
  const PngPicture p = frame("tmout.png");
  EXPECT_EQ(disagrees(p, look, SQUAWK, WHITE), 0);
  EXPECT_EQ(disagrees(p, look, MODE, WHITE), 0);
  EXPECT_EQ(disagrees(p, look, STATUS, GREEN), 0);
  EXPECT_EQ(white_in(p, IDENT_KEY), 0);
  EXPECT_EQ(red_in_value_boxes(p), 0);
  EXPECT_EQ(sims("after.txt")["xpdr_ident_active"], "0");
}

TEST(XpdrCli, SimsFileListsEveryValueAsListSimsDoes) {
  Script s;
  s.sims("all.txt");
  std::string out;
  ASSERT_EQ(run("--sim roll_deg=12.5", s, &out), 0) << out;
  std::string listing;
  ASSERT_EQ(run_sim("--no-link --list-sims --sim roll_deg=12.5", &listing), 0) << listing;
  std::ifstream in(temp("all.txt"));
  std::istringstream expected(listing);
  std::string got_line, want_line;
  int lines = 0;
  while (std::getline(expected, want_line)) {
    ASSERT_TRUE(std::getline(in, got_line)) << "missing " << want_line;
    // Same names in the same order; values that do not move agree.
    EXPECT_EQ(got_line.substr(0, got_line.find(' ')), want_line.substr(0, want_line.find(' ')));
    if (want_line.rfind("roll_deg", 0) == 0 || want_line.rfind("xpdr_registration", 0) == 0) {
      EXPECT_EQ(got_line, want_line);
    }
    ++lines;
  }
  EXPECT_FALSE(std::getline(in, got_line)) << "extra " << got_line;
  EXPECT_GT(lines, 0);
}

TEST(XpdrCli, BadTextsStopTheRunWithOneLine) {
  std::string out;
  EXPECT_EQ(run_sim("--headless --no-link --sim xpdr_registration=TOO-LONG-9", &out), 2);
  EXPECT_EQ(out,
            "qd50-sim: --sim: bad text 'TOO-LONG-9' for xpdr_registration (at most 8 printable "
            "characters)\n");
}

}  // namespace
