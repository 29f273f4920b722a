/*
 * Turns script text into a time-ordered list of ScriptAction records and holds the value parsers
 * that the command-line options share. script_load reads a file of at most 16 MiB and hands it to
 * script_parse. script_parse cuts the text into lines, drops "#" comments, splits each line into
 * words and gives them to parse_line. parse_line checks the verb and its arguments and appends one
 * or more actions. click, hold and turn become MouseDown/MouseUp pairs at a control's centre. Once
 * every line is parsed, the actions are sorted by tick, then by source line.
 */
#include "host/run/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/core/present.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"

namespace {

// parse_seconds rejects a whole part above this. At 50 ticks per second the largest time is 5 *
// 10^10 ticks, well inside int64_t.
constexpr int64_t MAX_WHOLE_SECONDS = 1000000000;
// A click's release comes 5 ticks after its press; at 50 ticks per second that is 0.1 s.
constexpr int64_t RELEASE_AFTER_CLICK = 5;  // ticks (0.1 s)
constexpr int64_t TURN_STEP_TICKS = 5;      // one knob step every 0.1 s
// One turn line of 100000 steps spans 500000 ticks and adds 200000 actions.
constexpr int64_t MAX_TURN_STEPS = 100000;
constexpr size_t MAX_SCRIPT_BYTES = 16 * 1024 * 1024;
// Checked after each line, so a single line may carry the count past this before the parse is
// rejected.
constexpr size_t MAX_ACTIONS = 1000000;

// Space, tab and CR all separate words, so CRLF files split the same as LF files. The views point
// into `line` and are valid only while that text lives. A blank line gives no words.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// Keeps at most 40 characters for messages and replaces each non-printable byte with '?'. For
// example, "ab" followed by byte 0x01 becomes 'ab?', and longer text ends with "...".
std::string quoted(std::string_view s) {
  std::string out = "'";
  for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (s.size() > 40) out += "...";
  return out + "'";
}

// Accepts an optional sign, then decimal digits or "0x"/"0X" hex digits. The range is checked
// after the sign is applied, so "-0x10" gives -16 and passes only if min <= -16.
bool parse_int(std::string_view text, int64_t min, int64_t max, int64_t* out) {
  if (text.empty() || text.size() > 24) return false;
  std::string s(text);
  bool negative = false;
  size_t i = 0;
  if (s[0] == '-') {
    negative = true;
    i = 1;
  } else if (s[0] == '+') {
    i = 1;
  }
  int base = 10;
  // The hex prefix counts only when something follows it. "0x" alone stays decimal and then fails
  // on the 'x'.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * base + d;
    // Stopping at 2^40 keeps v * 16 + 15 far from int64_t overflow; every range callers use is
    // smaller than this.
    if (v > (int64_t{1} << 40)) return false;
  }
  if (negative) v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

// Leaves *id unchanged when the word names no control.
bool control_named(std::string_view word, ControlId* id) {
  if (word == "knob")
    *id = CTRL_KNOB;
  else if (word == "left")
    *id = CTRL_LEFT;
  else if (word == "right")
    *id = CTRL_RIGHT;
  else
    return false;
  return true;
}

// One line's actions, appended to *actions. Returns "" or the problem.
std::string parse_line(const std::vector<std::string_view>& w, int line,
                       std::vector<ScriptAction>* actions) {
  // script_parse calls this only with at least one word, so w[0] always exists; w[1] is read only
  // after the size check.
  int64_t tick;
  if (!parse_seconds(w[0], &tick)) return "bad time " + quoted(w[0]) + " (seconds, e.g. 9 or 9.5)";
  if (w.size() < 2) return "missing action after the time";
  const std::string_view verb = w[1];
  const size_t args = w.size() - 2;
  // Passes only when the argument count after the verb is exactly n; otherwise it returns the
  // usage line.
  auto need = [&](size_t n, const char* usage) -> std::string {
    return args == n ? "" : std::string("usage: T ") + usage;
  };
  ScriptAction a;
  a.tick = tick;
  a.line = line;
  // Copies `a`, so expanded events keep the source line. Events of one line that fall on the same
  // tick then stay in push order after the stable sort.
  auto mouse = [&](ActionKind kind, int64_t at, ControlId id) {
    ScriptAction m = a;
    m.kind = kind;
    m.tick = at;
    control_centre(id, &m.x, &m.y);
    actions->push_back(m);
  };

  if (verb == "press" || verb == "release" || verb == "click" || verb == "hold") {
    const bool hold = verb == "hold";
    if (std::string e = need(hold ? 2 : 1, hold ? "hold knob|left|right SECONDS"
                                                : "press|release|click knob|left|right");
        !e.empty())
      return e;
    ControlId id;
    if (!control_named(w[2], &id))
      return "unknown control " + quoted(w[2]) + " (knob, left, right)";
    if (verb == "press") {
      mouse(ActionKind::MouseDown, tick, id);
    } else if (verb == "release") {
      mouse(ActionKind::MouseUp, tick, id);
    } else {
      // A hold reads its own duration. "10 hold knob 2" presses at tick 500 and releases at tick
      // 600. "hold ... 0" puts both on one tick, with the press first.
      int64_t duration = RELEASE_AFTER_CLICK;
      if (hold && !parse_seconds(w[3], &duration))
        return "bad hold time " + quoted(w[3]) + " (seconds)";
      mouse(ActionKind::MouseDown, tick, id);
      mouse(ActionKind::MouseUp, tick + duration, id);
    }
    return "";
  }
  if (verb == "turn") {
    if (args != 1 && args != 2) return "usage: T turn cw|ccw [STEPS]";
    ControlId id;
    if (w[2] == "cw")
      id = CTRL_CW;
    else if (w[2] == "ccw")
      id = CTRL_CCW;
    else
      return "unknown direction " + quoted(w[2]) + " (cw, ccw)";
    int64_t steps = 1;
    if (args == 2 && !parse_int(w[3], 1, MAX_TURN_STEPS, &steps))
      return "bad step count " + quoted(w[3]) + " (1.." + std::to_string(MAX_TURN_STEPS) + ")";
    // Each step is a press and release on the same tick, 5 ticks apart. "1 turn cw 3" gives pairs
    // at ticks 50, 55 and 60.
    for (int64_t k = 0; k < steps; ++k) {
      mouse(ActionKind::MouseDown, tick + k * TURN_STEP_TICKS, id);
      mouse(ActionKind::MouseUp, tick + k * TURN_STEP_TICKS, id);
    }
    return "";
  }
  if (verb == "mouse") {
    if (std::string e = need(3, "mouse down|up X Y"); !e.empty()) return e;
    if (w[2] == "down")
      a.kind = ActionKind::MouseDown;
    else if (w[2] == "up")
      a.kind = ActionKind::MouseUp;
    else
      return "unknown mouse event " + quoted(w[2]) + " (down, up)";
    // Limited to the 16-bit signed range before narrowing to int.
    int64_t x, y;
    if (!parse_int(w[3], -32768, 32767, &x) || !parse_int(w[4], -32768, 32767, &y))
      return "bad mouse position " + quoted(w[3]) + " " + quoted(w[4]);
    a.x = static_cast<int>(x);
    a.y = static_cast<int>(y);
    actions->push_back(a);
    return "";
  }
  if (verb == "set") {
    if (std::string e = need(2, "set NAME VALUE"); !e.empty()) return e;
    std::string problem;
    if (!parse_setting(w[2], w[3], &a.setting, &problem)) return problem;
    a.kind = ActionKind::Set;
    a.name = std::string(w[2]);
    actions->push_back(a);
    return "";
  }
  if (verb == "sim") {
    if (std::string e = need(2, "sim NAME VALUE"); !e.empty()) return e;
    std::string problem;
    // Text values are judged by name. The word "" is turned into an empty view before it is
    // checked, so a script can set an empty text.
    if (sim_is_text(std::string(w[2]).c_str())) {
      // A word cannot be empty: "" stands for the empty text.
      const std::string_view text = w[3] == "\"\"" ? std::string_view() : w[3];
      if (!parse_sim_text(w[2], text, &problem)) return problem;
      a.is_text = true;
      a.text = std::string(text);
    } else if (!parse_sim(w[2], w[3], &a.value, &problem)) {
      return problem;
    }
    a.kind = ActionKind::Sim;
    a.name = std::string(w[2]);
    actions->push_back(a);
    return "";
  }
  struct FileVerb {
    const char* word;
    ActionKind kind;
  };
  // Every file verb takes exactly one argument, the path. It is stored as given and not checked
  // here.
  static const FileVerb FILE_VERBS[] = {{"screenshot", ActionKind::Screenshot},
                                        {"frame", ActionKind::Frame},
                                        {"settings", ActionKind::Settings},
                                        {"sims", ActionKind::Sims},
                                        {"traffic", ActionKind::Traffic},
                                        {"layout", ActionKind::Layout},
                                        {"nav", ActionKind::Nav}};
  for (const FileVerb& f : FILE_VERBS) {
    if (verb != f.word) continue;
    if (args != 1) return std::string("usage: T ") + f.word + " FILE";
    a.kind = f.kind;
    a.path = std::string(w[2]);
    actions->push_back(a);
    return "";
  }
  if (verb == "quit") {
    if (std::string e = need(0, "quit"); !e.empty()) return e;
    a.kind = ActionKind::Quit;
    actions->push_back(a);
    return "";
  }
  // Reached only when no branch above matched the verb.
  return "unknown action " + quoted(verb);
}

// "NAME=VALUE" split at the first "="; the name not empty.
bool split_assignment(std::string_view text, std::string_view* name, std::string_view* value) {
  // Rejects an empty name. The value may be empty ("NAME=" gives an empty value).
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  *name = text.substr(0, eq);
  *value = text.substr(eq + 1);
  return true;
}

}  // namespace

// Reads digits, then an optional '.' and fraction digits; there is no sign or exponent. ".5" and
// "9." are accepted, but "." is not. Fraction digits past the ninth get scale 0 and add nothing.
bool parse_seconds(std::string_view text, int64_t* ticks) {
  if (text.empty() || text.size() > 32) return false;
  int64_t whole = 0, frac_ns = 0;
  size_t i = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    digits = true;
    if (whole > MAX_WHOLE_SECONDS) return false;
  }
  if (i < text.size()) {
    if (text[i] != '.') return false;
    ++i;
    int64_t scale = 100000000;  // nanoseconds per first fractional digit
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      frac_ns += (text[i] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits) return false;
  // At 50 ticks per second a tick is 20000000 ns. The fraction is rounded up: "9.5" gives 450 + 25
  // = 475 ticks, and "0.001" gives 1 tick.
  const int64_t ns_per_tick = 1000000000 / FRAME_TICKS_PER_SECOND;
  *ticks = whole * FRAME_TICKS_PER_SECOND + (frac_ns + ns_per_tick - 1) / ns_per_tick;
  return true;
}

bool parse_set_option(std::string_view text, std::vector<std::pair<std::string, int32_t>>* settings,
                      std::string* error) {
  std::string_view name, value;
  std::string problem;
  int32_t v;
  if (!split_assignment(text, &name, &value)) {
    *error = "--set: expected NAME=VALUE, got '" + std::string(text) + "'";
    return false;
  }
  if (!parse_setting(name, value, &v, &problem)) {
    *error = "--set: " + problem;
    return false;
  }
  settings->emplace_back(name, v);
  return true;
}

// Unlike in a script, an empty text is written here as "NAME=", since split_assignment allows an
// empty value.
bool parse_sim_option(std::string_view text, std::vector<std::pair<std::string, double>>* sims,
                      std::vector<std::pair<std::string, std::string>>* texts, std::string* error) {
  std::string_view name, value;
  std::string problem;
  if (!split_assignment(text, &name, &value)) {
    *error = "--sim: expected NAME=VALUE, got '" + std::string(text) + "'";
    return false;
  }
  if (sim_is_text(std::string(name).c_str())) {
    if (!parse_sim_text(name, value, &problem)) {
      *error = "--sim: " + problem;
      return false;
    }
    texts->emplace_back(name, value);
    return true;
  }
  double v;
  if (!parse_sim(name, value, &v, &problem)) {
    *error = "--sim: " + problem;
    return false;
  }
  sims->emplace_back(name, v);
  return true;
}

// Byte-wide settings take 0..255; every other width takes the full int32_t range, so the cast
// below cannot lose bits.
bool parse_setting(std::string_view name, std::string_view value, int32_t* out,
                   std::string* error) {
  const SettingInfo* info = setting_by_name(std::string(name).c_str());
  if (!info) {
    *error = "unknown setting " + quoted(name) + " (see --list-settings)";
    return false;
  }
  const bool byte = info->width == SettingWidth::Byte;
  int64_t v;
  if (!parse_int(value, byte ? 0 : INT32_MIN, byte ? 255 : INT32_MAX, &v)) {
    *error = "bad value " + quoted(value) + " for " + info->name +
             (byte ? " (an integer 0..255)" : " (a 32-bit integer)");
    return false;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

bool parse_sim(std::string_view name, std::string_view value, double* out, std::string* error) {
  const std::string n(name);
  if (!sim_known(n.c_str())) {
    *error = "unknown simulated value " + quoted(name) + " (see --list-sims)";
    return false;
  }
  const std::string v(value);
  char* end = nullptr;
  errno = 0;
  // strtod must use up the whole string, so "5x" and an empty value are both rejected; then the
  // value itself must accept the number.
  const double d = v.empty() ? 0.0 : std::strtod(v.c_str(), &end);
  if (v.empty() || end != v.c_str() + v.size() || !sim_accepts(n.c_str(), d)) {
    *error = "bad value " + quoted(value) + " for " + n;
    return false;
  }
  *out = d;
  return true;
}

// The printable check runs first; sim_accepts_text then applies the value's own limits to the
// whole text.
bool parse_sim_text(std::string_view name, std::string_view text, std::string* error) {
  const std::string n(name), t(text);
  // Every byte is checked here: a NUL would cut the text short on its way
  // to the transponder.
  const bool printable =
      std::all_of(t.begin(), t.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
  if (!printable || !sim_accepts_text(n.c_str(), t.c_str())) {
    *error = "bad text " + quoted(text) + " for " + n + " (at most 8 printable characters)";
    return false;
  }
  return true;
}

// *out is cleared at the start, so a failed parse leaves it empty. The loop runs while pos <=
// size, so a last line with no newline is still read. A trailing newline only adds one blank line,
// which is skipped.
bool script_parse(std::string_view text, Script* out, std::string* error) {
  out->actions.clear();
  std::vector<ScriptAction> actions;
  int line = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    // The line number counts before comment and blank lines are skipped, so messages match the
    // file.
    ++line;
    pos = end + 1;
    // A "#" anywhere on the line ends it, including one inside a word.
    if (const size_t hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
    const std::vector<std::string_view> words = split_words(l);
    if (words.empty()) continue;
    if (std::string problem = parse_line(words, line, &actions); !problem.empty()) {
      *error = "line " + std::to_string(line) + ": " + problem;
      return false;
    }
    if (actions.size() > MAX_ACTIONS) {
      *error = "line " + std::to_string(line) + ": more than " + std::to_string(MAX_ACTIONS) +
               " actions";
      return false;
    }
  }
  // Time order; ties keep file order (a click's release before a later line).
  std::stable_sort(actions.begin(), actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) {
                     if (a.tick != b.tick) return a.tick < b.tick;
                     return a.line < b.line;
                   });
  out->actions = std::move(actions);
  return true;
}

// Reads in binary mode in 64 KiB chunks. The size check runs after each append, so a file is
// rejected as soon as it passes 16 MiB.
bool script_load(const std::string& path, Script* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read script " + path;
    return false;
  }
  std::string text;
  char buf[65536];
  // The last, partial chunk makes read fail, but gcount() is then above zero, so it is still
  // appended.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > MAX_SCRIPT_BYTES) {
      *error = "script " + path + " is larger than 16 MiB";
      return false;
    }
  }
  std::string problem;
  if (!script_parse(text, out, &problem)) {
    *error = path + ":" + problem.substr(5);  // "line N: ..." becomes "path:N: ..."
    return false;
  }
  return true;
}
