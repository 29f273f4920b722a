// Raw squitters arriving in GDL90 1090_LONG and 1090_BASIC messages: through
// the dispatcher into the traffic list, with the reference fix taken from
// EXT_GPS messages.
#include <cstring>
#include <vector>

#include "adsb_fixture.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_rx.h"

namespace {

using namespace adsb_enc;

class DispatchTest : public AdsbTest {
 protected:
  void SetUp() override {
    gdl_rx_reset();  // the receiver and the traffic list; the base clears the decoder
    AdsbTest::SetUp();
  }

  // A 1090_LONG (33) message around a frame, CRC appended.
  static std::vector<uint8_t> long_message(const Frame& f, uint32_t stamp = 0x123456) {
    std::vector<uint8_t> m = {33, static_cast<uint8_t>(stamp), static_cast<uint8_t>(stamp >> 8),
                              static_cast<uint8_t>(stamp >> 16)};
    m.insert(m.end(), f.begin(), f.end());
    m.resize(m.size() + 2);
    gdl_crc_append(m.data(), static_cast<uint16_t>(m.size()));
    return m;
  }
  static bool dispatch(const std::vector<uint8_t>& m) {
    return gdl_dispatch(m.data(), static_cast<uint16_t>(m.size()));
  }

  // EXT_GPS (39) with a fix type and a position.
  static std::vector<uint8_t> ext_gps(uint8_t fix_type, double lat, double lon) {
    std::vector<uint8_t> m(33, 0);
    m[0] = 39;
    m[1] = fix_type;
    auto le32 = [&m](int at, int32_t v) {
      for (int i = 0; i < 4; ++i)
        m[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    le32(7, static_cast<int32_t>(std::llround(lat * 1e7)));
    le32(11, static_cast<int32_t>(std::llround(lon * 1e7)));
    le32(27, 300000);  // 300 m
    gdl_crc_append(m.data(), 33);
    return m;
  }
};

constexpr uint32_t ADDR = 0x4CA123;

TEST_F(DispatchTest, IdentificationEntersTheTrafficList) {
  ASSERT_TRUE(dispatch(long_message(df17(ADDR, identification(4, 3, "EIN12A")))));
  const TrafficTarget* t = traffic_find(ADDR);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->flags & TT_ADDRESS);
  ASSERT_TRUE(t->flags & TT_CALLSIGN);
  EXPECT_STREQ(t->callsign, "EIN12A");
  EXPECT_EQ(t->emitter_category, 3);
  EXPECT_EQ(t->address_type, 0);
  EXPECT_EQ(adsb_find(ADDR)->time_stamp, 0x123456u);
}

TEST_F(DispatchTest, ExtGpsFixEnablesLocalDecodingOfTheFirstFrame) {
  ASSERT_TRUE(dispatch(ext_gps(3, 53.42, -6.27)));
  EXPECT_EQ(adsb_reference_fix()->fix_type, 3);
  ASSERT_TRUE(dispatch(
      long_message(df17(ADDR, airborne_position(11, altitude_q(6500), true, 53.6, -6.0)))));
  const TrafficTarget* t = traffic_find(ADDR);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->flags & TT_POSITION);
  EXPECT_NEAR(t->latitude / 1e7, 53.6, 1e-4);
  EXPECT_NEAR(t->longitude / 1e7, -6.0, 1e-4);
  EXPECT_EQ(t->pressure_altitude, 6500);
  EXPECT_EQ(t->airborne, 1);
}

TEST_F(DispatchTest, WithoutAFixThePositionWaitsForAPair) {
  dispatch(ext_gps(1, 0, 0));  // no fix
  ASSERT_TRUE(dispatch(
      long_message(df17(ADDR, airborne_position(11, altitude_q(6500), false, 53.6, -6.0)))));
  EXPECT_FALSE(traffic_find(ADDR)->flags & TT_POSITION);
  ASSERT_TRUE(dispatch(
      long_message(df17(ADDR, airborne_position(11, altitude_q(6500), true, 53.6, -6.0)))));
  EXPECT_TRUE(traffic_find(ADDR)->flags & TT_POSITION);
  EXPECT_EQ(traffic_count(), 1);
}

TEST_F(DispatchTest, WorseSourceKeepsTheTargetAsItWas) {
  dispatch(ext_gps(3, 53.42, -6.27));
  dispatch(long_message(df17(ADDR, airborne_position(11, altitude_q(6500), true, 53.6, -6.0))));
  dispatch(long_message(df17(ADDR, velocity_ground(0, 120, 0, 0))));
  const TrafficTarget before = *traffic_find(ADDR);
  // A TIS-B frame for the same aircraft is ignored by the decoder; the
  // listed target keeps its position, speed and altitude.
  ASSERT_TRUE(dispatch(long_message(frame(18, 2, ADDR, velocity_ground(0, 300, 0, 0)))));
  const TrafficTarget* t = traffic_find(ADDR);
  EXPECT_EQ(t->flags, before.flags);
  EXPECT_EQ(t->ground_speed, 120);
  EXPECT_EQ(t->latitude, before.latitude);
}

TEST_F(DispatchTest, RefusedFramesLeaveTheListAlone) {
  Frame bad = df17(ADDR, identification(4, 3, "EIN12A"));
  bad[13] ^= 0x01;
  EXPECT_FALSE(dispatch(long_message(bad)));
  EXPECT_FALSE(dispatch(long_message(frame(18, 4, ADDR, identification(4, 3, "EIN12A")))));
  EXPECT_EQ(traffic_count(), 0);
  EXPECT_EQ(adsb_find(ADDR), nullptr);
}

TEST_F(DispatchTest, BasicMessageGivesTheAddressOnly) {
  // A 56-bit frame (a DF 17 prefix with its 56-bit parity) is taken for its
  // address and nothing else.
  uint8_t f[7] = {0x8D, 0x4C, 0xA1, 0x23, 0, 0, 0};
  const uint32_t p = crc24(f, 4);
  f[4] = static_cast<uint8_t>(p >> 16);
  f[5] = static_cast<uint8_t>(p >> 8);
  f[6] = static_cast<uint8_t>(p);
  std::vector<uint8_t> m = {32, 0, 0, 0};
  m.insert(m.end(), f, f + 7);
  m.resize(m.size() + 2);
  gdl_crc_append(m.data(), static_cast<uint16_t>(m.size()));
  ASSERT_TRUE(dispatch(m));
  const TrafficTarget* t = traffic_find(ADDR);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags, TT_ADDRESS);
  EXPECT_EQ(adsb_find(ADDR), nullptr) << "short frames never reach the aircraft table";
}

}  // namespace
