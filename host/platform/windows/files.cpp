// The atomic replacement of a file (Win32): write the temporary file, flush
// it to the disk, then MoveFileEx with replace and write-through, which
// returns only once the rename itself is on the disk.
#include <windows.h>

#include <algorithm>

#include "host/platform/platform.h"
#include "host/platform/windows/win_text.h"

namespace {
bool fail(PlatError* error, PlatStep step, unsigned long code, const std::string& what,
          const std::wstring& temp) {
  if (error) *error = PlatError{static_cast<int>(code), step, what + ": " + win_error_text(code)};
  if (!temp.empty()) DeleteFileW(temp.c_str());
  return false;
}
}  // namespace

bool plat_write_file_atomic(const std::string& path, const std::string& bytes, PlatError* error) {
  const std::string temp = path + ".tmp";
  const std::wstring wtemp = win_wide(temp);
  const HANDLE h = CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(error, PlatStep::Open, GetLastError(), "cannot write " + temp, L"");
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &put, nullptr) || put == 0) {
      const DWORD code = GetLastError();
      CloseHandle(h);
      return fail(error, PlatStep::Write, code, "cannot write " + temp, wtemp);
    }
    done += put;
  }
  // The data must be on disk before the rename makes it the store, or a
  // power cut could leave the new name pointing at an empty file.
  if (!FlushFileBuffers(h)) {
    const DWORD code = GetLastError();
    CloseHandle(h);
    return fail(error, PlatStep::Write, code, "cannot write " + temp, wtemp);
  }
  if (!CloseHandle(h)) return fail(error, PlatStep::Write, GetLastError(), "cannot write " + temp, wtemp);
  if (!MoveFileExW(wtemp.c_str(), win_wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(error, PlatStep::Replace, GetLastError(), "cannot replace " + path, wtemp);
  return true;
}
