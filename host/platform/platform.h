#pragma once
// The desktop host's platform: everything the host asks of the operating
// system, as plain functions with the prefix plat_. One set of bodies per
// platform (host/platform/linux/ for POSIX, host/platform/windows/ for
// Win32 and Winsock; CMake picks the folder by the system name); nothing
// outside those folders includes an OS header or tests an OS macro. The
// window (SDL2), presentation, options, scripts and the simulated devices
// are platform-free and reach the system only through these calls.
//
// Interface version 1. Changes to this header are listed here, newest
// first, so that every platform's files can follow them:
//   1  first version: clock, errors, IPv4 addresses, UDP, serial ports,
//      atomic file write, interrupt hook, resident memory.
#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Errors

// Why a platform call failed: the system's own error number (errno; on
// Windows GetLastError or WSAGetLastError), the step that failed and one
// line of text naming the object and the reason ("cannot bind
// 127.0.0.1:5555: Address already in use").
enum class PlatStep : uint8_t {
  Argument,   // the caller's input was refused before the system was asked
  Open,       // creating the socket, opening the device or file
  Bind,       // binding a socket's address
  Configure,  // setting a device's line parameters
  Write,      // writing or flushing the data
  Replace,    // renaming a temporary file over its target
};
struct PlatError {
  int code = 0;
  PlatStep step = PlatStep::Argument;
  std::string text;
};

// ---------------------------------------------------------------------------
// Clock

// A steady clock in nanoseconds from an arbitrary start; never goes back.
int64_t plat_monotonic_ns();
// Sleeps until plat_monotonic_ns() reaches deadline (returns at once when it
// has passed). May wake a little late, never early.
void plat_sleep_until_ns(int64_t deadline);

// ---------------------------------------------------------------------------
// IPv4 addresses, in host byte order (127.0.0.1 is 0x7F000001).

constexpr uint32_t PLAT_IPV4_ANY = 0;
constexpr uint32_t PLAT_IPV4_LOOPBACK = 0x7F000001u;

// A dotted IPv4 address ("127.0.0.1"). False, *address unchanged, for
// anything else (names, IPv6, trailing text).
bool plat_ipv4_parse(const char* text, uint32_t* address);
// A dotted address or a host name, resolved once (may block on a name
// server). False with error->code the resolver's own error number.
bool plat_ipv4_resolve(const char* host, uint32_t* address, PlatError* error);

// ---------------------------------------------------------------------------
// UDP

// An open socket, or PLAT_NO_SOCKET. Wide enough for a Winsock SOCKET.
using PlatSocket = intptr_t;
constexpr PlatSocket PLAT_NO_SOCKET = -1;

// A non-blocking UDP socket bound to address:port (PLAT_IPV4_ANY: every
// local address; port 0: the system chooses). On failure PLAT_NO_SOCKET
// with *error (step Open or Bind). *bound_port, when given, receives the
// port actually bound.
PlatSocket plat_udp_open(uint32_t address, int port, PlatError* error, int* bound_port);
// The next waiting datagram, at most cap bytes (the rest of a longer one is
// lost). Returns its length (0 for an empty datagram), or -1 when none
// waits. *from_address and *from_port, when given, receive the sender.
int plat_udp_receive(PlatSocket sock, uint8_t* buffer, int cap, uint32_t* from_address,
                     int* from_port);
// Sends one datagram; never blocks, never raises a signal. Returns false
// when the system refused it (the datagram is lost, as on a radio link).
bool plat_udp_send(PlatSocket sock, uint32_t address, int port, const uint8_t* data, int length);
// Closes the socket; PLAT_NO_SOCKET is ignored.
void plat_udp_close(PlatSocket sock);

// ---------------------------------------------------------------------------
// Serial ports: 8 data bits, no parity, one stop bit, no flow control, raw,
// non-blocking.

using PlatSerial = intptr_t;
constexpr PlatSerial PLAT_NO_SERIAL = -1;

// True for the standard rates a port can be set to (1200 .. 921600).
bool plat_serial_baud_supported(int baud);
// Opens and configures device ("/dev/ttyUSB0", "COM3"), discarding whatever
// waited in its buffers. On failure PLAT_NO_SERIAL with *error (one line
// naming the device: an unsupported rate, missing, no permission, not a
// serial port).
PlatSerial plat_serial_open(const char* device, int baud, PlatError* error);
// Bytes that have arrived, at most cap; 0 when none, -1 on a failed port.
int plat_serial_read(PlatSerial port, uint8_t* buffer, int cap);
// Writes what the port takes now without waiting; returns the bytes taken
// (fewer than length when its output buffer is full), -1 on a failed port.
int plat_serial_write(PlatSerial port, const uint8_t* data, int length);
// Closes the port; PLAT_NO_SERIAL is ignored.
void plat_serial_close(PlatSerial port);

// ---------------------------------------------------------------------------
// Files

// Writes bytes to path so that it always holds either the old or the new
// whole file, even across a crash or a power cut: a temporary file beside it
// (path + ".tmp"), flushed to the disk, then renamed over path. False with
// *error ("cannot write PATH.tmp: ...", "cannot replace PATH: ..."); the
// temporary file is removed and path left as it was.
bool plat_write_file_atomic(const std::string& path, const std::string& bytes, PlatError* error);

// ---------------------------------------------------------------------------
// Process

// Calls on_interrupt (from any thread or a signal handler: it may only set a
// flag) when the user asks the program to stop: Ctrl-C, a termination
// request, a console window closed. nullptr restores the system's default.
void plat_set_interrupt_hook(void (*on_interrupt)());
// Resident memory of this process now and its peak, in KiB; 0 when the
// system does not tell.
long plat_resident_kib();
long plat_peak_resident_kib();
