#pragma once
// Command-line options of qd50-sim (see --help). Parsing only; every value is
// checked here so that a bad option stops the program before anything runs.
#include <cstdint>
#include <string>

#include "host/core/host.h"
#include "host/run/script.h"

struct Options {
  bool headless = false;
  bool realtime = false;   // headless: pace to the wall clock
  int64_t ticks = -1;      // --seconds as frame ticks; -1 runs until quit
  Script script;           // --script, parsed
  std::string screenshot;  // at the end of the run
  std::string frame;
  std::string traffic_json;
  std::string nav_json;
  std::string contact_sheet;
  std::string link_input;
  std::string record;            // windowed: input events written as a script
  bool hold = false;             // windowed: keep showing the last picture after --seconds
  bool link_input_loop = false;  // replay --link-input again each time it ends
  bool check_traffic = false;    // debug: traffic list invariants every second
  double stats_every = 0;        // debug: a statistics line every S seconds
  bool list_settings = false;
  bool list_sims = false;
  int scale = 1;
  std::string store;          // --store: the saved banks' file
  bool store_exists = false;  // it existed when the options were read
  bool sim_port = false;      // --sim-port given
  std::string sim_address;    // its address (127.0.0.1 unless given)
  int sim_port_number = 0;
  HostConfig host;
};

enum class OptionsResult {
  Run,    // *out is filled
  Print,  // --help or --version: print *text on stdout, exit 0
  Error,  // print *text (one line) on stderr, exit 2
};

OptionsResult options_parse(int argc, const char* const* argv, Options* out, std::string* text);
