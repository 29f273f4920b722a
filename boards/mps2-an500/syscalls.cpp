// The C library's system calls on the board: files and the console through
// semihosting, the heap in SDRAM, exit through the emulator. Only what newlib
// asks for; anything else fails with an error the caller reports.
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include "board.h"
#include "semihost.h"

extern "C" {
// The heap's bounds. _sbrk keeps g_break between them, and board_heap_used measures from the
// start.
extern char __heap_start[], __heap_end[];
int _open(const char* path, int flags, int mode);
int _close(int fd);
int _read(int fd, char* buf, int len);
int _write(int fd, const char* buf, int len);
int _lseek(int fd, int offset, int whence);
int _fstat(int fd, struct stat* st);
int _stat(const char* path, struct stat* st);
int _isatty(int fd);
int _unlink(const char* path);
int _rename(const char* from, const char* to);
int _link(const char* from, const char* to);
void* _sbrk(ptrdiff_t increment);
[[noreturn]] void _exit(int status);
int _kill(int pid, int sig);
int _getpid();
int _gettimeofday(struct timeval* tv, void* tz);
clock_t _times(struct tms* t);
struct _reent;
void __malloc_lock(struct _reent*);
void __malloc_unlock(struct _reent*);
int usleep(useconds_t microseconds);
unsigned sleep(unsigned seconds);
// The run-time's start and end hooks, empty without the compiler's start files.
void _init();
void _fini();
extern void* __dso_handle;
}

namespace {

// Descriptors run from 0 to 15. _open hands out only 3 to 15, so at most 13 files can be open
// besides the console.
constexpr int MAX_FILES = 16;
// Semihosting handles by file descriptor; -1 is free. 0, 1, 2 are the
// console, opened on first use.
struct Files {
  // Until ready() runs, the zero-initialised entries read as handle 0, so every path that uses
  // this table goes through ready() first.
  int32_t handle[MAX_FILES];
  // Byte offset kept here, so that SEEK_CUR and seeks to the current place need no host call.
  int32_t position[MAX_FILES];
  bool ready;
};
// The ready flag starts false through static zero-initialisation, so the first _open or handle_of
// does the setup.
Files g_files;

char* g_break = __heap_start;
// Counts __malloc_lock calls, that is, how often the allocator was entered;
// board_allocator_entries reports it.
uint32_t g_allocator_entries;

// The parameter block is path address, mode and path length. A negative answer means the host
// could not open the file, which _open checks.
int32_t open_handle(const char* path, uint32_t mode) {
  const uint32_t block[3] = {reinterpret_cast<uintptr_t>(path), mode,
                             static_cast<uint32_t>(std::strlen(path))};
  return semihost_call(SH_OPEN, block);
}

void ready() {
  if (g_files.ready) return;
  g_files.ready = true;
  for (int32_t& h : g_files.handle) h = -1;
  for (int32_t& p : g_files.position) p = 0;
  // ":tt" is the console: read for stdin, write for stdout, append for stderr.
  g_files.handle[0] = open_handle(":tt", 0);
  g_files.handle[1] = open_handle(":tt", 4);
  g_files.handle[2] = open_handle(":tt", 8);
}

// A negative fd, one of MAX_FILES or more, or a free slot gives -1, which callers turn into EBADF.
int32_t handle_of(int fd) {
  ready();
  if (fd < 0 || fd >= MAX_FILES || g_files.handle[fd] < 0) return -1;
  return g_files.handle[fd];
}

// The newlib convention: set errno and return -1 from the call.
int fail(int code) {
  errno = code;
  return -1;
}

}  // namespace

uint32_t board_allocator_entries() { return g_allocator_entries; }
size_t board_heap_used() { return static_cast<size_t>(g_break - __heap_start); }

// The lock only counts entries; unlock does nothing.
void __malloc_lock(struct _reent*) { ++g_allocator_entries; }
void __malloc_unlock(struct _reent*) {}

int _open(const char* path, int flags, int) {
  ready();
  uint32_t mode;
  // For example, O_RDWR|O_APPEND gives SH_MODE_APLUSB, and O_WRONLY with neither O_APPEND nor
  // O_TRUNC gives SH_MODE_WB.
  const int access = flags & O_ACCMODE;
  if (access == O_RDONLY)
    mode = SH_MODE_RB;
  else if (flags & O_APPEND)
    mode = access == O_RDWR ? SH_MODE_APLUSB : SH_MODE_AB;
  else if (flags & O_TRUNC)
    mode = access == O_RDWR ? SH_MODE_WPLUSB : SH_MODE_WB;
  else
    mode = access == O_RDWR ? SH_MODE_RPLUSB : SH_MODE_WB;
  // The search starts at 3, so console descriptors are never handed out; the lowest free slot
  // wins.
  int fd = 3;
  while (fd < MAX_FILES && g_files.handle[fd] >= 0) ++fd;
  if (fd == MAX_FILES) return fail(EMFILE);
  const int32_t h = open_handle(path, mode);
  // Any host failure is reported as ENOENT.
  if (h < 0) return fail(ENOENT);
  g_files.handle[fd] = h;
  g_files.position[fd] = 0;
  return fd;
}

int _close(int fd) {
  const int32_t h = handle_of(fd);
  if (h < 0) return fail(EBADF);
  // Only descriptors above 2 are marked free in the table; the host close is sent in every case.
  if (fd > 2) g_files.handle[fd] = -1;
  const uint32_t block[1] = {static_cast<uint32_t>(h)};
  return semihost_call(SH_CLOSE, block) == 0 ? 0 : fail(EIO);
}

int _read(int fd, char* buf, int len) {
  const int32_t h = handle_of(fd);
  if (h < 0) return fail(EBADF);
  const uint32_t block[3] = {static_cast<uint32_t>(h), reinterpret_cast<uintptr_t>(buf),
                             static_cast<uint32_t>(len)};
  // The call answers the bytes it did NOT read.
  const int32_t left = semihost_call(SH_READ, block);
  // An answer outside 0..len is a host error. For example, len 64 and left 14 return 50 and
  // advance the position by 50. left equal to len returns 0, end of file.
  if (left < 0 || left > len) return fail(EIO);
  g_files.position[fd] += len - left;
  return len - left;
}

int _write(int fd, const char* buf, int len) {
  const int32_t h = handle_of(fd);
  if (h < 0) return fail(EBADF);
  const uint32_t block[3] = {static_cast<uint32_t>(h), reinterpret_cast<uintptr_t>(buf),
                             static_cast<uint32_t>(len)};
  const int32_t left = semihost_call(SH_WRITE, block);
  // A partial write counts as a failure; on success the position advances by the whole len.
  if (left != 0) return fail(EIO);
  g_files.position[fd] += len;
  return len;
}

int _lseek(int fd, int offset, int whence) {
  const int32_t h = handle_of(fd);
  if (h < 0) return fail(EBADF);
  // A whence other than SEEK_CUR or SEEK_END is taken as SEEK_SET. With SEEK_END, a length of 1000
  // and an offset of -10 give 990.
  int32_t target = offset;
  if (whence == SEEK_CUR) {
    target = g_files.position[fd] + offset;
  } else if (whence == SEEK_END) {
    const uint32_t block[1] = {static_cast<uint32_t>(h)};
    const int32_t length = semihost_call(SH_FLEN, block);
    if (length < 0) return fail(ESPIPE);
    target = length + offset;
  }
  if (target < 0) return fail(EINVAL);
  // Seeking to where the descriptor already is returns without a host call.
  if (target == g_files.position[fd]) return target;
  const uint32_t block[2] = {static_cast<uint32_t>(h), static_cast<uint32_t>(target)};
  if (semihost_call(SH_SEEK, block) != 0) return fail(EIO);
  g_files.position[fd] = target;
  return target;
}

int _fstat(int fd, struct stat* st) {
  if (handle_of(fd) < 0) return fail(EBADF);
  std::memset(st, 0, sizeof *st);
  // Only st_mode is filled in: a character device when the host reports a terminal, a regular file
  // otherwise.
  st->st_mode = _isatty(fd) ? S_IFCHR : S_IFREG;
  return 0;
}

int _stat(const char*, struct stat*) { return fail(ENOSYS); }

int _isatty(int fd) {
  const int32_t h = handle_of(fd);
  if (h < 0) return 0;
  const uint32_t block[1] = {static_cast<uint32_t>(h)};
  return semihost_call(SH_ISTTY, block) == 1;
}

int _unlink(const char* path) {
  const uint32_t block[2] = {reinterpret_cast<uintptr_t>(path),
                             static_cast<uint32_t>(std::strlen(path))};
  return semihost_call(SH_REMOVE, block) == 0 ? 0 : fail(ENOENT);
}

int _rename(const char* from, const char* to) {
  const uint32_t block[4] = {reinterpret_cast<uintptr_t>(from),
                             static_cast<uint32_t>(std::strlen(from)),
                             reinterpret_cast<uintptr_t>(to), static_cast<uint32_t>(std::strlen(to))};
  return semihost_call(SH_RENAME, block) == 0 ? 0 : fail(EIO);
}

int _link(const char*, const char*) { return fail(ENOSYS); }

void* _sbrk(ptrdiff_t increment) {
  // The increment may be negative. A move past __heap_end or below __heap_start fails: with the
  // break 100 bytes in, -200 gives ENOMEM.
  if (increment > __heap_end - g_break || increment < __heap_start - g_break) {
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  char* previous = g_break;
  g_break += increment;
  // On success the old break is returned, the start of the newly granted space.
  return previous;
}

void _exit(int status) { semihost_exit(status); }
int _kill(int, int) { return fail(EINVAL); }
int _getpid() { return 1; }

int _gettimeofday(struct timeval* tv, void*) {
  if (tv) {
    // The time comes from the 32-bit cycle counter, so it starts over when the counter wraps.
    const uint32_t counts = board_cycle_count();
    tv->tv_sec = counts / BOARD_CPU_HZ;
    // The leftover counts are divided by counts per microsecond; both divisions are integer
    // divisions.
    tv->tv_usec = (counts % BOARD_CPU_HZ) / (BOARD_CPU_HZ / 1000000);
  }
  return 0;
}

clock_t _times(struct tms* t) {
  if (t) std::memset(t, 0, sizeof *t);
  // Ticks are hundredths of a second of cycle count; the tms fields are all zeroed.
  return static_cast<clock_t>(board_cycle_count() / (BOARD_CPU_HZ / 100));
}

// The system's sleep (the calibration simulation's waits, paced runs): the
// board's clock is read until the time has passed.
int usleep(useconds_t microseconds) {
  // The unsigned subtraction keeps the elapsed count right across one wrap of the counter.
  const uint32_t start = board_cycle_count();
  // The product is formed in 64 bits, so a large microsecond count does not overflow.
  const uint64_t counts = uint64_t{microseconds} * (BOARD_CPU_HZ / 1000000);
  while (board_cycle_count() - start < counts) {
  }
  return 0;
}

unsigned sleep(unsigned seconds) {
  // Waits one second at a time and never wakes early, so the answer is always 0.
  for (unsigned i = 0; i < seconds; ++i) usleep(1000000);
  return 0;
}

void _init() {}
void _fini() {}
// Points at itself, giving a unique non-null address.
void* __dso_handle = &__dso_handle;
