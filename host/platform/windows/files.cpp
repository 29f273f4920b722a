// The atomic replacement of a file (Win32): write the temporary file, flush
// it to the disk, then MoveFileEx with replace and write-through, which
// returns only once the rename itself is on the disk.
#include <windows.h>

#include <algorithm>

#include "host/platform/platform.h"
#include "host/platform/windows/win_text.h"

bool plat_write_file_atomic(const std::string& path, const std::string& bytes,
                            std::string* error) {
  const std::string temp = path + ".tmp";
  const std::wstring wtemp = win_wide(temp);
  const HANDLE h = CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = "cannot write " + temp + ": " + win_error_text(GetLastError());
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &put, nullptr) || put == 0) {
      *error = "cannot write " + temp + ": " + win_error_text(GetLastError());
      CloseHandle(h);
      DeleteFileW(wtemp.c_str());
      return false;
    }
    done += put;
  }
  // The data must be on disk before the rename makes it the store, or a
  // power cut could leave the new name pointing at an empty file.
  const bool flushed = FlushFileBuffers(h) != 0;
  const DWORD flush_error = GetLastError();
  if (!CloseHandle(h) || !flushed) {
    *error = "cannot write " + temp + ": " + win_error_text(flushed ? GetLastError() : flush_error);
    DeleteFileW(wtemp.c_str());
    return false;
  }
  if (!MoveFileExW(wtemp.c_str(), win_wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = "cannot replace " + path + ": " + win_error_text(GetLastError());
    DeleteFileW(wtemp.c_str());
    return false;
  }
  return true;
}
