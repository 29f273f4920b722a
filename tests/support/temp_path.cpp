#include "support/temp_path.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid (also in the Windows runtime's unistd.h)

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct TempFolder {
  std::string path;  // ends in '/'; empty until made
  pid_t owner = 0;
  ~TempFolder() {
    // Only the process that made it: a forked child leaves it to its parent.
    if (path.empty() || getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

TempFolder g_folder;

const std::string& folder() {
  if (g_folder.path.empty()) {
    std::string pattern = testing::TempDir() + "qd50_" + std::to_string(getpid()) + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
      std::abort();
    }
    g_folder.path = std::string(name.data()) + "/";
    g_folder.owner = getpid();
  }
  return g_folder.path;
}

}  // namespace

std::string temp_path(const std::string& name) { return folder() + name; }
