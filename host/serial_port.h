#pragma once
// A serial port for the link module (a GDL90 receiver on a USB serial
// adapter): raw mode, 8 data bits, no parity, one stop bit, no flow
// control, non-blocking.
#include <string>

constexpr int SERIAL_DEFAULT_BAUD = 115200;

// True when baud is one of the standard rates the port can be set to.
bool serial_baud_supported(int baud);
// Opens and configures the device. Returns the descriptor, or -1 with
// *error (one line naming the device and the reason).
int serial_port_open(const std::string& device, int baud, std::string* error);
