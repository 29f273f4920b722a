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

}  // namespace

uint16_t gdl_crc(const uint8_t* data, std::size_t length) {
  uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>(CRC_TABLE[crc >> 8] ^ (crc << 8) ^ data[i]);
  return crc;
}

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
