// The navigator's serial line, one byte at a time: line framing by source,
// the sentences of NMEA 0183 ($GPRMC, $GPRMB) and Garmin ($PGRMH), the
// aviation data format's one-value lines, and the PulsarT's own GPS. Every
// field is taken or refused on its own: an empty field clears its value, one
// out of range or unreadable leaves value and freshness as they were.
#include "gps/gps.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "hal/hal.h"
#include "settings/settings.h"

namespace {

// A value counts as fresh for this many once-a-second steps after it arrives
// (valid through four steps, expired on the fifth).
constexpr int FRESH = 5;
// Counters stop counting down here: far below anything that reads as fresh,
// and no wrap-around however long the instrument runs without a navigator.
constexpr int COUNTER_FLOOR = -1000;
constexpr int LINE_CAPACITY = 1000;
// Bytes taken from the serial channel per input step: far above what a 9600
// baud port delivers in 20 ms, so nothing waits, but bounded.
constexpr int BYTES_PER_TASK = 512;
constexpr int NAME_CHARS = 5;

// Sources.
constexpr int SRC_NONE = 0, SRC_AVIATION = 1, SRC_NMEA_4800 = 2, SRC_NMEA_9600 = 3, SRC_PULSAR = 4;

// Aviation data format: each block starts with ETX then STX.
constexpr uint8_t ETX = 0x03, STX = 0x02;
constexpr uint8_t CR = 0x0D, LF = 0x0A;

enum Counter : int {
  C_TRACK,
  C_SPEED,
  C_DISTANCE,
  C_XTK,
  C_DTK,
  C_WAYPOINT,
  C_BEARING,
  C_VARIATION,
  C_LATITUDE,
  C_LONGITUDE,
  C_ACTIVITY,
  C_COUNT
};

struct NavState {
  int magnetic_track;
  int ground_speed;
  float waypoint_distance;
  float cross_track;
  float desired_track;
  char waypoint_name[NAME_CHARS + 1];
  float waypoint_bearing;
  int magnetic_variation;
  float latitude, longitude;
  float altitude;
  uint32_t track_time;
  uint8_t any_data;
  uint8_t status_active;
  uint8_t source;
  uint8_t synced;
  uint8_t previous_byte;  // aviation format: ETX seen, waiting for STX
  uint8_t overlong;       // the line being received outgrew the buffer
  int counter[C_COUNT];
  int line_length;
  char line[LINE_CAPACITY];
};
NavState g_nav;
// Wiring set once at creation, not navigation state: it survives a restart
// of the input.
void (*g_track_hook)() = nullptr;

bool fresh(Counter c) { return g_nav.counter[c] >= 1; }
void set_fresh(Counter c) { g_nav.counter[c] = FRESH; }

void track_arrived() {
  if (g_track_hook) g_track_hook();
}

// [0, 360) for any finite angle.
float wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0.0f) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}
int wrap360(int a) {
  const int r = a % 360;
  return r < 0 ? r + 360 : r;
}
// Rounds half away from zero; the callers have range-checked the value.
int round_int(float v) { return static_cast<int>(std::lround(v)); }

// ---------------------------------------------------------------------------
// Numbers as the navigators send them: an optional leading minus, digits and
// an optional decimal point, ending at the first other character.

enum class Num { Empty, Bad, Ok };

struct Number {
  Num kind;
  float value;
};

Number read_number(std::string_view f) {
  if (f.empty()) return {Num::Empty, 0.0f};
  size_t i = 0;
  const bool negative = f[0] == '-';
  if (negative) ++i;
  // Whole digits beyond nine can only be a corrupt field: far outside every
  // range below, so they are reported as such instead of overflowing.
  int64_t whole = 0;
  int whole_digits = 0, digits = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i, ++digits) {
    if (whole == 0 && f[i] == '0') continue;  // leading zeros carry nothing
    if (++whole_digits <= 9) whole = whole * 10 + (f[i] - '0');
  }
  double v = static_cast<double>(whole);
  if (i < f.size() && f[i] == '.') {
    double scale = 0.1;
    for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i, ++digits, scale *= 0.1)
      if (scale > 1e-9) v += (f[i] - '0') * scale;
  }
  if (digits == 0) return {Num::Bad, 0.0f};
  if (whole_digits > 9) v = 1e10;
  return {Num::Ok, static_cast<float>(negative ? -v : v)};
}

bool in_range(float v, float lo, float hi) { return v >= lo && v <= hi; }

bool digit_at(std::string_view s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }
int digits_at(std::string_view s, size_t i, size_t n) {
  int v = 0;
  for (size_t k = 0; k < n; ++k) v = v * 10 + (s[i + k] - '0');
  return v;
}
bool all_digits(std::string_view s, size_t i, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (!digit_at(s, i + k)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// NMEA 0183 sentences.

constexpr int MAX_FIELDS = 24;

struct Fields {
  int count;
  std::string_view f[MAX_FIELDS];  // f[0] is the sentence word
  std::string_view operator[](int i) const { return i < count ? f[i] : std::string_view{}; }
};

// Splits at commas; the checksum ("*hh") and the line end stay with the last
// field, where they end its number or character.
Fields split(std::string_view s) {
  Fields out{};
  size_t start = 0;
  while (out.count < MAX_FIELDS) {
    const size_t comma = s.find(',', start);
    out.f[out.count++] =
        s.substr(start, comma == std::string_view::npos ? s.size() - start : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// NMEA 0183: a "*hh" after the data is the exclusive-or of every character
// between "$" and "*". A sentence that carries one and does not match was
// damaged on the line and is dropped; one without a checksum is taken.
bool checksum_ok(std::string_view s) {
  const size_t star = s.find('*');
  if (star == std::string_view::npos || star + 2 >= s.size()) return true;
  const int hi = hex_value(s[star + 1]), lo = hex_value(s[star + 2]);
  if (hi < 0 || lo < 0) return true;
  uint8_t sum = 0;
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<uint8_t>(s[i]);
  return sum == hi * 16 + lo;
}

// The last field ends at the checksum or the line end.
std::string_view field_text(std::string_view f) {
  const size_t end = f.find_first_of("*\r");
  return end == std::string_view::npos ? f : f.substr(0, end);
}

// Latitude "ddmm.mm" (deg_digits 2) or longitude "dddmm.mm" (3): the digit
// positions are fixed and two decimals of the minutes are used.
enum class Pos { Empty, Bad, Ok };
Pos read_position(std::string_view f, size_t deg_digits, float max_deg, float* out) {
  f = field_text(f);
  if (f.empty()) return Pos::Empty;
  if (!all_digits(f, 0, deg_digits + 2)) return Pos::Bad;
  const int deg = digits_at(f, 0, deg_digits);
  int hundredths = digits_at(f, deg_digits, 2) * 100;
  const size_t point = deg_digits + 2;
  if (point < f.size()) {
    if (f[point] != '.') return Pos::Bad;
    if (digit_at(f, point + 1)) hundredths += (f[point + 1] - '0') * 10;
    if (digit_at(f, point + 2)) hundredths += f[point + 2] - '0';
  }
  // Minutes of 60 or more, or a position off the earth, is a corrupt field.
  if (hundredths >= 6000) return Pos::Bad;
  const float v = static_cast<float>(deg) + static_cast<float>(hundredths) / 100.0f / 60.0f;
  if (v > max_deg) return Pos::Bad;
  *out = v;
  return Pos::Ok;
}

void nmea_position(std::string_view value, std::string_view hemisphere, size_t deg_digits,
                   float max_deg, char negative, float* out, Counter c) {
  float v = 0.0f;
  switch (read_position(value, deg_digits, max_deg, &v)) {
    case Pos::Empty:
      *out = 0.0f;
      g_nav.counter[c] = 0;
      break;
    case Pos::Bad: break;
    case Pos::Ok:
      *out = !hemisphere.empty() && hemisphere[0] == negative ? -v : v;
      set_fresh(c);
      break;
  }
}

char first_char(std::string_view f) { return f.empty() ? '\0' : f[0]; }

// $GPRMC: recommended minimum navigation data (NMEA 0183).
// 1 time, 2 status, 3-4 latitude N/S, 5-6 longitude E/W, 7 speed (kt),
// 8 true track, 9 date, 10-11 magnetic variation E/W.
void parse_rmc(const Fields& f) {
  const std::string_view status = field_text(f[2]);
  g_nav.status_active = !status.empty() && status[0] != 'V';

  const Number speed = read_number(f[7]);
  if (speed.kind == Num::Empty) {
    g_nav.ground_speed = 0;
    g_nav.counter[C_SPEED] = 0;
  } else if (speed.kind == Num::Ok && in_range(speed.value, 0.0f, 999.0f)) {
    g_nav.ground_speed = round_int(speed.value);
    set_fresh(C_SPEED);
    g_nav.any_data = 1;
  }

  nmea_position(f[3], f[4], 2, 90.0f, 'S', &g_nav.latitude, C_LATITUDE);
  nmea_position(f[5], f[6], 3, 180.0f, 'W', &g_nav.longitude, C_LONGITUDE);

  // The track is turned magnetic with this sentence's own variation.
  int variation = 0;
  const Number var = read_number(f[10]);
  if (var.kind == Num::Empty) {
    g_nav.magnetic_variation = 0;
    g_nav.counter[C_VARIATION] = 0;
  } else if (var.kind == Num::Ok && in_range(var.value, -90.0f, 90.0f)) {
    variation = round_int(var.value);
    if (first_char(f[11]) == 'W') variation = -variation;
    g_nav.magnetic_variation = variation;
    set_fresh(C_VARIATION);
  }

  const Number track = read_number(f[8]);
  if (track.kind == Num::Empty) {
    g_nav.magnetic_track = 0;
    g_nav.counter[C_TRACK] = 0;
  } else if (track.kind == Num::Ok && in_range(track.value, 0.0f, 360.0f)) {
    g_nav.magnetic_track = wrap360(round_int(track.value - static_cast<float>(variation)));
    set_fresh(C_TRACK);
    g_nav.any_data = 1;
    g_nav.track_time = hal_tick_clock();
  }
  track_arrived();
}

bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

// $GPRMB: recommended minimum navigation to the active waypoint (NMEA 0183).
// 1 status, 2-3 cross-track error and direction to steer, 4 origin,
// 5 destination, 6-9 its position, 10 range (NM), 11 true bearing.
void parse_rmb(const Fields& f) {
  std::memset(g_nav.waypoint_name, 0, sizeof g_nav.waypoint_name);
  const std::string_view id = field_text(f[5]);
  if (id.empty()) {
    g_nav.counter[C_WAYPOINT] = 0;
  } else {
    int n = 0;
    while (n < NAME_CHARS && n < static_cast<int>(id.size()) && name_char(id[n])) {
      g_nav.waypoint_name[n] = id[n];
      ++n;
    }
    if (n > 0) set_fresh(C_WAYPOINT);
  }

  const Number range = read_number(f[10]);
  if (range.kind == Num::Empty) {
    g_nav.waypoint_distance = 0.0f;
    g_nav.counter[C_DISTANCE] = 0;
  } else if (range.kind == Num::Ok && in_range(range.value, 0.0f, 1000.0f)) {
    g_nav.waypoint_distance = range.value;
    set_fresh(C_DISTANCE);
  }

  const Number xte = read_number(f[2]);
  if (xte.kind == Num::Empty) {
    g_nav.cross_track = 0.0f;
    g_nav.counter[C_XTK] = 0;
  } else if (xte.kind == Num::Ok && in_range(xte.value, -200.0f, 200.0f)) {
    // "L" (steer left: the course lies to the left) is negative, "R" positive.
    g_nav.cross_track = first_char(f[3]) == 'R' ? xte.value : -xte.value;
    set_fresh(C_XTK);
  }

  const Number bearing = read_number(f[11]);
  if (bearing.kind == Num::Empty) {
    g_nav.waypoint_bearing = 0.0f;
    g_nav.counter[C_BEARING] = 0;
  } else if (bearing.kind == Num::Ok && in_range(bearing.value, 0.0f, 360.0f)) {
    g_nav.waypoint_bearing = wrap360(bearing.value - static_cast<float>(g_nav.magnetic_variation));
    set_fresh(C_BEARING);
    // Without a desired track of its own ($PGRMH), the course is the bearing.
    if (g_nav.counter[C_DTK] <= 0) {
      g_nav.desired_track = g_nav.waypoint_bearing;
      set_fresh(C_DTK);
    }
  }
}

// $PGRMH: Garmin aviation height and VNAV data; field 7 is the desired track.
void parse_pgrmh(const Fields& f) {
  const Number dtk = read_number(f[7]);
  if (dtk.kind == Num::Empty) {
    g_nav.desired_track = 0.0f;
    g_nav.counter[C_DTK] = 0;
  } else if (dtk.kind == Num::Ok && in_range(dtk.value, 0.0f, 360.0f)) {
    g_nav.desired_track = wrap360(dtk.value - static_cast<float>(g_nav.magnetic_variation));
    set_fresh(C_DTK);
  }
}

void parse_nmea(std::string_view line) {
  if (!checksum_ok(line)) return;
  const Fields f = split(line);
  if (f[0] == "$GPRMC")
    parse_rmc(f);
  else if (f[0] == "$GPRMB")
    parse_rmb(f);
  else if (f[0] == "$PGRMH")
    parse_pgrmh(f);
}

// ---------------------------------------------------------------------------
// Aviation data format: one value per line, the first character naming it,
// fixed digit positions (the spaces of the format never reach the buffer),
// each line ending with CR at its stated position.

bool cr_at(std::string_view s, size_t i) { return s.size() == i + 1 && s[i] == '\r'; }

void aviation_accept(Counter c) {
  set_fresh(c);
  g_nav.any_data = 1;
}

// "A" latitude: N/S or "-", dd mm ss, CR at 8. "B" longitude: E/W or "-",
// ddd mm ss, CR at 9. A "-" or a misplaced CR clears the value.
void aviation_position(std::string_view s, size_t deg_digits, float max_deg, char negative,
                       float* out, Counter c) {
  const size_t cr = 2 + deg_digits + 4;
  if (!cr_at(s, cr) || s[1] == '-') {
    *out = 0.0f;
    g_nav.counter[c] = 0;
    return;
  }
  if (!all_digits(s, 2, deg_digits + 4)) return;
  const int deg = digits_at(s, 2, deg_digits);
  const int min = digits_at(s, 2 + deg_digits, 2), sec = digits_at(s, 4 + deg_digits, 2);
  if (min >= 60 || sec >= 60) return;
  const float v =
      static_cast<float>(deg) + static_cast<float>(min) / 60.0f + static_cast<float>(sec) / 3600.0f;
  if (v > max_deg) return;
  *out = s[1] == negative ? -v : v;
  aviation_accept(c);
}

void parse_aviation(std::string_view s) {
  switch (s[0]) {
    case 'A': aviation_position(s, 2, 90.0f, 'S', &g_nav.latitude, C_LATITUDE); break;
    case 'B': aviation_position(s, 3, 180.0f, 'W', &g_nav.longitude, C_LONGITUDE); break;
    case 'C':  // track, ddd
      if (cr_at(s, 4) && all_digits(s, 1, 3) && digits_at(s, 1, 3) <= 360) {
        g_nav.magnetic_track = digits_at(s, 1, 3);
        g_nav.track_time = hal_tick_clock();
        aviation_accept(C_TRACK);
        track_arrived();
      }
      break;
    case 'D':  // ground speed, ddd
      if (cr_at(s, 4) && all_digits(s, 1, 3)) {
        g_nav.ground_speed = digits_at(s, 1, 3);
        aviation_accept(C_SPEED);
      }
      break;
    case 'E':  // distance, dddd and tenths
      if (cr_at(s, 6) && all_digits(s, 1, 5)) {
        g_nav.waypoint_distance = static_cast<float>(digits_at(s, 1, 5)) / 10.0f;
        aviation_accept(C_DISTANCE);
      }
      break;
    case 'G':  // cross-track, L/R, dd, tenths, hundredths; L (left of course) positive
      if (cr_at(s, 6) && (s[1] == 'L' || s[1] == 'R') && all_digits(s, 2, 4)) {
        const float v = static_cast<float>(digits_at(s, 2, 4)) / 100.0f;
        g_nav.cross_track = s[1] == 'R' ? -v : v;
        aviation_accept(C_XTK);
      }
      break;
    case 'I':  // desired track, ddd and tenths
      if (cr_at(s, 5) && all_digits(s, 1, 4) && digits_at(s, 1, 4) <= 3600) {
        g_nav.desired_track = static_cast<float>(digits_at(s, 1, 4)) / 10.0f;
        aviation_accept(C_DTK);
      }
      break;
    case 'K': {  // waypoint identifier, up to five characters
      std::memset(g_nav.waypoint_name, 0, sizeof g_nav.waypoint_name);
      int n = 0;
      for (size_t i = 1; i < s.size() && s[i] != '\r' && n < NAME_CHARS; ++i)
        g_nav.waypoint_name[n++] = s[i];
      if (n > 0)
        aviation_accept(C_WAYPOINT);
      else
        g_nav.counter[C_WAYPOINT] = 0;
      break;
    }
    case 'L':  // bearing to the waypoint, ddd and tenths
      if (all_digits(s, 1, 4) && digits_at(s, 1, 4) <= 3600) {
        g_nav.waypoint_bearing = static_cast<float>(digits_at(s, 1, 4)) / 10.0f;
        aviation_accept(C_BEARING);
      }
      break;
    case 'Q':  // magnetic variation, E/W, dd, tenths; at most 99 degrees
      if ((s[1] == 'E' || s[1] == 'W') && all_digits(s, 2, 3) && digits_at(s, 2, 3) <= 990) {
        const int v = round_int(static_cast<float>(digits_at(s, 2, 3)) / 10.0f);
        g_nav.magnetic_variation = s[1] == 'W' ? -v : v;
        aviation_accept(C_VARIATION);
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Line assembly.

void end_line() {
  if (!g_nav.overlong && g_nav.line_length > 1) {
    const std::string_view line(g_nav.line, static_cast<size_t>(g_nav.line_length));
    if (g_nav.source == SRC_AVIATION)
      parse_aviation(line);
    else
      parse_nmea(line);
  }
  g_nav.line_length = 0;
  g_nav.overlong = 0;
}

// A line longer than the buffer is dropped whole at its end: a truncated
// sentence could otherwise be read with its last fields missing.
void append(uint8_t b) {
  if (g_nav.line_length < LINE_CAPACITY)
    g_nav.line[g_nav.line_length++] = static_cast<char>(b);
  else
    g_nav.overlong = 1;
}

void aviation_byte(uint8_t b) {
  if (!g_nav.synced) {
    if (g_nav.previous_byte == ETX && b == STX) g_nav.synced = 1;
    g_nav.previous_byte = b;
    return;
  }
  if (b == CR || (b >= 0x21 && b <= 0x7D)) append(b);
  if (b == CR || b == LF) end_line();
}

void nmea_byte(uint8_t b) {
  if (!g_nav.synced) {
    if (b != '$') return;
    g_nav.synced = 1;
    g_nav.line_length = 0;
  }
  if (b == CR || (b >= 0x20 && b <= 0x7E)) append(b);
  if (b == CR || b == LF) end_line();
}

// The PulsarT's own GPS, when the transponder is connected, has a position
// (no "not connected", "no position" or fault bit), is switched on and
// reports integrity and accuracy categories.
void pulsar_task() {
  const int status = hal_xpdr_status();
  if ((status & (0x01 | 0x04 | 0x80)) == 0 && hal_xpdr_mode() != 0 && hal_xpdr_nic() != 0 &&
      hal_xpdr_nacp() != 0) {
    // A speed or variation the receiver cannot have (negative, not a number)
    // is not taken, as a sentence's out-of-range field is not.
    const int speed = hal_xpdr_gps_ground_speed();
    if (speed >= 0 && speed <= 999) {
      g_nav.ground_speed = speed;
      set_fresh(C_SPEED);
    }
    const float var = hal_xpdr_gps_variation();
    if (std::isfinite(var) && std::fabs(var) <= 180.0f) {
      g_nav.magnetic_variation = round_int(var);
      set_fresh(C_VARIATION);
    }
    const float heading = hal_heading_deg();
    const int whole =
        std::isfinite(heading) && std::fabs(heading) < 1e6f ? static_cast<int>(heading) : 0;
    g_nav.magnetic_track = wrap360(whole - g_nav.magnetic_variation);
    // A position the receiver cannot have (not a number, off the earth) is
    // not taken: it would reach the screen as a plainly wrong value.
    const float lat = hal_xpdr_gps_latitude(), lon = hal_xpdr_gps_longitude();
    const float alt = hal_xpdr_gps_altitude();
    if (std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0f &&
        std::fabs(lon) <= 180.0f) {
      g_nav.latitude = lat;
      g_nav.longitude = lon;
      set_fresh(C_LATITUDE);
      set_fresh(C_LONGITUDE);
    }
    if (std::isfinite(alt)) g_nav.altitude = alt;
    set_fresh(C_TRACK);
    g_nav.any_data = 1;
    track_arrived();
    g_nav.track_time = hal_tick_clock();
  } else {
    g_nav.any_data = 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

int gps_track_valid() { return fresh(C_TRACK) && g_nav.any_data; }
int gps_magnetic_track() { return wrap360(g_nav.magnetic_track); }
int gps_true_track_valid() { return fresh(C_TRACK) && g_nav.any_data && fresh(C_VARIATION); }
int gps_true_track() { return wrap360(g_nav.magnetic_track + g_nav.magnetic_variation); }
uint32_t gps_track_time() { return g_nav.track_time; }
int gps_speed_valid() { return fresh(C_SPEED) && g_nav.any_data; }
int gps_ground_speed() { return g_nav.ground_speed; }
int gps_distance_valid() { return fresh(C_DISTANCE) && g_nav.any_data; }
float gps_waypoint_distance() { return g_nav.waypoint_distance; }
int gps_xtk_valid() { return fresh(C_XTK) && g_nav.any_data; }
float gps_cross_track() { return g_nav.cross_track; }
int gps_dtk_valid() { return fresh(C_DTK) && g_nav.any_data; }
float gps_desired_track() { return wrap360(g_nav.desired_track); }
int gps_waypoint_valid() { return fresh(C_WAYPOINT) && g_nav.any_data; }
const char* gps_waypoint_name() { return g_nav.waypoint_name; }
int gps_bearing_valid() { return fresh(C_BEARING) && g_nav.any_data; }
float gps_waypoint_bearing() { return wrap360(g_nav.waypoint_bearing); }
int gps_variation_valid() { return fresh(C_VARIATION); }
int gps_magnetic_variation() { return g_nav.magnetic_variation; }
int gps_receiving() { return fresh(C_ACTIVITY); }
int gps_source() { return g_nav.source; }
int gps_position_valid() {
  return fresh(C_LATITUDE) && fresh(C_LONGITUDE) && (g_nav.status_active || g_nav.any_data);
}
float gps_latitude() { return g_nav.latitude; }
float gps_longitude() { return g_nav.longitude; }
float gps_altitude() { return g_nav.altitude; }

void gps_second_tick() {
  for (int& c : g_nav.counter)
    if (c > COUNTER_FLOOR) --c;
}

void gps_select_source(int nav_source, int serial1_device, int serial2_device) {
  if (nav_source < 0 || nav_source > 2 || serial1_device < 0 || serial1_device > 4 ||
      serial2_device < 0 || serial2_device > 4)
    return;
  int source = SRC_NONE;
  if (nav_source == 1)
    source = serial1_device;
  else if (nav_source == 2 && serial2_device == 1)
    source = SRC_PULSAR;
  g_nav.source = static_cast<uint8_t>(source);
}

void gps_state_reset() { std::memset(&g_nav, 0, sizeof g_nav); }

void gps_input_init() {
  gps_state_reset();
  gps_select_source(settings_get(GPS_NAV_SRC), settings_get(SERIAL_1), settings_get(SERIAL_2));
}

void gps_input_task() {
  switch (g_nav.source) {
    case SRC_AVIATION:
    case SRC_NMEA_4800:
    case SRC_NMEA_9600:
      for (int n = 0; n < BYTES_PER_TASK; ++n) {
        uint8_t b = 0;
        int got = 0;
        hal_uart_read(1, &b, 1, &got);
        if (!got) break;
        set_fresh(C_ACTIVITY);
        if (g_nav.source == SRC_AVIATION)
          aviation_byte(b);
        else
          nmea_byte(b);
      }
      break;
    case SRC_PULSAR: pulsar_task(); break;
    default: break;
  }
}

void gps_set_track_hook(void (*hook)()) { g_track_hook = hook; }
