// Capture replay as link input, and the traffic dump.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/output/capture.h"
#include "host/output/traffic_json.h"
#include "link_fixture.h"
#include "support/temp_path.h"

namespace {

class HostOutputsTest : public LinkTest {
 protected:
  // Records each path it hands out, so TearDown can delete every file the test wrote.
  std::string temp_path(const char* name) {
    std::string p = ::temp_path(name);
    paths_.push_back(p);
    return p;
  }
  void TearDown() override {
    for (const std::string& p : paths_) std::remove(p.c_str());
    LinkTest::TearDown();
  }
  // Binary mode writes the bytes unchanged, which matters for frames holding 0x0D or 0x0A.
  static void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // Everything now waiting on the link.
  static Bytes drain() {
    Bytes out;
    int got = 1;
    for (;;) {
      const uint8_t b = link_read_byte(&got);
      if (!got) break;
      out.push_back(b);
    }
    return out;
  }
  std::vector<std::string> paths_;
};

const Bytes HEARTBEAT = framed(with_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}));

// The file is cut after each heartbeat whose CRC checks. capture_load delivers the first share at
// once, and each capture_second delivers the next. After the last share capture_pending is false,
// and further seconds deliver nothing.
TEST_F(HostOutputsTest, CaptureArrivesOneHeartbeatShareASecond) {
  ReportFields f;
  const Bytes traffic = framed(report_message(f));
  Bytes bad_heartbeat = HEARTBEAT;
  // Byte 3 lies inside the message body, past the flag and the type byte, so only the CRC check
  // changes.
  bad_heartbeat[3] ^= 1;  // not a heartbeat: its CRC fails
  Bytes file;
  // Share 1: junk, traffic, heartbeat. Share 2: traffic, damaged heartbeat,
  // heartbeat. Share 3: trailing traffic without a heartbeat.
  Bytes s1 = {0x55};
  s1.insert(s1.end(), traffic.begin(), traffic.end());
  s1.insert(s1.end(), HEARTBEAT.begin(), HEARTBEAT.end());
  Bytes s2 = traffic;
  s2.insert(s2.end(), bad_heartbeat.begin(), bad_heartbeat.end());
  s2.insert(s2.end(), HEARTBEAT.begin(), HEARTBEAT.end());
  const Bytes s3 = traffic;
  file = s1;
  file.insert(file.end(), s2.begin(), s2.end());
  file.insert(file.end(), s3.begin(), s3.end());
  const std::string path = temp_path("capture.bin");
  write_file(path, file);

  std::string error;
  ASSERT_TRUE(capture_load(path.c_str(), &error)) << error;
  EXPECT_EQ(drain(), s1);
  EXPECT_TRUE(capture_pending());
  capture_second();
  EXPECT_EQ(drain(), s2);
  capture_second();
  EXPECT_EQ(drain(), s3);
  EXPECT_FALSE(capture_pending());
  capture_second();
  EXPECT_TRUE(drain().empty());
}

// A file with no good heartbeat arrives whole at load. An empty file loads successfully and
// delivers nothing.
TEST_F(HostOutputsTest, CaptureWithoutHeartbeatsArrivesAtStart) {
  ReportFields f;
  const Bytes traffic = framed(report_message(f));
  const std::string path = temp_path("noheartbeat.bin");
  write_file(path, traffic);
  ASSERT_TRUE(capture_load(path.c_str(), nullptr));
  EXPECT_EQ(drain(), traffic);
  EXPECT_FALSE(capture_pending());

  const std::string empty = temp_path("empty.bin");
  write_file(empty, {});
  ASSERT_TRUE(capture_load(empty.c_str(), nullptr));
  EXPECT_TRUE(drain().empty());
  EXPECT_FALSE(capture_pending());
}

TEST_F(HostOutputsTest, CaptureErrorsAreOneLine) {
  std::string error;
  EXPECT_FALSE(capture_load("/nonexistent/qd50.bin", &error));
  EXPECT_NE(error.find("/nonexistent/qd50.bin"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // A path that opens as a directory must fail like a missing file, leaving no capture pending.
  EXPECT_FALSE(capture_load(::testing::TempDir().c_str(), &error)) << "a directory is no capture";
  EXPECT_FALSE(capture_pending());
}

TEST_F(HostOutputsTest, RecordingReplaysToTheSameTrafficAsALiveFeed) {
  std::string error;
  ASSERT_TRUE(capture_load(QD50_SOURCE_DIR "/tests/data/gdl90/stratux-ground-2018.bin", &error))
      << error;
  int seconds = 0;
  // This first poll consumes the share capture_load delivered before any second was stepped.
  gdl_rx_poll();
  while (capture_pending()) {
    capture_second();
    gdl_rx_poll();
    ++seconds;
  }
  EXPECT_EQ(seconds, 6) << "six heartbeats, the last share ends the file";
  EXPECT_EQ(gdl_stats()->frames, 162u);
  EXPECT_EQ(traffic_count(), 2);
}

TEST_F(HostOutputsTest, TrafficDumpNamesFieldsAndNullsInvalidOnes) {
  ReportFields own;
  own.id = 10;
  own.address = 0xF00000;
  own.raw_lat = to_semicircle24(39.583);
  own.raw_lon = to_semicircle24(-105.381);
  // 0x1D0 is 464, and 464 × 25 − 1000 gives 10600 ft. For ownship this value shows up as
  // geo_altitude, with pressure_altitude null.
  own.altitude_code = 0x1D0;  // 10600 ft
  own.speed = 0;
  // The explicit length keeps the embedded NUL bytes. The dump shows the 0x01 as '?' and stops at
  // the NULs.
  own.callsign = std::string("Own\x01\0\0\0\0", 8);
  feed(framed(report_message(own)));
  ReportFields f;
  f.address = 0xA9704D;
  f.raw_lat = to_semicircle24(39.7);
  f.raw_lon = to_semicircle24(-105.381);
  f.altitude_code = 0x5A8;
  f.speed = 405;
  f.callsign = "DAL1253 ";
  // The value 0x12 yields emergency_code 1 and marks the altitude as pressure altitude, so the
  // target's geo_altitude is null.
  f.last = 0x12;  // emergency 1, pressure altitude
  feed(framed(report_message(f)));
  age_one_second();

  const std::string path = temp_path("traffic.json");
  std::string error;
  ASSERT_TRUE(traffic_json_write(path.c_str(), &error)) << error;
  std::ifstream in(path);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["traffic_status"], "TRAFFIC_OK");
  EXPECT_EQ(j["link_silence"], 1);
  const auto& o = j["ownship"];
  EXPECT_EQ(o["address"], "F00000");
  EXPECT_NEAR(o["latitude"].get<double>(), 39.583, 1e-4);
  EXPECT_EQ(o["geo_altitude"], 10600);
  EXPECT_TRUE(o["pressure_altitude"].is_null());
  EXPECT_TRUE(o["track"].is_null());
  EXPECT_TRUE(o["vertical_rate"].is_null());
  EXPECT_EQ(o["callsign"], "Own?") << "control bytes from the link are not copied";
  EXPECT_FALSE(o.contains("range_nm"));
  ASSERT_EQ(j["targets"].size(), 1u);
  const auto& t = j["targets"][0];
  const char* names[] = {"address",           "address_type",  "latitude",
                         "longitude",         "geo_altitude",  "pressure_altitude",
                         "own_baro_altitude", "track",         "magnetic_track",
                         "ground_speed",      "vertical_rate", "emitter_category",
                         "emergency_code",    "alert_status",  "airborne",
                         "callsign",          "range_nm",      "age"};
  for (const char* n : names) EXPECT_TRUE(t.contains(n)) << n;
  // The target carries exactly these 18 keys and no others.
  EXPECT_EQ(t.size(), std::size(names));
  EXPECT_EQ(t["address"], "A9704D");
  EXPECT_EQ(t["callsign"], "DAL1253");
  // 0x5A8 is 1448, and 1448 × 25 − 1000 gives 35200 ft.
  EXPECT_EQ(t["pressure_altitude"], 0x5A8 * 25 - 1000);
  EXPECT_TRUE(t["geo_altitude"].is_null());
  EXPECT_EQ(t["emergency_code"], 1);
  EXPECT_EQ(t["airborne"], true);
  EXPECT_EQ(t["age"], 1);
  EXPECT_NEAR(t["range_nm"].get<double>(), 7.0, 0.1);  // 0.117 degrees of latitude
  EXPECT_TRUE(t["magnetic_track"].is_null());
}

// With no ownship report, the target's range and the ownship latitude are null, and no aging step
// is taken here. A path in a missing directory fails with a non-empty error.
TEST_F(HostOutputsTest, TrafficDumpWithoutOwnshipAndBadPath) {
  ReportFields f;
  feed(framed(report_message(f)));
  const std::string path = temp_path("t2.json");
  ASSERT_TRUE(traffic_json_write(path.c_str(), nullptr));
  std::ifstream in(path);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["traffic_status"], "TRAFFIC_NO_DATA");
  EXPECT_TRUE(j["targets"][0]["range_nm"].is_null());
  EXPECT_TRUE(j["ownship"]["latitude"].is_null());
  std::string error;
  EXPECT_FALSE(traffic_json_write("/nonexistent/dir/t.json", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
