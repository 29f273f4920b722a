/*
 * Builds Mode S extended-squitter frames bit by bit. The field encoders turn altitudes, squawks,
 * speeds, callsigns and CPR positions into raw field values. The message builders pack those
 * values into an Me, the 56-bit message, addressed by 1-based bit positions. frame then puts
 * downlink format, capability and address in front and appends the 24-bit parity computed by
 * crc24. with_parity and repair_parity let a caller put in any chosen parity or restore the
 * computed one. from_hex and to_hex convert whole 14-byte frames to and from 28 hex digits.
 */
#include "adsb_encode.h"

#include <cmath>
#include <cstdlib>

namespace adsb_enc {

namespace {

constexpr double PI = 3.14159265358979323846;

// A floor-based modulo, which lies in [0, m) for positive m even when x is negative. For example,
// cpr_mod(-1, 6) is 5, where fmod would give -1.
double cpr_mod(double x, double m) { return x - m * std::floor(x / m); }

uint32_t gray(uint32_t n) { return n ^ (n >> 1); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamps to 0..max before narrowing, so negative or oversized values cannot wrap around when cast
// to unsigned.
uint32_t clamp_raw(long v, long max) {
  return static_cast<uint32_t>(v < 0 ? 0 : (v > max ? max : v));
}

}  // namespace

// Bit 1 is the most significant bit of bytes[0]. The low count bits of value are written most
// significant first. For example, set(1, 5, 19) writes 10011, which makes bytes[0] 0x98 when its
// other bits are zero. It returns *this so calls can be chained.
Me& Me::set(int first, int count, uint32_t value) {
  for (int k = 0; k < count; ++k) {
    const int bit = first - 1 + k;
    const uint32_t v = (value >> (count - 1 - k)) & 1u;
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit % 8));
    if (v)
      bytes[bit / 8] |= mask;
    else
      bytes[bit / 8] &= static_cast<uint8_t>(~mask);
  }
  return *this;
}

// The reverse of set: it reads count bits starting at 1-based bit first and returns them as a
// right-aligned number.
uint32_t Me::get(int first, int count) const {
  uint32_t v = 0;
  for (int k = 0; k < count; ++k) {
    const int bit = first - 1 + k;
    v = (v << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
  }
  return v;
}

// Shifts the bits in most significant first through a 24-bit register that starts at zero. frame
// runs it over the first 11 bytes and stores the result in the last three.
uint32_t crc24(const uint8_t* data, int bytes) {
  uint32_t crc = 0;
  for (int i = 0; i < bytes * 8; ++i) {
    const uint32_t in = (data[i / 8] >> (7 - i % 8)) & 1u;
    const uint32_t top = ((crc >> 23) & 1u) ^ in;
    crc = (crc << 1) & 0xFFFFFFu;
    if (top) crc ^= 0xFFF409u;
  }
  return crc;
}

Frame frame(int df, int ca, uint32_t address, const Me& me) {
  Frame f{};
  // DF goes in the top five bits and CA in the low three. Both are masked so a value out of range
  // cannot spill into the other field.
  f[0] = static_cast<uint8_t>(((df & 31) << 3) | (ca & 7));
  f[1] = static_cast<uint8_t>(address >> 16);
  f[2] = static_cast<uint8_t>(address >> 8);
  f[3] = static_cast<uint8_t>(address);
  for (int i = 0; i < 7; ++i) f[4 + i] = me.bytes[i];
  repair_parity(&f);
  return f;
}

Frame with_parity(Frame f, uint32_t parity) {
  f[11] = static_cast<uint8_t>(parity >> 16);
  f[12] = static_cast<uint8_t>(parity >> 8);
  f[13] = static_cast<uint8_t>(parity);
  return f;
}

void repair_parity(Frame* f) { *f = with_parity(*f, crc24(f->data(), 11)); }

// Any input that is not exactly 28 hex digits gives an all-zero frame. A bad digit part-way
// through also throws away the bytes already read.
Frame from_hex(const std::string& hex) {
  Frame f{};
  if (hex.size() != 28) return f;
  for (int i = 0; i < 14; ++i) {
    const int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return Frame{};
    f[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return f;
}

std::string to_hex(const Frame& f) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : f) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

uint32_t altitude_q(int32_t feet) {
  // Altitude in 25-ft steps from -1000 ft, clamped to 11 bits. The upper seven bits move up one
  // place to make room for the 0x10 bit, and the low four bits stay. For example, 8000 ft gives n
  // = 360 = 0x168, then (0x160 << 1) | 0x10 | 0x8 = 0x2D8.
  const uint32_t n = clamp_raw(std::lround((feet + 1000) / 25.0), 2047);
  return ((n & 0x7F0u) << 1) | 0x10u | (n & 0x0Fu);
}

uint32_t altitude_gillham(int32_t feet) {
  // feet = (n500 * 5 + n100 - 13) * 100 with n100 1..5, counted backwards in
  // odd 500-ft bands (the reflected code).
  const long steps = std::lround(feet / 100.0) + 12;  // 0 at -1200 ft
  // Example for 0 ft: steps is 12, n500 is 2 and n100 is 12 % 5 + 1 = 3. Checking with (2 * 5 + 3
  // - 13) * 100 gives 0.
  const uint32_t n500 = clamp_raw(steps / 5, 511);
  uint32_t n100 = static_cast<uint32_t>(steps % 5) + 1;
  if (n500 & 1u) n100 = 6 - n100;
  // Mapping 5 to 7 before Gray coding makes n100 of 1 to 5 come out as 001, 011, 010, 110 and 100,
  // so each 100-ft step changes one bit.
  const uint32_t c = gray(n100 == 5 ? 7 : n100);  // C1 C2 C4
  const uint32_t g = gray(n500);                  // D1 D2 D4 A1 A2 A4 B1 B2 B4
  auto bit = [](uint32_t v, int i) { return (v >> i) & 1u; };
  return (bit(c, 2) << 11) | (bit(g, 5) << 10) | (bit(c, 1) << 9) | (bit(g, 4) << 8) |
         (bit(c, 0) << 7) | (bit(g, 3) << 6) | (bit(g, 2) << 5) | (bit(g, 8) << 4) |
         (bit(g, 1) << 3) | (bit(g, 7) << 2) | (bit(g, 0) << 1) | bit(g, 6);
}

uint32_t identity_code(int squawk) {
  // Only the three low bits of each decimal digit are used. Bit 6 of the 13-bit field is left
  // zero.
  const uint32_t a = (squawk / 1000) % 10, b = (squawk / 100) % 10, c = (squawk / 10) % 10,
                 d = squawk % 10;
  auto bit = [](uint32_t v, int i) { return (v >> i) & 1u; };
  return (bit(c, 0) << 12) | (bit(a, 0) << 11) | (bit(c, 1) << 10) | (bit(a, 1) << 9) |
         (bit(c, 2) << 8) | (bit(a, 2) << 7) | (bit(b, 0) << 5) | (bit(d, 0) << 4) |
         (bit(b, 1) << 3) | (bit(d, 1) << 2) | (bit(b, 2) << 1) | bit(d, 2);
}

// Ground speed of a movement code, knots (DO-260B 2.2.3.2.4.2).
static double movement_knots(uint32_t m) {
  if (m == 1) return 0.0;
  if (m <= 8) return 0.125 + (m - 2) * 0.146;
  if (m <= 12) return 1.0 + (m - 9) * 0.25;
  if (m <= 38) return 2.0 + (m - 13) * 0.5;
  if (m <= 93) return 15.0 + (m - 39);
  if (m <= 108) return 70.0 + (m - 94) * 2.0;
  if (m <= 123) return 100.0 + (m - 109) * 5.0;
  // Code 124 and every code above it give 175 knots.
  return 175.0;
}

// A linear search for the nearest code from 1 to 124. Only a strictly closer code replaces best,
// so a tie keeps the lower code. For example, 16 knots gives code 40, which is exactly 15 + 1.
uint32_t movement_code(double knots) {
  uint32_t best = 1;
  for (uint32_t m = 1; m <= 124; ++m)
    if (std::fabs(movement_knots(m) - knots) < std::fabs(movement_knots(best) - knots)) best = m;
  return best;
}

// Letters of either case map to 1 to 26 and digits map to 48 to 57. Every other character gets 32,
// the code used for padding.
uint32_t callsign_code(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 1);
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 1);
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 48);
  return 32;
}

int cpr_nl(double lat) {
  const double a = std::fabs(lat);
  // 0° is returned as 59 zones and exactly 87° as 2, without going through the closed formula.
  if (a == 0.0) return 59;
  if (a == 87.0) return 2;
  if (a > 87.0) return 1;
  const double c = std::cos(PI * a / 180.0);
  return static_cast<int>(
      std::floor(2.0 * PI / std::acos(1.0 - (1.0 - std::cos(PI / 30.0)) / (c * c))));
}

void cpr_encode(double lat, double lon, bool odd, bool surface, uint32_t* yz, uint32_t* xz) {
  // Surface positions divide 90° into zones and airborne ones 360°. Even frames use 60 latitude
  // zones and odd frames 59, so airborne dlat is 6° or about 6.1°.
  const double zone = surface ? 90.0 : 360.0;
  const double scale = 131072.0;
  const int i = odd ? 1 : 0;
  const double dlat = zone / (60 - i);
  const double y = std::floor(scale * cpr_mod(lat, dlat) / dlat + 0.5);
  // rlat is the latitude a decoder will recover. The zone count is taken from rlat rather than
  // lat, so the encoder and the decoder agree near zone edges.
  const double rlat = dlat * (y / scale + std::floor(lat / dlat));
  const int zones = cpr_nl(rlat) - i;
  const double dlon = zones > 0 ? zone / zones : zone;
  // For example, airborne even at 3°: cpr_mod gives 3, so y = floor(131072 * 0.5 + 0.5) = 65536. A
  // remainder that rounds up to a full zone gives 131072, which the 17-bit masks below wrap to 0.
  const double x = std::floor(scale * cpr_mod(lon, dlon) / dlon + 0.5);
  *yz = static_cast<uint32_t>(static_cast<long long>(y)) & 0x1FFFFu;
  *xz = static_cast<uint32_t>(static_cast<long long>(x)) & 0x1FFFFu;
}

Me identification(int tc, int ca, const std::string& callsign) {
  Me me;
  me.set(1, 5, static_cast<uint32_t>(tc)).set(6, 3, static_cast<uint32_t>(ca));
  // Eight 6-bit characters start at bit 9. A shorter callsign is padded with code 32, and
  // characters past the eighth are dropped.
  for (int i = 0; i < 8; ++i)
    me.set(9 + 6 * i, 6, i < static_cast<int>(callsign.size()) ? callsign_code(callsign[i]) : 32);
  return me;
}

Me airborne_position_raw(int tc, uint32_t altitude_field, bool odd, uint32_t yz, uint32_t xz) {
  Me me;
  // The altitude goes in bits 9 to 20, and bits 6 to 8 and 21 are left zero. The odd flag is bit
  // 22, with 17-bit latitude and longitude after it.
  me.set(1, 5, static_cast<uint32_t>(tc)).set(9, 12, altitude_field).set(22, 1, odd ? 1 : 0);
  me.set(23, 17, yz).set(40, 17, xz);
  return me;
}

Me airborne_position(int tc, uint32_t altitude_field, bool odd, double lat, double lon) {
  uint32_t yz, xz;
  cpr_encode(lat, lon, odd, false, &yz, &xz);
  return airborne_position_raw(tc, altitude_field, odd, yz, xz);
}

Me surface_position(int tc, uint32_t movement, double track_deg, bool odd, double lat, double lon) {
  uint32_t yz, xz;
  cpr_encode(lat, lon, odd, true, &yz, &xz);
  Me me;
  me.set(1, 5, static_cast<uint32_t>(tc)).set(6, 7, movement);
  // A negative track leaves the track-valid bit and the track field at zero. Tracks are in 128
  // steps per turn, and the 0x7F mask wraps 360° to 0.
  if (track_deg >= 0.0) {
    me.set(13, 1, 1).set(14, 7,
                         static_cast<uint32_t>(std::lround(track_deg * 128.0 / 360.0)) & 0x7Fu);
  }
  me.set(22, 1, odd ? 1 : 0).set(23, 17, yz).set(40, 17, xz);
  return me;
}

// The raw magnitudes are stored exactly as given, with no clamping. Each sign bit sits just before
// its own field.
Me velocity_raw(int subtype, bool ew_west, uint32_t ew_raw, bool ns_south, uint32_t ns_raw,
                bool vr_down, uint32_t vr_raw, bool gmb_below, uint32_t gmb_raw) {
  Me me;
  me.set(1, 5, 19).set(6, 3, static_cast<uint32_t>(subtype)).set(11, 3, 1);
  me.set(14, 1, ew_west ? 1 : 0)
      .set(15, 10, ew_raw)
      .set(25, 1, ns_south ? 1 : 0)
      .set(26, 10, ns_raw);
  me.set(36, 1, 1).set(37, 1, vr_down ? 1 : 0).set(38, 9, vr_raw);
  me.set(49, 1, gmb_below ? 1 : 0).set(50, 7, gmb_raw);
  return me;
}

// Vertical rate in 64-fpm steps, plus one and clamped to 511, so 640 fpm gives 11. The sign is set
// separately from the fpm value's sign.
static uint32_t vr_raw(int fpm) { return clamp_raw(std::lround(std::abs(fpm) / 64.0) + 1, 511); }

Me velocity_ground(double east_kt, double north_kt, int vertical_rate_fpm, int geo_minus_baro_ft,
                   bool supersonic) {
  const double unit = supersonic ? 4.0 : 1.0;
  // Speeds use 1-knot units, or 4-knot units when supersonic, plus one. For example, -120 kt east
  // sets the west bit with ew = 121.
  const uint32_t ew = clamp_raw(std::lround(std::fabs(east_kt) / unit) + 1, 1023);
  const uint32_t ns = clamp_raw(std::lround(std::fabs(north_kt) / unit) + 1, 1023);
  // The difference between geometric and barometric altitude is in 25-ft steps plus one, clamped
  // to 127. Its sign goes in bit 49.
  const uint32_t gmb = clamp_raw(std::lround(std::abs(geo_minus_baro_ft) / 25.0) + 1, 127);
  return velocity_raw(supersonic ? 2 : 1, east_kt < 0, ew, north_kt < 0, ns, vertical_rate_fpm < 0,
                      vr_raw(vertical_rate_fpm), geo_minus_baro_ft < 0, gmb);
}

Me velocity_air(double heading_deg, double airspeed_kt, int vertical_rate_fpm, bool supersonic) {
  Me me;
  me.set(1, 5, 19).set(6, 3, supersonic ? 4 : 3).set(11, 3, 1);
  // A negative heading leaves the heading-valid bit and the heading field at zero. The heading is
  // in 1024 steps per turn and wraps at 360°.
  if (heading_deg >= 0.0)
    me.set(14, 1, 1).set(15, 10,
                         static_cast<uint32_t>(std::lround(heading_deg * 1024.0 / 360.0)) & 0x3FFu);
  me.set(25, 1, 1);  // true airspeed
  // A negative airspeed leaves the airspeed field at zero, while the airspeed-type bit above stays
  // set.
  if (airspeed_kt >= 0.0)
    me.set(26, 10, clamp_raw(std::lround(airspeed_kt / (supersonic ? 4.0 : 1.0)) + 1, 1023));
  me.set(36, 1, 1).set(37, 1, vertical_rate_fpm < 0 ? 1 : 0).set(38, 9, vr_raw(vertical_rate_fpm));
  return me;
}

Me aircraft_status(int emergency, int squawk) {
  Me me;
  // Type code 28 with subtype 1, then the 3-bit emergency value, then the 13-bit identity field
  // from identity_code.
  me.set(1, 5, 28)
      .set(6, 3, 1)
      .set(9, 3, static_cast<uint32_t>(emergency))
      .set(12, 13, identity_code(squawk));
  return me;
}

}  // namespace adsb_enc
