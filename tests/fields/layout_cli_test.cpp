// The data-field menu and the layout cycle as a pilot works them: the real
// simulator, headless, driven by scripts of mouse clicks on the pictured
// knob and buttons, checked on the frames, settings and layout bank it
// writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "soft_keys.h"
#include "support/knob_label.h"
#include "support/sim_session.h"

namespace {

// Each colour has a full top byte; the key and label readers compare against these exact values.
constexpr Color GREEN = 0xFF00FF00;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREY = 0xFF808080;
constexpr Color MAGENTA = 0xFFFF00FF;

// Every run starts from the defaults, the demonstration flying.
const SimSession sim("fields_");

// The knob label's content: title and value in their colours, in the
// small style, and the arrows.
struct Label {
  // What label_mismatch expects the knob label plate to show.
  const char* title;
  Color title_colour;
  const char* value;
  Color value_colour;
  // Arrow flags, 1 where the plate shows an arrow that way; in the lists below, the first entry
  // has no left arrow and the last has no right one.
  int left, right;
};
// Empty title and value with no arrows: checks that no plate is shown.
const Label NO_LABEL{"", 0, "", 0, 0, 0};

// The plate shown at the change level, where the knob steps through the types of one position: a
// grey DISPLAY title over the current type's name in magenta.
Label change_level(const char* name, int left, int right) {
  return {"DISPLAY", GREY, name, MAGENTA, left, right};
}

// The first pixel of that label the frame does not show ("" when none; for
// NO_LABEL, "" when no plate is shown).
std::string label_mismatch(const PngPicture& f, const Label& l) {
  // Passes the label on with 0 in the two slots this struct has no field for.
  return knob_label_mismatch(
      f, {l.title, 0, l.title_colour, l.value, 0, l.value_colour, l.left, l.right});
}

// The left key's colour depends on the state: green NEXT with the menu at the selection level,
// white DONE or MENU otherwise.
std::string left_key(const PngPicture& f, Color colour) {
  return soft_key_read(f.pixels.data(), 60, 225, colour, soft_key_texts());
}
// The right key is always read in white; most of its texts sit at row 225, and the callers pass
// 226 for the "AI" key.
std::string right_key(const PngPicture& f, int y = 225) {
  return soft_key_read(f.pixels.data(), 238, y, WHITE, soft_key_texts());
}

// The layout-bank dump: entry -> stored type, checking each line's fields.
std::map<int, int> layout_bank(const std::string& file) {
  // A file that cannot be opened gives an empty map, which then fails the size check at the end.
  std::ifstream in(sim.path(file));
  std::map<int, int> bank;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    int entry, mode, layout, position, value;
    // Each line reads "entry mode layout position value", followed by a quoted name that this
    // parse leaves unread.
    if (!(s >> entry >> mode >> layout >> position >> value)) {
      // A line that does not parse is reported and skipped, so the remaining lines are still
      // checked.
      ADD_FAILURE() << "bad line in " << file << ": " << line;
      continue;
    }
    // Mode 0 has 9 positions per layout from entry 0, and mode 1 has 7 from entry 36. For example,
    // mode 1, layout 2, position 3 must be entry 36 + 2*7 + 3 = 53.
    const int base = mode == 0 ? 0 : 36, n = mode == 0 ? 9 : 7;
    EXPECT_EQ(entry, base + layout * n + position) << line;
    // Entries are keyed by number, so a duplicated entry overwrites the earlier one and leaves the
    // map short of 64.
    bank[entry] = value;
  }
  // Four layouts of 9 (36) plus four layouts of 7 (28) make 64 entries.
  EXPECT_EQ(bank.size(), 64u) << file;
  return bank;
}

// Script times in default stream formatting: 6.5 gives "6.5" and 7 gives "7".
std::string at(double t) {
  std::ostringstream s;
  s << t;
  return s.str();
}

// The first left click ends the start-up screen, the next opens the menu.
const std::string OPEN_MENU = "0.5 click left\n1 click left\n";

TEST(FieldsCli, NextTurnsToDoneAfterOneTurnEvenAtTheEndOfTheList) {
  // Each script line is a time in seconds followed by a command. The frame and settings commands
  // write files under the session's directory.
  const std::string script = OPEN_MENU + "1.5 frame " + sim.path("opened.png") +
                             "\n"
                             "2 turn cw 4\n"
                             "3 frame " +
                             sim.path("at_end.png") +
                             "\n"
                             "3.5 turn cw\n"
                             "4 frame " +
                             sim.path("past_end.png") +
                             "\n"
                             "4.5 click left\n"
                             "5 frame " +
                             sim.path("closed.png") +
                             "\n"
                             "5 settings " +
                             sim.path("closed.txt") +
                             "\n"
                             "5 quit\n";
  std::string out;
  // A nonzero exit status fails the test at once, and the simulator's output is printed with the
  // failure.
  ASSERT_EQ(sim.run("", script, &out), 0) << out;
  const PngPicture opened = sim.frame("opened.png");
  // The menu opens at the selection level, with NEXT in green.
  EXPECT_EQ(left_key(opened, GREEN), "NEXT");
  EXPECT_EQ(label_mismatch(opened, {"EDIT FIELDS", GREEN, "SEL FIELD", GREEN, 1, 1}), "");
  const PngPicture at_end = sim.frame("at_end.png");
  // Four clockwise steps reach the last position, where the left key turns into a white DONE.
  EXPECT_EQ(left_key(at_end, WHITE), "DONE");
  EXPECT_EQ(label_mismatch(at_end, {"PUSH TO", GREEN, "CHANGE", GREEN, 1, 1}), "");
  // One more step past the end does not wrap back to NEXT.
  EXPECT_EQ(left_key(sim.frame("past_end.png"), WHITE), "DONE");
  // DONE closes everything: no setup menu, the keys are back.
  const PngPicture closed = sim.frame("closed.png");
  EXPECT_EQ(left_key(closed, WHITE), "MENU");
  // "1:3" is the key shown for layout 0 (see the cycle test below), so closing the menu did not
  // change the layout.
  EXPECT_EQ(right_key(closed), "1:3");
  EXPECT_EQ(label_mismatch(closed, NO_LABEL), "");
}

// The menu starts at position 4, so three clockwise steps reach position 7. In the default layout
// 0 it holds BARO, paired with BARO ALT at position 6.
TEST(FieldsCli, BaroUnderTheAltitudeBoxCannotBeChanged) {
  const std::string script = OPEN_MENU +
                             "1.5 turn cw 3\n"
                             "2.5 click knob\n"
                             "3 frame " +
                             sim.path("baro.png") +
                             "\n"
                             "3.5 turn cw\n"
                             "4 turn ccw 2\n"
                             "4.5 frame " +
                             sim.path("baro_after.png") +
                             "\n"
                             "5 click left\n"
                             "5.5 layout " +
                             sim.path("baro_bank.txt") +
                             "\n"
                             "5.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("", script, &out), 0) << out;
  // No arrows either way, because BARO is the only type the knob can reach while the altitude box
  // is shown.
  EXPECT_EQ(label_mismatch(sim.frame("baro.png"), change_level("BARO", 0, 0)), "");
  EXPECT_EQ(label_mismatch(sim.frame("baro_after.png"), change_level("BARO", 0, 0)), "");
  // Entry 7 (mode 0, layout 0, position 7) keeps BARO's code after the menu closes.
  EXPECT_EQ(layout_bank("baro_bank.txt")[7], 63);
}

// Without a demonstration, a GPS source or a temperature probe the heading
// display offers only the rose as its main picture and position 5 only the
// altitude and the first five readouts.
TEST(FieldsCli, NarrowedListsWithoutDemonstrationGpsOrProbe) {
  // The main field is position 3, where the menu opens in mode 1. Two more clockwise steps from
  // there reach position 5, whose default type is -NONE-.
  std::string script = OPEN_MENU +
                       "1.5 click knob\n"
                       "2 frame " +
                       sim.path("main.png") +
                       "\n"
                       "2.5 turn cw\n"
                       "3 frame " +
                       sim.path("main_after.png") +
                       "\n"
                       "3.5 click knob\n"
                       "4 turn cw 2\n"
                       "5 click knob\n"
                       "5.5 frame " +
                       sim.path("list0.png") + "\n";
  // One step per second from 6.5 s, each followed by a frame half a second later; the frame after
  // step k is list k.
  for (int k = 1; k <= 7; ++k) {
    const double t = 5.5 + k;
    script += at(t) + " turn cw\n" + at(t + 0.5) + " frame " +
              sim.path("list" + std::to_string(k) + ".png") + "\n";
  }
  script += "13 quit\n";
  std::string out;
  // UNIT_FUNCTION=1 selects the heading display (mode 1).
  ASSERT_EQ(sim.run("--set DEMO_MODE=0 --set UNIT_FUNCTION=1 --sim oat_installed=0", script, &out),
            0)
      << out;
  EXPECT_EQ(label_mismatch(sim.frame("main.png"), change_level("HDG ROSE", 0, 0)), "");
  EXPECT_EQ(label_mismatch(sim.frame("main_after.png"), change_level("HDG ROSE", 0, 0)), "");
  // The offered list is 0, 10 and 15 to 19. The last step turns past GLOAD and stays there, so the
  // final two pictures match and lose the right arrow.
  const Label list[] = {
      change_level("-NONE-", 0, 1),  change_level("BARO ALT", 1, 1),
      change_level("HDG", 1, 1),     change_level("BUS VOLTS", 1, 1),
      change_level("SET ALT", 1, 1), change_level("VERT SPD", 1, 1),
      change_level("GLOAD", 1, 0),   change_level("GLOAD", 1, 0),
  };
  for (int k = 0; k <= 7; ++k)
    EXPECT_EQ(label_mismatch(sim.frame("list" + std::to_string(k) + ".png"), list[k]), "")
        << "step " << k;
}

struct DemoCase {
  int demo_mode;
  // The field is named by the step count, not by its code.
  const char* sixth;  // six clockwise steps from "-NONE-"
};

class FieldsCliDemo : public testing::TestWithParam<DemoCase> {};

// "MAG HDG" (20) follows "GLOAD" (19) only in a demonstration; the probe is
// installed, so "OAT" (21) follows otherwise.
TEST_P(FieldsCliDemo, NoneHdgStepsAndMagneticHeading) {
  // The tag keeps each mode's files apart within the shared session directory.
  const std::string tag = "demo" + std::to_string(GetParam().demo_mode) + "_";
  // One step to position 5, the change level, then one step to HDG (15) and one step back to
  // -NONE-. Six steps then run 15 to 19 followed by either 20 or 21.
  const std::string script = OPEN_MENU +
                             "1.5 turn cw\n"
                             "2 click knob\n"
                             "2.5 turn cw\n"
                             "3 frame " +
                             sim.path(tag + "hdg.png") +
                             "\n"
                             "3.5 turn ccw\n"
                             "4 frame " +
                             sim.path(tag + "none.png") +
                             "\n"
                             "4.5 turn cw 6\n"
                             "6 frame " +
                             sim.path(tag + "sixth.png") +
                             "\n"
                             "6 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("--set DEMO_MODE=" + std::to_string(GetParam().demo_mode), script, &out), 0)
      << out;
  EXPECT_EQ(label_mismatch(sim.frame(tag + "hdg.png"), change_level("HDG", 1, 1)), "");
  EXPECT_EQ(label_mismatch(sim.frame(tag + "none.png"), change_level("-NONE-", 0, 1)), "");
  EXPECT_EQ(label_mismatch(sim.frame(tag + "sixth.png"), change_level(GetParam().sixth, 1, 1)), "");
}

// Modes 1 and 2 both count as a demonstration here.
INSTANTIATE_TEST_SUITE_P(Modes, FieldsCliDemo,
                         testing::Values(DemoCase{0, "OAT"}, DemoCase{1, "MAG HDG"},
                                         DemoCase{2, "MAG HDG"}));

TEST(FieldsCli, RightButtonCyclesTheAttitudeLayoutsButNotWithTheMenuOpen) {
  // The single left click only ends the start-up screen; the menu stays closed.
  std::string script = "0.5 click left\n";
  for (int k = 1; k <= 4; ++k) {
    // Right clicks at 1 to 4 s, each with a frame and a settings dump half a second later.
    const double t = k;
    script += at(t) + " click right\n" + at(t + 0.5) + " frame " +
              sim.path("cycle" + std::to_string(k) + ".png") + "\n" + at(t + 0.5) + " settings " +
              sim.path("cycle" + std::to_string(k) + ".txt") + "\n";
  }
  script +=
      "5 click left\n"
      "5.5 click right\n"
      "6 settings " +
      sim.path("cycle_menu.txt") +
      "\n"
      "6 frame " +
      sim.path("cycle_menu.png") +
      "\n"
      "6 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("", script, &out), 0) << out;
  // Mode 0 has four layouts, so the fourth click wraps from 3 back to 0.
  const int layouts[] = {1, 2, 3, 0};
  const char* keys[] = {"2:3", "3:3", "AI", "1:3"};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(sim.setting("cycle" + std::to_string(k) + ".txt", "FIELD_LAYOUT"), layouts[k - 1]);
    const PngPicture f = sim.frame("cycle" + std::to_string(k) + ".png");
    // The "AI" key for layout 3 is read one row lower than the others.
    EXPECT_EQ(right_key(f, k == 3 ? 226 : 225), keys[k - 1]) << k;
  }
  EXPECT_EQ(sim.setting("cycle_menu.txt", "FIELD_LAYOUT"), 0)
      << "the open menu takes the right button";
  // The menu is still at the selection level.
  EXPECT_EQ(left_key(sim.frame("cycle_menu.png"), GREEN), "NEXT");
}

TEST(FieldsCli, RightButtonAlternatesTheTrafficLayouts) {
  const std::string script =
      "0.5 click left\n"
      "1 click right\n"
      "1.5 settings " +
      sim.path("traffic1.txt") +
      "\n"
      "1.5 frame " +
      sim.path("traffic1.png") +
      "\n"
      "2 click right\n"
      "2.5 settings " +
      sim.path("traffic2.txt") +
      "\n"
      "3 click right\n"
      "3.5 settings " +
      sim.path("traffic3.txt") +
      "\n"
      "3.5 quit\n";
  std::string out;
  // UNIT_FUNCTION=4 has two layouts, so each right click alternates between 0 and 1.
  ASSERT_EQ(sim.run("--set UNIT_FUNCTION=4", script, &out), 0) << out;
  EXPECT_EQ(sim.setting("traffic1.txt", "FIELD_LAYOUT"), 1);
  EXPECT_EQ(right_key(sim.frame("traffic1.png"), 226), "AI") << "the transponder layout";
  EXPECT_EQ(sim.setting("traffic2.txt", "FIELD_LAYOUT"), 0);
  EXPECT_EQ(sim.setting("traffic3.txt", "FIELD_LAYOUT"), 1);
}

// Changes stay in memory while the menu is open, reach the layout bank when
// it closes, and a demonstration restart (both buttons) brings the defaults
// back.
TEST(FieldsCli, BankWrittenOnCloseAndDefaultsBackOnRestart) {
  // Sets position 5 of layout 0 to HDG. The left button is pressed, then the right one, and both
  // are held until 5 s: that is the demonstration restart.
  const std::string script = OPEN_MENU +
                             "1.5 turn cw\n"
                             "2 click knob\n"
                             "2.5 turn cw\n"
                             "3 layout " +
                             sim.path("bank_open.txt") +
                             "\n"
                             "3.5 click left\n"
                             "4 layout " +
                             sim.path("bank_closed.txt") +
                             "\n"
                             "4.5 press left\n"
                             "4.6 press right\n"
                             "5 release left\n"
                             "5 release right\n"
                             "5.5 layout " +
                             sim.path("bank_restart.txt") +
                             "\n"
                             "5.5 frame " +
                             sim.path("restart.png") +
                             "\n"
                             "5.5 quit\n";
  std::string out;
  ASSERT_EQ(sim.run("", script, &out), 0) << out;
  const std::map<int, int> open = layout_bank("bank_open.txt");
  const std::map<int, int> closed = layout_bank("bank_closed.txt");
  const std::map<int, int> restarted = layout_bank("bank_restart.txt");
  // While the menu is open, entry 5 still holds the default -NONE-.
  EXPECT_EQ(open.at(5), 0) << "not yet written";
  EXPECT_EQ(closed.at(5), 15) << "HDG at position 5 of layout 0";
  EXPECT_EQ(restarted.at(5), 0);
  // The dump taken with the menu open still matched the defaults.
  EXPECT_EQ(restarted, open) << "every entry back to its default";
  // After the restart, the menu is closed and the left key reads MENU.
  EXPECT_EQ(left_key(sim.frame("restart.png"), WHITE), "MENU");
}

TEST(FieldsCli, LayoutDumpOfAFreshStartNamesTheDefaults) {
  std::string out;
  // The dump is taken at time 0, before any input.
  ASSERT_EQ(sim.run("", "0 layout " + sim.path("fresh.txt") + "\n0 quit\n", &out), 0) << out;
  std::ifstream in(sim.path("fresh.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[1], "1 0 0 1 16 \"BUS VOLTS\"");
  EXPECT_EQ(lines[7], "7 0 0 7 63 \"BARO\"");
  EXPECT_EQ(lines[38], "38 1 0 2 15 \"HDG\"");
  EXPECT_EQ(lines[53], "53 1 2 3 6 \"GPS ARC\"");
  EXPECT_EQ(lines[63], "63 1 3 6 0 \"-NONE-\"");
}

// --- Layouts kept across starts with --store --------------------------------

// The files a test writes, removed when it ends.
class Files {
 public:
  // Removing the files first means that one left by an earlier run cannot satisfy a check.
  // Removing a file that does not exist is ignored.
  explicit Files(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& n : names_) std::remove(sim.path(n).c_str());
  }
  ~Files() {
    for (const std::string& n : names_) std::remove(sim.path(n).c_str());
  }

 private:
  std::vector<std::string> names_;
};

// A file that cannot be opened reads as empty text, so a following find check fails.
std::string read_text(const std::string& name) {
  std::ifstream in(sim.path(name));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The part of a frame around the upper right readout (position 5).
std::vector<Color> upper_right(const PngPicture& f) {
  // An 85 by 55 crop around the point (280, 70) that position 5 of mode 0 uses.
  std::vector<Color> out;
  for (int y = 45; y < 100; ++y)
    for (int x = 235; x < 320; ++x) out.push_back(f.at(x, y));
  return out;
}

// The sensors held still, so two runs compose the same picture.
const std::string STILL = "--set DEMO_MODE=0 --sim vs_fpm=700 ";

// The README's walk: the upper right field of the first attitude layout
// becomes the vertical speed, and DONE stores the layouts.
TEST(FieldsCli, ALayoutChosenInTheMenuIsStillThereAfterARestart) {
  // Three runs follow: choose and store the field, restart from the store, and start without the
  // store for comparison.
  const Files files({"pilot.json", "chosen.png", "restart.png", "fresh.png", "restart.txt"});
  const std::string store = "--store " + sim.path("pilot.json") + " ";
  std::string out;
  // One step from position 4 to 5, the change level, then four steps from -NONE- through 15, 16
  // and 17 to 18. The left click at 3.5 s is DONE.
  ASSERT_EQ(sim.run(STILL + store,
                    OPEN_MENU +
                        "1.5 turn cw\n2 click knob\n2.5 turn cw 4\n3.5 click left\n"
                        "6 frame " +
                        sim.path("chosen.png") + "\n6 quit\n",
                    &out),
            0)
      << out;
  // The store keys layout entries by their number as text: entry 5 holds code 18.
  ASSERT_NE(read_text("pilot.json").find("\"5\": 18"), std::string::npos)
      << read_text("pilot.json");

  const std::string look = "0.5 click left\n6 frame ";
  ASSERT_EQ(sim.run(STILL + store,
                    look + sim.path("restart.png") + "\n6 layout " + sim.path("restart.txt") +
                        "\n6 quit\n",
                    &out),
            0)
      << out;
  // Loading the store printed nothing.
  EXPECT_EQ(out, "");
  std::ifstream dump(sim.path("restart.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(dump, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[5], "5 0 0 5 18 \"VERT SPD\"");
  EXPECT_EQ(lines[1], "1 0 0 1 16 \"BUS VOLTS\"") << "the other fields as they were";
  EXPECT_NE(read_text("pilot.json").find("\"5\": 18"), std::string::npos)
      << "the restart wrote no defaults over it";

  // The third run has no store, so its frame shows the default layout.
  ASSERT_EQ(sim.run(STILL, look + sim.path("fresh.png") + "\n6 quit\n", &out), 0) << out;
  const PngPicture restart = sim.frame("restart.png");
  EXPECT_EQ(upper_right(restart), upper_right(sim.frame("chosen.png")))
      << "the vertical speed readout, as chosen";
  EXPECT_NE(upper_right(restart), upper_right(sim.frame("fresh.png")))
      << "a fresh start shows nothing there";
}

// A store not yet holding layouts starts exactly as a run without one.
TEST(FieldsCli, AStoreWithoutLayoutsStartsWithTheDefaultLayouts) {
  // The Files object removes new.json first, so the second run starts from a store file that does
  // not exist.
  const Files files({"new.json", "header.json", "plain.png", "new.png", "header.png", "plain.txt",
                     "new.txt", "header.txt"});
  // A store holding only format and version, with no "layout" object.
  std::ofstream(sim.path("header.json")) << R"({"format": "qd50-store", "version": 1})";
  struct Run {
    const char* name;
    std::string store;
  };
  // No store, a missing store and a header-only store must give the same dump and the same frame.
  const Run runs[] = {{"plain", ""},
                      {"new", "--store " + sim.path("new.json") + " "},
                      {"header", "--store " + sim.path("header.json") + " "}};
  for (const Run& r : runs) {
    const std::string n = r.name;
    std::string out;
    ASSERT_EQ(sim.run(STILL + r.store,
                      "0.5 click left\n3 frame " + sim.path(n + ".png") + "\n3 layout " +
                          sim.path(n + ".txt") + "\n3 quit\n",
                      &out),
              0)
        << n << ": " << out;
  }
  const PngPicture plain = sim.frame("plain.png");
  EXPECT_EQ(read_text("new.txt"), read_text("plain.txt"));
  EXPECT_EQ(read_text("header.txt"), read_text("plain.txt"));
  EXPECT_EQ(sim.frame("new.png").pixels, plain.pixels);
  EXPECT_EQ(sim.frame("header.png").pixels, plain.pixels);
  // The run with the missing store created it with the default words, for example entry 2 holding
  // code 9.
  EXPECT_NE(read_text("new.json").find("\"2\": 9"), std::string::npos)
      << "the airspeed tape stored with the other defaults";
}

// Layout words the menu could never have written: the start repairs them
// and the attitude display looks as on a fresh start.
TEST(FieldsCli, DamagedLayoutWordsStartWithAUsableLayout) {
  const Files files({"damaged.json", "damaged.png", "damaged.txt", "plain.png", "plain.txt"});
  // Position 2 beyond the catalogue, 6 an airspeed code, 7 negative, the
  // heading display's main field empty, every other word as the defaults.
  std::ofstream(sim.path("damaged.json"))
      << R"({"format": "qd50-store", "version": 1, "layout": {"1": 16, "2": 70000, "4": 2,)"
         R"( "6": 9, "7": -5, "39": 0, "38": 15, "36": 16, "42": 19}})";
  std::string out;
  ASSERT_EQ(sim.run(STILL + "--store " + sim.path("damaged.json"),
                    "0.5 click left\n3 frame " + sim.path("damaged.png") + "\n3 layout " +
                        sim.path("damaged.txt") + "\n3 quit\n",
                    &out),
            0)
      << out;
  // The repair printed nothing.
  EXPECT_EQ(out, "");
  ASSERT_EQ(sim.run(STILL,
                    "0.5 click left\n3 frame " + sim.path("plain.png") + "\n3 layout " +
                        sim.path("plain.txt") + "\n3 quit\n",
                    &out),
            0)
      << out;
  // Entry 2 falls back to IAS, entry 6 to BARO ALT, entry 7 to BARO, and entry 39 (mode 1 layout
  // 0, main field) to HDG ROSE.
  const std::string dump = read_text("damaged.txt");
  EXPECT_NE(dump.find("2 0 0 2 9 \"IAS\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("6 0 0 6 10 \"BARO ALT\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("7 0 0 7 63 \"BARO\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("39 1 0 3 4 \"HDG ROSE\""), std::string::npos) << dump;
  // The words the store did not name are 0 there: layouts 1 and 2 stay as
  // stored (empty), layout 0 is the default one again.
  EXPECT_EQ(sim.frame("damaged.png").pixels, sim.frame("plain.png").pixels);
}

// The demonstration restart (both buttons) brings the built-in layouts back
// over stored ones, and they are what the store keeps.
TEST(FieldsCli, DemonstrationRestartBringsTheDefaultsBackIntoTheStore) {
  const Files files({"demo.json", "demo.txt"});
  // Entry 7 is not named here, so it starts as 0.
  std::ofstream(sim.path("demo.json"))
      << R"({"format": "qd50-store", "version": 1, "layout": {"2": 9, "5": 18, "39": 4}})";
  std::string out;
  ASSERT_EQ(sim.run("--store " + sim.path("demo.json"),
                    "0.5 click left\n1 layout " + sim.path("demo.txt") +
                        "\n1.5 press left\n1.6 press right\n2 release left\n2 release right\n"
                        "2.5 quit\n",
                    &out),
            0)
      << out;
  // The stored VERT SPD at entry 5 is in use before the restart.
  EXPECT_NE(read_text("demo.txt").find("5 0 0 5 18 \"VERT SPD\""), std::string::npos)
      << "kept at the start";
  const std::string stored = read_text("demo.json");
  // After the restart, the store holds the defaults, including BARO at entry 7, which the store
  // never named.
  EXPECT_NE(stored.find("\"5\": 0"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"7\": 63"), std::string::npos) << stored;
}

TEST(FieldsCli, LayoutDumpToAnUnwritablePlaceIsReported) {
  std::string out;
  // Exit status 1 reports the failed dump, and the output names the path.
  EXPECT_EQ(sim.run("", "0 layout /nonexistent-dir/x.txt\n0 quit\n", &out), 1);
  EXPECT_NE(out.find("/nonexistent-dir/x.txt"), std::string::npos) << out;
}

}  // namespace
