#pragma once
// Writes the navigation state as JSON: {"source", "receiving", "track", ...},
// each value null while it is not valid, as the displays would show "---".
#include <string>

std::string nav_json_text();
bool nav_json_write(const char* path, std::string* error);
