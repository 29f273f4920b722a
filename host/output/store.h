#pragma once
// Saved settings (--store FILE): the settings, calibration and layout banks
// kept in a JSON file between runs, so what an installer sets in the menus
// survives a restart. The simulated hardware itself forgets everything at
// exit; this is the host's persistence, read once at creation (right after
// the defaults) and written back when the banks change.
//
// File format (version 1):
//   {
//     "format": "qd50-store",
//     "version": 1,
//     "settings":    { "UNIT_FUNCTION": 0, "DEMO_MODE": 1, ... },  by name
//     "calibration": { "0": 0, "1": 0, ... },                       by index
//     "layout":      { "0": 0, ... }                                by index
//   }
// Every section and entry is optional when reading; a missing one keeps its
// default. Writing always gives every named setting and every bank word.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct StoreImage {
  std::vector<std::pair<std::string, int32_t>> settings;  // by name, checked
  std::vector<std::pair<int, int32_t>> calib;             // index in range
  std::vector<std::pair<int, int32_t>> layout;            // index in range
};

// Parses a store's text. False with *error (one line, no file name) when it
// is not JSON, has the wrong shape, an unknown setting name, an index
// outside its bank or a value that does not fit.
bool store_parse(const std::string& text, StoreImage* out, std::string* error);
// Reads and parses FILE. A file that does not exist is not an error:
// *exists is false and the image empty. Other failures name the file.
bool store_read(const std::string& path, StoreImage* out, bool* exists, std::string* error);

// The banks as they are now, as the file's text.
std::string store_text();
// Writes text to path so that path always holds either the old or the new
// whole file: a temporary file beside it, flushed to disk, then renamed.
bool store_write_atomic(const std::string& path, const std::string& text, std::string* error);

// Keeps a file in step with the banks during a run. store_begin remembers
// the path (and writes the file at once when it did not exist);
// store_sync writes it when any bank word differs from what was last
// written (the runner calls it once a second and at exit). Returns false
// with *error when a write failed; the run goes on and tries again.
bool store_begin(const std::string& path, bool existed, std::string* error);
bool store_sync(std::string* error);
void store_end();
// Files written since store_begin (for tests).
int store_writes();
