// The once-a-second output messages: their bytes, markers and rounding, and
// what goes out when.
#include <cmath>
#include <memory>

#include "hal/hal.h"
#include "link_fixture.h"
#include "settings/settings.h"
#include "traffic/gdl_output.h"

namespace {

// Reads a signed big-endian 16-bit word at offset `at`. For example, the bytes 0xFF 0x85 read as
// 0xFF85, which is -123.
int16_t be16(const Bytes& m, int at) { return static_cast<int16_t>((m[at] << 8) | m[at + 1]); }
// Unsigned form of be16. It is needed where the expected word is a marker such as 0xFFFF or 32767,
// or a heading word that must not go negative.
uint16_t ube16(const Bytes& m, int at) { return static_cast<uint16_t>((m[at] << 8) | m[at + 1]); }
// Each byte is widened to uint32_t before shifting, so a top byte with bit 7 set cannot overflow
// int. The cast back lets a negative altitude such as -124 compare directly.
int32_t be32(const Bytes& m, int at) {
  return static_cast<int32_t>((uint32_t{m[at]} << 24) | (uint32_t{m[at + 1]} << 16) |
                              (uint32_t{m[at + 2]} << 8) | m[at + 3]);
}

// Builds into a buffer of the full AHRS length and trims it to the count the builder returns. A
// return of 0 leaves the vector empty, which AhrsRangeEdges reads as a message not sent.
Bytes ahrs(float roll, float pitch, float heading, float ias = 100.9f, float tas = 110.2f) {
  Bytes m(GDL_AHRS_LENGTH);
  const int n = gdl_build_ahrs(m.data(), roll, pitch, heading, ias, tas);
  m.resize(static_cast<size_t>(n));
  return m;
}

// Only the attitude is set. Every other field stays zero from the value-initialisation, so the
// marker cases isolate roll, pitch and heading.
Bytes air_data(float roll, float pitch, float heading) {
  GdlAirData d{};
  d.roll = roll, d.pitch = pitch, d.heading = heading;
  Bytes m(GDL_AIR_DATA_LENGTH);
  m.resize(static_cast<size_t>(gdl_build_air_data(m.data(), d)));
  return m;
}

// Angles go out in tenths of a degree. Roll -12.34 becomes -123.4, sent as -123. Airspeeds keep
// only their integer part, so 100.9 is sent as 100.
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

// Roll outside ±180, pitch outside ±180 or a NaN attitude gives an empty message. Heading is sent
// in tenths wrapped into 0..360: 720.5 gives 5 and 360.0 gives 0, yet 359.96 rounds up to 3600
// after wrapping.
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
    // m[6] is the high byte of the heading word, so this checks that no accepted heading sets bit
    // 15.
    EXPECT_EQ(m[6] & 0x80, 0) << "bit 15 is clear";
  }
  // Unknown heading and airspeeds use the ForeFlight invalid marker.
  const Bytes m = ahrs(0, 0, NAN, NAN, NAN);
  EXPECT_EQ(ube16(m, 6), 0xFFFF);
  EXPECT_EQ(ube16(m, 9), 0xFFFF);
  EXPECT_EQ(ube16(m, 11), 0xFFFF);
}

// Unlike the AHRS message, the air data message is still built with a bad attitude. Roll or pitch
// out of range, or NaN, becomes 32767. Heading 0 through 360 inclusive is sent as 1..3600, and
// anything past that (360.5, -361) or NaN becomes 0xFFFF.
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
    // The length is fixed at 38 bytes whatever the inputs, including all-NaN.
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

TEST(GdlOutputMessages, IdentificationAndDeviceRecord) {
  Bytes id(GDL_IDENTIFICATION_LENGTH);
  // The 64-bit value lands least-significant byte first in bytes 6 to 13. It is followed by 12
  // zero bytes and the two CRC bytes, 28 in all.
  ASSERT_EQ(gdl_build_identification(id.data(), 0x0102030405060708ull), 28);
  EXPECT_EQ(Bytes(id.begin(), id.begin() + 14),
            (Bytes{37, 0x01, 2, 3, 9, 0x37, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(Bytes(id.begin() + 14, id.begin() + 26), Bytes(12, 0));
  EXPECT_TRUE(gdl_crc_ok(id.data(), 28));

  Bytes dev(GDL_DEVICE_RECORD_LENGTH);
  // The 121 bytes are a 16-byte head, 103 bytes of 0xFF and the 2-byte CRC.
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
  // The steps run in the reverse order of SetUp, so the peer is gone before the fixture tears the
  // link down.
  void TearDown() override {
    peer_.reset();
    LinkTest::TearDown();
  }
  // The messages of one second, unframed, by their first byte(s).
  std::vector<Bytes> second() {
    // Runs one output second, then deframes every datagram the peer received and checks each
    // message's CRC as it collects it.
    gdl_output_second();
    std::vector<Bytes> messages;
    for (const Bytes& datagram : peer_->take())
      for (const Bytes& m : reference_deframe(datagram)) {
        EXPECT_TRUE(gdl_crc_ok(m.data(), static_cast<uint16_t>(m.size())));
        messages.push_back(m);
      }
    return messages;
  }
  // Names each message in arrival order. 0x75 messages are told apart by byte 2: 0x38 is air data
  // and 0x0B is the device record. Anything else shows as "?".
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

// With the output setting at 0, the device record still goes out in the first second, and never
// again after it.
TEST_F(OutputTest, SerialThreeOffSendsOnlyTheDeviceRecordOnce) {
  settings_set(SERIAL_3, 0);
  EXPECT_EQ(kinds(second()), "DEV");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds(second()), "");
}

TEST_F(OutputTest, QdLinkSchedule) {
  settings_set(SERIAL_3, 1);
  // The device record appears only in the first second. Identification appears in call 0 and call
  // 5, once every five seconds.
  const char* expected[] = {"DEV AHRS AIR ID", "AHRS AIR",    "AHRS AIR", "AHRS AIR",
                            "AHRS AIR",        "AHRS AIR ID", "AHRS AIR"};
  for (const char* e : expected) EXPECT_EQ(kinds(second()), e);
}

// The identification count keeps running through the two switched-off seconds. The message
// therefore still falls on call 5, and the device record, whose chance was call 0, does not
// reappear.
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
  // Here m[1] is the air data message, and its roll word carries the 32767 out-of-range marker.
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
  // m[1] is the AHRS message and m[2] the air data message. The same -180 roll is sent as -1800 in
  // AHRS but as +1800 in air data, and pitch 95 is valid in AHRS but marked 32767 in air data.
  EXPECT_EQ(be16(m[1], 2), -1800);
  EXPECT_EQ(be16(m[1], 4), 950);
  EXPECT_EQ(be16(m[2], 4), 1800);
  EXPECT_EQ(ube16(m[2], 6), 32767);
  EXPECT_EQ(ube16(m[2], 8), 3600);
  EXPECT_EQ(be32(m[2], 12), 4500);
  EXPECT_EQ(be16(m[2], 25), 500);
}

// A text line from the peer switches the output off for whole seconds. A frame with a good CRC
// turns it back on, and the following second carries only AHRS and air data.
TEST_F(OutputTest, NothingLeavesAfterATextLineUntilGdl90Returns) {
  settings_set(SERIAL_3, 1);
  const std::string line = "$PQDL,1\r\n";
  feed(Bytes(line.begin(), line.end()));
  EXPECT_EQ(kinds(second()), "") << "the device record's one chance is lost";
  EXPECT_EQ(kinds(second()), "");
  feed(framed(with_crc({40, 1, 2, 3})));  // SENSOR: accepted
  EXPECT_EQ(kinds(second()), "AHRS AIR");
}

}  // namespace
