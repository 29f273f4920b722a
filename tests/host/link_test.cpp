// The link over real UDP sockets on loopback: datagrams in as bytes through
// hal_uart_read, frames out as datagrams through hal_uart_write. Every test
// uses free ports of its own, so parallel runs do not collide.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hal/hal.h"
#include "host/core/host.h"
#include "host/io/link.h"
#include "traffic/gdl_decode.h"

namespace {

// A UDP socket on 127.0.0.1 at a port the system chose.
struct Socket {
  int fd = -1;
  int port = 0;
  Socket() {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Socket() { ::close(fd); }
  void send_to(int to_port, const std::vector<uint8_t>& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(to_port));
    ASSERT_EQ(
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
        static_cast<ssize_t>(bytes.size()));
  }
  // One datagram, or nothing within the time-out.
  std::vector<uint8_t> receive(int timeout_ms = 2000) const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) != 1) return {};
    std::vector<uint8_t> buffer(70000);
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return buffer;
  }
};

// A port nobody listens on right now.
int free_port() { return Socket().port; }

// Reads bytes until `count` arrived or two seconds passed (the datagram
// travels through the kernel; the read itself never waits).
std::vector<uint8_t> read_bytes(size_t count) {
  std::vector<uint8_t> got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (got.size() < count && std::chrono::steady_clock::now() < until) {
    uint8_t b = 0;
    int g = 0;
    hal_uart_read(0, &b, 1, &g);
    if (g)
      got.push_back(b);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

bool nothing_waiting() {
  uint8_t b = 0;
  int g = 1;
  hal_uart_read(0, &b, 1, &g);
  return g == 0;
}

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

class Link : public testing::Test {
 protected:
  void SetUp() override {
    local_ = free_port();
    ASSERT_EQ(link_open("127.0.0.1", peer_.port, local_), 1) << link_error();
  }
  void TearDown() override { link_close(); }
  Socket peer_;  // stands in for the link module
  int local_ = 0;
};

TEST_F(Link, DatagramArrivesByteByByteInOrder) {
  const std::vector<uint8_t> sent = pattern(10, 0x7E);
  peer_.send_to(local_, sent);
  EXPECT_EQ(read_bytes(10), sent);
  EXPECT_TRUE(nothing_waiting());
}

TEST_F(Link, OverlongDatagramIsCutTo1600Bytes) {
  const std::vector<uint8_t> sent = pattern(2000, 1);
  peer_.send_to(local_, sent);
  const std::vector<uint8_t> got = read_bytes(2000);
  ASSERT_EQ(got.size(), static_cast<size_t>(LINK_DATAGRAM_MAX));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin()));
}

TEST_F(Link, SecondDatagramFollowsTheFirst) {
  const std::vector<uint8_t> a = pattern(5, 10), b = pattern(3, 100);
  peer_.send_to(local_, a);
  peer_.send_to(local_, b);
  std::vector<uint8_t> both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_EQ(read_bytes(8), both);
}

TEST_F(Link, EmptyDatagramDeliversNothing) {
  peer_.send_to(local_, {});
  peer_.send_to(local_, {0x42});
  EXPECT_EQ(read_bytes(1), std::vector<uint8_t>{0x42});
}

TEST_F(Link, AnySenderIsAccepted) {
  Socket stranger;
  stranger.send_to(local_, {1, 2, 3});
  EXPECT_EQ(read_bytes(3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(Link, WriteSendsOneDatagramToThePeer) {
  const std::vector<uint8_t> frame = pattern(37, 0x7E);
  hal_uart_write(0, frame.data(), static_cast<int>(frame.size()));
  EXPECT_EQ(peer_.receive(), frame);
  hal_uart_write(1, frame.data(), 5);  // the GPS channel shares the link
  EXPECT_EQ(peer_.receive(), std::vector<uint8_t>(frame.begin(), frame.begin() + 5));
  hal_uart_write(0, nullptr, 5);
  hal_uart_write(0, frame.data(), 0);
  EXPECT_TRUE(peer_.receive(100).empty());
}

TEST_F(Link, InjectedBytesComeFirst) {
  peer_.send_to(local_, {9, 9});
  const uint8_t injected[] = {1, 2};
  link_inject(injected, sizeof injected);
  EXPECT_EQ(read_bytes(4), (std::vector<uint8_t>{1, 2, 9, 9}));
}

TEST(LinkFailure, BusyPortRunsOnWithoutALink) {
  Socket busy;  // holds the port the link wants
  Socket peer;
  EXPECT_EQ(link_open("127.0.0.1", peer.port, busy.port), 0);
  EXPECT_EQ(std::string(link_error()), "Failed to bind to socket with error 98");
  EXPECT_EQ(link_is_open(), 0);
  const uint8_t frame[] = {0x7E, 0, 0x7E};
  hal_uart_write(0, frame, sizeof frame);  // dropped
  EXPECT_TRUE(peer.receive(100).empty());
  busy.send_to(busy.port, {1, 2, 3});
  EXPECT_TRUE(nothing_waiting());
  link_close();
}

TEST(LinkHost, CreationOpensTheLinkAndTicksDrainIt) {
  Socket peer;
  HostConfig config;
  config.link_peer_port = peer.port;
  config.link_local_port = free_port();
  ASSERT_EQ(host_create(config), "");
  EXPECT_EQ(link_is_open(), 1);
  // A heartbeat (the interface document's example) sent to the link port is
  // framed and dispatched by the next frame tick.
  const uint32_t before = gdl_stats()->by_id[0];
  peer.send_to(config.link_local_port,
               {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E});
  for (int i = 0; i < 200 && gdl_stats()->by_id[0] == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host_on_frame_tick();
  }
  EXPECT_EQ(gdl_stats()->by_id[0], before + 1);
  EXPECT_TRUE(nothing_waiting());
  host_destroy();
  EXPECT_EQ(link_is_open(), 0);

  Socket busy;
  config.link_local_port = busy.port;
  EXPECT_EQ(host_create(config), "Failed to bind to socket with error 98");
  host_destroy();
}

}  // namespace
