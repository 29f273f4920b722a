#pragma once
// Runs the qd50-sim binary of this build as a user would, for the tests that
// drive the real program.
#include <string>

// Runs qd50-sim with the given arguments; returns its exit status (-1 when it
// could not run or did not exit normally) and leaves everything it printed,
// standard output and standard error together, in *output.
int run_sim(const std::string& args, std::string* output);
