#pragma once
// The system's own message for a Win32 or Winsock error code, on one line.
#include <string>

std::string win_error_text(unsigned long code);
// A UTF-8 path or device name as Windows wants it (UTF-16).
std::wstring win_wide(const std::string& text);
