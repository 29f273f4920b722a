/*
 * Wraps scripted headless simulator runs that share a file prefix. run writes the script under
 * that prefix and starts the simulator, while frame and settings read back the PNGs and settings
 * dumps the script wrote there. A failed read records a test failure but still returns a value so
 * the test can go on.
 */
#include "support/sim_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "support/run_sim.h"
#include "support/temp_path.h"

SimSession::SimSession(std::string prefix, std::string options)
    : prefix_(std::move(prefix)), options_(std::move(options)) {}

std::string SimSession::path(const std::string& name) const { return temp_path(prefix_ + name); }

int SimSession::run(const std::string& options, const std::string& script,
                    std::string* output) const {
  const std::string file = path("script.txt");
  std::ofstream(file) << script;
  // Session options come before per-run options and the --script file comes last; each part ends
  // in a space.
  std::string args = "--headless --no-link ";
  if (!options_.empty()) args += options_ + " ";
  if (!options.empty()) args += options + " ";
  return run_sim(args + "--script " + file, output);
}

PngPicture SimSession::frame(const std::string& name) const {
  PngPicture p;
  // A missing or unreadable frame becomes an opaque black screen of full size, so later pixel
  // checks report mismatches instead of indexing an empty picture.
  if (!png_read(path(name), &p)) {
    ADD_FAILURE() << "no frame " << path(name);
    p.width = SCREEN_W;
    p.height = SCREEN_H;
    p.pixels.assign(SCREEN_PIXELS, 0xFF000000);
  }
  return p;
}

std::map<std::string, int> SimSession::settings(const std::string& name) const {
  std::map<std::string, int> values;
  std::ifstream in(path(name));
  std::string line;
  while (std::getline(in, line)) {
    // "INDEX NAME VALUE ..." or "calib INDEX NAME VALUE".
    std::istringstream s(line);
    std::string first, key;
    int index, value;
    // Blank lines are skipped. A line starting with calib is keyed "calib NAME", and any other
    // line is parsed again from its start so its first word is read as the index.
    if (!(s >> first)) continue;
    if (first == "calib") {
      // A key that appears twice keeps its last value.
      if (s >> index >> key >> value) values["calib " + key] = value;
    } else {
      std::istringstream again(line);
      if (again >> index >> key >> value) values[key] = value;
    }
  }
  EXPECT_FALSE(values.empty()) << "no settings in " << path(name);
  return values;
}

int SimSession::setting(const std::string& name, const std::string& setting_name) const {
  const std::map<std::string, int> values = settings(name);
  const auto found = values.find(setting_name);
  if (found == values.end()) {
    ADD_FAILURE() << setting_name << " not in " << name;
    return -1;
  }
  return found->second;
}
