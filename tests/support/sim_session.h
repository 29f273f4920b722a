#pragma once
// qd50-sim run headless on a script, as a user drives it, and what the run
// wrote read back: frames, settings dumps. The script and every file a run
// writes live in the test temporary directory under one prefix per test
// program, so programs (and the processes ctest runs side by side) never
// share a file.
#include <map>
#include <string>

#include "support/png_read.h"

class SimSession {
 public:
  // prefix: this program's part of every file name ("heading_");
  // options: given to every run, before the run's own.
  explicit SimSession(std::string prefix, std::string options = "");

  // The temporary file NAME of this program: where a script's "frame",
  // "settings" or "layout" action writes and the test reads it back.
  std::string path(const std::string& name) const;

  // Writes the script and runs qd50-sim --headless --no-link with the
  // session's options, then OPTIONS, then --script FILE (a capture can still
  // be given with --link-input). Returns the exit status, with everything
  // the program printed in *output.
  int run(const std::string& options, const std::string& script, std::string* output) const;

  // The PNG a run wrote at path(name). A missing or unreadable file fails
  // the test and reads as a black 320 x 240 frame, so pixel checks on it
  // fail without reading outside the picture.
  PngPicture frame(const std::string& name) const;

  // A settings dump ("T settings FILE") at path(name): the settings by
  // name, the calibration entries as "calib NAME". An empty or missing dump
  // fails the test.
  std::map<std::string, int> settings(const std::string& name) const;
  // One setting of that dump; a name not in it fails the test and reads -1.
  int setting(const std::string& name, const std::string& setting_name) const;

 private:
  std::string prefix_, options_;
};
