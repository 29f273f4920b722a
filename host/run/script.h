#pragma once
// Timed action scripts for the simulator: a text file, one action per line,
// "#" starts a comment, the first word is the instrument time in seconds
// (decimal, "9" or "9.5"). Actions run right after the frame tick at that
// time (the first tick at or after it), in time order, ties in file order.
//
//   T press|release knob|left|right   mouse down / up on that control
//   T click knob|left|right           press, release 0.1 s later
//   T hold knob|left|right S          press, release S seconds later
//   T turn cw|ccw [N]                 N knob steps (default 1), one every 0.1 s
//   T mouse down|up X Y               raw left-button event at client (X, Y)
//   T set NAME VALUE                  a setting by its name
//   T sim NAME VALUE                  a simulated value (see --list-sims); ""
//                                     is the empty text of a text value
//   T screenshot FILE                 the 480 x 625 client picture (PNG)
//   T frame FILE                      the last composed 320 x 240 frame (PNG)
//   T settings FILE                   every setting: index, name, value, range
//   T sims FILE                       every simulated value, as --list-sims
//   T traffic FILE                    the traffic list as JSON
//   T layout FILE                     the layout bank: entry, mode, layout, position, type, name
//   T nav FILE                        the GPS navigation state as JSON
//   T quit                            ends the run
//
// Parsing only: actions.h performs the actions.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int FRAME_TICKS_PER_SECOND = 50;

enum class ActionKind {
  MouseDown,
  MouseUp,
  Set,
  Sim,
  Screenshot,
  Frame,
  Settings,
  Sims,
  Traffic,
  Layout,
  Nav,
  Quit
};

struct ScriptAction {
  int64_t tick = 0;  // frame ticks from the start; 0 = right after creation
  int line = 0;      // source line (for ordering ties and messages)
  ActionKind kind = ActionKind::Quit;
  int x = 0, y = 0;      // mouse actions: client coordinates
  std::string name;      // set / sim
  int32_t setting = 0;   // set
  double value = 0.0;    // sim
  bool is_text = false;  // sim: a transponder text, in text
  std::string text;
  std::string path;  // file outputs
};

struct Script {
  std::vector<ScriptAction> actions;  // in the order they run
};

// Parses a whole script. On failure returns false with *error naming the
// line ("line 3: unknown action 'jump'") and leaves *out empty.
bool script_parse(std::string_view text, Script* out, std::string* error);
// Reads and parses a file; errors name the file and line.
bool script_load(const std::string& path, Script* out, std::string* error);

// Shared value parsers (also used for command-line options).
// Decimal seconds ("9", "9.5", no sign) as frame ticks, rounded up to the
// next tick. False when malformed or beyond 10^9 s.
bool parse_seconds(std::string_view text, int64_t* ticks);
// A setting assignment by name: the name must be known and the value an
// integer (decimal or 0x hex) that fits the entry's width (bytes 0..255).
bool parse_setting(std::string_view name, std::string_view value, int32_t* out, std::string* error);
// A simulated value by name: a number the value accepts.
bool parse_sim(std::string_view name, std::string_view value, double* out, std::string* error);
// A transponder text by name (xpdr_flight_id, xpdr_registration): at most
// eight printable characters.
bool parse_sim_text(std::string_view name, std::string_view text, std::string* error);

// The command line's "--set NAME=VALUE": appended to *settings when the name
// and value are good; false with *error the whole message ("--set: expected
// NAME=VALUE, got 'x'", "--set: unknown setting ...").
bool parse_set_option(std::string_view text, std::vector<std::pair<std::string, int32_t>>* settings,
                      std::string* error);
// The command line's "--sim NAME=VALUE": a number appended to *sims, or a
// transponder text to *texts; false with *error the whole message.
bool parse_sim_option(std::string_view text, std::vector<std::pair<std::string, double>>* sims,
                      std::vector<std::pair<std::string, std::string>>* texts, std::string* error);
