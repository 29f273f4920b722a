// The once-a-second output messages: their bytes, markers and rounding, and
// what goes out when.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <utility>

#include "hal/hal.h"
#include "link_fixture.h"
#include "settings/settings.h"
#include "support/temp_path.h"
#include "traffic/gdl_output.h"

namespace {

int16_t be16(const Bytes& m, int at) { return static_cast<int16_t>((m[at] << 8) | m[at + 1]); }
uint16_t ube16(const Bytes& m, int at) { return static_cast<uint16_t>((m[at] << 8) | m[at + 1]); }
int32_t be32(const Bytes& m, int at) {
  return static_cast<int32_t>((uint32_t{m[at]} << 24) | (uint32_t{m[at + 1]} << 16) |
                              (uint32_t{m[at + 2]} << 8) | m[at + 3]);
}

Bytes ahrs(float roll, float pitch, float heading, float ias = 100.9f, float tas = 110.2f) {
  Bytes m(GDL_AHRS_LENGTH);
  const int n = gdl_build_ahrs(m.data(), roll, pitch, heading, ias, tas);
  m.resize(static_cast<size_t>(n));
  return m;
}

Bytes air_data(float roll, float pitch, float heading) {
  GdlAirData d{};
  d.roll = roll, d.pitch = pitch, d.heading = heading;
  Bytes m(GDL_AIR_DATA_LENGTH);
  m.resize(static_cast<size_t>(gdl_build_air_data(m.data(), d)));
  return m;
}

TEST(GdlOutputMessages, AhrsLayout) {
  const Bytes m = ahrs(-12.34f, 5.05f, -90.0f, 100.9f, 110.2f);
  ASSERT_EQ(m.size(), 15u);
  EXPECT_EQ(m[0], 0x65);
  EXPECT_EQ(m[1], 0x01);
  EXPECT_EQ(be16(m, 2), -123);
  EXPECT_EQ(be16(m, 4), 51);    // 50.5 rounds away from zero
  EXPECT_EQ(be16(m, 6), 2700);  // -90 wrapped to 270
  EXPECT_EQ(m[8], 0);
  EXPECT_EQ(be16(m, 9), 100);  // integer part
  EXPECT_EQ(be16(m, 11), 110);
  EXPECT_TRUE(gdl_crc_ok(m.data(), 15));
}

TEST(GdlOutputMessages, AhrsRangeEdges) {
  struct Case {
    float roll, pitch, heading;
    bool sent;
    int16_t roll10, pitch10;
    uint16_t heading10;
  };
  const Case cases[] = {
      {181.0f, 0.0f, 0.0f, false, 0, 0, 0}, {0.0f, -180.5f, 0.0f, false, 0, 0, 0},
      {NAN, 0.0f, 0.0f, false, 0, 0, 0},    {-180.0f, 0.0f, 0.0f, true, -1800, 0, 0},
      {0.0f, 95.0f, 0.0f, true, 0, 950, 0}, {0.0f, 0.0f, 359.96f, true, 0, 0, 3600},
      {0.0f, 0.0f, 720.5f, true, 0, 0, 5},  {0.0f, 0.0f, 360.0f, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Bytes m = ahrs(c.roll, c.pitch, c.heading);
    ASSERT_EQ(!m.empty(), c.sent) << c.roll << " " << c.pitch;
    if (!c.sent) continue;
    EXPECT_EQ(be16(m, 2), c.roll10);
    EXPECT_EQ(be16(m, 4), c.pitch10);
    EXPECT_EQ(ube16(m, 6), c.heading10) << c.heading;
    EXPECT_EQ(m[6] & 0x80, 0) << "bit 15 is clear";
  }
  // Unknown heading and airspeeds use the ForeFlight invalid marker.
  const Bytes m = ahrs(0, 0, NAN, NAN, NAN);
  EXPECT_EQ(ube16(m, 6), 0xFFFF);
  EXPECT_EQ(ube16(m, 9), 0xFFFF);
  EXPECT_EQ(ube16(m, 11), 0xFFFF);
}

TEST(GdlOutputMessages, AirDataAttitudeMarkers) {
  struct Case {
    float roll, pitch, heading;
    uint16_t roll10, pitch10, heading10;
  };
  const Case cases[] = {
      {181.0f, 0.0f, 90.0f, 32767, 0, 900},
      {-180.0f, 0.0f, 90.0f, 1800, 0, 900},
      {-179.96f, 0.0f, 90.0f, 1800, 0, 900},  // rounds to -1800, sent as +1800
      {180.0f, 0.0f, 90.0f, 1800, 0, 900},
      {-45.25f, 0.0f, 90.0f, static_cast<uint16_t>(-453), 0, 900},
      {0.0f, 95.0f, 90.0f, 0, 32767, 900},
      {0.0f, -90.0f, 90.0f, 0, static_cast<uint16_t>(-900), 900},
      {0.0f, 0.0f, 0.0f, 0, 0, 3600},
      {0.0f, 0.0f, 0.04f, 0, 0, 3600},
      {0.0f, 0.0f, 359.96f, 0, 0, 3600},
      {0.0f, 0.0f, 360.0f, 0, 0, 3600},
      {0.0f, 0.0f, 360.5f, 0, 0, 0xFFFF},
      {0.0f, 0.0f, -361.0f, 0, 0, 0xFFFF},
      {NAN, NAN, NAN, 32767, 32767, 0xFFFF},
  };
  for (const Case& c : cases) {
    const Bytes m = air_data(c.roll, c.pitch, c.heading);
    ASSERT_EQ(m.size(), 38u);
    EXPECT_EQ(ube16(m, 4), c.roll10) << c.roll;
    EXPECT_EQ(ube16(m, 6), c.pitch10) << c.pitch;
    EXPECT_EQ(ube16(m, 8), c.heading10) << c.heading;
  }
}

TEST(GdlOutputMessages, AirDataLayout) {
  GdlAirData d{};
  d.roll = 10.04f, d.pitch = -2.55f, d.heading = 123.45f;
  d.ias = 98.76f, d.tas = 105.05f;
  d.pressure_alt = -123.5f;
  d.accel_x = 0.0125f, d.accel_y = -0.02f, d.accel_z = 1.0f;
  d.aoa_index = 0.456f;
  d.vs = -700.5f;
  d.oat = -15.5f;
  d.density_alt = 6543.4f;
  d.baro_setting = 29.92f;
  Bytes m(GDL_AIR_DATA_LENGTH);
  ASSERT_EQ(gdl_build_air_data(m.data(), d), 38);
  EXPECT_EQ(Bytes(m.begin(), m.begin() + 4), (Bytes{0x75, 0x41, 0x38, 0x01}));
  EXPECT_EQ(be16(m, 4), 100);
  EXPECT_EQ(be16(m, 6), -26);  // -25.5 rounds away from zero
  EXPECT_EQ(be16(m, 8), 1235);
  EXPECT_EQ(be16(m, 10), 988);
  EXPECT_EQ(be32(m, 12), -124);
  EXPECT_EQ(be16(m, 16), 0);
  EXPECT_EQ(be16(m, 18), 13);
  EXPECT_EQ(be16(m, 20), -20);
  EXPECT_EQ(be16(m, 22), 1000);
  EXPECT_EQ(m[24], 46);
  EXPECT_EQ(be16(m, 25), -701);
  EXPECT_EQ(static_cast<int8_t>(m[27]), -16);
  EXPECT_EQ(be16(m, 28), 1051);
  EXPECT_EQ(be32(m, 30), 6543);
  EXPECT_EQ(be16(m, 34), 2992);
  EXPECT_TRUE(gdl_crc_ok(m.data(), 38));
}

struct FieldCase {
  const char* name;
  float GdlAirData::*value;
  int at, bytes;   // the field in the message
  float sent;      // the value given to the builder
  uint32_t field;  // what the field holds
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name << " " << c.sent; }

class AirDataField : public testing::TestWithParam<FieldCase> {};

// Every field at the ends of what it holds and one step beyond: a value that
// does not fit is the field's unusable marker (all ones), never its low bits.
TEST_P(AirDataField, HoldsItsRangeAndMarksWhatDoesNotFit) {
  const FieldCase& c = GetParam();
  GdlAirData d{};
  d.roll = 1.0f, d.pitch = 2.0f, d.heading = 3.0f;  // attitude markers stay out of it
  d.*c.value = c.sent;
  Bytes m(GDL_AIR_DATA_LENGTH);
  ASSERT_EQ(gdl_build_air_data(m.data(), d), 38);
  uint32_t field = 0;
  for (int i = 0; i < c.bytes; ++i) field = (field << 8) | m[c.at + i];
  EXPECT_EQ(field, c.field) << std::hex << field;
  EXPECT_TRUE(gdl_crc_ok(m.data(), 38));
  // The neighbours keep their bytes.
  GdlAirData zero{};
  zero.roll = 1.0f, zero.pitch = 2.0f, zero.heading = 3.0f;
  Bytes z(GDL_AIR_DATA_LENGTH);
  gdl_build_air_data(z.data(), zero);
  for (int i = 4; i < 36; ++i) {
    if (i >= c.at && i < c.at + c.bytes) continue;
    EXPECT_EQ(m[i], z[i]) << "byte " << i;
  }
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Boundaries, AirDataField,
    testing::Values(
        // Indicated and true airspeed, knots x 10, signed.
        FieldCase{"ias", &GdlAirData::ias, 10, 2, 3276.7f, 32767},
        FieldCase{"ias", &GdlAirData::ias, 10, 2, 3276.75f, 0xFFFF},
        FieldCase{"ias", &GdlAirData::ias, 10, 2, -3276.8f, 0x8000},
        FieldCase{"ias", &GdlAirData::ias, 10, 2, -3276.9f, 0xFFFF},
        FieldCase{"ias", &GdlAirData::ias, 10, 2, -12.3f, 0xFF85},
        FieldCase{"ias", &GdlAirData::ias, 10, 2, NaN, 0xFFFF},
        FieldCase{"tas", &GdlAirData::tas, 28, 2, 3276.7f, 32767},
        FieldCase{"tas", &GdlAirData::tas, 28, 2, 3276.75f, 0xFFFF},
        FieldCase{"tas", &GdlAirData::tas, 28, 2, -3276.8f, 0x8000},
        FieldCase{"tas", &GdlAirData::tas, 28, 2, INF, 0xFFFF},
        // The spare value x 10, signed.
        FieldCase{"unnamed", &GdlAirData::unnamed, 16, 2, 3276.7f, 32767},
        FieldCase{"unnamed", &GdlAirData::unnamed, 16, 2, 3276.75f, 0xFFFF},
        FieldCase{"unnamed", &GdlAirData::unnamed, 16, 2, -3276.9f, 0xFFFF},
        // Accelerations, g x 1000, signed.
        FieldCase{"accel x", &GdlAirData::accel_x, 18, 2, 32.767f, 32767},
        FieldCase{"accel x", &GdlAirData::accel_x, 18, 2, 32.768f, 0xFFFF},
        FieldCase{"accel y", &GdlAirData::accel_y, 20, 2, -32.768f, 0x8000},
        FieldCase{"accel y", &GdlAirData::accel_y, 20, 2, -32.769f, 0xFFFF},
        FieldCase{"accel z", &GdlAirData::accel_z, 22, 2, 40.0f, 0xFFFF},
        FieldCase{"accel z", &GdlAirData::accel_z, 22, 2, -INF, 0xFFFF},
        FieldCase{"accel z", &GdlAirData::accel_z, 22, 2, NaN, 0xFFFF},
        // Vertical speed, feet per minute, signed.
        FieldCase{"vs", &GdlAirData::vs, 25, 2, 32767.4f, 32767},
        FieldCase{"vs", &GdlAirData::vs, 25, 2, 32767.5f, 0xFFFF},
        FieldCase{"vs", &GdlAirData::vs, 25, 2, -32768.4f, 0x8000},
        FieldCase{"vs", &GdlAirData::vs, 25, 2, -32768.5f, 0xFFFF},
        FieldCase{"vs", &GdlAirData::vs, 25, 2, 1.0e9f, 0xFFFF},
        // The altimeter setting x 100, unsigned: inHg fits, hPa does not.
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, 29.92f, 2992},
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, 655.35f, 65535},
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, 655.36f, 0xFFFF},
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, 1013.0f, 0xFFFF},
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, 0.0f, 0},
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, -0.01f, 0xFFFF},
        FieldCase{"baro", &GdlAirData::baro_setting, 34, 2, NaN, 0xFFFF},
        // AoA index x 100, unsigned 8-bit.
        FieldCase{"aoa", &GdlAirData::aoa_index, 24, 1, 2.54f, 254},
        FieldCase{"aoa", &GdlAirData::aoa_index, 24, 1, 2.56f, 0xFF},
        FieldCase{"aoa", &GdlAirData::aoa_index, 24, 1, -0.01f, 0xFF},
        FieldCase{"aoa", &GdlAirData::aoa_index, 24, 1, NaN, 0xFF},
        // Outside air temperature, degrees C, signed 8-bit.
        FieldCase{"oat", &GdlAirData::oat, 27, 1, 127.4f, 127},
        FieldCase{"oat", &GdlAirData::oat, 27, 1, 127.5f, 0xFF},
        FieldCase{"oat", &GdlAirData::oat, 27, 1, -128.4f, 0x80},
        FieldCase{"oat", &GdlAirData::oat, 27, 1, -128.5f, 0xFF},
        FieldCase{"oat", &GdlAirData::oat, 27, 1, 200.0f, 0xFF},
        // Altitudes, feet, signed 32-bit: held at the ends, never wrapped.
        FieldCase{"pressure alt", &GdlAirData::pressure_alt, 12, 4, -1000.0f, 0xFFFFFC18},
        FieldCase{"pressure alt", &GdlAirData::pressure_alt, 12, 4, 3.0e9f, 0x7FFFFFFF},
        FieldCase{"pressure alt", &GdlAirData::pressure_alt, 12, 4, -3.0e9f, 0x80000000},
        FieldCase{"density alt", &GdlAirData::density_alt, 30, 4, 65536.0f, 0x00010000},
        FieldCase{"density alt", &GdlAirData::density_alt, 30, 4, 3.0e9f, 0x7FFFFFFF},
        FieldCase{"density alt", &GdlAirData::density_alt, 30, 4, -3.0e9f, 0x80000000}));

TEST(GdlOutputMessages, IdentificationAndDeviceRecord) {
  Bytes id(GDL_IDENTIFICATION_LENGTH);
  ASSERT_EQ(gdl_build_identification(id.data(), 0x0102030405060708ull), 28);
  EXPECT_EQ(Bytes(id.begin(), id.begin() + 14),
            (Bytes{37, 0x01, 2, 3, 9, 0x37, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(Bytes(id.begin() + 14, id.begin() + 26), Bytes(12, 0));
  EXPECT_TRUE(gdl_crc_ok(id.data(), 28));

  Bytes dev(GDL_DEVICE_RECORD_LENGTH);
  ASSERT_EQ(gdl_build_device_record(dev.data(), 0), 121);
  EXPECT_EQ(Bytes(dev.begin(), dev.begin() + 16),
            (Bytes{0x75, 0x41, 0x0B, 0x01, 2, 3, 9, 0x37, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(dev.begin() + 16, dev.begin() + 119), Bytes(103, 0xFF));
  EXPECT_TRUE(gdl_crc_ok(dev.data(), 121));
}

// --- What goes out each second ----------------------------------------------

class OutputTest : public LinkTest {
 protected:
  // The peer opens the link, so it comes after the fixture's reset.
  void SetUp() override {
    LinkTest::SetUp();
    peer_ = std::make_unique<LoopbackPeer>();
  }
  void TearDown() override {
    peer_.reset();
    LinkTest::TearDown();
  }
  // The messages of one second, unframed, by their first byte(s).
  std::vector<Bytes> second() {
    gdl_output_second();
    std::vector<Bytes> messages;
    for (const Bytes& datagram : peer_->take())
      for (const Bytes& m : reference_deframe(datagram)) {
        EXPECT_TRUE(gdl_crc_ok(m.data(), static_cast<uint16_t>(m.size())));
        messages.push_back(m);
      }
    return messages;
  }
  static std::string kinds(const std::vector<Bytes>& messages) {
    std::string s;
    for (const Bytes& m : messages) {
      if (!s.empty()) s += ' ';
      if (m[0] == 0x65)
        s += "AHRS";
      else if (m[0] == 37)
        s += "ID";
      else if (m[0] == 0x75 && m[2] == 0x38)
        s += "AIR";
      else if (m[0] == 0x75 && m[2] == 0x0B)
        s += "DEV";
      else
        s += "?";
    }
    return s;
  }
  std::unique_ptr<LoopbackPeer> peer_;
};

TEST_F(OutputTest, SerialThreeOffSendsOnlyTheDeviceRecordOnce) {
  settings_set(SERIAL_3, 0);
  EXPECT_EQ(kinds(second()), "DEV");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds(second()), "");
}

TEST_F(OutputTest, QdLinkSchedule) {
  settings_set(SERIAL_3, 1);
  const char* expected[] = {"DEV AHRS AIR ID", "AHRS AIR",    "AHRS AIR", "AHRS AIR",
                            "AHRS AIR",        "AHRS AIR ID", "AHRS AIR"};
  for (const char* e : expected) EXPECT_EQ(kinds(second()), e);
}

TEST_F(OutputTest, IdentificationCountsSecondsWhileSwitchedOff) {
  settings_set(SERIAL_3, 0);
  second();
  second();
  settings_set(SERIAL_3, 1);
  EXPECT_EQ(kinds(second()), "AHRS AIR");  // call 2
  second();
  second();
  EXPECT_EQ(kinds(second()), "AHRS AIR ID");  // call 5
}

TEST_F(OutputTest, RollBeyondLimitSuppressesOnlyTheAhrs) {
  settings_set(SERIAL_3, 1);
  sim_set("roll_deg", 181);
  const std::vector<Bytes> m = second();
  ASSERT_EQ(kinds(m), "DEV AIR ID");
  EXPECT_EQ(ube16(m[1], 4), 32767);
}

TEST_F(OutputTest, MessagesCarryTheHardwareValues) {
  settings_set(SERIAL_3, 1);
  sim_set("roll_deg", -180);
  sim_set("pitch_deg", 95);
  sim_set("heading_deg", 0);
  sim_set("pressure_alt_ft", 4500.4);
  sim_set("vs_fpm", 500);
  const std::vector<Bytes> m = second();
  ASSERT_EQ(kinds(m), "DEV AHRS AIR ID");
  EXPECT_EQ(be16(m[1], 2), -1800);
  EXPECT_EQ(be16(m[1], 4), 950);
  EXPECT_EQ(be16(m[2], 4), 1800);
  EXPECT_EQ(ube16(m[2], 6), 32767);
  EXPECT_EQ(ube16(m[2], 8), 3600);
  EXPECT_EQ(be32(m[2], 12), 4500);
  EXPECT_EQ(be16(m[2], 25), 500);
}

TEST_F(OutputTest, NothingLeavesAfterATextLineUntilGdl90Returns) {
  settings_set(SERIAL_3, 1);
  const std::string line = "$PQDL,1\r\n";
  feed(Bytes(line.begin(), line.end()));
  EXPECT_EQ(kinds(second()), "") << "the device record's one chance is lost";
  EXPECT_EQ(kinds(second()), "");
  feed(framed(with_crc({40, 1, 2, 3})));  // SENSOR: accepted
  EXPECT_EQ(kinds(second()), "AHRS AIR");
}

struct ResumeCase {
  const char* name;
  Bytes frame;  // the first frame after the text line
  bool resumes;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

Bytes with_bad_crc(Bytes body) {
  Bytes m = with_crc(std::move(body));
  m.back() ^= 0x01;
  return m;
}

class OutputAfterTextLine : public OutputTest, public testing::WithParamInterface<ResumeCase> {};

// A module with no fix and no traffic sends heartbeats only: any frame whose
// CRC is good switches the output back on, one that fails does not.
TEST_P(OutputAfterTextLine, ResumesOnAnyFrameWithAGoodCrc) {
  settings_set(SERIAL_3, 1);
  const std::string line = "$GPRMC,1\r\n";
  feed(Bytes(line.begin(), line.end()));
  EXPECT_EQ(kinds(second()), "");
  feed(framed(GetParam().frame));
  EXPECT_EQ(kinds(second()), GetParam().resumes ? "AHRS AIR" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, OutputAfterTextLine,
    testing::Values(ResumeCase{"heartbeat", with_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}),
                               true},
                    ResumeCase{"sensor", with_crc({40, 1, 2, 3}), true},
                    ResumeCase{"unknown identifier", with_crc({0x7A, 1, 2, 3}), true},
                    ResumeCase{"heartbeat, bad CRC",
                               with_bad_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}), false},
                    ResumeCase{"too short", Bytes{0x00, 0x00, 0x00}, false}));

// --- The simulator's output, caught on loopback ------------------------------

// The attitude and air-data messages a run sent.
std::vector<Bytes> air_data_sent(const std::vector<Bytes>& messages) {
  std::vector<Bytes> out;
  for (const Bytes& m : messages)
    if (m.size() == 38 && m[0] == 0x75 && m[2] == 0x38) out.push_back(m);
  return out;
}

// The altimeter setting in hundredths: inHg fits its field, hPa x 100 does
// not and is marked unusable rather than arriving as 357.64 hPa.
TEST(SimulatorOutput, AltimeterSettingInHpaIsMarkedUnusable) {
  struct Case {
    const char* units;
    uint16_t field;
  };
  for (const Case& c : {Case{"0", 2992}, Case{"1", 0xFFFF}}) {
    std::string out;
    const std::vector<Bytes> sent = air_data_sent(sim_link_output(
        std::string("--set SERIAL_3=1 --set BARO_UNITS=") + c.units + " --seconds 3", &out));
    ASSERT_EQ(sent.size(), 3u) << out;
    for (const Bytes& m : sent) {
      EXPECT_TRUE(gdl_crc_ok(m.data(), 38));
      EXPECT_EQ(ube16(m, 34), c.field) << "BARO_UNITS " << c.units;
    }
  }
}

// A stray text line from the link module silences the instrument only
// until the next good frame: heartbeats bring the tablets' messages back.
TEST(SimulatorOutput, HeartbeatsAfterATextLineBringTheOutputBack) {
  const Bytes heartbeat = framed(with_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}));
  const std::string text = "$PQDL,1\r\n";
  struct Case {
    int heartbeats;   // after the line
    size_t air_data;  // messages sent in 5 s
  };
  for (const Case& c : {Case{5, 5}, Case{0, 0}}) {
    const std::string file = temp_path("line_then_heartbeats.bin");
    {
      std::ofstream out(file, std::ios::binary);
      out << text;
      for (int i = 0; i < c.heartbeats; ++i)
        out.write(reinterpret_cast<const char*>(heartbeat.data()),
                  static_cast<std::streamsize>(heartbeat.size()));
    }
    std::string printed;
    const std::vector<Bytes> sent =
        sim_link_output("--set SERIAL_3=1 --link-input " + file + " --seconds 5", &printed);
    std::remove(file.c_str());
    EXPECT_EQ(air_data_sent(sent).size(), c.air_data) << c.heartbeats << " heartbeats";
    if (c.heartbeats == 0) {
      EXPECT_TRUE(sent.empty()) << "the device record's chance lost too";
    }
  }
}

}  // namespace
