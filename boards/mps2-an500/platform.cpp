// The host platform (host/platform/platform.h) on the emulated board: the
// clock from the board's timer, files through semihosting (the C library's
// system calls), and no network or serial port, which the board has not got:
// opening one fails with "not available on this board".
#include <cerrno>
#include <cstdio>
#include <string>

#include "board.h"
#include "host/platform/common.h"

namespace {

// The timer's 32-bit count wraps every 171 s at 25 MHz; the clock carries
// the wraps it has seen, so it must be read at least that often (the runner
// reads it every tick when it paces).
struct Clock {
  uint32_t last = 0;
  uint64_t wraps = 0;
};
Clock g_clock;

void not_available(PlatError* error, const std::string& what) {
  plat_fail(error, PlatStep::Open, ENOSYS, what, "not available on this board");
}

}  // namespace

int64_t plat_monotonic_ns() {
  const uint32_t now = board_cycle_count();
  if (now < g_clock.last) ++g_clock.wraps;
  g_clock.last = now;
  const uint64_t counts = (g_clock.wraps << 32) | now;
  return static_cast<int64_t>(counts * (1000000000u / BOARD_CPU_HZ));
}

void plat_sleep_until_ns(int64_t deadline) {
  while (plat_monotonic_ns() < deadline) {
  }
}

bool plat_ipv4_resolve(const char* host, uint32_t* address, PlatError* error) {
  if (plat_ipv4_parse(host, address)) return true;
  not_available(error, std::string("cannot resolve ") + (host ? host : "") + ": name lookup");
  return false;
}

PlatSocket plat_udp_open(uint32_t, int port, PlatError* error, int* bound_port) {
  if (bound_port) *bound_port = 0;
  not_available(error, "UDP port " + std::to_string(port));
  return PLAT_NO_SOCKET;
}
int plat_udp_receive(PlatSocket, uint8_t*, int, uint32_t*, int*) { return -1; }
bool plat_udp_send(PlatSocket, uint32_t, int, const uint8_t*, int) { return false; }
void plat_udp_close(PlatSocket) {}

bool plat_serial_baud_supported(int baud) {
  static const int RATES[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  for (int r : RATES)
    if (r == baud) return true;
  return false;
}
PlatSerial plat_serial_open(const char* device, int, PlatError* error) {
  not_available(error, std::string("serial port ") + (device ? device : ""));
  return PLAT_NO_SERIAL;
}
int plat_serial_read(PlatSerial, uint8_t*, int) { return -1; }
int plat_serial_write(PlatSerial, const uint8_t*, int) { return -1; }
void plat_serial_close(PlatSerial) {}

// Semihosting reaches the host's files but cannot flush them to its disk;
// the write beside the file and the rename (QEMU renames on the host, over
// the old file) still keep a whole old or new file if the board stops
// between them.
bool plat_write_file_atomic(const std::string& path, const std::string& bytes, PlatError* error) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    if (error) *error = PlatError{errno, PlatStep::Open, "cannot write " + temp};
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    if (error) *error = PlatError{errno ? errno : EIO, PlatStep::Write, "cannot write " + temp};
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = PlatError{errno, PlatStep::Replace, "cannot replace " + path};
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void plat_set_interrupt_hook(void (*)()) {}
long plat_resident_kib() { return 0; }
long plat_peak_resident_kib() { return 0; }
