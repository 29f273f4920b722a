#pragma once
// Files the tests write, and the simulator runs they start, live in one
// folder per test process under the test temporary directory: made at the
// first call, removed with everything in it when the process exits, so a
// run of the tests leaves nothing behind. No other process (of this build or
// another checkout's) uses the same folder.
#include <string>

// The path of a file called name in this process's folder.
std::string temp_path(const std::string& name);
