// GDL90 link layer: CRC, receive framing, text lines and the output switch,
// the receive poll with link activity and aging.
#include "link_fixture.h"
#include "rx_trace.h"

namespace {

class FramingTest : public LinkTest {};

// The interface document's heartbeat example with its CRC.
const Bytes HEARTBEAT_BODY = with_crc({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02});

TEST(GdlCrc, HeartbeatExampleOfTheInterfaceDocument) {
  const Bytes heartbeat = {0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};
  EXPECT_EQ(gdl_crc(heartbeat.data(), heartbeat.size()), 0x8BB3);
  const Bytes m = with_crc(heartbeat);
  EXPECT_EQ(m[7], 0xB3);
  EXPECT_EQ(m[8], 0x8B);
  EXPECT_TRUE(gdl_crc_ok(m.data(), static_cast<uint16_t>(m.size())));
}

// The interface document's byte-at-a-time rule (crc_by_the_document): the
// instrument's table-driven CRC (eight bytes per block, then four, two and
// one) must give the same check for every length and every byte value.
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

// Every table entry the blocks use, in every place: each running value
// entering each kind of block (after eight bytes whose last two set it to
// any 16-bit value), and each byte value at each place of the blocks.
TEST(GdlCrc, EqualsTheByteWiseRuleForEveryRunningValueAndEveryBytePlace) {
  uint8_t m[8 + 15] = {};
  for (uint8_t& b : m) b = static_cast<uint8_t>(&b - m) * 37u + 11u;
  m[0] = m[1] = m[2] = m[3] = m[4] = m[5] = 0;
  for (unsigned running = 0; running < 0x10000; ++running) {
    // Six zero bytes keep the CRC at 0; then the CRC is the last two bytes.
    m[6] = static_cast<uint8_t>(running >> 8);
    m[7] = static_cast<uint8_t>(running);
    ASSERT_EQ(crc_by_the_document(m, 8), running);
    for (size_t tail : {1u, 2u, 3u, 4u, 7u, 8u, 15u})
      ASSERT_EQ(gdl_crc(m, 8 + tail), crc_by_the_document(m, 8 + tail))
          << "running " << running << " tail " << tail;
  }
  uint8_t data[15];
  for (size_t length = 1; length <= sizeof data; ++length)
    for (size_t place = 0; place < length; ++place)
      for (int v = 0; v < 256; ++v) {
        for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
        data[place] = static_cast<uint8_t>(v);
        ASSERT_EQ(gdl_crc(data, length), crc_by_the_document(data, length))
            << "length " << length << " place " << place << " byte " << v;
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

const FramerCase FRAMER_CASES[] = {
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
    {"dollar inside a frame is data", {0x7E, '$', 0x0D, 0x0A, 0x7E}, {{'$', 0x0D, 0x0A}}, RX_IDLE},
    {"unfinished frame", {0x7E, 0x0A, 0x0B}, {}, RX_IN_FRAME},
    {"escape at the end", {0x7E, 0x0A, 0x7D}, {}, RX_ESCAPE},
    {"escaped escape then flag", {0x7E, 0x7D, 0x7D, 0x7E}, {{0x5D}}, RX_IDLE},
    {"escape before the closing flag", {0x7E, 0x0A, 0x7D, 0x7E, 0x7E}, {{0x0A, 0x5E}}, RX_IDLE},
};

TEST_F(FramingTest, FramerTable) {
  for (const FramerCase& c : FRAMER_CASES) {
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

// --- Runs of bytes (gdl_rx_bytes) against byte by byte --------------------

// A frame of n bytes of 0x11 between flags, then a short frame.
Bytes long_frame_then_short(size_t n) {
  Bytes stream{0x7E};
  stream.insert(stream.end(), n, 0x11);
  for (uint8_t b : {0x7E, 0x7E, 0x22, 0x7E}) stream.push_back(b);
  return stream;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Every stream cut once at every place, and cut into single bytes: the runs
// entry must make the same frames, switch and record as byte by byte,
// whichever byte a run ends on (an escape, a flag, the last byte of room).
TEST_F(FramingTest, RunsFrameExactlyAsByteByByteWhereverTheyAreCut) {
  std::vector<std::pair<std::string, Bytes>> streams;
  for (const FramerCase& c : FRAMER_CASES) streams.emplace_back(c.name, c.stream);
  for (size_t n : {560u, 561u, 562u, 600u})
    streams.emplace_back("frame of " + std::to_string(n), long_frame_then_short(n));
  // An overflow whose last byte is an escaped one, then a frame.
  Bytes escaped_overflow{0x7E};
  escaped_overflow.insert(escaped_overflow.end(), 560, 0x33);
  for (uint8_t b : {0x7D, 0x5E, 0x7D, 0x5D, 0x44, 0x7E, 0x7E, 0x25, 0x7E})
    escaped_overflow.push_back(b);
  streams.emplace_back("escaped bytes past the room", escaped_overflow);
  streams.emplace_back("text line then frame",
                       concat({text("$GPRMC,1\r\n"), framed(HEARTBEAT_BODY)}));
  streams.emplace_back("open text line swallows a frame",
                       concat({text("$GPRMC,1\r"), framed(HEARTBEAT_BODY)}));
  streams.emplace_back("overlong text line",
                       concat({text("$" + std::string(600, 'A')), framed(HEARTBEAT_BODY)}));
  streams.emplace_back("frames, garbage, flags and escapes",
                       concat({framed(HEARTBEAT_BODY),
                               {0x7D, 0x7D, 0x41, 0x7E, 0x7E, 0x7E},
                               framed(with_crc({0x0B, 0x7E, 0x7D, 0x7E})),
                               {0x24, 0x7E},
                               framed(HEARTBEAT_BODY)}));
  for (const auto& [name, stream] : streams) {
    const RxTrace byte_by_byte = trace_bytewise(stream);
    expect_same_trace(trace_runs(stream, {}), byte_by_byte, name + ", one run");
    for (size_t cut = 1; cut < stream.size(); ++cut)
      expect_same_trace(trace_runs(stream, {cut}), byte_by_byte,
                        name + ", cut at " + std::to_string(cut));
    std::vector<size_t> every;
    for (size_t cut = 1; cut < stream.size(); ++cut) every.push_back(cut);
    expect_same_trace(trace_runs(stream, every), byte_by_byte, name + ", single bytes");
  }
}

// The recordings in runs the size of datagrams and of serial reads.
TEST_F(FramingTest, RecordingsInRunsFrameExactlyAsByteByByte) {
  struct Recording {
    const char* file;
    size_t frames;
  };
  for (const Recording& r : {Recording{"tests/data/gdl90/stratux-ground-2018.bin", 162},
                             Recording{"tests/data/gdl90/replayed-flight-log.bin", 16713}}) {
    const Bytes stream = read_test_file(r.file);
    ASSERT_FALSE(stream.empty());
    const RxTrace byte_by_byte = trace_bytewise(stream);
    EXPECT_EQ(byte_by_byte.frames.size(), r.frames) << r.file;
    expect_same_trace(trace_runs(stream, {}), byte_by_byte, std::string(r.file) + ", one run");
    for (size_t max_run : {7u, 64u, 1500u})
      expect_same_trace(trace_runs(stream, random_cuts(stream.size(), max_run, 99)), byte_by_byte,
                        std::string(r.file) + ", runs up to " + std::to_string(max_run));
  }
}

TEST_F(FramingTest, RunsWithNullOrReversedArgumentsDoNothing) {
  const Bytes stream = framed(HEARTBEAT_BODY);
  const uint8_t* const begin = stream.data();
  const uint8_t* const end = begin + stream.size();
  GdlReceiver rx{};
  const uint8_t* p = begin;
  EXPECT_FALSE(gdl_rx_bytes(&p, end, nullptr));
  EXPECT_EQ(p, end) << "a null receiver consumes the bytes";
  p = begin;
  EXPECT_FALSE(gdl_rx_bytes(nullptr, end, &rx));
  EXPECT_FALSE(gdl_rx_bytes(&p, begin, &rx));
  EXPECT_EQ(p, begin);
  EXPECT_FALSE(gdl_rx_bytes(&p, nullptr, &rx));
  EXPECT_EQ(p, begin);
  p = end;
  EXPECT_FALSE(gdl_rx_bytes(&p, begin, &rx)) << "end before the cursor";
  EXPECT_EQ(p, end);
  const uint8_t* null_cursor = nullptr;
  EXPECT_FALSE(gdl_rx_bytes(&null_cursor, end, &rx));
  EXPECT_EQ(rx.state, RX_IDLE);
  EXPECT_EQ(rx.length, 0);
  // The receiver is untouched by all of that and frames the stream after.
  p = begin;
  EXPECT_TRUE(gdl_rx_bytes(&p, end, &rx));
  EXPECT_EQ(p, end);
  EXPECT_EQ(Bytes(rx.buffer, rx.buffer + rx.length), HEARTBEAT_BODY);
}

TEST_F(FramingTest, NullReceiverAndDamagedStateAreHarmless) {
  EXPECT_FALSE(gdl_rx_byte(0x7E, nullptr));
  // Records no step leaves behind: each is restarted or its frame dropped,
  // nothing is read or written past the buffer (the sanitizer build shows
  // it), and the next frame is received, byte by byte and in runs alike.
  struct Damaged {
    const char* name;
    uint32_t state;
    uint16_t length;
  };
  const Damaged cases[] = {
      {"unknown state", 77, 9999},
      {"frame longer than the buffer", RX_IN_FRAME, 9999},
      {"escape with no room", RX_ESCAPE, 9999},
      {"text line longer than the buffer", RX_TEXT_LINE, 9999},
      {"text line at the last byte", RX_TEXT_LINE, GDL_RX_BUFFER_SIZE},
  };
  for (const Damaged& c : cases) {
    GdlReceiver rx{};
    rx.state = c.state;
    rx.length = c.length;
    rx.buffer[GDL_RX_BUFFER_SIZE - 1] = '\n';
    EXPECT_FALSE(gdl_rx_byte('\r', &rx)) << c.name;
    EXPECT_EQ(rx.state, RX_IDLE) << c.name;
    EXPECT_EQ(receive({0x7E, 0x25, 0x7E}, &rx), std::vector<Bytes>{{0x25}}) << c.name;

    GdlReceiver start{};
    start.state = c.state;
    start.length = c.length;
    const Bytes stream = {'\r', 0x41, 0x7E, 0x25, 0x7E};
    const RxTrace byte_by_byte = trace_bytewise(stream, start);
    EXPECT_EQ(byte_by_byte.frames, std::vector<Bytes>{{0x25}}) << c.name;
    expect_same_trace(trace_runs(stream, {}, start), byte_by_byte, c.name);
  }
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

TEST_F(FramingTest, OutputStaysOffAfterTextUntilAFrameWithAGoodCrc) {
  const std::string line = "$GPGGA,1\r\n";
  feed(Bytes(line.begin(), line.end()));
  EXPECT_FALSE(gdl_output_enabled());
  Bytes bad = IDENTIFICATION;
  bad[3] ^= 1;
  feed(framed(bad));
  EXPECT_FALSE(gdl_output_enabled());
  feed(framed(HEARTBEAT));  // good CRC: the module speaks GDL90 again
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
