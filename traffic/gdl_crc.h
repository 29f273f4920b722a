#pragma once
// The GDL90 frame check sequence (Garmin GDL 90 interface document,
// 560-1058-00 rev A, section 2.2.3): CRC-CCITT polynomial 0x1021, not
// reflected, initial value 0, computed table-driven over the identifier and
// the payload. Transmitted least significant byte first.
#include <cstddef>
#include <cstdint>

// The CRC of the bytes, as the interface document computes it:
// crc = table[crc >> 8] ^ (crc << 8) ^ byte.
uint16_t gdl_crc(const uint8_t* data, std::size_t length);
// True when the last two bytes of the message hold the CRC of the others
// (low byte first). False for a null message or one shorter than 4 bytes.
bool gdl_crc_ok(const uint8_t* message, uint16_t length);
// Writes the CRC of the first length - 2 bytes into the last two bytes.
// Does nothing for a null message or a length below 2.
void gdl_crc_append(uint8_t* message, uint16_t length);
