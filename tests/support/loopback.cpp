#include "support/loopback.h"

#include <gtest/gtest.h>

#include "host/platform/platform.h"

int free_port() {
  PlatError error;
  int port = 0;
  const PlatSocket s = plat_udp_open("127.0.0.1", 0, &error, &port);
  EXPECT_NE(s, PLAT_NO_SOCKET) << error.text;
  plat_udp_close(s);
  return port;
}

void send_datagram(int port, const std::string& bytes) {
  PlatError error;
  const PlatSocket s = plat_udp_open("127.0.0.1", 0, &error);
  ASSERT_NE(s, PLAT_NO_SOCKET) << error.text;
  uint32_t loopback = 0;
  ASSERT_TRUE(plat_ipv4_parse("127.0.0.1", &loopback));
  EXPECT_TRUE(plat_udp_send(s, PlatAddress{loopback, port}, bytes.data(),
                            static_cast<int>(bytes.size())));
  plat_udp_close(s);
}
