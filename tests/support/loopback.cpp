/*
 * Opens UDP sockets on loopback through the host platform layer. free_port binds port 0 so the
 * system picks a port, reads that number back and closes the socket. send_datagram sends from a
 * fresh socket with its own system-chosen port.
 */
#include "support/loopback.h"

#include <gtest/gtest.h>

#include "host/platform/platform.h"

int free_port() {
  PlatError error;
  int port = 0;
  const PlatSocket s = plat_udp_open(PLAT_IPV4_LOOPBACK, 0, &error, &port);
  EXPECT_NE(s, PLAT_NO_SOCKET) << error.text;
  plat_udp_close(s);
  return port;
}

void send_datagram(int port, const std::string& bytes) {
  PlatError error;
  const PlatSocket s = plat_udp_open(PLAT_IPV4_LOOPBACK, 0, &error, nullptr);
  ASSERT_NE(s, PLAT_NO_SOCKET) << error.text;
  EXPECT_TRUE(plat_udp_send(s, PLAT_IPV4_LOOPBACK, port,
                            reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<int>(bytes.size())));
  plat_udp_close(s);
}
