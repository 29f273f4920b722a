// Serial ports through termios: raw 8N1, no flow control, non-blocking.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform/platform.h"

namespace {

struct BaudRate {
  int baud;
  speed_t speed;
};
// Maps each accepted integer rate to its termios speed constant. A rate that is not listed is
// refused, not rounded.
constexpr BaudRate BAUD_RATES[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

const BaudRate* find_baud(int baud) {
  for (const BaudRate& b : BAUD_RATES)
    if (b.baud == baud) return &b;
  return nullptr;
}

// An fd of -1 means nothing was opened yet. Any open descriptor is closed, so a failed open leaves
// none behind.
PlatSerial fail(PlatError* error, PlatStep step, int code, const std::string& text, int fd) {
  if (error) *error = PlatError{code, step, text};
  if (fd >= 0) ::close(fd);
  return PLAT_NO_SERIAL;
}

}  // namespace

bool plat_serial_baud_supported(int baud) { return find_baud(baud) != nullptr; }

PlatSerial plat_serial_open(const char* device, int baud, PlatError* error) {
  const std::string name = device ? device : "";
  const BaudRate* rate = find_baud(baud);
  // The rate is checked before the device is touched, so an unsupported rate never opens it.
  if (!rate)
    return fail(error, PlatStep::Argument, EINVAL,
                name + ": unsupported baud rate " + std::to_string(baud), -1);
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return fail(error, PlatStep::Open, errno, "cannot open " + name + ": " + std::strerror(errno),
                -1);
  termios tio{};
  // tcgetattr fails on anything that is not a terminal, which is why its failure is reported as
  // not a serial port.
  if (::tcgetattr(fd, &tio) != 0)
    return fail(error, PlatStep::Open, errno,
                name + " is not a serial port: " + std::strerror(errno), fd);
  ::cfmakeraw(&tio);
  // After raw mode: parity, two stop bits and hardware flow control go off, eight data bits are
  // set, modem lines are ignored and the receiver is on. XON/XOFF is cleared too.
  tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With VMIN and VTIME at zero, read returns at once with whatever has arrived.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, rate->speed) != 0 || ::cfsetospeed(&tio, rate->speed) != 0 ||
      ::tcsetattr(fd, TCSANOW, &tio) != 0)
    return fail(error, PlatStep::Configure, errno,
                "cannot configure " + name + ": " + std::strerror(errno), fd);
  ::tcflush(fd, TCIOFLUSH);
  return fd;
}

int plat_serial_read(PlatSerial port, uint8_t* buffer, int cap) {
  if (port == PLAT_NO_SERIAL || cap < 0) return -1;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(port), buffer, static_cast<size_t>(cap));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    // An empty non-blocking port reports EAGAIN, which is returned as 0, the same as a read of
    // nothing.
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

int plat_serial_write(PlatSerial port, const uint8_t* data, int length) {
  if (port == PLAT_NO_SERIAL || length < 0) return -1;
  int done = 0;
  while (done < length) {
    const ssize_t n =
        ::write(static_cast<int>(port), data + done, static_cast<size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // When some bytes were already taken, a later error returns that count, so the caller does not
    // send them twice. -1 comes only when none went out.
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

void plat_serial_close(PlatSerial port) {
  if (port != PLAT_NO_SERIAL) ::close(static_cast<int>(port));
}
