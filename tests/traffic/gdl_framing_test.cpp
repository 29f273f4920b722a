// GDL90 link layer: CRC, receive framing, text lines and the output switch,
// the receive poll with link activity and aging.
#include "link_fixture.h"

namespace {

class FramingTest : public LinkTest {};

TEST(GdlCrc, HeartbeatExampleOfTheInterfaceDocument) {
  const Bytes heartbeat = {0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};
  EXPECT_EQ(gdl_crc(heartbeat.data(), heartbeat.size()), 0x8BB3);
  const Bytes m = with_crc(heartbeat);
  EXPECT_EQ(m[7], 0xB3);
  EXPECT_EQ(m[8], 0x8B);
  EXPECT_TRUE(gdl_crc_ok(m.data(), static_cast<uint16_t>(m.size())));
}

// The interface document's byte-at-a-time rule, written out bit by bit: the
// instrument's table-driven CRC (two bytes per step) must give the same
// check for every length, odd and even, and every byte value.
uint16_t crc_by_the_document(const uint8_t* data, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned t = (crc >> 8) << 8;
    for (int bit = 0; bit < 8; ++bit) t = (t & 0x8000u) ? (t << 1) ^ 0x1021u : t << 1;
    crc = static_cast<uint16_t>(t ^ (crc << 8) ^ data[i]);
  }
  return crc;
}

TEST(GdlCrc, EqualsTheByteWiseRuleForEveryLength) {
  Bytes data(600);
  uint32_t x = 12345;
  for (uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  for (size_t n = 0; n <= data.size(); ++n)
    ASSERT_EQ(gdl_crc(data.data(), n), crc_by_the_document(data.data(), n)) << "length " << n;
  for (int v = 0; v < 256; ++v) {
    const uint8_t pair[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v)};
    ASSERT_EQ(gdl_crc(pair, 2), crc_by_the_document(pair, 2)) << v;
    ASSERT_EQ(gdl_crc(pair, 1), crc_by_the_document(pair, 1)) << v;
  }
}

TEST(GdlCrc, RejectsDamageShortAndNull) {
  Bytes m = with_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02});
  for (size_t i = 0; i < m.size(); ++i) {
    Bytes bad = m;
    bad[i] ^= 0x01;
    EXPECT_FALSE(gdl_crc_ok(bad.data(), static_cast<uint16_t>(bad.size()))) << "byte " << i;
  }
  // Three bytes can never be a message, whatever they hold.
  const Bytes three = with_crc({0x25});
  EXPECT_FALSE(gdl_crc_ok(three.data(), 3));
  EXPECT_FALSE(gdl_crc_ok(nullptr, 10));
  const Bytes four = with_crc({0x25, 0x01});
  EXPECT_TRUE(gdl_crc_ok(four.data(), 4));
}

// Runs bytes through a fresh receiver; returns each completed frame.
std::vector<Bytes> receive(const Bytes& stream, GdlReceiver* rx) {
  std::vector<Bytes> frames;
  for (uint8_t b : stream)
    if (gdl_rx_byte(b, rx)) frames.emplace_back(rx->buffer, rx->buffer + rx->length);
  return frames;
}

struct FramerCase {
  const char* name;
  Bytes stream;
  std::vector<Bytes> frames;
  uint32_t end_state;
};

TEST_F(FramingTest, FramerTable) {
  const FramerCase cases[] = {
      {"plain frame", {0x7E, 0x0A, 0x0B, 0x7E}, {{0x0A, 0x0B}}, RX_IDLE},
      {"doubled opening flag", {0x7E, 0x7E, 0x0A, 0x7E}, {{0x0A}}, RX_IDLE},
      // The closing flag of A is not the opening flag of B: B's bytes arrive
      // in RX_IDLE and the last flag opens a new frame.
      {"shared flag", {0x7E, 0x0A, 0x7E, 0x0B, 0x7E}, {{0x0A}}, RX_IN_FRAME},
      {"each with own flags", {0x7E, 0x0A, 0x7E, 0x7E, 0x0B, 0x7E}, {{0x0A}, {0x0B}}, RX_IDLE},
      {"escape 7D 5E", {0x7E, 0x01, 0x7D, 0x5E, 0x7E}, {{0x01, 0x7E}}, RX_IDLE},
      {"escape 7D 5D", {0x7E, 0x01, 0x7D, 0x5D, 0x7E}, {{0x01, 0x7D}}, RX_IDLE},
      {"escaped flag does not end",
       {0x7E, 0x01, 0x7D, 0x7E, 0x02, 0x7E},
       {{0x01, 0x5E, 0x02}},
       RX_IDLE},
      {"garbage before flag", {0x00, 0x55, 0x7D, 0x7E, 0x0A, 0x7E}, {{0x0A}}, RX_IDLE},
      {"dollar inside a frame is data",
       {0x7E, '$', 0x0D, 0x0A, 0x7E},
       {{'$', 0x0D, 0x0A}},
       RX_IDLE},
      {"unfinished frame", {0x7E, 0x0A, 0x0B}, {}, RX_IN_FRAME},
  };
  for (const FramerCase& c : cases) {
    GdlReceiver rx{};
    EXPECT_EQ(receive(c.stream, &rx), c.frames) << c.name;
    EXPECT_EQ(rx.state, c.end_state) << c.name;
  }
}

TEST_F(FramingTest, EmptyFrameFlag) {
  GdlReceiver rx{};
  for (uint8_t b : Bytes{0x7E, 0x7E}) gdl_rx_byte(b, &rx);
  EXPECT_TRUE(rx.flags & RX_EMPTY_FRAME);
  EXPECT_EQ(rx.state, RX_IN_FRAME);
}

TEST_F(FramingTest, LongestFrameIs561Bytes) {
  for (int length : {560, 561, 562, 600}) {
    GdlReceiver rx{};
    Bytes stream{0x7E};
    stream.insert(stream.end(), static_cast<size_t>(length), 0x11);
    stream.push_back(0x7E);
    // The next frame after an overflow is received normally.
    const Bytes next = {0x7E, 0x22, 0x7E};
    stream.insert(stream.end(), next.begin(), next.end());
    const std::vector<Bytes> frames = receive(stream, &rx);
    if (length <= 561) {
      ASSERT_EQ(frames.size(), 2u) << length;
      EXPECT_EQ(frames[0].size(), static_cast<size_t>(length));
    } else {
      ASSERT_EQ(frames.size(), 1u) << length;
      EXPECT_EQ(frames[0], Bytes{0x22});
    }
  }
  // The overflow flag marks the dropped frame.
  GdlReceiver rx{};
  Bytes stream{0x7E};
  stream.insert(stream.end(), 562, 0x11);
  receive(stream, &rx);
  EXPECT_TRUE(rx.flags & RX_OVERFLOW);
  EXPECT_EQ(rx.state, RX_IDLE);
  EXPECT_EQ(rx.length, 561);
}

TEST_F(FramingTest, TextLinesAreConsumedAndSwitchOutputOff) {
  struct Case {
    const char* name;
    std::string text;
    bool line_ended;
  };
  const Case cases[] = {
      {"CR LF", "$GPRMC,123519,A\r\n", true},  {"LF CR", "$GPRMC,123519,A\n\r", true},
      {"lone CR", "$GPRMC,123519,A\r", false}, {"lone LF", "$GPRMC,123519,A\n", false},
      {"CR CR", "$GPRMC\r\r", false},
  };
  for (const Case& c : cases) {
    gdl_output_enable(true);
    GdlReceiver rx{};
    const Bytes text(c.text.begin(), c.text.end());
    EXPECT_TRUE(receive(text, &rx).empty()) << c.name;
    EXPECT_FALSE(gdl_output_enabled()) << c.name;
    EXPECT_EQ(rx.state, c.line_ended ? RX_IDLE : RX_TEXT_LINE) << c.name;
    if (c.line_ended) {
      EXPECT_TRUE(rx.flags & RX_COMPLETE);
      EXPECT_EQ(rx.length, 1);  // the line end that closed it
    }
    // A frame after an ended line is received; within an open line it is
    // part of the text and lost.
    const std::vector<Bytes> after = receive({0x7E, 0x25, 0x7E}, &rx);
    EXPECT_EQ(after.size(), c.line_ended ? 1u : 0u) << c.name;
  }
}

TEST_F(FramingTest, OverlongTextLineIsDropped) {
  GdlReceiver rx{};
  Bytes text{'$'};
  text.insert(text.end(), 561, 'A');  // the 562nd byte has no room
  receive(text, &rx);
  EXPECT_TRUE(rx.flags & RX_OVERFLOW);
  EXPECT_EQ(rx.state, RX_IDLE);
  EXPECT_EQ(receive({0x7E, 0x25, 0x7E}, &rx).size(), 1u);
}

TEST_F(FramingTest, NullReceiverAndDamagedStateAreHarmless) {
  EXPECT_FALSE(gdl_rx_byte(0x7E, nullptr));
  GdlReceiver rx{};
  rx.state = 77;
  rx.length = 9999;
  EXPECT_FALSE(gdl_rx_byte(0x41, &rx));
  EXPECT_EQ(rx.state, RX_IDLE);
  EXPECT_EQ(receive({0x7E, 0x25, 0x7E}, &rx).size(), 1u);
}

TEST_F(FramingTest, TransmitFramingStuffsFlagAndEscape) {
  const Bytes message = {0x25, 0x7E, 0x01, 0x7D, 0x02};
  uint8_t out[GDL_TX_FRAME_SIZE];
  const int n = gdl_frame_encode(message.data(), message.size(), out);
  EXPECT_EQ(Bytes(out, out + n), (Bytes{0x7E, 0x25, 0x7D, 0x5E, 0x01, 0x7D, 0x5D, 0x02, 0x7E}));
  EXPECT_EQ(gdl_frame_encode(message.data(), 0, out), 0);
  // A message of flag bytes larger than the frame buffer is cut, not overrun.
  const Bytes flags(600, 0x7E);
  const int m = gdl_frame_encode(flags.data(), flags.size(), out);
  EXPECT_LE(m, GDL_TX_FRAME_SIZE);
  EXPECT_EQ(out[m - 1], 0x7E);
}

// --- The receive poll -------------------------------------------------------

const Bytes IDENTIFICATION =
    with_crc({37, 0x01, 2, 3, 9, 0x37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
const Bytes HEARTBEAT = with_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02});

TEST_F(FramingTest, BadCrcFramesStillCountAsLinkActivity) {
  Bytes bad = HEARTBEAT;
  bad.back() ^= 0xFF;
  TrafficTarget own{};
  own.flags = TT_POSITION | TT_GEO_ALT;
  for (int second = 1; second <= 20; ++second) {
    ownship_replace(&own);  // the status would be OK but for the link
    feed(framed(bad));
    age_one_second();
    EXPECT_NE(traffic_status(), TRAFFIC_NO_DATA) << second;
  }
  EXPECT_EQ(gdl_stats()->crc_errors, 20u);
  EXPECT_EQ(traffic_link_silence(), 1);
}

TEST_F(FramingTest, SilenceGivesNoDataAndOneFrameRestartsTheCount) {
  TrafficTarget own{};
  own.flags = TT_POSITION | TT_GEO_ALT;
  ownship_replace(&own);
  feed(framed(HEARTBEAT));
  age_one_second();
  ASSERT_EQ(traffic_status(), TRAFFIC_OK);
  for (int second = 2; second <= 5; ++second) {
    ownship_replace(&own);
    age_one_second();
    EXPECT_EQ(traffic_status(), TRAFFIC_OK) << second;
  }
  ownship_replace(&own);
  age_one_second();
  EXPECT_EQ(traffic_status(), TRAFFIC_NO_DATA) << "sixth silent second";
  feed(framed(HEARTBEAT));
  EXPECT_EQ(traffic_link_silence(), 0);
}

TEST_F(FramingTest, OutputStaysOffAfterTextUntilAnAcceptedMessage) {
  const std::string line = "$GPGGA,1\r\n";
  feed(Bytes(line.begin(), line.end()));
  EXPECT_FALSE(gdl_output_enabled());
  feed(framed(HEARTBEAT));  // good CRC, but not an accepted message
  EXPECT_FALSE(gdl_output_enabled());
  Bytes bad = IDENTIFICATION;
  bad[3] ^= 1;
  feed(framed(bad));
  EXPECT_FALSE(gdl_output_enabled());
  feed(framed(IDENTIFICATION));
  EXPECT_TRUE(gdl_output_enabled());
}

TEST_F(FramingTest, AgingRunsOncePerRequestEvenWithoutBytes) {
  gdl_rx_poll();
  EXPECT_EQ(traffic_link_silence(), 0);
  traffic_request_aging();
  gdl_rx_poll();
  EXPECT_EQ(traffic_link_silence(), 1);
  gdl_rx_poll();
  gdl_rx_poll();
  EXPECT_EQ(traffic_link_silence(), 1) << "one step per request";
  age_one_second();
  EXPECT_EQ(traffic_link_silence(), 2);
}

TEST_F(FramingTest, ResetClearsListAndReceiverButNotSwitches) {
  ReportFields f;
  feed(framed(report_message(f)));
  ASSERT_EQ(traffic_count(), 1);
  link_inject(Bytes{0x7E, 0x01}.data(), 2);
  gdl_rx_poll();  // half a frame pending
  gdl_output_enable(false);
  traffic_request_aging();
  gdl_rx_reset();
  EXPECT_EQ(traffic_count(), 0);
  EXPECT_EQ(gdl_receiver()->state, RX_IDLE);
  EXPECT_EQ(gdl_receiver()->length, 0);
  EXPECT_FALSE(gdl_output_enabled());
  gdl_rx_poll();
  EXPECT_EQ(traffic_link_silence(), 1) << "the aging request survived the reset";
}

TEST_F(FramingTest, SendFramesWhenOutputIsOn) {
  LoopbackPeer peer;
  gdl_send(IDENTIFICATION.data(), static_cast<uint16_t>(IDENTIFICATION.size()));
  gdl_output_enable(false);
  gdl_send(IDENTIFICATION.data(), static_cast<uint16_t>(IDENTIFICATION.size()));
  gdl_output_enable(true);
  gdl_send(IDENTIFICATION.data(), 0);
  const std::vector<Bytes> got = peer.take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], framed(IDENTIFICATION));
}

}  // namespace
