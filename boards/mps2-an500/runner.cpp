// The instrument on the board, driven as `qd50-sim --headless` drives it on
// the desktop: the same options for what the board can do, the same script
// files (parsed by the desktop's own parser), the same dumps (written by the
// desktop's own writers), reached through semihosting. Ticks follow one
// another as fast as the processor runs them (a virtual clock, so runs
// repeat exactly); --realtime waits for SysTick's 20 ms before each one.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/instrument.h"
#include "board.h"
#include "host/io/gps_feed.h"
#include "host/output/capture.h"
#include "host/run/actions.h"
#include "host/run/script.h"
#include "host/sim/controls.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"
#include "widgets/display_mode.h"

namespace {

constexpr const char* USAGE =
    "usage: qd50-fw [--headless] [--realtime] [--seconds S] [--script FILE] [--set NAME=VALUE]...\n"
    "               [--sim NAME=VALUE]... [--link-input FILE] [--gps-input FILE] [--no-link]\n"
    "               [--frame FILE]"
    " [--traffic-json FILE] [--nav-json FILE] [--board-report FILE]\n"
    "               [--board-profile FILE]\n";

struct BoardOptions {
  bool realtime = false;
  int64_t ticks = -1;
  Script script;
  std::vector<std::pair<std::string, int32_t>> settings;
  std::vector<std::pair<std::string, double>> sims;
  std::vector<std::pair<std::string, std::string>> sim_texts;
  std::string link_input, gps_input, frame, traffic_json, nav_json, report, profile;
};

// Counts of the board's clock (instructions under QEMU's instruction
// counter) spent in frame ticks that composed a frame, by display mode.
struct ModeCost {
  int frames = 0;
  uint64_t total = 0;
  uint64_t most = 0;
  int most_frame = 0;  // which frame of this mode (1 = its first)
};
constexpr int MODES = 5;

// The ticks' footing: allocator entries and costs by display mode.
struct Watch {
  uint32_t allocations_in_ticks = 0;
  ModeCost cost[MODES];
};
Watch g_watch;

// Returns 0 to run, 2 for a bad option (message on stderr), 1 for --help.
int parse_options(int argc, char** argv, BoardOptions* o) {
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "qd50-fw: %s\n", message.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help") {
      std::fputs(USAGE, stdout);
      return 1;
    }
    if (opt == "--headless" || opt == "--no-link") continue;
    if (opt == "--realtime") {
      o->realtime = true;
      continue;
    }
    static const char* const WITH_VALUE[] = {"--seconds",  "--script",       "--set",
                                             "--sim",      "--link-input",   "--gps-input",   "--frame",
                                             "--traffic-json", "--nav-json", "--board-report",
                                             "--board-profile"};
    bool known = false;
    for (const char* w : WITH_VALUE) known = known || opt == w;
    if (!known) return fail("unknown option '" + opt + "' (the board runs --help's options)");
    if (i + 1 >= argc) return fail(opt + ": a value is missing");
    const std::string value = argv[++i];
    std::string problem;
    if (opt == "--seconds") {
      if (!parse_seconds(value, &o->ticks))
        return fail("--seconds: '" + value + "' is not a number of seconds (e.g. 2 or 2.5)");
    } else if (opt == "--script") {
      if (!script_load(value, &o->script, &problem)) return fail(problem);
      for (const ScriptAction& a : o->script.actions)
        if (a.kind == ActionKind::Screenshot)
          return fail(value + ": line " + std::to_string(a.line) +
                      ": screenshot: the board has no bezel picture (use frame)");
    } else if (opt == "--set") {
      if (!parse_set_option(value, &o->settings, &problem)) return fail(problem);
    } else if (opt == "--sim") {
      if (!parse_sim_option(value, &o->sims, &o->sim_texts, &problem)) return fail(problem);
    } else if (opt == "--link-input") {
      o->link_input = value;
    } else if (opt == "--gps-input") {
      o->gps_input = value;
    } else if (opt == "--frame") {
      o->frame = value;
    } else if (opt == "--traffic-json") {
      o->traffic_json = value;
    } else if (opt == "--nav-json") {
      o->nav_json = value;
    } else if (opt == "--board-report") {
      o->report = value;
    } else {
      o->profile = value;
    }
  }
  return 0;
}

void apply_sims(const BoardOptions& o) {
  for (const auto& [name, value] : o.sims) sim_set(name.c_str(), value);
  for (const auto& [name, text] : o.sim_texts) sim_set_text(name.c_str(), text.c_str());
}

void apply_settings(void* context) {
  const BoardOptions& o = *static_cast<const BoardOptions*>(context);
  for (const auto& [name, value] : o.settings)
    if (const SettingInfo* info = setting_by_name(name.c_str())) setting_write(*info, value);
}

// One instrument tick, watched: the allocator must not be entered, and a
// tick that composes is charged to the display mode it drew.
template <typename Tick>
bool watched(Tick tick) {
  const uint32_t entries = board_allocator_entries();
  board_sampling(true);
  const int mode = static_cast<int>(display_mode_get());
  const uint32_t start = board_cycle_count();
  const bool composed = tick();
  const uint32_t counts = board_cycle_count() - start;
  board_sampling(false);
  g_watch.allocations_in_ticks += board_allocator_entries() - entries;
  if (composed && mode >= 0 && mode < MODES) {
    ModeCost& c = g_watch.cost[mode];
    const uint64_t spent = counts;
    ++c.frames;
    c.total += spent;
    if (spent > c.most) {
      c.most = spent;
      c.most_frame = c.frames;
    }
  }
  return composed;
}

std::string board_report(size_t heap_at_start, uint32_t allocations_at_start) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "heap_at_start %u\nheap_at_end %u\nstack_high_water %u of %u\n",
                static_cast<unsigned>(heap_at_start), static_cast<unsigned>(board_heap_used()),
                static_cast<unsigned>(board_stack_high_water()),
                static_cast<unsigned>(board_stack_size()));
  out += line;
  const double per_count = board_instructions_per_count();
  std::snprintf(line, sizeof line, "instructions_per_count %.3f\n", per_count);
  out += line;
  std::snprintf(line, sizeof line, "allocations_at_start %u\n",
                static_cast<unsigned>(allocations_at_start));
  out += line;
  std::snprintf(line, sizeof line, "allocations_in_ticks %u\n",
                static_cast<unsigned>(g_watch.allocations_in_ticks));
  out += line;
  for (int mode = 0; mode < MODES; ++mode) {
    const ModeCost& c = g_watch.cost[mode];
    if (!c.frames) continue;
    std::snprintf(line, sizeof line,
                  "mode %d frames %d instructions_mean %.0f instructions_max %.0f at_frame %d\n", mode,
                  c.frames, per_count * static_cast<double>(c.total) / c.frames,
                  per_count * static_cast<double>(c.most), c.most_frame);
    out += line;
  }
  return out;
}

}  // namespace

int board_main(int argc, char** argv) {
  static BoardOptions o;
  if (const int r = parse_options(argc, argv, &o)) return r == 1 ? 0 : r;

  // The creation sequence as the desktop host runs it: a clean simulation,
  // the overrides, the instrument, the overrides again over the simulated
  // transponder that started last. On the virtual clock the calibration
  // simulation's waits take no time.
  sim_set_delays(0);
  // The navigator is connected before the instrument starts, as it would be
  // wired before power-up.
  gps_feed_reset();
  if (!o.gps_input.empty()) {
    std::string error;
    if (!gps_feed_open_file(o.gps_input, &error)) {
      std::fprintf(stderr, "qd50-fw: --gps-input: %s\n", error.c_str());
      return 2;
    }
  }
  sim_reset();
  controls_reset();
  apply_sims(o);
  InstrumentStart start;
  start.settings_loaded = apply_settings;
  start.context = &o;
  start.gps_input = !o.gps_input.empty();
  instrument_create(start);
  apply_sims(o);
  const size_t heap_at_start = board_heap_used();
  const uint32_t allocations_at_start = board_allocator_entries();

  if (!o.link_input.empty()) {
    std::string error;
    if (!capture_load(o.link_input.c_str(), &error)) {
      std::fprintf(stderr, "qd50-fw: --link-input: %s\n", error.c_str());
      return 2;
    }
  }

  // No bezel picture on the board: screenshot actions were refused above.
  ActionRun run("qd50-fw", nullptr, o.script.actions);
  // Program counter samples every 250 counts of the board's clock (10,000
  // instructions under QEMU's instruction counter), during the ticks only.
  if (!o.profile.empty()) board_sampler_start(250);
  run.run_due(0);
  // The stack figure is the running instrument's (and the runner's outputs),
  // not the start-up's file reading.
  board_stack_mark();
  for (int64_t tick = 1; !run.quit && (o.ticks < 0 || tick <= o.ticks); ++tick) {
    if (o.realtime) board_take_tick();
    watched(instrument_frame_tick);
    if (tick % FRAME_TICKS_PER_SECOND == 0) {
      watched([] {
        instrument_second_tick();
        return false;
      });
      capture_second(false);
    }
    run.run_due(tick);
  }
  run.write_end_files("", o.frame, o.traffic_json, o.nav_json);
  if (!o.report.empty()) run.write_text(o.report, board_report(heap_at_start, allocations_at_start));
  if (!o.profile.empty()) {
    uint32_t count;
    const uint32_t* samples = board_samples(&count);
    run.write_text(o.profile, std::string(reinterpret_cast<const char*>(samples), count * sizeof *samples));
  }
  return run.status;
}
