/*
 * Collects single-precision angle wrapping, a row-major 3 x 3 matrix product, decimal and hex text
 * writers, a bounded printf-like formatter, the build date as a decimal year, and a three-digit
 * heading text. The formatter parses each conversion and builds its digits in local storage. It
 * then writes sign, padding and body through a Sink that stops at size - 1 characters and keeps
 * the buffer terminated. The append helpers write at the caller's cursor with no bound, so the
 * caller must leave room.
 */
#include "widgets/util.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------
// Angles.

float angle_diff(float a, float b) {
  // fmod keeps the sign of a - b, giving (-360, 360) before folding: a = 10, b = 350 gives -340,
  // then 20.
  float d = std::fmod(a - b, 360.0f);
  if (d < -180.0f) d += 360.0f;
  if (d >= 180.0f) d -= 360.0f;
  return d;
}

float wrap_angle(float x, float n) {
  // Returned unchanged so that 360 stays 360 rather than becoming 0.
  if (x == n) return x;
  float r = std::fmod(x, n);
  // A negative remainder is shifted up: -30 with n = 360 gives 330.
  if (r < 0.0f) r += n;
  return r;
}

float wrap_180(float x) {
  float r = std::fmod(x, 360.0f);
  // Both ends are kept: 540 gives 180, while angle_diff would give -180.
  if (r < -180.0f) r += 360.0f;
  if (r > 180.0f) r -= 360.0f;
  return r;
}

int wrap_180_int(int a) {
  // The remainder takes the sign of a: -190 stays -190, then becomes 170.
  int r = a % 360;
  if (r < -180) r += 360;
  if (r > 180) r -= 360;
  return r;
}

int wrap_360_int(int a) {
  // Only exactly 360 is kept; 720 gives 0.
  if (a == 360) return 360;
  int r = a % 360;
  if (r < 0) r += 360;
  return r;
}

float vector_length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

void matrix_apply(const float m[9], const float v[3], float out[3]) {
  float r[3];
  // Row i is m[3i] .. m[3i + 2].
  for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
  // Written after the products so that out may alias v.
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// ---------------------------------------------------------------------------
// Decimal and hexadecimal text.

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// Digits of |value| (int64 so that INT32_MIN has a magnitude), least
// significant first; returns their count.
int decimal_digits(int32_t value, char digits[10]) {
  // Negating in int64 keeps INT32_MIN, whose ten digits exactly fill digits.
  int64_t m = value < 0 ? -static_cast<int64_t>(value) : value;
  int n = 0;
  // The do-while gives 0 one digit.
  do {
    digits[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  return n;
}

}  // namespace

int text_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int int_to_text(int32_t value, char* buffer, int size) {
  char digits[10];
  const int n = decimal_digits(value, digits);
  const int sign = value < 0 ? 1 : 0;
  // The instrument keeps one byte to spare beyond digits, sign and terminator.
  if (!buffer || n + sign + 1 >= size) return -1;
  char* p = buffer;
  if (sign) *p++ = '-';
  for (int i = n - 1; i >= 0; --i) *p++ = digits[i];
  *p = '\0';
  return n + sign;
}

void int_append(int32_t value, char** cursor) {
  if (!cursor || !*cursor) return;
  char* p = *cursor;
  // Zero alone writes a terminator, and the cursor is left on it so the next append overwrites it.
  if (value == 0) {
    p[0] = '0';
    p[1] = '\0';
    *cursor = p + 1;
    return;
  }
  char digits[10];
  const int n = decimal_digits(value, digits);
  // Up to 11 characters are written: a sign and ten digits.
  if (value < 0) *p++ = '-';
  for (int i = n - 1; i >= 0; --i) *p++ = digits[i];
  *cursor = p;
}

void hex_append(uint32_t value, int bytes, char** cursor) {
  if (!cursor || !*cursor || bytes <= 0) return;
  char* p = *cursor;
  // Digits are written most significant first. A shift of 32 or more is undefined for uint32_t, so
  // nibbles past the eighth print '0': bytes = 5 gives "00" and then 8 digits.
  for (int i = 2 * bytes - 1; i >= 0; --i) {
    const int shift = 4 * i;
    *p++ = shift < 32 ? HEX_DIGITS[(value >> shift) & 0xF] : '0';
  }
  *cursor = p;
}

void hex_write(uint32_t value, int bytes, char* buffer) {
  if (!buffer) return;
  char* p = buffer;
  // For bytes <= 0 nothing is appended, leaving an empty text.
  hex_append(value, bytes, &p);
  *p = '\0';
}

int parse_hex(const char* text, uint32_t* out) {
  if (!text || !out) return 0;
  uint32_t v = 0;
  // Each shift drops the top nibble, so only the last 8 digits survive: "123456789" gives
  // 0x23456789. An empty text returns 1 with 0.
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    uint32_t nibble;
    bool ok = true;
    if (c >= '0' && c <= '9')
      nibble = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      nibble = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      nibble = static_cast<uint32_t>(c - 'A' + 10);
    else {
      // The low nibble of the rejected character is still shifted in: 'G' contributes 7.
      nibble = static_cast<uint32_t>(static_cast<unsigned char>(c)) & 0xF;
      ok = false;
    }
    v = (v << 4) | nibble;
    if (!ok) {
      *out = v;
      return 0;
    }
  }
  *out = v;
  return 1;
}

// ---------------------------------------------------------------------------
// Bounded formatter.

namespace {

// Writes into the caller's buffer, keeping it terminated after every
// character; once full it only records that the text was cut.
struct Sink {
  char* buffer;
  int size;
  int length;
  bool cut;

  void put(char c) {
    if (cut) return;
    // Stopping at size - 1 keeps room for the terminator, and writing it after every character
    // keeps a cut text terminated.
    if (length >= size - 1) {
      cut = true;
      return;
    }
    buffer[length++] = c;
    buffer[length] = '\0';
  }
  void repeat(char c, int n) {
    for (int i = 0; i < n && !cut; ++i) put(c);
  }
  void write(const char* text, int n) {
    for (int i = 0; i < n && !cut; ++i) put(text[i]);
  }
};

// Widths and precisions beyond any screen line are capped, so that a
// hostile format cannot spin for billions of pad characters.
constexpr int FIELD_MAX = 1000;
constexpr int FLOAT_PRECISION_MAX = 40;

// A '*' width or precision may be negative; the callers handle that case.
int read_number(const char*& f, va_list& args) {
  if (*f == '*') {
    ++f;
    return va_arg(args, int);
  }
  int n = 0;
  while (*f >= '0' && *f <= '9') {
    // Digits past the cap are consumed but no longer accumulated: "99999" stops at 9999, which the
    // callers then cap to 1000.
    if (n < FIELD_MAX) n = n * 10 + (*f - '0');
    ++f;
  }
  return n;
}

// Digits of v in the base, most significant first, at least min_digits.
int unsigned_text(uint64_t v, unsigned base, bool upper, int min_digits, char* out, int cap) {
  // 72 bytes cover the 64 digits of a binary uint64; n < 70 bounds the loop.
  char tmp[72];
  int n = 0;
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    tmp[n++] = digits[v % base];
    v /= base;
  } while (v != 0 && n < 70);
  int len = 0;
  // With min_digits -1, meaning no precision, no zeros are added, and a zero value still yields
  // one digit.
  for (int i = n; i < min_digits && len < cap; ++i) out[len++] = '0';
  for (int i = n - 1; i >= 0 && len < cap; --i) out[len++] = tmp[i];
  return len;
}

}  // namespace

int text_vformat(char* buffer, int size, const char* format, va_list args_in) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = '\0';
  if (!format) return 0;
  va_list args;
  // Arguments are read from a local copy, ended at the close, which read_number takes by
  // reference.
  va_copy(args, args_in);
  Sink out{buffer, size, 0, false};

  for (const char* f = format; *f && !out.cut; ++f) {
    if (*f != '%') {
      // '\n' is written as "\r\n".
      if (*f == '\n') out.put('\r');
      out.put(*f);
      continue;
    }
    ++f;
    bool left = false, centre = false, plus = false, zero = false;
    // Flags may come in any order and may repeat.
    for (;; ++f) {
      if (*f == '-')
        left = true;
      else if (*f == '=')
        centre = true;
      else if (*f == '+')
        plus = true;
      else if (*f == '0')
        zero = true;
      else
        break;
    }
    int width = read_number(f, args);
    if (width < 0) {
      left = true;
      // A negative '*' width means left alignment. INT32_MIN cannot be negated, so it takes the
      // cap instead.
      width = width == INT32_MIN ? FIELD_MAX : -width;
    }
    if (width > FIELD_MAX) width = FIELD_MAX;
    int precision = -1;
    if (*f == '.') {
      ++f;
      precision = read_number(f, args);
      // A negative '*' precision means no precision.
      if (precision < 0) precision = -1;
      if (precision > FIELD_MAX) precision = FIELD_MAX;
    }
    bool is_long = false;
    if (*f == 'l') {
      is_long = true;
      ++f;
    }
    // 'F' and 'N' are skipped and have no effect.
    if (*f == 'F' || *f == 'N') ++f;
    const char conv = *f;
    // A lone '%' at the end stops the formatting.
    if (conv == '\0') break;

    char sign = 0;
    // Sized for up to 1000 zero-filled digits plus the digits themselves.
    char body_storage[FIELD_MAX + 80];
    const char* body = body_storage;
    int body_len = 0;
    bool numeric = false;

    switch (conv) {
      case 'd': {
        const int32_t v = va_arg(args, int);
        const int64_t m = v < 0 ? -static_cast<int64_t>(v) : v;
        if (v < 0)
          sign = '-';
        else if (plus)
          sign = '+';
        body_len = unsigned_text(static_cast<uint64_t>(m), 10, false, precision, body_storage,
                                 sizeof body_storage);
        numeric = true;
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X':
      case 'b': {
        // Without 'l', -1 becomes 65535, so "%X" prints "FFFF"; with 'l' the uint32_t cast prints
        // "FFFFFFFF".
        int64_t v = va_arg(args, int);
        // The instrument's unsigned conversions are 16-bit unless "l" asks for 32.
        if (!is_long && v < 0) v += 65536;
        const unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : conv == 'b' ? 2 : 16;
        body_len = unsigned_text(static_cast<uint32_t>(v), base, conv == 'X', precision,
                                 body_storage, sizeof body_storage);
        numeric = true;
        break;
      }
      case 'c':
        body_storage[0] = static_cast<char>(va_arg(args, int));
        body_len = 1;
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        body = s;
        body_len = 0;
        while (s[body_len] && (precision < 0 || body_len < precision)) ++body_len;
        break;
      }
      case 'p':
      case 'P': {
        const auto v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        // Prints at least 8 hex digits, and the '0' flag does not apply because numeric stays
        // false.
        body_len = unsigned_text(v, 16, conv == 'P', 8, body_storage, sizeof body_storage);
        break;
      }
      case 'e':
      case 'f':
      case 'g': {
        const double v = va_arg(args, double);
        // The cap of 40 keeps the snprintf result inside body_storage.
        const int p =
            precision < 0 ? 6 : (precision > FLOAT_PRECISION_MAX ? FLOAT_PRECISION_MAX : precision);
        // Builds "%.*e", "%.*f" or "%.*g" and formats the magnitude only, so the sign can go
        // before the zero padding: "%08.2f" of -3.5 gives "-0003.50".
        char conversion[8] = {'%', '.', '*', conv, '\0'};
        std::snprintf(body_storage, sizeof body_storage, conversion, p, std::fabs(v));
        body_len = static_cast<int>(std::strlen(body_storage));
        // signbit gives -0.0 a '-'; NaN never gets one.
        if (std::signbit(v) && !std::isnan(v))
          sign = '-';
        else if (plus)
          sign = '+';
        // Infinity and NaN are space-padded even with the '0' flag.
        numeric = std::isfinite(v);
        break;
      }
      case ' ':
        body_storage[0] = ' ';
        body_len = 1;
        break;
      default:  // "%%" and any unknown conversion print the character itself
        body_storage[0] = conv;
        body_len = 1;
        break;
    }

    const int used = body_len + (sign ? 1 : 0);
    const int pad = width > used ? width - used : 0;
    if (left) {
      if (sign) out.put(sign);
      out.write(body, body_len);
      out.repeat(' ', pad);
    } else if (centre) {
      // An odd pad puts the extra blank on the right: width 6 and "abc" give one blank before and
      // two after.
      out.repeat(' ', pad / 2);
      if (sign) out.put(sign);
      out.write(body, body_len);
      out.repeat(' ', pad - pad / 2);
    } else if (zero && numeric) {
      if (sign) out.put(sign);
      out.repeat('0', pad);
      out.write(body, body_len);
    } else {
      out.repeat(' ', pad);
      if (sign) out.put(sign);
      out.write(body, body_len);
    }
  }
  va_end(args);
  // A conversion cut partway still leaves its terminated prefix.
  return out.cut ? 1 : 0;
}

int text_format(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = text_vformat(buffer, size, format, args);
  va_end(args);
  return r;
}

// ---------------------------------------------------------------------------
// Build date.

namespace {
// The date this firmware version was built; fixed so that every build of it
// computes the same model dates.
constexpr char BUILD_DATE[] = "Feb 23 2023";
}  // namespace

float decimal_year(const char* d) {
  // Expects "Mmm dd yyyy": the year sits at characters 7 to 10, and the day is ignored.
  if (!d || std::strlen(d) < 11) return 0.0f;
  int month = 0;
  // The first and third letters tell Jan, Jun and Jul apart, and Mar from May. An unrecognised
  // month leaves 0, which subtracts 1/12.
  if (d[0] == 'J' && d[1] == 'a')
    month = 1;
  else if (d[0] == 'F')
    month = 2;
  else if (d[0] == 'M' && d[2] == 'r')
    month = 3;
  else if (d[0] == 'A' && d[2] == 'r')
    month = 4;
  else if (d[0] == 'M' && d[2] == 'y')
    month = 5;
  else if (d[0] == 'J' && d[2] == 'n')
    month = 6;
  else if (d[0] == 'J' && d[2] == 'l')
    month = 7;
  else if (d[0] == 'A' && d[2] == 'g')
    month = 8;
  else if (d[0] == 'S')
    month = 9;
  else if (d[0] == 'O')
    month = 10;
  else if (d[0] == 'N')
    month = 11;
  else if (d[0] == 'D')
    month = 12;
  int year = 0;
  for (int i = 7; i < 11; ++i) {
    // A non-digit in the year gives 0.
    if (d[i] < '0' || d[i] > '9') return 0.0f;
    year = year * 10 + (d[i] - '0');
  }
  // "Mar" gives the year plus 2/12, about 0.167.
  return static_cast<float>(year) + static_cast<float>(month - 1) / 12.0f;
}

float build_decimal_year() { return decimal_year(BUILD_DATE); }

void heading_text(int valid, float heading, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  // Invalid or non-finite input gets as much of "---" as size - 1 allows.
  if (!valid || !std::isfinite(heading)) {
    // "---" as far as the buffer holds it.
    const char* dash = "---";
    int i = 0;
    for (; i < size - 1 && dash[i]; ++i) out[i] = dash[i];
    out[i] = '\0';
    return;
  }
  // Digits need more than 4 bytes; a smaller buffer keeps the empty text set above.
  if (size <= 4) return;
  int h = static_cast<int>(std::lround(wrap_angle(heading, 360.0f)));
  // Wrapping to [0, 360) and then rounding lets 359.6 give 360 and 0.3 give 0, which is shown as
  // 360.
  if (h == 0) h = 360;
  out[0] = static_cast<char>('0' + h / 100);
  out[1] = static_cast<char>('0' + h / 10 % 10);
  out[2] = static_cast<char>('0' + h % 10);
  out[3] = '\0';
}
