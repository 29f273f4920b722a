#pragma once
// The GDL 90 interface document's CRC, one byte at a time, the table entry
// worked out bit by bit: the reference the tests and the GDL90 fuzzer hold
// the instrument's block-wise CRC to.
#include <cstddef>
#include <cstdint>

inline uint16_t crc_by_the_document(const uint8_t* data, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned t = (crc >> 8) << 8;
    for (int bit = 0; bit < 8; ++bit) t = (t & 0x8000u) ? (t << 1) ^ 0x1021u : t << 1;
    crc = static_cast<uint16_t>(t ^ (crc << 8) ^ data[i]);
  }
  return crc;
}
