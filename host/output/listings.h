#pragma once
// The text dumps a run writes on request (--list-settings, --list-sims, the
// script actions settings, sims and layout): plain text over the firmware's
// banks and the simulated devices, with nothing of the platform, so every
// platform that runs the instrument writes them byte for byte alike.
#include <cstdint>
#include <string>

// Every named setting as "index name value min..max" lines.
std::string settings_listing();
// The layout bank, one entry a line: "entry mode layout position type \"name\""
// (the name is empty for a code without one).
std::string layout_listing();
// Every simulated value as "name value" lines ("(set)" after overrides).
std::string sims_listing();
// "12.34": a frame tick as instrument seconds, as scripts write times.
std::string tick_time(int64_t tick);

// Writes text to path whole (the dumps and the JSON files). False with
// *error, when given: "cannot write PATH: REASON" when the file cannot be
// made, "cannot write PATH" when the write or the close failed.
bool text_file_write(const char* path, const std::string& text, std::string* error);
