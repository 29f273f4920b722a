#include "temp_path.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid (also in the Windows runtime's unistd.h)

std::string temp_path(const std::string& name) {
  return testing::TempDir() + "qd50_" + std::to_string(getpid()) + "_" + name;
}
