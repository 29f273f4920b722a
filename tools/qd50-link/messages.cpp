/*
 * Builds outgoing GDL90 messages (heartbeat, ownship and traffic reports) and turns any received
 * message back into one line of text. Each builder fills a body byte by byte and passes it to
 * with_crc; frame then wraps a finished message with gdl_frame_encode. describe runs the other
 * way: it checks the CRC over the whole message, trailing two bytes included, then picks a decoder
 * by id byte and exact length, falling back to the id and length. The anonymous-namespace helpers
 * read big-endian fields, little-endian 64-bit serials and 24-bit semicircle angles.
 */
#include "tools/qd50-link/messages.h"

#include <cmath>
#include <cstdio>

#include "traffic/gdl_crc.h"
#include "traffic/gdl_frame.h"

// Grows the body by two zero bytes first and passes the grown length, so the CRC call sees the
// full buffer including the two CRC slots.
Bytes with_crc(Bytes body) {
  body.resize(body.size() + 2);
  gdl_crc_append(body.data(), static_cast<uint16_t>(body.size()));
  return body;
}

Bytes frame(const Bytes& message) {
  Bytes out(GDL_TX_FRAME_SIZE);
  // The buffer starts at GDL_TX_FRAME_SIZE and is shrunk to the length the encoder returns.
  out.resize(static_cast<size_t>(gdl_frame_encode(message.data(), message.size(), out.data())));
  return out;
}

Bytes heartbeat(uint32_t seconds_of_day) {
  // Wraps into 0..86399, which needs 17 bits. Bit 16 goes into status byte 2 and the low 16 bits
  // follow low byte first. For example, 86399 is 0x1517F, giving 0x81, 0x7F, 0x51.
  const uint32_t ts = seconds_of_day % 86400;
  // Status byte 1: GPS position valid (0x80), UAT initialised (0x01).
  // Status byte 2: bit 7 is bit 16 of the time stamp; UTC OK (0x01).
  return with_crc({0x00, 0x81, static_cast<uint8_t>(((ts >> 16) & 1) << 7 | 0x01),
                   static_cast<uint8_t>(ts & 0xFF), static_cast<uint8_t>((ts >> 8) & 0xFF), 0x00,
                   0x00});
}

static uint32_t semicircle24(double degrees) {
  // 2^23 units per 180 degrees, kept as 24-bit two's complement. For example, -90 gives -4194304,
  // stored as 0xC00000.
  const long v = std::lround(degrees * 8388608.0 / 180.0);
  return static_cast<uint32_t>(v) & 0xFFFFFFu;
}

Bytes report(const Report& r) {
  // A 28-byte body; with the CRC it is 30 bytes, the length describe expects for reports.
  Bytes m(28, 0);
  m[0] = r.id;
  m[1] = static_cast<uint8_t>((r.alert & 0xF) << 4 | (r.address_type & 0xF));
  m[2] = static_cast<uint8_t>(r.address >> 16);
  m[3] = static_cast<uint8_t>(r.address >> 8);
  m[4] = static_cast<uint8_t>(r.address);
  const uint32_t lat = semicircle24(r.latitude), lon = semicircle24(r.longitude);
  m[5] = static_cast<uint8_t>(lat >> 16), m[6] = static_cast<uint8_t>(lat >> 8),
  m[7] = static_cast<uint8_t>(lat);
  m[8] = static_cast<uint8_t>(lon >> 16), m[9] = static_cast<uint8_t>(lon >> 8),
  m[10] = static_cast<uint8_t>(lon);
  // 25 ft steps offset by 1000 ft, so 5000 ft gives 240. The value is clamped to 0..0xFFE because
  // 0xFFF means unknown, and that code overrides the clamp.
  long ddd = std::lround((r.altitude_ft + 1000) / 25.0);
  if (ddd < 0) ddd = 0;
  if (ddd > 0xFFE) ddd = 0xFFE;
  if (!r.altitude_known) ddd = 0xFFF;
  // Miscellaneous: airborne (0x8); track type true track (0x1) or not valid.
  const unsigned misc = (r.airborne ? 0x8u : 0u) | (r.track_valid ? 0x1u : 0u);
  // The 12-bit altitude is split: its high 8 bits go in byte 11, its low nibble shares byte 12
  // with the misc bits.
  m[11] = static_cast<uint8_t>(ddd >> 4);
  m[12] = static_cast<uint8_t>((ddd & 0xF) << 4 | misc);
  m[13] = 0xA9;  // NIC 10, NACp 9
  // A negative speed is stored as 0xFFF (unknown); other speeds are capped at 0xFFE.
  const unsigned hhh = r.speed_kt < 0 ? 0xFFF : static_cast<unsigned>(std::min(r.speed_kt, 0xFFE));
  // 64 fpm units, clamped to ±0x1FD and kept as 12-bit two's complement. For example, -640 fpm
  // gives -10, stored as 0xFF6.
  long v = std::lround(r.vertical_fpm / 64.0);
  if (v > 0x1FD) v = 0x1FD;
  if (v < -0x1FD) v = -0x1FD;
  const unsigned vvv = static_cast<unsigned>(v) & 0xFFFu;
  m[14] = static_cast<uint8_t>(hhh >> 4);
  m[15] = static_cast<uint8_t>((hhh & 0xF) << 4 | (vvv >> 8));
  m[16] = static_cast<uint8_t>(vvv & 0xFF);
  // fmod keeps the sign, so -90 becomes 270, which encodes as 191.
  double t = std::fmod(r.track_deg, 360.0);
  if (t < 0) t += 360.0;
  // The instrument reads the track byte as 360/255 degree steps.
  m[17] = static_cast<uint8_t>(std::lround(t * 255.0 / 360.0));
  m[18] = r.emitter;
  // The callsign is cut to 8 characters or padded with spaces.
  for (int i = 0; i < 8; ++i)
    m[19 + i] = i < static_cast<int>(r.callsign.size()) ? static_cast<uint8_t>(r.callsign[i]) : ' ';
  // Emergency code; bit 1 of the spare nibble: the altitude is pressure altitude.
  m[27] = static_cast<uint8_t>((r.emergency & 0xF) << 4 | 0x02);
  return with_crc(m);
}

namespace {

// The cast to int16_t makes 0xFFFF read as -1.
int be16s(const Bytes& m, size_t at) { return static_cast<int16_t>(m[at] << 8 | m[at + 1]); }
unsigned be16u(const Bytes& m, size_t at) { return static_cast<unsigned>(m[at] << 8 | m[at + 1]); }
long be32s(const Bytes& m, size_t at) {
  return static_cast<int32_t>(uint32_t{m[at]} << 24 | uint32_t{m[at + 1]} << 16 |
                              uint32_t{m[at + 2]} << 8 | m[at + 3]);
}
// Bytes are read from the highest address down, so the byte at `at` ends up least significant.
unsigned long long le64(const Bytes& m, size_t at) {
  unsigned long long v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | m[at + static_cast<size_t>(i)];
  return v;
}
double semicircles(const Bytes& m, size_t at) {
  uint32_t raw = uint32_t{m[at]} << 16 | uint32_t{m[at + 1]} << 8 | m[at + 2];
  // Sign-extends the 24 bits: 0xC00000 gives -4194304, which is -90 degrees.
  const long v = (raw & 0x800000u) ? static_cast<long>(raw) - 0x1000000 : static_cast<long>(raw);
  return v * 180.0 / 8388608.0;
}

// The sign is printed on its own because integer division drops it for -5 (giving 0); -5 prints as
// "-0.5".
std::string tenths(long v) {
  char b[32];
  std::snprintf(b, sizeof b, "%s%ld.%ld", v < 0 ? "-" : "", std::labs(v) / 10, std::labs(v) % 10);
  return b;
}

std::string marked(unsigned raw, unsigned marker, long value) {
  return raw == marker ? std::string("---") : tenths(value);
}

std::string describe_report(const Bytes& m) {
  char b[256];
  std::string callsign;
  // Bytes outside printable ASCII become spaces, and trailing spaces are trimmed.
  for (size_t i = 19; i < 27; ++i)
    callsign += (m[i] >= 0x20 && m[i] < 0x7F) ? static_cast<char>(m[i]) : ' ';
  while (!callsign.empty() && callsign.back() == ' ') callsign.pop_back();
  // Reverses the report packing: altitude is ddd*25-1000, and 0xFFF prints as "---".
  const unsigned ddd = static_cast<unsigned>(m[11] << 4 | m[12] >> 4);
  const unsigned hhh = static_cast<unsigned>(m[14] << 4 | m[15] >> 4);
  std::snprintf(b, sizeof b,
                "%s address %02X%02X%02X type %d lat %.5f lon %.5f alt %s speed %s track %.1f "
                "callsign \"%s\"",
                m[0] == 10 ? "OWNSHIP_REP" : "TRAFFIC_REP", m[2], m[3], m[4], m[1] & 0xF,
                semicircles(m, 5), semicircles(m, 8),
                ddd == 0xFFF ? "---" : std::to_string(static_cast<int>(ddd) * 25 - 1000).c_str(),
                hhh == 0xFFF ? "---" : std::to_string(hhh).c_str(), m[17] * 360.0 / 255.0,
                callsign.c_str());
  return b;
}

}  // namespace

std::string describe(const Bytes& m) {
  if (m.empty()) return "EMPTY";
  const bool crc_ok = gdl_crc_ok(m.data(), static_cast<uint16_t>(m.size()));
  const std::string crc = crc_ok ? " crc ok" : " crc BAD";
  const size_t n = m.size();
  char b[320];
  // Each match needs the exact length including the two CRC bytes. Roll and pitch here are in
  // tenths of a degree.
  if (m[0] == 0x65 && n == 15 && m[1] == 0x01) {
    const unsigned heading = be16u(m, 6);
    std::snprintf(b, sizeof b, "AHRS roll %s pitch %s heading %s ias %s tas %s",
                  tenths(be16s(m, 2)).c_str(), tenths(be16s(m, 4)).c_str(),
                  marked(heading, 0xFFFF, heading).c_str(),
                  be16u(m, 9) == 0xFFFF ? "---" : std::to_string(be16s(m, 9)).c_str(),
                  be16u(m, 11) == 0xFFFF ? "---" : std::to_string(be16s(m, 11)).c_str());
    return b + crc;
  }
  if (m[0] == 0x75 && n >= 4 && m[1] == 0x41 && m[2] == 0x38 && n == 38) {
    std::snprintf(b, sizeof b,
                  "AIR_DATA roll %s pitch %s heading %s ias %s palt %ld accel %.3f %.3f %.3f aoa "
                  "%d vs %d oat %d tas %s dalt %ld baro %u",
                  marked(be16u(m, 4), 32767, be16s(m, 4)).c_str(),
                  marked(be16u(m, 6), 32767, be16s(m, 6)).c_str(),
                  marked(be16u(m, 8), 0xFFFF, be16u(m, 8)).c_str(), tenths(be16u(m, 10)).c_str(),
                  be32s(m, 12), be16s(m, 18) / 1000.0, be16s(m, 20) / 1000.0, be16s(m, 22) / 1000.0,
                  m[24], be16s(m, 25), static_cast<int8_t>(m[27]), tenths(be16u(m, 28)).c_str(),
                  be32s(m, 30), be16u(m, 34));
    return b + crc;
  }
  if (m[0] == 0x75 && n == 121 && m[1] == 0x41 && m[2] == 0x0B) {
    // The serial is eight little-endian bytes starting at byte 8.
    std::snprintf(b, sizeof b, "DEVICE_RECORD version %d.%d.%d hardware 0x%02X serial %llu", m[4],
                  m[5], m[6], m[7], le64(m, 8));
    return b + crc;
  }
  if (m[0] == 0x75 && n == 12 && m[1] == 0x41 && m[2] == 0x0F) {
    return "SETTINGS_RESET" + crc;
  }
  if (m[0] == 37 && n == 28) {
    std::snprintf(b, sizeof b, "IDENTIFICATION version %d.%d.%d hardware 0x%02X serial %llu", m[2],
                  m[3], m[4], m[5], le64(m, 6));
    return b + crc;
  }
  if (m[0] == 0 && n == 9) {
    // Rebuilds the 17-bit time stamp from status bit 7 and the low-byte-first pair that heartbeat
    // writes.
    const unsigned ts = static_cast<unsigned>(((m[2] >> 7) & 1) << 16 | m[4] << 8 | m[3]);
    std::snprintf(b, sizeof b, "HEARTBEAT time %02u:%02u:%02u", ts / 3600, ts / 60 % 60, ts % 60);
    return b + crc;
  }
  if ((m[0] == 10 || m[0] == 20) && n == 30) return describe_report(m) + crc;
  // Any id or length matched by no branch above is reported only by id and length.
  std::snprintf(b, sizeof b, "MESSAGE id %u length %zu", m[0], n);
  return b + crc;
}
