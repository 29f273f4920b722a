#include "traffic/gdl_crc.h"

#include <array>

namespace {

// Entry i: i << 8 through eight shift-and-XOR steps with 0x1021.
constexpr std::array<uint16_t, 256> make_table() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}
constexpr std::array<uint16_t, 256> CRC_TABLE = make_table();
static_assert(CRC_TABLE[1] == 0x1021 && CRC_TABLE[2] == 0x2042);

// Two bytes per step. The table is linear (table[a ^ b] = table[a] ^
// table[b]), so two single steps from crc = h:l with bytes b0, b1 give
//   table[table[h] >> 8] ^ ((table[h] & 0xFF) << 8) ^ table[l] ^ (b0 << 8 | b1),
// whose first two terms depend on h alone: PAIR_TABLE[h]. The two lookups
// no longer wait for each other; the result is the byte-wise one exactly.
constexpr std::array<uint16_t, 256> make_pair_table() {
  std::array<uint16_t, 256> pair{};
  for (unsigned h = 0; h < 256; ++h) {
    const unsigned t = CRC_TABLE[h];
    pair[h] = static_cast<uint16_t>(CRC_TABLE[t >> 8] ^ ((t & 0xFFu) << 8));
  }
  return pair;
}
constexpr std::array<uint16_t, 256> PAIR_TABLE = make_pair_table();

constexpr uint16_t crc_bytewise(const uint8_t* data, std::size_t length) {
  uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>(CRC_TABLE[crc >> 8] ^ (crc << 8) ^ data[i]);
  return crc;
}

constexpr uint16_t crc_pairwise(const uint8_t* data, std::size_t length) {
  uint16_t crc = 0;
  std::size_t i = 0;
  for (; i + 1 < length; i += 2)
    crc = static_cast<uint16_t>(PAIR_TABLE[crc >> 8] ^ CRC_TABLE[crc & 0xFF] ^ (data[i] << 8) ^
                                data[i + 1]);
  if (i < length) crc = static_cast<uint16_t>(CRC_TABLE[crc >> 8] ^ (crc << 8) ^ data[i]);
  return crc;
}

// The interface document's heartbeat example, and an odd length.
constexpr uint8_t HEARTBEAT[] = {0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};
static_assert(crc_bytewise(HEARTBEAT, 7) == 0x8BB3 && crc_pairwise(HEARTBEAT, 7) == 0x8BB3);
static_assert(crc_pairwise(HEARTBEAT, 6) == crc_bytewise(HEARTBEAT, 6));

}  // namespace

uint16_t gdl_crc(const uint8_t* data, std::size_t length) { return crc_pairwise(data, length); }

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
