// A serial port through the Win32 communications API: raw, 8N1, no flow
// control, reads that return at once with what has arrived.
#include <windows.h>

#include "host/platform/platform.h"
#include "host/platform/windows/win_text.h"

namespace {
constexpr int BAUD_RATES[] = {1200,  2400,   4800,   9600,   19200,  38400,
                              57600, 115200, 230400, 460800, 921600};

// "COM3" or "com3" becomes "\\.\COM3": the plain name reaches only COM1 to
// COM9, the device namespace every port. A name already in that namespace
// (\\.\COM10) is taken as given.
std::string device_path(const std::string& device) {
  if (device.rfind("\\\\", 0) == 0) return device;
  return "\\\\.\\" + device;
}
}  // namespace

bool plat_serial_baud_supported(int baud) {
  for (int b : BAUD_RATES)
    if (b == baud) return true;
  return false;
}

namespace {
PlatSerial fail(PlatError* error, PlatStep step, unsigned long code, const std::string& text,
                HANDLE h) {
  if (error) *error = PlatError{static_cast<int>(code), step, text};
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return PLAT_NO_SERIAL;
}
}  // namespace

PlatSerial plat_serial_open(const char* device_name, int baud, PlatError* error) {
  const std::string device = device_name ? device_name : "";
  if (!plat_serial_baud_supported(baud))
    return fail(error, PlatStep::Argument, ERROR_INVALID_PARAMETER,
                device + ": unsupported baud rate " + std::to_string(baud), INVALID_HANDLE_VALUE);
  const HANDLE h = CreateFileW(win_wide(device_path(device)).c_str(), GENERIC_READ | GENERIC_WRITE,
                               0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return fail(error, PlatStep::Open, code, "cannot open " + device + ": " + win_error_text(code), h);
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(h, &dcb)) {
    const DWORD code = GetLastError();
    return fail(error, PlatStep::Open, code,
                device + " is not a serial port: " + win_error_text(code), h);
  }
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  // Reads return at once with what is there; a write that the port cannot
  // take within a millisecond gives up rather than stall the instrument.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 1;
  if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &timeouts)) {
    const DWORD code = GetLastError();
    return fail(error, PlatStep::Configure, code,
                "cannot configure " + device + ": " + win_error_text(code), h);
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
  return reinterpret_cast<PlatSerial>(h);
}

int plat_serial_read(PlatSerial port, uint8_t* buffer, int cap) {
  if (port == PLAT_NO_SERIAL || cap < 0) return -1;
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(port), buffer, static_cast<DWORD>(cap), &got, nullptr))
    return -1;
  return static_cast<int>(got);
}

int plat_serial_write(PlatSerial port, const uint8_t* data, int length) {
  if (port == PLAT_NO_SERIAL || length < 0) return -1;
  DWORD put = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(port), data, static_cast<DWORD>(length), &put, nullptr))
    return put > 0 ? static_cast<int>(put) : -1;
  return static_cast<int>(put);
}

void plat_serial_close(PlatSerial port) {
  if (port != PLAT_NO_SERIAL) CloseHandle(reinterpret_cast<HANDLE>(port));
}
