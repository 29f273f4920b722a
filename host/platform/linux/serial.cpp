// A serial port through termios: raw, 8N1, no flow control, non-blocking.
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

}  // namespace

bool plat_serial_baud_supported(int baud) { return find_baud(baud) != nullptr; }

PlatSerial plat_serial_open(const std::string& device, int baud, std::string* error) {
  const BaudRate* rate = find_baud(baud);
  if (!rate) {
    *error = device + ": unsupported baud rate " + std::to_string(baud);
    return PLAT_NO_SERIAL;
  }
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + device + ": " + std::strerror(errno);
    return PLAT_NO_SERIAL;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    *error = device + " is not a serial port: " + std::strerror(errno);
    ::close(fd);
    return PLAT_NO_SERIAL;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, rate->speed) != 0 || ::cfsetospeed(&tio, rate->speed) != 0 ||
      ::tcsetattr(fd, TCSANOW, &tio) != 0) {
    *error = "cannot configure " + device + ": " + std::strerror(errno);
    ::close(fd);
    return PLAT_NO_SERIAL;
  }
  ::tcflush(fd, TCIOFLUSH);
  return fd;
}

int plat_serial_read(PlatSerial port, void* buf, int cap) {
  const ssize_t n = ::read(static_cast<int>(port), buf, static_cast<size_t>(cap));
  return n > 0 ? static_cast<int>(n) : 0;
}

int plat_serial_write(PlatSerial port, const void* data, int length) {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(port), data, static_cast<size_t>(length));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return n < 0 ? -1 : static_cast<int>(n);
  }
}

void plat_serial_close(PlatSerial port) {
  if (port != PLAT_NO_SERIAL) ::close(static_cast<int>(port));
}
