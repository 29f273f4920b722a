#pragma once
// What the desktop host needs of the operating system, in one place: the
// clock, UDP sockets, a serial port, an atomic file write, Ctrl-C and the
// process's memory. One set of bodies per system (host/platform/linux/,
// host/platform/windows/), chosen by the build; nothing else in host/ calls
// the system directly. Every call is made from the host's one thread.
#include <cstddef>
#include <cstdint>
#include <string>

// --- Clock --------------------------------------------------------------------
// Nanoseconds of a clock that never steps back (not the time of day).
int64_t plat_monotonic_ns();
// Sleeps until plat_monotonic_ns() reaches deadline (returns at once when it
// has passed); wakes within about a millisecond of it.
void plat_sleep_until_ns(int64_t deadline);

// --- UDP ------------------------------------------------------------------------
using PlatSocket = std::intptr_t;
inline constexpr PlatSocket PLAT_NO_SOCKET = -1;

// An IPv4 address and port, both in host order.
struct PlatAddress {
  uint32_t ip = 0;
  int port = 0;
};

// Why a socket could not be opened: the step, the system's error number and
// a one-line reason.
struct PlatError {
  enum Step { NONE, ADDRESS, SOCKET, BIND } step = NONE;
  int code = 0;
  std::string text;
};

// True when text is a dotted IPv4 address (*ip receives it when given).
bool plat_ipv4_parse(const std::string& text, uint32_t* ip = nullptr);
// A dotted IPv4 address or a host name, resolved once. Returns false with
// *code (the resolver's error) when it cannot be.
bool plat_ipv4_resolve(const std::string& host, uint32_t* ip, int* code);
// A non-blocking UDP socket bound to address:port ("0.0.0.0" for every
// local address; port 0 lets the system choose, *bound_port receives the
// port bound). Datagrams that find no listener on the far side never
// report errors on later receives. PLAT_NO_SOCKET with *error on failure.
PlatSocket plat_udp_open(const std::string& address, int port, PlatError* error,
                         int* bound_port = nullptr);
// The next waiting datagram into buf (a longer one is cut to cap bytes):
// its length (0 for an empty datagram), or -1 when none waits. *from, when
// given, receives the sender.
int plat_udp_receive(PlatSocket sock, void* buf, int cap, PlatAddress* from = nullptr);
// Sends one datagram; false when the system refused it (nothing is retried).
bool plat_udp_send(PlatSocket sock, const PlatAddress& to, const void* data, int length);
void plat_udp_close(PlatSocket sock);

// --- Serial port ------------------------------------------------------------------
using PlatSerial = std::intptr_t;
inline constexpr PlatSerial PLAT_NO_SERIAL = -1;

// True when baud is one of the standard rates a port can be set to.
bool plat_serial_baud_supported(int baud);
// Opens a serial port: 8 data bits, no parity, one stop bit, no flow
// control, raw, non-blocking. A device is a path on Linux (/dev/ttyUSB0),
// a port name on Windows (COM3, \\.\COM10). PLAT_NO_SERIAL with *error (one
// line naming the device and the reason) on failure.
PlatSerial plat_serial_open(const std::string& device, int baud, std::string* error);
// Bytes that have arrived, at most cap: their number, 0 when none.
int plat_serial_read(PlatSerial port, void* buf, int cap);
// Writes what the port takes now: the number written (a full output buffer
// takes fewer), -1 on an error.
int plat_serial_write(PlatSerial port, const void* data, int length);
void plat_serial_close(PlatSerial port);

// --- Files --------------------------------------------------------------------
// Replaces path with bytes so that a crash or a power cut leaves the old or
// the new file, never half of one: path + ".tmp" is written and flushed to
// the disk, then renamed over path. False with *error (one line) on failure;
// the temporary file is removed and path left as it was.
bool plat_write_file_atomic(const std::string& path, const std::string& bytes,
                            std::string* error);

// --- Process --------------------------------------------------------------------
// Between begin and end, Ctrl-C (and a request to end the process: SIGTERM,
// closing the console) only sets the flag plat_interrupted() reads; the run
// ends at its next tick and still writes its files. begin clears the flag.
void plat_interrupt_begin();
void plat_interrupt_end();
bool plat_interrupted();
// The process's resident memory now and at its peak, in KiB (0 when the
// system does not tell).
long plat_resident_kib();
long plat_peak_resident_kib();
