#pragma once
// A script's actions and the end-of-run files, performed the same way by
// every runner around the instrument (the desktop's, run/runner.cpp, and a
// board's): presses go to the bezel controls, settings and simulated values
// are written by name, and the dumps go through the same writers. A file
// that cannot be written is reported on stderr under the program's name
// ("qd50-sim: cannot write f.png") and makes the run's status 1; the run
// goes on. No operating-system header, and no heap until an action writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "host/run/script.h"

struct ActionRun {
  // program: the name before every message. client_picture: the 480 x 625
  // picture a screenshot writes; nullptr where there is none (a board
  // refuses screenshot actions when it reads the script).
  ActionRun(const char* program, const Color* (*client_picture)(),
            const std::vector<ScriptAction>& actions);

  // Performs, in order, the actions due at or before tick that have not run
  // yet; stops at a quit.
  void run_due(int64_t tick);
  // The tick of the next action not yet performed; INT64_MAX when none is left.
  int64_t next_tick() const;
  void perform(const ScriptAction& action);
  // The end-of-run files, each when its name is not empty, in this order.
  void write_end_files(const std::string& screenshot, const std::string& frame,
                       const std::string& traffic_json, const std::string& nav_json);

  // "<program>: <error>" on stderr; the status becomes 1.
  void report(const std::string& error);
  void write_text(const std::string& path, const std::string& body);
  void write_screenshot(const std::string& path);
  void write_frame(const std::string& path);

  int status = 0;
  bool quit = false;

 private:
  const char* program_;
  const Color* (*client_picture_)();
  const std::vector<ScriptAction>& actions_;
  size_t next_ = 0;
};
