#pragma once
// A file name in the test temporary directory that no other test process
// (of this build or another checkout's) uses at the same time.
#include <string>

std::string temp_path(const std::string& name);
