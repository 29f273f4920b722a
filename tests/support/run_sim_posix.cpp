/*
 * Launches the simulator through the shell with popen, merges its standard error into its output,
 * and collects everything until end of file.
 */
#include "support/run_sim.h"

#include <sys/wait.h>

#include <cstdio>

int run_sim(const std::string& args, std::string* output) {
  output->clear();
  const std::string command = std::string(QD50_BIN_DIR) + "/qd50-sim " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output->append(buffer, n);
  const int raw = pclose(p);
  // pclose returns a wait status, and only a normal exit yields a code.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
