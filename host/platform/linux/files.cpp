// Replacing a file whole: write beside it, fsync, rename, fsync the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform/platform.h"

namespace {
bool fail(PlatError* error, PlatStep step, const std::string& what, const std::string& temp) {
  const int code = errno;
  if (error) *error = PlatError{code, step, what + ": " + std::strerror(code)};
  if (!temp.empty()) ::unlink(temp.c_str());
  return false;
}
}  // namespace

bool plat_write_file_atomic(const std::string& path, const std::string& bytes, PlatError* error) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(error, PlatStep::Open, "cannot write " + temp, "");
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      const bool r = fail(error, PlatStep::Write, "cannot write " + temp, temp);
      ::close(fd);
      return r;
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a
  // power cut could leave the new name pointing at an empty file.
  if (::fsync(fd) != 0) {
    const bool r = fail(error, PlatStep::Write, "cannot write " + temp, temp);
    ::close(fd);
    return r;
  }
  if (::close(fd) != 0) return fail(error, PlatStep::Write, "cannot write " + temp, temp);
  if (::rename(temp.c_str(), path.c_str()) != 0)
    return fail(error, PlatStep::Replace, "cannot replace " + path, temp);
  // Make the rename itself durable.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
