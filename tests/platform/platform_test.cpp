// The host's platform calls as the rest of the host relies on them: the
// clock, IPv4 text, UDP on loopback, the atomic file write, the interrupt
// hook and the memory figures. Serial ports are exercised on a
// pseudo-terminal in tests/host/serial_link_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/platform/common.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the test temporary directory, removed with
// everything in it at the end of the test.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    const std::string base = testing::TempDir();
    for (int i = 0; i < 1000 && dir_.empty(); ++i) {
      const fs::path candidate =
          fs::path(base) / ("qd50_platform_" + std::to_string(plat_monotonic_ns()) + "_" +
                            std::to_string(i));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

using PlatformFiles = TempFolder;

// A socket bound to a free loopback port, closed at the end.
struct Bound {
  PlatSocket sock = PLAT_NO_SOCKET;
  int port = 0;
  Bound() {
    PlatError error;
    sock = plat_udp_open(PLAT_IPV4_LOOPBACK, 0, &error, &port);
  }
  ~Bound() { plat_udp_close(sock); }
};

// Waits (at most two seconds) for a datagram.
int receive_wait(PlatSocket sock, uint8_t* buffer, int cap, uint32_t* from, int* from_port) {
  const int64_t until = plat_monotonic_ns() + 2000000000;
  for (;;) {
    const int n = plat_udp_receive(sock, buffer, cap, from, from_port);
    if (n >= 0 || plat_monotonic_ns() > until) return n;
    plat_sleep_until_ns(plat_monotonic_ns() + 1000000);
  }
}

}  // namespace

TEST(PlatformClock, RunsForwardAndSleepsUntilTheDeadline) {
  const int64_t a = plat_monotonic_ns();
  const int64_t deadline = a + 20000000;  // 20 ms
  plat_sleep_until_ns(deadline);
  const int64_t b = plat_monotonic_ns();
  // Never early; the upper side is the scheduler's and is not asserted.
  EXPECT_GE(b, deadline);
  // A deadline already gone returns at once without going back in time.
  plat_sleep_until_ns(a);
  EXPECT_GE(plat_monotonic_ns(), b);
}

TEST(PlatformAddress, ParsesDottedIpv4Only) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t address;
  };
  const Case cases[] = {
      {"127.0.0.1", true, 0x7F000001u},  {"0.0.0.0", true, 0},
      {"255.255.255.255", true, ~0u},    {"10.1.2.3", true, 0x0A010203u},
      {"256.0.0.1", false, 0},           {"127.0.0", false, 0},
      {"127.0.0.1 ", false, 0},          {"::1", false, 0},
      {"localhost", false, 0},           {"", false, 0},
      // The forms other systems' parsers read in ways of their own: a
      // leading zero (octal to some), a short or padded part, a sign.
      {"01.2.3.4", false, 0},            {"1.2.3.04", false, 0},
      {"0.0.0.00", false, 0},            {"1.2.3.0255", false, 0},
      {"1..2.3", false, 0},              {"1.2.3.4.5", false, 0},
      {".1.2.3", false, 0},              {"1.2.3.", false, 0},
      {"+1.2.3.4", false, 0},            {"0x7f.0.0.1", false, 0},
      {"192.168.100.200", true, 0xC0A864C8u},
  };
  for (const Case& c : cases) {
    uint32_t got = 0xDEADBEEFu;
    EXPECT_EQ(plat_ipv4_parse(c.text, &got), c.ok) << c.text;
    EXPECT_EQ(got, c.ok ? c.address : 0xDEADBEEFu) << c.text;  // untouched when refused
  }
  uint32_t got = 0;
  EXPECT_FALSE(plat_ipv4_parse(nullptr, &got));
}

TEST(PlatformAddress, WritesTheDottedTextThatParsesBack) {
  const struct {
    uint32_t address;
    const char* text;
  } cases[] = {{0, "0.0.0.0"},
               {PLAT_IPV4_LOOPBACK, "127.0.0.1"},
               {0x0A000102u, "10.0.1.2"},
               {0xC0A864C8u, "192.168.100.200"},
               {~0u, "255.255.255.255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(plat_ipv4_text(c.address), c.text);
    uint32_t back = 0xDEADBEEFu;
    EXPECT_TRUE(plat_ipv4_parse(c.text, &back)) << c.text;
    EXPECT_EQ(back, c.address) << c.text;
  }
}

TEST(PlatformAddress, ResolvesADottedAddressWithoutAskingANameServer) {
  uint32_t got = 0;
  PlatError error;
  ASSERT_TRUE(plat_ipv4_resolve("127.0.0.1", &got, &error));
  EXPECT_EQ(got, PLAT_IPV4_LOOPBACK);
  EXPECT_FALSE(plat_ipv4_resolve("no-such-host.invalid", &got, &error));
  EXPECT_NE(error.text.find("no-such-host.invalid"), std::string::npos) << error.text;
}

TEST(PlatformUdp, CarriesADatagramAndNamesItsSender) {
  Bound a, b;
  ASSERT_NE(a.sock, PLAT_NO_SOCKET);
  ASSERT_NE(b.sock, PLAT_NO_SOCKET);
  EXPECT_GT(a.port, 0);
  EXPECT_NE(a.port, b.port);
  uint8_t buffer[64];
  // Nothing waits: -1 at once, the socket does not block.
  EXPECT_EQ(plat_udp_receive(b.sock, buffer, sizeof buffer, nullptr, nullptr), -1);

  const uint8_t data[] = {0x7E, 0x00, 0x81, 0x7E};
  ASSERT_TRUE(plat_udp_send(a.sock, PLAT_IPV4_LOOPBACK, b.port, data, sizeof data));
  uint32_t from = 0;
  int from_port = 0;
  ASSERT_EQ(receive_wait(b.sock, buffer, sizeof buffer, &from, &from_port), 4);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), std::vector<uint8_t>(data, data + 4));
  EXPECT_EQ(from, PLAT_IPV4_LOOPBACK);
  EXPECT_EQ(from_port, a.port);
  EXPECT_EQ(plat_udp_receive(b.sock, buffer, sizeof buffer, nullptr, nullptr), -1);
}

TEST(PlatformUdp, CutsALongDatagramAndReportsAnEmptyOne) {
  Bound a, b;
  ASSERT_NE(b.sock, PLAT_NO_SOCKET);
  std::vector<uint8_t> big(100);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(plat_udp_send(a.sock, PLAT_IPV4_LOOPBACK, b.port, big.data(), 100));
  ASSERT_TRUE(plat_udp_send(a.sock, PLAT_IPV4_LOOPBACK, b.port, big.data(), 0));
  ASSERT_TRUE(plat_udp_send(a.sock, PLAT_IPV4_LOOPBACK, b.port, big.data() + 50, 3));
  uint8_t buffer[10] = {};
  // The first ten bytes; the other ninety are gone, not read next.
  ASSERT_EQ(receive_wait(b.sock, buffer, sizeof buffer, nullptr, nullptr), 10);
  EXPECT_EQ(buffer[9], 9);
  EXPECT_EQ(receive_wait(b.sock, buffer, sizeof buffer, nullptr, nullptr), 0);
  ASSERT_EQ(receive_wait(b.sock, buffer, sizeof buffer, nullptr, nullptr), 3);
  EXPECT_EQ(buffer[0], 50);
}

TEST(PlatformUdp, APortInUseFailsAtTheBindWithTheSystemsReason) {
  Bound a;
  ASSERT_NE(a.sock, PLAT_NO_SOCKET);
  PlatError error;
  int bound = -7;
  EXPECT_EQ(plat_udp_open(PLAT_IPV4_LOOPBACK, a.port, &error, &bound), PLAT_NO_SOCKET);
  EXPECT_EQ(error.step, PlatStep::Bind);
  EXPECT_NE(error.code, 0);
  EXPECT_EQ(error.text.rfind("cannot bind 127.0.0.1:" + std::to_string(a.port) + ": ", 0), 0u)
      << error.text;
  EXPECT_EQ(bound, -7);
  // Closed handles and closed sockets are refused quietly.
  plat_udp_close(PLAT_NO_SOCKET);
  uint8_t byte = 0;
  EXPECT_EQ(plat_udp_receive(PLAT_NO_SOCKET, &byte, 1, nullptr, nullptr), -1);
  EXPECT_FALSE(plat_udp_send(PLAT_NO_SOCKET, PLAT_IPV4_LOOPBACK, a.port, &byte, 1));
  EXPECT_EQ(plat_udp_open(PLAT_IPV4_LOOPBACK, 70000, &error, nullptr), PLAT_NO_SOCKET);
  EXPECT_EQ(error.step, PlatStep::Argument);
  EXPECT_EQ(error.text, "port 70000 is not 0..65535");
  EXPECT_EQ(plat_udp_open(PLAT_IPV4_LOOPBACK, -1, &error, nullptr), PLAT_NO_SOCKET);
  EXPECT_EQ(error.text, "port -1 is not 0..65535");
}

TEST_F(PlatformFiles, WritesANewFileAndReplacesAnOldOneWhole) {
  const std::string path = file("store.json");
  PlatError error;
  ASSERT_TRUE(plat_write_file_atomic(path, std::string("first\n"), &error)) << error.text;
  EXPECT_EQ(read(path), "first\n");
  const std::string second(100000, 'x');
  ASSERT_TRUE(plat_write_file_atomic(path, second, &error)) << error.text;
  EXPECT_EQ(read(path), second);
  ASSERT_TRUE(plat_write_file_atomic(path, std::string(), &error)) << error.text;
  EXPECT_EQ(read(path), "");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(PlatformFiles, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
  PlatError error;
  // No such folder: the temporary file cannot be made.
  const std::string nowhere = file("missing/store.json");
  EXPECT_FALSE(plat_write_file_atomic(nowhere, std::string("x"), &error));
  EXPECT_EQ(error.text.rfind("cannot write " + nowhere + ".tmp: ", 0), 0u) << error.text;
  EXPECT_NE(error.code, 0);
  // The target is a folder: the rename fails, the old contents stay and the
  // temporary file is removed.
  const std::string folder = file("folder");
  fs::create_directory(folder);
  fs::path inside = fs::path(folder) / "kept";
  std::ofstream(inside) << "kept";
  EXPECT_FALSE(plat_write_file_atomic(folder, std::string("new"), &error));
  EXPECT_EQ(error.step, PlatStep::Replace);
  EXPECT_EQ(error.text.rfind("cannot replace " + folder + ": ", 0), 0u) << error.text;
  EXPECT_EQ(read(inside.string()), "kept");
  EXPECT_FALSE(fs::exists(folder + ".tmp"));
}

TEST(PlatformProcess, ReportsResidentMemory) {
  // A test program holds at least its code and a heap: some hundreds of KiB.
  std::vector<char> touched(8 << 20, 1);
  const long now = plat_resident_kib();
  EXPECT_GT(now, 8 * 1024);
  EXPECT_GE(plat_peak_resident_kib(), now);
  EXPECT_EQ(touched[touched.size() - 1], 1);
}
