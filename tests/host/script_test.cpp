// Script and option parsing: what each line becomes, and the one-line errors
// for everything a user can get wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run/options.h"
#include "host/core/present.h"
#include "host/run/script.h"
#include "support/temp_path.h"

namespace {

// Accepts only unsigned decimal digits with at most one point, and rounds up to whole 20 ms ticks.
// For example 0.021 s is 1.05 ticks, so 2, and 0.000000001 s still gives 1. The largest time taken
// is 1000000000 s (50000000000 ticks); 1000000001 is refused.
TEST(ParseSeconds, RoundsUpToTheNextFrameTick) {
  const std::pair<const char*, int64_t> good[] = {
      {"0", 0},     {"1", 50},   {"9.5", 475}, {"0.02", 1},        {"0.03", 2},
      {"0.021", 2}, {"2.", 100}, {".5", 25},   {"0.000000001", 1}, {"1000000000", 50000000000}};
  for (auto [text, ticks] : good) {
    int64_t t = -1;
    EXPECT_TRUE(parse_seconds(text, &t)) << text;
    EXPECT_EQ(t, ticks) << text;
  }
  // Refused: empty text, either sign, exponents, a second point, a lone point, a comma, a leading
  // space and a value above the limit.
  for (const char* bad : {"", "-1", "+1", "1e3", "abc", "1.2.3", ".", "1000000001", "1,5", " 1"}) {
    int64_t t;
    EXPECT_FALSE(parse_seconds(bad, &t)) << bad;
  }
}

// Holds only the tick, kind and position of an action, so a whole expansion can be compared as one
// vector.
struct Expected {
  int64_t tick;
  ActionKind kind;
  int x, y;
};

std::vector<Expected> summary(const Script& s) {
  std::vector<Expected> out;
  for (const ScriptAction& a : s.actions) out.push_back({a.tick, a.kind, a.x, a.y});
  return out;
}

// With operator== and PrintTo in the same namespace, EXPECT_EQ can compare vectors of Expected and
// print them readably when they differ.
bool operator==(const Expected& a, const Expected& b) {
  return a.tick == b.tick && a.kind == b.kind && a.x == b.x && a.y == b.y;
}

void PrintTo(const Expected& e, std::ostream* os) {
  *os << "{" << e.tick << "," << static_cast<int>(e.kind) << "," << e.x << "," << e.y << "}";
}

// Centres of the click rectangles.
constexpr int KNOB_X = 232, KNOB_Y = 422, LEFT_X = 176, LEFT_Y = 404, RIGHT_X = 291;
// The right button is tested at LEFT_Y, so the left and right buttons are tested on the same row;
// both turn arrows share ARROW_Y.
constexpr int CW_X = 250, CCW_X = 215, ARROW_Y = 390;
constexpr ActionKind DOWN = ActionKind::MouseDown, UP = ActionKind::MouseUp;

TEST(Script, ControlActionsExpandToMouseEvents) {
  struct Case {
    const char* line;
    std::vector<Expected> actions;
  };
  // A press or release is one event. A click releases 5 ticks (0.1 s) later. A hold of N seconds
  // releases N*50 ticks after the press: 0.5 s and 3 s give 25 and 175. Each turn step is a down
  // and an up on one tick, with steps 5 ticks apart: 50, 55, 60. Mouse events keep their
  // coordinates as given, even negative ones.
  const Case cases[] = {
      {"1 press knob", {{50, DOWN, KNOB_X, KNOB_Y}}},
      {"1 release left", {{50, UP, LEFT_X, LEFT_Y}}},
      {"2 click right", {{100, DOWN, RIGHT_X, LEFT_Y}, {105, UP, RIGHT_X, LEFT_Y}}},
      {"0.5 hold knob 3", {{25, DOWN, KNOB_X, KNOB_Y}, {175, UP, KNOB_X, KNOB_Y}}},
      {"1 turn cw", {{50, DOWN, CW_X, ARROW_Y}, {50, UP, CW_X, ARROW_Y}}},
      {"1 turn ccw 3",
       {{50, DOWN, CCW_X, ARROW_Y},
        {50, UP, CCW_X, ARROW_Y},
        {55, DOWN, CCW_X, ARROW_Y},
        {55, UP, CCW_X, ARROW_Y},
        {60, DOWN, CCW_X, ARROW_Y},
        {60, UP, CCW_X, ARROW_Y}}},
      {"3 mouse down 10 -20", {{150, DOWN, 10, -20}}},
      {"3 mouse up 479 624", {{150, UP, 479, 624}}},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    // Each case parses into a fresh Script, so no actions carry over from the case before.
    ASSERT_TRUE(script_parse(c.line, &s, &error)) << c.line << ": " << error;
    EXPECT_EQ(summary(s), c.actions) << c.line;
  }
  // The expansions really land on the controls.
  EXPECT_TRUE(control_hit(CTRL_KNOB, KNOB_X, KNOB_Y));
  // The expected positions are checked against the control rectangles themselves, so a moved
  // control fails here as well as in the cases above.
  EXPECT_TRUE(control_hit(CTRL_LEFT, LEFT_X, LEFT_Y));
  EXPECT_TRUE(control_hit(CTRL_RIGHT, RIGHT_X, LEFT_Y));
  EXPECT_TRUE(control_hit(CTRL_CW, CW_X, ARROW_Y));
  EXPECT_TRUE(control_hit(CTRL_CCW, CCW_X, ARROW_Y));
}

TEST(Script, OtherActionsKeepTheirArguments) {
  Script s;
  std::string error;
  // Comment lines, blank lines, leading spaces, tabs, trailing comments and CRLF endings must all
  // parse.
  ASSERT_TRUE(
      script_parse("# a comment line\n"
                   "1 set DEMO_MODE 0   # trailing comment\n"
                   "\n"
                   "  2\tsim roll_deg -30.5\r\n"
                   "3 screenshot out/s.png\n"
                   "3 frame f.png\n"
                   "4 settings set.txt\n"
                   "4 traffic t.json\n"
                   "4 layout l.txt\n"
                   "4 nav n.json\n"
                   "5 quit\n",
                   &s, &error))
      << error;
  // Eleven lines give nine actions: the comment line and the blank line give none.
  ASSERT_EQ(s.actions.size(), 9u);
  // A sim with a numeric value is not a text.
  EXPECT_FALSE(s.actions[1].is_text);
  EXPECT_EQ(s.actions[0].kind, ActionKind::Set);
  EXPECT_EQ(s.actions[0].name, "DEMO_MODE");
  EXPECT_EQ(s.actions[0].setting, 0);
  EXPECT_EQ(s.actions[1].kind, ActionKind::Sim);
  EXPECT_EQ(s.actions[1].value, -30.5);
  // Line numbers count every line of the text, comment and blank ones included, so the sim on the
  // fourth line records 4.
  EXPECT_EQ(s.actions[1].line, 4);
  EXPECT_EQ(s.actions[2].kind, ActionKind::Screenshot);
  EXPECT_EQ(s.actions[2].path, "out/s.png");
  EXPECT_EQ(s.actions[3].kind, ActionKind::Frame);
  EXPECT_EQ(s.actions[4].kind, ActionKind::Settings);
  EXPECT_EQ(s.actions[5].kind, ActionKind::Traffic);
  EXPECT_EQ(s.actions[6].kind, ActionKind::Layout);
  EXPECT_EQ(s.actions[6].path, "l.txt");
  EXPECT_EQ(s.actions[7].kind, ActionKind::Nav);
  EXPECT_EQ(s.actions[7].path, "n.json");
  EXPECT_EQ(s.actions[8].kind, ActionKind::Quit);
  // 5 s is 250 ticks.
  EXPECT_EQ(s.actions[8].tick, 250);
}

TEST(Script, SimsListingAndTransponderTexts) {
  Script s;
  std::string error;
  // The sims action takes a file path, and a sim of a transponder text takes text rather than a
  // number.
  ASSERT_TRUE(
      script_parse("1 sims out/sims.txt\n"
                   "2 sim xpdr_registration D-EXYZ\n"
                   "3 sim xpdr_flight_id \"\"\n",
                   &s, &error))
      << error;
  ASSERT_EQ(s.actions.size(), 3u);
  EXPECT_EQ(s.actions[0].kind, ActionKind::Sims);
  EXPECT_EQ(s.actions[0].path, "out/sims.txt");
  EXPECT_EQ(s.actions[1].kind, ActionKind::Sim);
  EXPECT_TRUE(s.actions[1].is_text);
  EXPECT_EQ(s.actions[1].name, "xpdr_registration");
  EXPECT_EQ(s.actions[1].text, "D-EXYZ");
  EXPECT_TRUE(s.actions[2].is_text);
  // A pair of quotes stands for the empty text.
  EXPECT_EQ(s.actions[2].text, "") << "\"\" is the empty text";
}

TEST(Script, TimeOrderWithTiesInFileOrder) {
  Script s;
  std::string error;
  // Actions are sorted by tick, with ties kept in file order. The click at 1 s gives a down at 50
  // and an up at 55. The screenshot at 1.1 s is also at 55 and comes after the up, since the click
  // is on an earlier line. 1.08 s is 54 ticks and 0.02 s is 1.
  ASSERT_TRUE(
      script_parse("5 quit\n"
                   "1 click left\n"          // release at 1.1
                   "1.1 screenshot a.png\n"  // same tick, later line: after it
                   "0.02 set DEMO_MODE 2\n"
                   "1.08 frame b.png\n",
                   &s, &error));
  std::vector<std::pair<int64_t, ActionKind>> order;
  for (const ScriptAction& a : s.actions) order.emplace_back(a.tick, a.kind);
  const std::vector<std::pair<int64_t, ActionKind>> expected = {
      {1, ActionKind::Set},         {50, DOWN},
      {54, ActionKind::Frame},      {55, UP},
      {55, ActionKind::Screenshot}, {250, ActionKind::Quit}};
  EXPECT_EQ(order, expected);
}

TEST(Script, ErrorsNameTheLineAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"jump", "line 1: bad time 'jump' (seconds, e.g. 9 or 9.5)"},
      {"\n\n1", "line 3: missing action after the time"},
      {"1 fly", "line 1: unknown action 'fly'"},
      {"1 press", "line 1: usage: T press|release|click knob|left|right"},
      {"1 press nose", "line 1: unknown control 'nose' (knob, left, right)"},
      {"1 click knob now", "line 1: usage: T press|release|click knob|left|right"},
      {"1 hold knob", "line 1: usage: T hold knob|left|right SECONDS"},
      {"1 hold knob -2", "line 1: bad hold time '-2' (seconds)"},
      {"1 turn up", "line 1: unknown direction 'up' (cw, ccw)"},
      {"1 turn cw 0", "line 1: bad step count '0' (1..100000)"},
      {"1 turn cw 1 2", "line 1: usage: T turn cw|ccw [STEPS]"},
      {"1 mouse click 1 2", "line 1: unknown mouse event 'click' (down, up)"},
      {"1 mouse down 1", "line 1: usage: T mouse down|up X Y"},
      {"1 mouse down 1 99999", "line 1: bad mouse position '1' '99999'"},
      {"1 set NOPE 1", "line 1: unknown setting 'NOPE' (see --list-settings)"},
      {"1 set DEMO_MODE 256", "line 1: bad value '256' for DEMO_MODE (an integer 0..255)"},
      {"1 set ALTITUDE_TARGET 1.5",
       "line 1: bad value '1.5' for ALTITUDE_TARGET (a 32-bit integer)"},
      {"1 sim warp 1", "line 1: unknown simulated value 'warp' (see --list-sims)"},
      {"1 sim ahrs_valid nan", "line 1: bad value 'nan' for ahrs_valid"},
      {"1 sim roll_deg 3x", "line 1: bad value '3x' for roll_deg"},
      {"1 screenshot", "line 1: usage: T screenshot FILE"},
      {"1 settings a b", "line 1: usage: T settings FILE"},
      {"1 layout", "line 1: usage: T layout FILE"},
      {"1 sims", "line 1: usage: T sims FILE"},
      {"1 sim xpdr_flight_id ABCDEFGHI",
       "line 1: bad text 'ABCDEFGHI' for xpdr_flight_id (at most 8 printable characters)"},
      {"1 quit now", "line 1: usage: T quit"},
      {"1 quit\n2 quit\n3 bad", "line 3: unknown action 'bad'"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    EXPECT_FALSE(script_parse(c.text, &s, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // A failed parse leaves no actions, not even those of the good lines before the bad one.
    EXPECT_TRUE(s.actions.empty());
  }
}

TEST(Script, TransponderTextWithANulByteIsRefused) {
  // The byte would cut the text short on its way to the transponder.
  static const char LINE[] = "1 sim xpdr_registration \"\0\0\"\n";
  // Built with an explicit length so the two NUL bytes inside the quotes reach the parser. Only
  // the start of the error is checked, since the rest of the message depends on those bytes.
  const std::string text(LINE, sizeof LINE - 1);
  Script s;
  std::string error;
  EXPECT_FALSE(script_parse(text, &s, &error));
  EXPECT_EQ(error.rfind("line 1: bad text ", 0), 0u) << error;
}

TEST(Script, HostileBytesGiveAnErrorNotACrash) {
  // A NUL and high bytes in a name, a 5000-digit time, a 300-character value and high bytes before
  // an action must each give one short error line.
  const std::string texts[] = {std::string("1 set \0\x01\xff 3", 11), std::string(5000, '9'),
                               "1 sim roll_deg " + std::string(300, 'x'), "\x80\x81 quit"};
  for (const std::string& t : texts) {
    Script s;
    std::string error;
    EXPECT_FALSE(script_parse(t, &s, &error));
    EXPECT_FALSE(error.empty());
    // The error must stay one readable line even when the input is long or holds odd bytes.
    EXPECT_LT(error.size(), 200u);  // one readable line
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Script, LoadNamesTheFile) {
  Script s;
  std::string error;
  // A file that cannot be read gives "cannot read script PATH".
  EXPECT_FALSE(script_load("/nonexistent/run.txt", &s, &error));
  EXPECT_EQ(error, "cannot read script /nonexistent/run.txt");
  const std::string path = temp_path("bad_script.txt");
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("1 quit\n2 wave\n", f);
  std::fclose(f);
  EXPECT_FALSE(script_load(path, &s, &error));
  // For a parse error, "line N" becomes "PATH:N".
  EXPECT_EQ(error, path + ":2: unknown action 'wave'");
}

// ---------------------------------------------------------------------------
// Options.

OptionsResult parse(std::vector<const char*> args, Options* o, std::string* text) {
  // Puts the program name first as argv[0], as main would pass it.
  args.insert(args.begin(), "qd50-sim");
  return options_parse(static_cast<int>(args.size()), args.data(), o, text);
}

TEST(Options, GoodCommandLines) {
  Options o;
  std::string text;
  // --seconds 2.5 becomes 125 ticks, --set takes a hexadecimal value, and --link-peer is split
  // into host and port.
  ASSERT_EQ(parse({"--headless", "--seconds", "2.5", "--screenshot", "s.png", "--frame", "f.png",
                   "--set", "DEMO_MODE=0", "--set", "OWNSHIP_ICAO=0xABC123", "--sim", "roll_deg=30",
                   "--sim", "ahrs_valid=0", "--link-peer", "localhost:5001", "--link-port", "5000"},
                  &o, &text),
            OptionsResult::Run)
      << text;
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.realtime);
  EXPECT_EQ(o.ticks, 125);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.frame, "f.png");
  // Settings keep their command-line order.
  const std::vector<std::pair<std::string, int32_t>> sets = {{"DEMO_MODE", 0},
                                                             {"OWNSHIP_ICAO", 0xABC123}};
  EXPECT_EQ(o.host.settings, sets);
  ASSERT_EQ(o.host.sims.size(), 2u);
  EXPECT_TRUE(o.host.sim_texts.empty());
  EXPECT_EQ(o.host.sims[0].first, "roll_deg");
  EXPECT_EQ(o.host.sims[0].second, 30.0);
  EXPECT_EQ(o.host.link_peer, "localhost");
  EXPECT_EQ(o.host.link_peer_port, 5001);
  EXPECT_EQ(o.host.link_local_port, 5000);
  EXPECT_TRUE(o.host.link_enabled);

  Options d;
  ASSERT_EQ(parse({}, &d, &text), OptionsResult::Run);
  EXPECT_FALSE(d.headless);
  EXPECT_EQ(d.ticks, -1);
  EXPECT_EQ(d.scale, 1);
  EXPECT_EQ(d.host.link_peer, "127.0.0.1");
  EXPECT_EQ(d.host.link_peer_port, 4001);
  EXPECT_EQ(d.host.link_local_port, 4000);

  Options t;
  // A transponder name after --sim goes to sim_texts, not to sims; nothing after "=" gives the
  // empty text.
  ASSERT_EQ(parse({"--sim", "xpdr_registration=D-EXYZ", "--sim", "xpdr_flight_id="}, &t, &text),
            OptionsResult::Run)
      << text;
  const std::vector<std::pair<std::string, std::string>> texts = {{"xpdr_registration", "D-EXYZ"},
                                                                  {"xpdr_flight_id", ""}};
  EXPECT_EQ(t.host.sim_texts, texts);
  EXPECT_TRUE(t.host.sims.empty());

  Options w;
  // --no-link turns the link off. --hold and --record are accepted when a window is used.
  ASSERT_EQ(parse({"--no-link", "--scale", "2", "--hold", "--record", "r.txt"}, &w, &text),
            OptionsResult::Run);
  EXPECT_FALSE(w.host.link_enabled);
  EXPECT_EQ(w.scale, 2);
  EXPECT_TRUE(w.hold);
}

TEST(Options, GpsNavigator) {
  struct Case {
    std::vector<const char*> args;
    std::string input, address;
    int port;
  };
  // A --gps-port with only a port listens on the loopback. gps_enabled is true when an input file
  // or a port is given; with no GPS option the address stays empty and the port 0.
  const Case cases[] = {
      {{}, "", "", 0},
      {{"--gps-input", "route.nmea"}, "route.nmea", "", 0},
      {{"--gps-port", "4002"}, "", "127.0.0.1", 4002},
      {{"--gps-port", "0.0.0.0:10110"}, "", "0.0.0.0", 10110},
  };
  for (const Case& c : cases) {
    Options o;
    std::string text;
    ASSERT_EQ(parse(c.args, &o, &text), OptionsResult::Run) << text;
    EXPECT_EQ(o.host.gps_input, c.input);
    EXPECT_EQ(o.host.gps_port_address, c.address);
    EXPECT_EQ(o.host.gps_port, c.port);
    EXPECT_EQ(o.host.gps_enabled(), !c.input.empty() || c.port != 0);
  }
  Options o;
  std::string text;
  ASSERT_EQ(parse({"--nav-json", "n.json"}, &o, &text), OptionsResult::Run);
  EXPECT_EQ(o.nav_json, "n.json");
}

// The local UDP inputs (the sim feed and the GPS navigator) read their
// "[ADDR:]PORT" alike: every value gives the same result through either.
TEST(Options, AddressAndPortOfTheLocalInputs) {
  struct Case {
    const char* value;
    const char* address;  // nullptr: refused
    int port;
  };
  const Case cases[] = {
      {"4002", "127.0.0.1", 4002},  // the loopback unless an address is given
      {"1", "127.0.0.1", 1},
      {"65535", "127.0.0.1", 65535},
      {"08080", "127.0.0.1", 8080},
      {"127.0.0.1:5000", "127.0.0.1", 5000},
      {"0.0.0.0:10110", "0.0.0.0", 10110},
      {"192.168.1.20:49152", "192.168.1.20", 49152},
      // The port missing, out of range or not a number.
      {"", nullptr, 0},
      {"127.0.0.1:", nullptr, 0},
      {"0", nullptr, 0},
      {"127.0.0.1:0", nullptr, 0},
      {"65536", nullptr, 0},
      {"123456", nullptr, 0},
      {"x", nullptr, 0},
      {"40o2", nullptr, 0},
      {"-1", nullptr, 0},
      {"+4002", nullptr, 0},
      {" 4002", nullptr, 0},
      {"127.0.0.1:x", nullptr, 0},
      {"127.0.0.1:4002:", nullptr, 0},
      // The address empty or not a dotted IPv4 address.
      {":4002", nullptr, 0},
      {"localhost:4002", nullptr, 0},
      {"300.1.2.3:4002", nullptr, 0},
      {"1.2.3:4002", nullptr, 0},
      {"::1:4002", nullptr, 0},
  };
  // Every value is tried with both options. A refused value gives the same message form for both.
  for (const Case& c : cases) {
    for (const char* option : {"--sim-port", "--gps-port"}) {
      Options o;
      std::string text;
      const OptionsResult result = parse({option, c.value}, &o, &text);
      const std::string what = std::string(option) + " '" + c.value + "'";
      if (!c.address) {
        EXPECT_EQ(result, OptionsResult::Error) << what;
        EXPECT_EQ(text, std::string(option) + ": expected [ADDR:]PORT (port 1..65535), got '" +
                            c.value + "'");
        continue;
      }
      ASSERT_EQ(result, OptionsResult::Run) << what << ": " << text;
      const bool sim = std::string(option) == "--sim-port";
      EXPECT_EQ(sim ? o.sim_address : o.host.gps_port_address, c.address) << what;
      EXPECT_EQ(sim ? o.sim_port_number : o.host.gps_port, c.port) << what;
      // sim_port is set only by --sim-port, and gps_enabled only by --gps-port.
      EXPECT_EQ(o.sim_port, sim) << what;
      EXPECT_EQ(o.host.gps_enabled(), !sim) << what;
    }
  }
  // The option without its value.
  for (const char* option : {"--sim-port", "--gps-port"}) {
    Options o;
    std::string text;
    EXPECT_EQ(parse({option}, &o, &text), OptionsResult::Error) << option;
    EXPECT_NE(text.find(option), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}

TEST(Options, HelpAndVersionPrint) {
  Options o;
  std::string text;
  EXPECT_EQ(parse({"--help"}, &o, &text), OptionsResult::Print);
  // The help text must mention every option listed here.
  for (const char* option :
       {"--headless",      "--realtime",   "--seconds",      "--script",        "--set",
        "--sim",           "--screenshot", "--frame",        "--list-settings", "--list-sims",
        "--contact-sheet", "--link-input", "--traffic-json", "--link-peer",     "--link-port",
        "--no-link",       "--scale",      "--gps-input",    "--gps-port",      "--nav-json"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
  EXPECT_EQ(parse({"--version"}, &o, &text), OptionsResult::Print);
  // The version text starts with the program name and a space.
  EXPECT_EQ(text.rfind("qd50-sim ", 0), 0u);
}

TEST(Options, BadCommandLinesGiveOneLine) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // Each message is checked word for word. --script reads its file while the options are parsed,
  // so a missing file is an option error. --hold and --record are refused with --headless.
  const Case cases[] = {
      {{"--seconds", "two"}, "--seconds: 'two' is not a number of seconds (e.g. 2 or 2.5)"},
      {{"--set", "DEMO_MODE"}, "--set: expected NAME=VALUE, got 'DEMO_MODE'"},
      {{"--set", "=1"}, "--set: expected NAME=VALUE, got '=1'"},
      {{"--set", "DEMO_MODE=x"}, "--set: bad value 'x' for DEMO_MODE (an integer 0..255)"},
      {{"--sim", "roll=1"}, "--sim: unknown simulated value 'roll' (see --list-sims)"},
      {{"--sim", "xpdr_flight_id=TOOLONGID"},
       "--sim: bad text 'TOOLONGID' for xpdr_flight_id (at most 8 printable characters)"},
      {{"--link-peer", "host:99999"},
       "--link-peer: expected HOST:PORT (port 1..65535), got 'host:99999'"},
      {{"--link-peer", ":4001"}, "--link-peer: expected HOST:PORT (port 1..65535), got ':4001'"},
      {{"--link-port", "0"}, "--link-port: '0' is not a port 1..65535"},
      {{"--gps-port", "0"}, "--gps-port: expected [ADDR:]PORT (port 1..65535), got '0'"},
      {{"--gps-port", ":4002"}, "--gps-port: expected [ADDR:]PORT (port 1..65535), got ':4002'"},
      {{"--gps-port", "127.0.0.1:x"},
       "--gps-port: expected [ADDR:]PORT (port 1..65535), got '127.0.0.1:x'"},
      {{"--scale", "9"}, "--scale: '9' is not an integer 1..8"},
      {{"--scale", "1.5"}, "--scale: '1.5' is not an integer 1..8"},
      {{"--script", "/nonexistent.txt"}, "--script: cannot read script /nonexistent.txt"},
      {{"--headless", "--hold"}, "--hold: only a window can hold its last picture"},
      {{"--headless", "--record", "r.txt"}, "--record: only a window records input"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string text;
    EXPECT_EQ(parse(c.args, &o, &text), OptionsResult::Error) << c.error;
    EXPECT_EQ(text, c.error);
  }
  // An unknown option, an option without its value and a stray word must each give a non-empty
  // error on one line; the exact wording is not checked.
  for (std::vector<const char*> args :
       {std::vector<const char*>{"--bogus"}, std::vector<const char*>{"--seconds"},
        std::vector<const char*>{"stray"}}) {
    Options o;
    std::string text;
    EXPECT_EQ(parse(args, &o, &text), OptionsResult::Error) << args[0];
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}

}  // namespace
