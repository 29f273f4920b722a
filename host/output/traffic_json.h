#pragma once
// Writes the traffic list as JSON: {"traffic_status", "link_silence",
// "ownship": {...}, "targets": [...]}, invalid fields as null.
#include <string>

bool traffic_json_write(const char* path, std::string* error);
