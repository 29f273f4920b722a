/*
 * Turns Win32 and Winsock error codes into one-line English text, and UTF-8 strings into the
 * UTF-16 that the wide Win32 calls take.
 */
#include "host/platform/windows/win_text.h"

#include <windows.h>

std::string win_error_text(unsigned long code) {
  char text[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text,
                                 sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no message for the code, so s stays empty and the numeric
  // fallback below applies; a code with no system text, say 123456, becomes "error 123456".
  std::string s(text, n);
  // The system ends its messages with ".\r\n"; one line, no full stop.
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  if (s.empty()) s = "error " + std::to_string(code);
  return s;
}

std::wstring win_wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
  return w;
}
