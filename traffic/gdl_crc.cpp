#include "traffic/gdl_crc.h"

#include <array>

namespace {

// The interface document's step, crc = table[crc >> 8] ^ (crc << 8) ^ byte,
// is linear over GF(2): write it S' = M(S) ^ b. Over a block of k bytes
//   S_k = M^k(S) ^ M^(k-1)(b1) ^ ... ^ M(b(k-1)) ^ bk,
// and because M is linear, M^k(S) = M^k(h << 8) ^ M^k(l) for S = h:l. So
// with POWERS[m][x] = M^m(x) for a byte x, a block needs one lookup per byte
// and two for the running CRC, and only those two wait for the previous
// block: the chain of dependent lookups is one per block instead of one per
// byte. The result is the byte-wise one exactly (a test compares the two).
//   POWERS[0][x] = x, POWERS[1][x] = x << 8, POWERS[2] is the document's
//   table (x << 8 through eight shift-and-XOR steps with 0x1021), and
//   POWERS[m + 1][x] = M(POWERS[m][x]).
constexpr int BLOCK = 8;
using PowerTables = std::array<std::array<uint16_t, 256>, BLOCK + 2>;

constexpr uint16_t table_entry(unsigned i) {
  unsigned crc = i << 8;
  for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
  return static_cast<uint16_t>(crc);
}

constexpr PowerTables make_powers() {
  PowerTables t{};
  for (unsigned x = 0; x < 256; ++x) {
    t[0][x] = static_cast<uint16_t>(x);
    for (int m = 1; m < BLOCK + 2; ++m) {
      const unsigned s = t[m - 1][x];
      t[m][x] = static_cast<uint16_t>(table_entry(s >> 8) ^ (s << 8));
    }
  }
  return t;
}
constexpr PowerTables POWERS = make_powers();
static_assert(POWERS[2][1] == 0x1021 && POWERS[2][2] == 0x2042);
static_assert(POWERS[1][0xAB] == 0xAB00 && POWERS[2][0x80] == table_entry(0x80));

constexpr uint16_t crc_bytewise(const uint8_t* data, std::size_t length) {
  uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>(POWERS[2][crc >> 8] ^ (crc << 8) ^ data[i]);
  return crc;
}

// Blocks of eight, then at most one of four, one of two and a last byte.
constexpr uint16_t crc_blocks(const uint8_t* data, std::size_t length) {
  unsigned crc = 0;
  const uint8_t* p = data;
  for (; length >= 8; length -= 8, p += 8)
    crc = POWERS[9][crc >> 8] ^ POWERS[8][crc & 0xFF] ^ POWERS[7][p[0]] ^ POWERS[6][p[1]] ^
          POWERS[5][p[2]] ^ POWERS[4][p[3]] ^ POWERS[3][p[4]] ^ POWERS[2][p[5]] ^
          (unsigned{p[6]} << 8) ^ p[7];
  if (length >= 4) {
    crc = POWERS[5][crc >> 8] ^ POWERS[4][crc & 0xFF] ^ POWERS[3][p[0]] ^ POWERS[2][p[1]] ^
          (unsigned{p[2]} << 8) ^ p[3];
    length -= 4;
    p += 4;
  }
  if (length >= 2) {
    crc = POWERS[3][crc >> 8] ^ POWERS[2][crc & 0xFF] ^ (unsigned{p[0]} << 8) ^ p[1];
    length -= 2;
    p += 2;
  }
  if (length == 1) crc = POWERS[2][crc >> 8] ^ ((crc << 8) & 0xFFFFu) ^ p[0];
  return static_cast<uint16_t>(crc);
}

// The interface document's heartbeat example; lengths that take each tail.
constexpr uint8_t HEARTBEAT[] = {0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};
static_assert(crc_bytewise(HEARTBEAT, 7) == 0x8BB3 && crc_blocks(HEARTBEAT, 7) == 0x8BB3);
constexpr uint8_t RAMP[] = {0x7E, 0x01, 0xFF, 0x80, 0x7D, 0x10, 0xC3, 0x5A, 0xA5, 0x00, 0x42,
                            0xE7, 0x18, 0x99, 0x66, 0x3C, 0xF0, 0x0F, 0x24, 0xDB, 0x81, 0x7E};
constexpr bool blocks_match_bytewise() {
  for (std::size_t n = 0; n <= sizeof RAMP; ++n)
    if (crc_blocks(RAMP, n) != crc_bytewise(RAMP, n)) return false;
  return true;
}
static_assert(blocks_match_bytewise());

}  // namespace

uint16_t gdl_crc(const uint8_t* data, std::size_t length) { return crc_blocks(data, length); }

bool gdl_crc_ok(const uint8_t* message, uint16_t length) {
  if (!message || length < 4) return false;
  const uint16_t crc = gdl_crc(message, length - 2u);
  return crc == static_cast<uint16_t>(message[length - 2] | (message[length - 1] << 8));
}

void gdl_crc_append(uint8_t* message, uint16_t length) {
  if (!message || length < 2) return;
  const uint16_t crc = gdl_crc(message, length - 2u);
  message[length - 2] = static_cast<uint8_t>(crc & 0xFF);
  message[length - 1] = static_cast<uint8_t>(crc >> 8);
}
