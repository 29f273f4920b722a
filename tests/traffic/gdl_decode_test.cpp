// Decoding of ownship, traffic, external-GPS and 1090 messages, and the
// dispatcher that applies them.
#include <cmath>
#include <cstring>

#include "link_fixture.h"
#include "setup/magvar.h"
#include "traffic/adsb.h"

namespace {

// Fixture that runs gdl_decode on a fresh record each time and keeps the decoder's return value in
// last_ok_, so a test can check both the decoded fields and whether decoding succeeded.
class DecodeTest : public LinkTest {
 protected:
  // The record is filled with 0xA5 bytes before decoding, so any field the decoder does not write
  // shows up as that pattern instead of a zero that could pass by chance.
  TrafficTarget decode(const Bytes& m) {
    TrafficTarget r{};
    std::memset(&r, 0xA5, sizeof r);  // stale values must not survive
    last_ok_ = gdl_decode(m.data(), static_cast<uint16_t>(m.size()), &r);
    return r;
  }
  // Holds the result of the latest decode; it starts false, so reading it before any decode reads
  // as failure.
  bool last_ok_ = false;
};

TEST_F(DecodeTest, TrafficReportFieldsFromAKnownReport) {
  // A report of the interface document's own example (section 3.5.1.1):
  // N825V at 44.90708 N, 122.99488 W, 5000 ft, 123 kt, +64 ft/min, track 45.
  const Bytes m = with_crc({0x14, 0x00, 0xAB, 0x45, 0x49, 0x1F, 0xEF, 0x15, 0xA8, 0x89,
                            0x78, 0x0F, 0x09, 0xA9, 0x07, 0xB0, 0x01, 0x20, 0x01, 0x4E,
                            0x38, 0x32, 0x35, 0x56, 0x20, 0x20, 0x20, 0x00});
  const TrafficTarget r = decode(m);
  ASSERT_TRUE(last_ok_);
  EXPECT_EQ(r.address, 0xAB4549u);
  EXPECT_EQ(r.address_type, 0);
  EXPECT_EQ(r.alert_status, 0);
  // 180 / 2^23 degree units, truncated toward zero in 1e-7 degrees.
  EXPECT_EQ(r.latitude, 449070668);
  EXPECT_EQ(r.longitude, -1229948616);
  EXPECT_EQ(r.geo_altitude, 5000);  // byte 27 bit 1 clear: geometric
  EXPECT_FALSE(r.flags & TT_PRESS_ALT);
  EXPECT_EQ(r.ground_speed, 123);
  EXPECT_EQ(r.vertical_rate, 64);
  EXPECT_EQ(r.track, 45);  // 0x20 x 360 / 255 = 45.2
  EXPECT_EQ(r.emitter_category, 1);
  EXPECT_STREQ(r.callsign, "N825V");
  EXPECT_EQ(r.airborne, 1);
  EXPECT_EQ(r.emergency_code, 0);
  // The exact comparison also proves that no other bit, such as TT_PRESS_ALT or TT_MAG_TRACK, is
  // set.
  const uint32_t expected = TT_ADDRESS | TT_ALERT | TT_ADDR_TYPE | TT_POSITION | TT_GEO_ALT |
                            TT_AIRBORNE | TT_SPEED | TT_VRATE | TT_TRACK | TT_EMITTER |
                            TT_CALLSIGN | TT_EMERGENCY;
  EXPECT_EQ(r.flags, expected);
}

// The cases follow 25 ft steps from -1000 ft: 0x028 is 40, and 40 x 25 - 1000 = 0; 0x0F0 is 240,
// giving 5000; 0xFFE is 4094, giving 101350. 0xFFF means no altitude.
TEST_F(DecodeTest, AltitudeCodes) {
  struct Case {
    uint16_t code;
    uint8_t last;
    bool valid;
    int32_t feet;
    bool pressure;
  };
  // Bit 1 of the last byte (0x02) makes the altitude a pressure altitude; 0xF2 shows that the
  // other bits of that byte do not change this.
  const Case cases[] = {
      {0x000, 0x00, true, -1000, false},  {0x028, 0x00, true, 0, false},
      {0xFFE, 0x00, true, 101350, false}, {0xFFF, 0x00, false, 0, false},
      {0x0F0, 0x02, true, 5000, true},    {0x0F0, 0xF2, true, 5000, true},
  };
  for (const Case& c : cases) {
    ReportFields f;
    f.altitude_code = c.code;
    f.last = c.last;
    const TrafficTarget r = decode(report_message(f));
    const uint32_t bit = c.pressure ? TT_PRESS_ALT : TT_GEO_ALT;
    // Masking both altitude bits checks that exactly the expected one is set, or neither when the
    // code is invalid.
    EXPECT_EQ((r.flags & (TT_PRESS_ALT | TT_GEO_ALT)), c.valid ? bit : 0u) << std::hex << c.code;
    if (c.valid) {
      EXPECT_EQ(c.pressure ? r.pressure_altitude : r.geo_altitude, c.feet) << c.code;
    }
  }
}

TEST_F(DecodeTest, VerticalVelocityCodes) {
  struct Case {
    uint16_t code;
    bool valid;
    int16_t rate;
  };
  // The rate is a signed 12-bit code in 64 ft/min units: 0x001 gives 64 and 0xFFF (-1) gives -64.
  // 0x1FD gives 509 x 64 = 32576, and 0x1FE is held at that same value. 0x1FF, 0x400, 0x800 and
  // 0xE01 give no rate.
  const Case cases[] = {
      {0x000, true, 0},     {0x001, true, 64},     {0xFFF, true, -64},    {0x1FD, true, 32576},
      {0x1FE, true, 32576}, {0xE02, true, -32576}, {0xE03, true, -32576}, {0x1FF, false, 0},
      {0x800, false, 0},    {0xE01, false, 0},     {0x400, false, 0},
  };
  for (const Case& c : cases) {
    ReportFields f;
    f.vvel = c.code;
    const TrafficTarget r = decode(report_message(f));
    EXPECT_EQ((r.flags & TT_VRATE) != 0, c.valid) << std::hex << c.code;
    if (c.valid) {
      EXPECT_EQ(r.vertical_rate, c.rate) << std::hex << c.code;
    }
  }
}

TEST_F(DecodeTest, TrackBytes) {
  struct Case {
    uint8_t tt;
    uint16_t degrees;
  };
  // Degrees are byte x 360 / 255, rounded to nearest: 0x80 is 128, giving 180.7 and so 181; 0xFF
  // gives 360, not 0.
  const Case cases[] = {{0x00, 0},   {0x01, 1},   {0x40, 90}, {0x80, 181},
                        {0xC0, 271}, {0xFE, 359}, {0xFF, 360}};
  for (const Case& c : cases) {
    ReportFields f;
    f.track = c.tt;
    const TrafficTarget r = decode(report_message(f));
    EXPECT_TRUE(r.flags & TT_TRACK);
    EXPECT_EQ(r.track, c.degrees) << int(c.tt);
  }
  // A traffic report whose track type says "not valid" has no track.
  ReportFields f;
  // This misc value marks the track as not valid, so the nonzero track byte is ignored.
  f.misc = 0x8;
  f.track = 0x40;
  EXPECT_FALSE(decode(report_message(f)).flags & TT_TRACK);
}

TEST_F(DecodeTest, Callsigns) {
  struct Case {
    std::string raw;  // 8 bytes
    bool valid;
    const char* text;
  };
  // The raw field is eight bytes. Trailing spaces and NUL padding are trimmed, inner spaces are
  // kept, and an all-blank field gives no callsign. The explicit length of 8 in std::string keeps
  // the embedded NULs.
  const Case cases[] = {
      {"N123  AB", true, "N123  AB"},
      {"N12     ", true, "N12"},
      {"        ", false, ""},
      {std::string("Stratux\0", 8), true, "Stratux"},
      {std::string("\0\0\0\0\0\0\0\0", 8), false, ""},
      {"DAL1253 ", true, "DAL1253"},
      {"ABCDEFGH", true, "ABCDEFGH"},
  };
  for (const Case& c : cases) {
    ReportFields f;
    f.callsign = c.raw;
    const TrafficTarget r = decode(report_message(f));
    EXPECT_EQ((r.flags & TT_CALLSIGN) != 0, c.valid) << c.text;
    if (c.valid) {
      EXPECT_STREQ(r.callsign, c.text);
    }
  }
}

TEST_F(DecodeTest, PositionsAreTwentyFourBitSemicircles) {
  struct Case {
    uint32_t raw;
    int32_t e7;
  };
  // One unit is 180 / 2^23 degrees, about 214.57 in 1e-7 degrees, truncated to 214. 0x400000
  // (2^22) is 90 degrees. 0x800000 is the most negative value, -180. 0x7FFFFF gives 1800000000 -
  // 214.57, truncated to 1799999785.
  const Case cases[] = {
      {0x000000, 0},          {0x000001, 214},        {0xFFFFFF, -214},
      {0x400000, 900000000},  {0xC00000, -900000000}, {0x800000, -1800000000},
      {0x7FFFFF, 1799999785},
  };
  for (const Case& c : cases) {
    ReportFields f;
    f.raw_lat = c.raw;
    f.raw_lon = c.raw;
    const TrafficTarget r = decode(report_message(f));
    EXPECT_EQ(r.latitude, c.e7) << std::hex << c.raw;
    EXPECT_EQ(r.longitude, c.e7) << std::hex << c.raw;
    EXPECT_TRUE(r.flags & TT_POSITION) << "traffic at 0, 0 is a position";
  }
  // Identifier 10 makes an ownship report. For ownship, a position of exactly 0, 0 counts as no
  // fix, while traffic at 0, 0 still has one.
  ReportFields own;
  own.id = 10;
  EXPECT_FALSE(decode(report_message(own)).flags & TT_POSITION) << "ownship at 0, 0 has no fix";
  own.raw_lon = 1;
  EXPECT_TRUE(decode(report_message(own)).flags & TT_POSITION);
}

TEST_F(DecodeTest, SpeedAndOwnshipTrackHysteresis) {
  ReportFields f;
  f.speed = 0xFFF;
  EXPECT_FALSE(decode(report_message(f)).flags & TT_SPEED);

  // (speed kt, track valid after it) in sequence; 6 kt sits in the band.
  struct Step {
    uint16_t knots;
    bool track;
  };
  // The ownship track state carries over between decodes, so the order of the steps matters. Below
  // 8 kt the track is dropped at 4 kt and comes back only at 8 kt, and 6 kt keeps whatever state
  // came before. At the start, and after an unknown speed (0xFFF), 6 kt gives a track.
  const Step steps[] = {{6, true}, {4, false},     {6, false}, {8, true},
                        {6, true}, {0xFFF, false}, {6, true}};
  ReportFields own;
  own.id = 10;
  for (const Step& step : steps) {
    own.speed = step.knots;
    EXPECT_EQ((decode(report_message(own)).flags & TT_TRACK) != 0, step.track) << step.knots;
  }
}

TEST_F(DecodeTest, MiscAlwaysSetFields) {
  ReportFields f;
  f.alert = 1;
  f.address_type = 2;
  f.misc = 0x1;  // on the ground, true track
  f.emitter = 14;
  f.last = 0x50;
  // On the ground airborne is 0, yet TT_AIRBORNE is still set: the flag says the field is known,
  // not that the aircraft flies. The last byte 0x50 gives emergency code 5 from its upper four
  // bits.
  const TrafficTarget r = decode(report_message(f));
  EXPECT_EQ(r.alert_status, 1);
  EXPECT_EQ(r.address_type, 2);
  EXPECT_EQ(r.airborne, 0);
  EXPECT_TRUE(r.flags & TT_AIRBORNE);
  EXPECT_EQ(r.emitter_category, 14);
  EXPECT_EQ(r.emergency_code, 5);
}

TEST_F(DecodeTest, ShortMessagesYieldNothing) {
  ReportFields f;
  Bytes m = report_message(f);
  m.resize(20);
  EXPECT_FALSE(decode(m).flags);
  EXPECT_FALSE(last_ok_);
  // With braces, Bytes{20} is a single byte, the traffic-report identifier with no body, not
  // twenty zero bytes.
  EXPECT_FALSE(decode(Bytes{20}).flags);
  const Bytes gps = ext_gps_message(3, 1, 1, 0, 0, 0);
  EXPECT_FALSE(decode(Bytes(gps.begin(), gps.begin() + 20)).flags);
  // An identifier-33 message with a body far too short to hold a Mode S frame.
  EXPECT_FALSE(decode(with_crc({33, 0, 0, 0, 0x8D})).flags);
  TrafficTarget r{};
  EXPECT_FALSE(gdl_decode(nullptr, 30, &r));
  EXPECT_FALSE(gdl_decode(m.data(), 30, nullptr));
}

TEST_F(DecodeTest, ExternalGps) {
  // 3D fix at 47.4 N 9.6 E, 1000 m, flying east at 50 m/s.
  TrafficTarget r = decode(ext_gps_message(3, 474000000, 96000000, 0, 50000, 1000000));
  ASSERT_TRUE(last_ok_);
  EXPECT_EQ(r.latitude, 474000000);
  EXPECT_EQ(r.longitude, 96000000);
  EXPECT_EQ(r.geo_altitude, 3280);  // 1000 m / 0.3048, truncated
  EXPECT_EQ(r.track, 90);
  EXPECT_EQ(r.flags, TT_POSITION | TT_GEO_ALT | TT_TRACK);
  EXPECT_EQ(adsb_reference_fix()->latitude, 474000000);
  EXPECT_EQ(adsb_reference_fix()->fix_type, 3);

  // Due north just west of north rounds to 360.
  r = decode(ext_gps_message(3, 1, 1, 50000, -10, 0));
  EXPECT_EQ(r.track, 360);
  // No fix: no position or altitude; a slow one has no track either, and
  // the reference fix keeps its last position.
  r = decode(ext_gps_message(1, 5, 5, 1000, 0, 5000));
  EXPECT_FALSE(last_ok_);
  EXPECT_EQ(adsb_reference_fix()->fix_type, 1);
  EXPECT_EQ(adsb_reference_fix()->latitude, 1);
  // Negative altitudes truncate toward zero.
  r = decode(ext_gps_message(2, 1, 1, 0, 0, -1000));
  // -1000 mm is -1 m, which is -3.28 ft, truncated to -3.
  EXPECT_EQ(r.geo_altitude, -3);
}

// A Mode S extended squitter with its parity (CRC-24, generator 0xFFF409).
Bytes squitter(uint8_t df_cf, uint32_t address, int length) {
  // Builds a frame of the given length with the parity in its last three bytes; a 14-byte frame
  // also gets a type-code byte.
  Bytes f(static_cast<size_t>(length), 0);
  f[0] = df_cf;
  // The comma operator stores the address high byte first, and each byte is cut to its low eight
  // bits.
  f[1] = address >> 16, f[2] = address >> 8, f[3] = address;
  if (length == 14) f[4] = 0x58;  // an airborne-position type code
  uint32_t crc = 0;
  // Runs the CRC MSB-first over every bit except the three parity bytes. The XOR of the register's
  // top bit and the input bit decides whether the generator is applied.
  for (int i = 0; i < (length - 3) * 8; ++i) {
    const uint32_t bit = (f[i / 8] >> (7 - i % 8)) & 1;
    const uint32_t top = ((crc >> 23) & 1) ^ bit;
    crc = (crc << 1) & 0xFFFFFF;
    if (top) crc ^= 0xFFF409;
  }
  f[length - 3] = crc >> 16, f[length - 2] = crc >> 8, f[length - 1] = crc;
  return f;
}

Bytes message_1090(uint8_t id, const Bytes& frame) {
  // An identifier and three bytes put in front of the raw frame, then sealed with the message CRC.
  Bytes m{id, 0x12, 0x34, 0x56};
  m.insert(m.end(), frame.begin(), frame.end());
  return with_crc(m);
}

TEST_F(DecodeTest, RawSquitterAddresses) {
  // A real DF17 frame (identification of KLM1023, a textbook example).
  const Bytes real = {0x8D, 0x48, 0x40, 0xD6, 0x20, 0x2C, 0xC3,
                      0x71, 0xC3, 0x2C, 0xE0, 0x57, 0x60, 0x98};
  EXPECT_TRUE(adsb_parity_ok(real.data(), 14));
  TrafficTarget r = decode(message_1090(33, real));
  EXPECT_TRUE(last_ok_);
  EXPECT_EQ(r.address, 0x4840D6u);
  EXPECT_TRUE(r.flags & TT_ADDRESS);
  ASSERT_TRUE(r.flags & TT_CALLSIGN) << "the aircraft decoder fills in the rest";
  EXPECT_STREQ(r.callsign, "KLM1023");

  struct Case {
    const char* name;
    uint8_t id;
    Bytes frame;
    bool valid;
  };
  // Flipping a single bit in byte 6 breaks the frame's parity.
  Bytes damaged = real;
  damaged[6] ^= 0x10;
  // The downlink format is the top five bits of the first byte: 0x8D is 10001 (DF17), 0x92 is DF18
  // with CF 2, 0x94 is DF18 with CF 4, 0x9B is DF19, and 0x5D is DF11.
  const Case cases[] = {
      {"DF17 basic", 32, squitter(0x8D, 0x3C6586, 7), true},
      {"DF18 CF2", 33, squitter(0x92, 0x3C6586, 14), true},
      {"DF18 CF4 refused", 33, squitter(0x94, 0x3C6586, 14), false},
      {"DF19", 33, squitter(0x9B, 0x3C6586, 14), true},
      {"DF11 is no squitter", 33, squitter(0x5D, 0x3C6586, 14), false},
      {"address 0", 33, squitter(0x8D, 0x000000, 14), false},
      {"address FFFFFF", 33, squitter(0x8D, 0xFFFFFF, 14), false},
      {"bad parity", 33, damaged, false},
  };
  for (const Case& c : cases) {
    r = decode(message_1090(c.id, c.frame));
    EXPECT_EQ(last_ok_, c.valid) << c.name;
    // For refused frames and the 7-byte identifier-32 frame the flags must match exactly. For
    // accepted long frames only the address bit is checked, since other fields may be decoded too.
    if (!c.valid || c.id == 32)
      EXPECT_EQ(r.flags, c.valid ? TT_ADDRESS : 0u)
          << c.name;  // a short frame gives the address only
    else
      EXPECT_TRUE(r.flags & TT_ADDRESS) << c.name;
  }
  // Parity bits of zero never count as correct, even where the CRC agrees.
  const Bytes zero(14, 0);
  // For an all-zero frame the computed CRC is also zero and so matches, yet the frame is still
  // refused.
  EXPECT_FALSE(adsb_parity_ok(zero.data(), 14));
}

// --- The dispatcher ----------------------------------------------------------

bool dispatch(const Bytes& m) { return gdl_dispatch(m.data(), static_cast<uint16_t>(m.size())); }

TEST_F(DecodeTest, DispatcherAcceptanceByIdentifier) {
  struct Case {
    uint8_t id;
    bool accepted;
  };
  // With an all-zero 28-byte body, only identifiers 37 and 40 among these cases are accepted, and
  // none adds traffic.
  const Case cases[] = {{0, false},   {2, false},   {7, false},  {11, false}, {30, false},
                        {35, false},  {36, false},  {37, true},  {40, true},  {41, false},
                        {101, false}, {117, false}, {200, false}};
  for (const Case& c : cases) {
    Bytes body(28, 0);
    body[0] = c.id;
    EXPECT_EQ(dispatch(with_crc(body)), c.accepted) << int(c.id);
  }
  EXPECT_EQ(traffic_count(), 0);
  EXPECT_FALSE(gdl_dispatch(nullptr, 0));
  Bytes bad = with_crc({37, 1, 2, 3});
  // Changing a byte after with_crc leaves the stored CRC wrong for the message.
  bad[1] ^= 1;
  EXPECT_FALSE(dispatch(bad));
  EXPECT_STREQ(gdl_message_name(20), "TRAFFIC_REP");
  EXPECT_STREQ(gdl_message_name(117), "ORVANTIS");
  // Identifiers with no known name give nullptr.
  EXPECT_EQ(gdl_message_name(3), nullptr);
}

// A report is merged by address. The third report replaces the first target's callsign and address
// type, and the count stays at 2.
TEST_F(DecodeTest, TrafficReportsInsertAndMergeByAddress) {
  ReportFields f;
  f.address = 0x111111;
  f.callsign = "FIRST   ";
  EXPECT_TRUE(dispatch(report_message(f)));
  f.address = 0x222222;
  EXPECT_TRUE(dispatch(report_message(f)));
  f.address = 0x111111;
  f.address_type = 2;  // the type is not compared
  f.callsign = "SECOND  ";
  EXPECT_TRUE(dispatch(report_message(f)));
  EXPECT_EQ(traffic_count(), 2);
  EXPECT_STREQ(traffic_find(0x111111)->callsign, "SECOND");
  EXPECT_EQ(traffic_find(0x111111)->address_type, 2);
  // The merged report's record went back to the pool.
  int free_records = 0;
  // Walks the free list through pool[i].next from free_head to TRAFFIC_NONE; with two targets
  // stored, every other record must be free.
  for (int i = traffic_db()->free_head; i != TRAFFIC_NONE; i = traffic_db()->pool[i].next)
    ++free_records;
  EXPECT_EQ(free_records, TRAFFIC_POOL_SIZE - 2);
}

TEST_F(DecodeTest, UndecodableTrafficNeverUsesUpThePool) {
  const Bytes refused = message_1090(33, squitter(0x94, 0x3C6586, 14));
  // If a refused report took a record from the pool, free_head would move away from 0 after these
  // 300 attempts.
  for (int i = 0; i < 300; ++i) EXPECT_FALSE(dispatch(refused));
  EXPECT_EQ(traffic_count(), 0);
  EXPECT_EQ(traffic_db()->free_head, 0);
}

TEST_F(DecodeTest, OwnshipReportGetsMagneticTrack) {
  ReportFields own;
  own.id = 10;
  own.raw_lat = to_semicircle24(47.4);
  own.raw_lon = to_semicircle24(9.6);
  own.altitude_code = 0x0F0;
  own.speed = 100;
  own.track = 0x80;  // 181
  ASSERT_TRUE(dispatch(report_message(own)));
  const TrafficTarget* o = ownship_record();
  ASSERT_TRUE(o->flags & TT_MAG_TRACK);
  // The expected value uses the same variation call, so the test does not depend on the model's
  // exact output. The magnetic track is the true track minus the east variation, rounded.
  const float variation = mag_variation(o->latitude, o->longitude, 0, GDL_BUILD_YEAR);
  EXPECT_GT(variation, 2.0f);  // a few degrees east over central Europe
  EXPECT_LT(variation, 5.0f);
  EXPECT_EQ(o->magnetic_track, static_cast<uint16_t>(std::lround(181.0 - variation)));
  EXPECT_EQ(traffic_db()->ownship_valid, 1);

  // Without an altitude, or without a position, there is no magnetic track.
  own.altitude_code = 0xFFF;
  dispatch(report_message(own));
  EXPECT_FALSE(ownship_record()->flags & TT_MAG_TRACK);
  own.altitude_code = 0x0F0;
  own.raw_lat = own.raw_lon = 0;
  dispatch(report_message(own));
  EXPECT_FALSE(ownship_record()->flags & TT_MAG_TRACK);
}

TEST_F(DecodeTest, MagneticTrackWrapsBelowNorth) {
  // East variation of about 15 degrees on the US west coast: true 2 degrees
  // is magnetic ~347.
  ReportFields own;
  own.id = 10;
  own.raw_lat = to_semicircle24(45.0);
  own.raw_lon = to_semicircle24(-123.0);
  own.altitude_code = 0x100;
  own.speed = 100;
  own.track = 1;  // 1.4 -> 1
  ASSERT_TRUE(dispatch(report_message(own)));
  const float variation =
      mag_variation(ownship_record()->latitude, ownship_record()->longitude, 0, GDL_BUILD_YEAR);
  ASSERT_GT(variation, 10.0f);
  // True 1 minus about 15 degrees is negative, so 360 is added: 361 - variation.
  EXPECT_EQ(ownship_record()->magnetic_track,
            static_cast<uint16_t>(std::lround(361.0 - variation)));
}

TEST_F(DecodeTest, ExternalGpsMergesIntoOwnship) {
  ReportFields own;
  own.id = 10;
  own.raw_lat = to_semicircle24(10.0);
  own.raw_lon = to_semicircle24(10.0);
  own.altitude_code = 0x0F0;
  own.last = 0x02;  // pressure altitude
  ASSERT_TRUE(dispatch(report_message(own)));
  EXPECT_TRUE(ownship_record()->flags & TT_PRESS_ALT);
  // Due north with no east speed gives a track of 0, not the 360 that a heading just west of north
  // gives. The GPS position replaces the one from the ownship report.
  ASSERT_TRUE(dispatch(ext_gps_message(3, 474000000, 96000000, 50000, 0, 500000)));
  const TrafficTarget* o = ownship_record();
  EXPECT_EQ(o->latitude, 474000000);
  EXPECT_FALSE(o->flags & TT_PRESS_ALT) << "EXT_GPS never carries one";
  EXPECT_TRUE(o->flags & TT_MAG_TRACK);
  EXPECT_EQ(o->track, 0);
  EXPECT_FALSE(dispatch(ext_gps_message(0, 0, 0, 0, 0, 0))) << "no fix, no speed: nothing";
}

}  // namespace
