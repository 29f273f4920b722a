#pragma once
// UDP on 127.0.0.1 for the tests of the host's network inputs.
#include <string>

// A free UDP port on loopback (taken back before the program under test binds it).
int free_port();
// Sends bytes as one datagram to 127.0.0.1:port; a short send fails the test.
void send_datagram(int port, const std::string& bytes);
