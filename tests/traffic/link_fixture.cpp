#include "link_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "support/loopback.h"
#include "support/run_sim.h"

// The two zero bytes reserve the CRC's place, and the length handed to gdl_crc_append counts them.
Bytes with_crc(Bytes body) {
  body.push_back(0);
  body.push_back(0);
  gdl_crc_append(body.data(), static_cast<uint16_t>(body.size()));
  return body;
}

// A flag or escape byte inside the message becomes 0x7D followed by the byte XOR 0x20, so {0x14,
// 0x7E} frames as 7E 14 7D 5E 7E.
Bytes framed(const Bytes& message) {
  Bytes out{0x7E};
  for (uint8_t b : message) {
    if (b == 0x7E || b == 0x7D) {
      out.push_back(0x7D);
      out.push_back(b ^ 0x20);
    } else {
      out.push_back(b);
    }
  }
  out.push_back(0x7E);
  return out;
}

Bytes read_test_file(const std::string& relative) {
  std::ifstream in(std::string(QD50_SOURCE_DIR) + "/" + relative, std::ios::binary);
  // EXPECT rather than ASSERT: a missing file fails the test but returns an empty Bytes.
  EXPECT_TRUE(in.good()) << relative;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes before the first flag are dropped, a flag with nothing collected yet acts as an opening
// flag, and an unclosed trailing frame is never returned.
std::vector<Bytes> reference_deframe(const Bytes& stream) {
  std::vector<Bytes> frames;
  bool in_frame = false, escape = false;
  Bytes cur;
  for (uint8_t b : stream) {
    if (!in_frame) {
      if (b == 0x7E) in_frame = true, cur.clear();
      continue;
    }
    if (escape) {
      cur.push_back(b ^ 0x20);
      escape = false;
    } else if (b == 0x7D) {
      escape = true;
    } else if (b == 0x7E) {
      if (!cur.empty()) frames.push_back(cur), in_frame = false;
    } else {
      cur.push_back(b);
    }
  }
  return frames;
}

uint32_t to_semicircle24(double degrees) {
  // 180 degrees is 8388608 units, so 90 gives 0x400000, and -90 gives -4194304, which the 24-bit
  // mask turns into 0xC00000.
  const long v = std::lround(degrees * 8388608.0 / 180.0);
  return static_cast<uint32_t>(v) & 0xFFFFFFu;
}

Bytes report_message(const ReportFields& f) {
  Bytes m(28, 0);
  m[0] = f.id;
  m[1] = static_cast<uint8_t>((f.alert << 4) | (f.address_type & 0xF));
  m[2] = f.address >> 16, m[3] = f.address >> 8, m[4] = f.address;
  m[5] = f.raw_lat >> 16, m[6] = f.raw_lat >> 8, m[7] = f.raw_lat;
  m[8] = f.raw_lon >> 16, m[9] = f.raw_lon >> 8, m[10] = f.raw_lon;
  // The 12-bit altitude code splits across two bytes: 0x0FFF puts 0xFF in byte 11 and 0xF in the
  // high nibble of byte 12.
  m[11] = f.altitude_code >> 4;
  m[12] = static_cast<uint8_t>(((f.altitude_code & 0xF) << 4) | (f.misc & 0xF));
  m[13] = f.nic_nacp;
  m[14] = f.speed >> 4;
  m[15] = static_cast<uint8_t>(((f.speed & 0xF) << 4) | ((f.vvel >> 8) & 0xF));
  m[16] = f.vvel & 0xFF;
  m[17] = f.track;
  m[18] = f.emitter;
  for (int i = 0; i < 8; ++i)
    m[19 + i] = i < static_cast<int>(f.callsign.size()) ? f.callsign[i] : ' ';
  m[27] = f.last;
  return with_crc(m);
}

// Least significant byte first: 0x01020304 is stored as 04 03 02 01, and negative values go out in
// two's complement.
static void put_le32(Bytes& m, int at, int32_t v) {
  for (int i = 0; i < 4; ++i) m[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

Bytes ext_gps_message(uint8_t fix, int32_t lat_e7, int32_t lon_e7, int32_t v_north_mm,
                      int32_t v_east_mm, int32_t altitude_mm) {
  Bytes m(31, 0);
  m[0] = 39;
  m[1] = fix;
  put_le32(m, 7, lat_e7);
  put_le32(m, 11, lon_e7);
  put_le32(m, 15, v_north_mm);
  put_le32(m, 19, v_east_mm);
  put_le32(m, 27, altitude_mm);
  return with_crc(m);
}

void feed(const Bytes& bytes) {
  link_inject(bytes.data(), bytes.size());
  gdl_rx_poll();
}

void age_one_second() {
  traffic_request_aging();
  gdl_rx_poll();
}

LoopbackPeer::LoopbackPeer(bool open_link) {
  socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back.
  addr.sin_port = 0;
  EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (!open_link) return;
  // The instrument's side binds any free port and sends to this socket.
  EXPECT_EQ(link_open("127.0.0.1", port_, 0), 1) << link_error();
  link_opened_ = true;
}

LoopbackPeer::~LoopbackPeer() {
  if (link_opened_) link_close();
  if (socket_ >= 0) ::close(socket_);
}

std::vector<Bytes> LoopbackPeer::take() {
  std::vector<Bytes> out;
  pollfd p{socket_, POLLIN, 0};
  // Stops once no datagram arrives within 50 ms; a datagram longer than 2048 bytes comes back cut
  // to that size.
  while (::poll(&p, 1, 50) > 0) {
    uint8_t buf[2048];
    const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.emplace_back(buf, buf + n);
  }
  return out;
}

void LinkTest::SetUp() {
  sim_reset();
  link_close();
  // Drain bytes a previous test may have left queued.
  int got = 1;
  while (got) link_read_byte(&got);
  gdl_link_init();
}

void LinkTest::TearDown() { link_close(); }

std::vector<Bytes> sim_link_output(const std::string& options, std::string* printed) {
  LoopbackPeer peer(false);
  const std::string link = "--headless --link-peer 127.0.0.1:" + std::to_string(peer.port()) +
                           " --link-port " + std::to_string(free_port()) + " ";
  EXPECT_EQ(run_sim(link + options, printed), 0) << *printed;
  std::vector<Bytes> messages;
  // Each datagram is deframed on its own, so a frame is only returned if it starts and ends in the
  // same datagram.
  for (const Bytes& datagram : peer.take())
    for (const Bytes& m : reference_deframe(datagram)) messages.push_back(m);
  return messages;
}
