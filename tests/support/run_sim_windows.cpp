// run_sim on Windows: the C runtime's _popen runs the command through the
// command interpreter, and _pclose returns the program's exit code itself.
// The console's text mode ends the program's lines with "\r\n"; they are
// given back as "\n", as the program wrote them.
#include <cstdio>

#include "support/run_sim.h"

int run_sim(const std::string& args, std::string* output) {
  output->clear();
  const std::string command =
      "\"\"" + std::string(QD50_BIN_DIR) + "/qd50-sim.exe\" " + args + " 2>&1\"";
  FILE* p = _popen(command.c_str(), "rb");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output->append(buffer, n);
  for (size_t at = output->find("\r\n"); at != std::string::npos; at = output->find("\r\n", at))
    output->erase(at, 1);
  return _pclose(p);
}
