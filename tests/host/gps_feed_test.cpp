// The desktop's GPS navigator on serial channel 1: bytes released at the
// serial line's rate per 20 ms tick, UDP datagrams on loopback, channel 0
// left to the link, and the GPS input run by the instrument only when a
// navigator is connected.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gps/gps.h"
#include "hal/hal.h"
#include "host/gps_feed.h"
#include "host/host.h"
#include "host/link.h"
#include "settings/settings.h"
#include "support/loopback.h"

namespace {

class GpsFeed : public testing::Test {
 protected:
  void SetUp() override { gps_feed_reset(); }
  void TearDown() override { gps_feed_reset(); }
  static void inject(const std::string& s) {
    gps_feed_inject(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  // Everything channel 1 gives right now.
  static std::string drain() {
    std::string got;
    for (;;) {
      uint8_t b = 0;
      int g = 0;
      hal_uart_read(1, &b, 1, &g);
      if (!g) return got;
      got.push_back(static_cast<char>(b));
    }
  }
};

TEST_F(GpsFeed, LineRateOfEachDevice) {
  EXPECT_EQ(gps_feed_line_rate(1), 960);  // QD 9600
  EXPECT_EQ(gps_feed_line_rate(2), 480);  // NMEA 4800
  EXPECT_EQ(gps_feed_line_rate(3), 960);  // NMEA 9600
}

TEST_F(GpsFeed, BytesArriveAtTheLineRate) {
  for (int rate : {480, 960}) {
    gps_feed_reset();
    inject(std::string(5000, 'x'));
    EXPECT_EQ(drain(), "") << "nothing before the line has carried it";
    size_t total = 0;
    for (int tick = 1; tick <= 50; ++tick) {
      gps_feed_tick(rate);
      const size_t n = drain().size();
      // 480 a second is 9.6 a tick: nine or ten each time.
      EXPECT_LE(n, static_cast<size_t>(rate / 50 + 1)) << rate << " tick " << tick;
      total += n;
    }
    EXPECT_EQ(total, static_cast<size_t>(rate)) << "one second of line";
    EXPECT_EQ(gps_feed_bytes_read(), static_cast<size_t>(rate));
  }
}

TEST_F(GpsFeed, AnIdleReaderDoesNotGetABurstLater) {
  inject(std::string(5000, 'x'));
  for (int tick = 0; tick < 100; ++tick) gps_feed_tick(480);
  // A receiver holds what arrived while nobody read, not two seconds of line.
  EXPECT_LE(drain().size(), 11u);
}

TEST_F(GpsFeed, BytesKeepTheirOrderAndEnd) {
  gps_feed_unlimited(1);
  inject("$GPRMC,");
  inject("1,A\r\n");
  EXPECT_EQ(drain(), "$GPRMC,1,A\r\n");
  EXPECT_EQ(drain(), "");
}

TEST_F(GpsFeed, ChannelZeroStaysWithTheLink) {
  gps_feed_unlimited(1);
  inject("GPS");
  const uint8_t link_bytes[] = {0x7E, 0x00, 0x7E};
  link_inject(link_bytes, sizeof link_bytes);
  std::vector<uint8_t> zero;
  for (int i = 0; i < 3; ++i) {
    uint8_t b = 0;
    int g = 0;
    hal_uart_read(0, &b, 1, &g);
    ASSERT_EQ(g, 1);
    zero.push_back(b);
  }
  EXPECT_EQ(zero, std::vector<uint8_t>(link_bytes, link_bytes + 3));
  EXPECT_EQ(drain(), "GPS");
}

TEST_F(GpsFeed, WithoutANavigatorBothChannelsShareTheLink) {
  const uint8_t link_bytes[] = {0x41, 0x42};
  link_inject(link_bytes, sizeof link_bytes);
  EXPECT_EQ(drain(), "AB");
}

TEST_F(GpsFeed, UnreadableFileIsOneLine) {
  std::string error;
  EXPECT_FALSE(gps_feed_open_file("/nonexistent/route.nmea", &error));
  EXPECT_EQ(error, "cannot read '/nonexistent/route.nmea': No such file or directory");
  EXPECT_FALSE(gps_feed_active());
  EXPECT_FALSE(gps_feed_open_port("not-an-address", 4002, &error));
  EXPECT_EQ(error, "'not-an-address' is not an IPv4 address");
}

// Ticks the line (at most two seconds of wall time) until `count` bytes came.
std::string receive(size_t count, int rate) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (got.size() < count && std::chrono::steady_clock::now() < until) {
    gps_feed_tick(rate);
    for (;;) {
      uint8_t b = 0;
      int g = 0;
      hal_uart_read(1, &b, 1, &g);
      if (!g) break;
      got.push_back(static_cast<char>(b));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

TEST_F(GpsFeed, DatagramsOnLoopback) {
  std::string error;
  ASSERT_TRUE(gps_feed_open_port("", 0, &error)) << error;
  const int port = gps_feed_bound_port();
  ASSERT_GT(port, 0);
  send_datagram(port, "$GPRMC,1,A");
  send_datagram(port, ",,,,,100,010,,,\r\n");
  EXPECT_EQ(receive(27, 960), "$GPRMC,1,A,,,,,100,010,,,\r\n");
  EXPECT_EQ(gps_feed_datagrams_dropped(), 0u);
}

TEST_F(GpsFeed, OverrunDropsWholeDatagrams) {
  std::string error;
  ASSERT_TRUE(gps_feed_open_port("127.0.0.1", 0, &error)) << error;
  const int port = gps_feed_bound_port();
  // 4800 baud: at most two seconds (960 bytes) may wait. Three datagrams of
  // 400 bytes: the third does not fit and is lost whole.
  for (char c : {'a', 'b', 'c'}) send_datagram(port, std::string(400, c));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string got = receive(800, 480);
  EXPECT_EQ(got, std::string(400, 'a') + std::string(400, 'b'));
  EXPECT_EQ(gps_feed_datagrams_dropped(), 1u);
}

// ---------------------------------------------------------------------------
// Through the host: creation and the 20 ms tick.

class HostGps : public testing::Test {
 protected:
  void TearDown() override { host_destroy(); }
  static void create(bool navigator, int nav_source, int serial1) {
    gps_feed_reset();
    HostConfig config;
    config.link_enabled = false;
    config.settings = {{"GPS_NAV_SRC", nav_source}, {"SERIAL_1", serial1}, {"DEMO_MODE", 0}};
    if (navigator) {
      config.gps_input = "route.nmea";  // the runner opens it; here the bytes are injected
      const std::string route =
          "$GPRMC,120000,A,3502.000,N,10636.000,W,120.0,045.0,010126,009.0,E\r\n"
          "$GPRMB,A,0.30,R,KABQ,KAEG,3508.712,N,10647.700,W,011.1,300.0,120.0,V\r\n";
      std::string bytes;
      for (int i = 0; i < 40; ++i) bytes += route;
      gps_feed_inject(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    ASSERT_EQ(host_create(config), "");
  }
  static void seconds(int n) {
    for (int s = 0; s < n; ++s) {
      for (int t = 0; t < 50; ++t) host_on_frame_tick();
      host_on_second_tick();
    }
  }
};

TEST_F(HostGps, NavigatorReadAtTheConfiguredLineRate) {
  for (const auto& [serial1, rate] : {std::pair{2, 480}, std::pair{3, 960}, std::pair{1, 960}}) {
    create(true, 1, serial1);
    EXPECT_EQ(gps_source(), serial1);
    seconds(2);
    EXPECT_EQ(gps_feed_bytes_read(), static_cast<size_t>(2 * rate)) << "SERIAL_1=" << serial1;
    host_destroy();
  }
}

TEST_F(HostGps, NavigationStateFromTheNavigator) {
  create(true, 1, 2);
  seconds(1);
  EXPECT_TRUE(gps_track_valid());
  EXPECT_EQ(gps_magnetic_track(), 36);
  EXPECT_EQ(gps_ground_speed(), 120);
  EXPECT_STREQ(gps_waypoint_name(), "KAEG");
  EXPECT_FLOAT_EQ(gps_cross_track(), 0.3f);
  EXPECT_FLOAT_EQ(gps_desired_track(), 291.0f);
  EXPECT_TRUE(gps_receiving());
}

TEST_F(HostGps, WithoutANavigatorTheDesktopRunsNoGpsInput) {
  // The instrument's simulator never runs the GPS task: even with a GPS
  // source configured the state keeps its start values.
  create(false, 1, 2);
  EXPECT_EQ(gps_source(), 0);
  seconds(2);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_FALSE(gps_receiving());
}

TEST_F(HostGps, ARecreatedInstrumentStartsWithoutNavigationData) {
  create(true, 1, 2);
  seconds(1);
  ASSERT_TRUE(gps_track_valid());
  host_destroy();
  create(false, 1, 2);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_EQ(gps_ground_speed(), 0);
  EXPECT_STREQ(gps_waypoint_name(), "");
}

TEST_F(HostGps, NavigatorIgnoredWhenNoSourceIsConfigured) {
  create(true, 0, 2);
  EXPECT_EQ(gps_source(), 0);
  seconds(2);
  EXPECT_FALSE(gps_track_valid());
  EXPECT_EQ(gps_feed_bytes_read(), 0u);
}

}  // namespace
