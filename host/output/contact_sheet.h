#pragma once
// A review sheet of the artwork: every font's full character list at size
// and every image (index and size beside it) over a checkerboard.
#include <string>

// Needs images_load() to have run. Returns false with *error on failure.
bool contact_sheet_write(const char* path, std::string* error);
