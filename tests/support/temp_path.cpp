#include "support/temp_path.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid (also in the Windows runtime's unistd.h)

#include <cstdlib>
#include <filesystem>
#include <system_error>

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
    // A folder no other process has: the process number makes it unlikely,
    // create_directory's "already there" answer makes it certain (a number
    // left behind by an earlier process that ended uncleanly is skipped).
    // std::filesystem rather than mkdtemp, which the Windows runtime lacks.
    const std::string base = testing::TempDir() + "qd50_" + std::to_string(getpid()) + "_";
    for (int n = 0; n < 1000 && g_folder.path.empty(); ++n) {
      std::error_code error;
      const std::string candidate = base + std::to_string(n);
      if (std::filesystem::create_directory(candidate, error)) g_folder.path = candidate + "/";
      else if (error) break;
    }
    if (g_folder.path.empty()) {
      ADD_FAILURE() << "cannot make a temporary folder from " << base;
      std::abort();
    }
    g_folder.owner = getpid();
  }
  return g_folder.path;
}

}  // namespace

std::string temp_path(const std::string& name) { return folder() + name; }
