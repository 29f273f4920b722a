// qd50-link: stands in for the QD-Link module beside the simulator.
//   qd50-link demo          heartbeat, ownship and moving traffic every second
//                           (GDL90 reports, and raw 1090 MHz squitters)
//   qd50-link replay FILE   a raw GDL90 recording, paced by its heartbeats
//   qd50-link listen        prints every message the instrument sends
//   qd50-link nmea          a GPS navigator flying a route (NMEA 0183), for
//                           the simulator's --gps-port or --gps-input
//   qd50-link flood         a load test: hundreds of targets, some frames damaged
// Talks to 127.0.0.1 unless the user names another address.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "adsb_encode.h"
#include "host/platform/platform.h"
#include "tools/qd50-link/flood.h"
#include "tools/qd50-link/messages.h"
#include "traffic/gdl_frame.h"

#ifndef QD50_VERSION
#define QD50_VERSION "unknown"
#endif

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_flood_stop = 0;
void on_flood_signal(int) { g_flood_stop = 1; }

constexpr double PI = 3.14159265358979323846;
constexpr double NM_DEGREES = 1.0 / 60.0;  // one nautical mile of latitude

int error_exit(const std::string& what) {
  std::fprintf(stderr, "qd50-link: %s\n", what.c_str());
  return 1;
}

// "HOST:PORT" or "HOST" (default port) into an IPv4 socket address.
// A peer or local address of qd50-link: IPv4, host order.
struct Endpoint {
  uint32_t ip = 0;
  int port = 0;
};

bool parse_endpoint(const std::string& text, int default_port, Endpoint* out,
                    std::string* problem) {
  std::string host = text, port_text;
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  }
  int port = default_port;
  if (!port_text.empty()) {
    char* end = nullptr;
    const long p = std::strtol(port_text.c_str(), &end, 10);
    if (*end || p < 1 || p > 65535) {
      *problem = "'" + text + "': port must be 1..65535";
      return false;
    }
    port = static_cast<int>(p);
  }
  if (host.empty()) {
    *problem = "'" + text + "': no host";
    return false;
  }
  Endpoint a{0, port};
  if (!plat_ipv4_resolve(host.c_str(), &a.ip, nullptr)) {
    *problem = "'" + host + "': unknown host";
    return false;
  }
  *out = a;
  return true;
}

// A UDP socket bound to the given local address (PLAT_IPV4_ANY: every one)
// and port (0: any port).
PlatSocket open_socket(uint32_t local, int port, std::string* problem) {
  PlatError error;
  const PlatSocket s = plat_udp_open(local, port, &error, nullptr);
  if (s != PLAT_NO_SOCKET) return s;
  if (error.step == PlatStep::Bind) {
    const size_t reason = error.text.rfind(": ");
    *problem = "cannot bind UDP port " + std::to_string(port) +
               (reason == std::string::npos ? "" : error.text.substr(reason));
  } else {
    *problem = error.text;
  }
  return PLAT_NO_SOCKET;
}

// Splits received bytes into messages with the firmware's own framer.
struct Deframer {
  GdlReceiver rx{};
  template <typename F>
  void push(const uint8_t* data, size_t n, F&& on_message) {
    for (size_t i = 0; i < n; ++i)
      if (gdl_rx_byte(data[i], &rx)) on_message(Bytes(rx.buffer, rx.buffer + rx.length));
  }
};

// Prints every message waiting on the socket; returns how many.
int print_incoming(PlatSocket s, Deframer& deframer, Clock::time_point start) {
  int printed = 0;
  uint8_t buf[2048];
  for (;;) {
    const int n = plat_udp_receive(s, buf, sizeof buf, nullptr, nullptr);
    if (n <= 0) break;
    deframer.push(buf, static_cast<size_t>(n), [&](const Bytes& m) {
      const double t = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("%8.3f %s\n", t, describe(m).c_str());
      ++printed;
    });
  }
  std::fflush(stdout);
  return printed;
}

// The socket does not block: a send the system cannot take at once (its
// buffer full under a flood) is tried again a few times, a millisecond
// apart, then dropped as a lost datagram.
void send_to(PlatSocket s, const Endpoint& to, const Bytes& bytes) {
  if (bytes.empty()) return;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (plat_udp_send(s, to.ip, to.port, bytes.data(), static_cast<int>(bytes.size()))) return;
    plat_sleep_until_ns(plat_monotonic_ns() + 1000000);
  }
}

// --- The demonstration scenario ------------------------------------------

// The simulated instrument's own pressure altitude at the standard setting
// (8200 ft less the altimeter correction at 29.92). The traffic page measures
// every target's height from the instrument's own pressure altitude, not from
// the ownship report: flying the scene at this altitude makes the tags read
// as the scene intends and keeps the targets inside the NORMAL filter.
constexpr int SIM_PRESSURE_ALT_FT = 8191;

struct DemoOptions {
  std::string to = "127.0.0.1:4000";
  int from_port = 4001;
  double seconds = 0;
  double latitude = 47.4, longitude = 9.64;  // over the Rhine valley
  int altitude_ft = SIM_PRESSURE_ALT_FT;     // the ownship's; the traffic relative to it
  bool print = false;
  std::string out;  // write the stream to this file instead of sending it
};

// A target circling a point given relative to the ownship: centre bearing
// and distance, circle radius and period, altitude relative to the ownship.
struct DemoTarget {
  Report base;
  double centre_bearing, centre_nm, radius_nm, period_s, rel_alt_ft;
};

std::vector<DemoTarget> demo_targets() {
  std::vector<DemoTarget> t;
  auto add = [&](uint32_t address, const char* callsign, double bearing, double nm, double radius,
                 double period, double rel_alt) {
    DemoTarget d{};
    d.base.address = address;
    d.base.callsign = callsign;
    d.centre_bearing = bearing;
    d.centre_nm = nm;
    d.radius_nm = radius;
    d.period_s = period;
    d.rel_alt_ft = rel_alt;
    t.push_back(d);
    return &t.back();
  };
  add(0xA1B2C3, "N172SP", 45, 3.0, 0.8, 240, 500)->base.vertical_fpm = 300;
  DemoTarget* emergency = add(0xA3C4E5, "N7700E", 200, 5.0, 1.0, 300, -1200);
  emergency->base.emergency = 1;  // general emergency
  emergency->base.vertical_fpm = -800;
  // A vehicle on the airfield reports no pressure altitude (as ADS-B surface
  // reports carry none): drawn without a height tag under every filter.
  DemoTarget* ground = add(0x3C6A11, "GNDVEH1", 300, 1.5, 0.1, 120, 0);
  ground->base.airborne = false;
  ground->base.altitude_known = false;
  ground->base.emitter = 18;  // surface vehicle
  add(0x4B1805, "NOTRACK", 120, 4.0, 0.5, 200, 200)->base.track_valid = false;
  DemoTarget* tisb = add(0xADF00D, "TISB01", 10, 7.0, 1.5, 360, 1500);
  tisb->base.address_type = 2;  // TIS-B with an ICAO address
  add(0x406A2B, "FAR20", 90, 20.0, 2.0, 400, 3000)->base.emitter = 3;
  return t;
}

// Offsets in nautical miles east and north of a point, to a position.
void offset(double lat, double lon, double east_nm, double north_nm, double* out_lat,
            double* out_lon) {
  *out_lat = lat + north_nm * NM_DEGREES;
  *out_lon = lon + east_nm * NM_DEGREES / std::cos(lat * PI / 180.0);
}

// Aircraft the module relays as raw extended squitters (1090_LONG messages)
// rather than as processed traffic reports: the instrument decodes them.
struct RawTarget {
  uint32_t address;
  const char* callsign;
  int category;  // identification type code 4 category (A1 light ... A3 large)
  bool gillham;  // altitude in 100-ft Gillham code instead of 25-ft steps
  bool surface;  // taxiing: surface position messages, placed from the centre
  double centre_bearing, centre_nm, radius_nm, period_s, rel_alt_ft;
};

const RawTarget kRawTargets[] = {
    {0x3C4DA1, "DLH4AB", 3, false, false, 250, 6.0, 1.5, 420, 2500},
    {0x4B3A2E, "HBZEN", 1, true, false, 160, 2.5, 0.6, 180, -800},
    // Taxiing at an airfield 3 NM north-west of the centre of the circle.
    {0x4B1F77, "SWR7TX", 3, false, true, 300, 3.0, 0.05, 240, 0},
};

// A 1090_LONG message (33): 24-bit little-endian time stamp, then the frame.
Bytes long_1090(const adsb_enc::Frame& f, uint32_t stamp) {
  Bytes m = {33, static_cast<uint8_t>(stamp), static_cast<uint8_t>(stamp >> 8),
             static_cast<uint8_t>(stamp >> 16)};
  m.insert(m.end(), f.begin(), f.end());
  return with_crc(m);
}

// One second of a raw target: identification, an even and an odd position
// (airborne or surface) and, when airborne, its velocity, as DF 17 squitters.
std::vector<Bytes> raw_messages(const RawTarget& r, double lat, double lon, int altitude_ft,
                                double speed_kt, double track_deg, uint32_t stamp) {
  using namespace adsb_enc;
  std::vector<Bytes> out;
  auto send = [&](const Me& me) { out.push_back(long_1090(frame(17, 5, r.address, me), stamp)); };
  send(identification(4, r.category, r.callsign));
  if (r.surface) {
    for (bool odd : {false, true})
      send(surface_position(7, movement_code(speed_kt), track_deg, odd, lat, lon));
    return out;
  }
  const uint32_t alt =
      r.gillham ? altitude_gillham(static_cast<int32_t>(std::lround(altitude_ft / 100.0) * 100))
                : altitude_q(altitude_ft);
  for (bool odd : {false, true}) send(airborne_position(11, alt, odd, lat, lon));
  const double t = track_deg * PI / 180.0;
  send(velocity_ground(speed_kt * std::sin(t), speed_kt * std::cos(t), 0, 100));
  return out;
}

// One second of the scenario: the heartbeat, the ownship, the traffic reports
// and the raw squitters, each as a framed message (one datagram).
std::vector<Bytes> demo_second(const DemoOptions& o, const std::vector<DemoTarget>& targets,
                               long second) {
  std::vector<Bytes> items;
  // The ownship flies a 2 NM circle at 100 kt, clockwise.
  const double own_radius = 2.0, own_period = 2 * PI * own_radius / 100.0 * 3600.0;
  const double t = static_cast<double>(second);
  const double a = 2 * PI * t / own_period;
  double own_lat, own_lon;
  offset(o.latitude, o.longitude, own_radius * std::sin(a), own_radius * std::cos(a), &own_lat,
         &own_lon);
  const uint32_t time_of_day = static_cast<uint32_t>(12 * 3600 + second);
  items.push_back(frame(heartbeat(time_of_day)));
  Report own;
  own.id = 10;
  own.address = 0xF0CAFE;
  own.callsign = "QD50DEMO";
  own.latitude = own_lat;
  own.longitude = own_lon;
  own.altitude_ft = o.altitude_ft;
  own.speed_kt = 100;
  own.track_deg = std::fmod(90.0 + a * 180.0 / PI, 360.0);
  own.emitter = 1;
  items.push_back(frame(report(own)));
  for (const DemoTarget& d : targets) {
    Report r = d.base;
    const double b = d.centre_bearing * PI / 180.0;
    const double phase = 2 * PI * t / d.period_s;
    const double east = d.centre_nm * std::sin(b) + d.radius_nm * std::sin(phase);
    const double north = d.centre_nm * std::cos(b) + d.radius_nm * std::cos(phase);
    offset(own_lat, own_lon, east, north, &r.latitude, &r.longitude);
    r.altitude_ft = static_cast<int>(o.altitude_ft + d.rel_alt_ft);
    r.speed_kt = static_cast<int>(std::lround(2 * PI * d.radius_nm / d.period_s * 3600.0));
    r.track_deg = std::fmod(90.0 + phase * 180.0 / PI, 360.0);
    items.push_back(frame(report(r)));
  }
  for (const RawTarget& d : kRawTargets) {
    const double b = d.centre_bearing * PI / 180.0;
    const double phase = 2 * PI * t / d.period_s;
    const double east = d.centre_nm * std::sin(b) + d.radius_nm * std::sin(phase);
    const double north = d.centre_nm * std::cos(b) + d.radius_nm * std::cos(phase);
    double lat, lon;
    if (d.surface)
      offset(o.latitude, o.longitude, east, north, &lat, &lon);
    else
      offset(own_lat, own_lon, east, north, &lat, &lon);
    const double speed = 2 * PI * d.radius_nm / d.period_s * 3600.0;
    const double track = std::fmod(90.0 + phase * 180.0 / PI, 360.0);
    const uint32_t stamp = static_cast<uint32_t>(second * 1000) & 0xFFFFFFu;
    for (const Bytes& m : raw_messages(d, lat, lon, static_cast<int>(o.altitude_ft + d.rel_alt_ft),
                                       speed, track, stamp))
      items.push_back(frame(m));
  }
  return items;
}

int run_demo(const DemoOptions& o) {
  const std::vector<DemoTarget> targets = demo_targets();
  if (!o.out.empty()) {
    // A written scenario needs an end; each second opens with its heartbeat,
    // so --link-input replays it at one second per instrument second.
    const long seconds = o.seconds > 0 ? static_cast<long>(std::ceil(o.seconds)) : 60;
    std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
    if (!file) return error_exit("cannot write " + o.out + ": " + std::strerror(errno));
    for (long second = 0; second < seconds; ++second)
      for (const Bytes& item : demo_second(o, targets, second))
        file.write(reinterpret_cast<const char*>(item.data()),
                   static_cast<std::streamsize>(item.size()));
    file.close();
    if (!file) return error_exit("cannot write " + o.out);
    return 0;
  }
  std::string problem;
  Endpoint to{};
  if (!parse_endpoint(o.to, 4000, &to, &problem)) return error_exit("--to: " + problem);
  const PlatSocket s = open_socket(PLAT_IPV4_ANY, o.from_port, &problem);
  if (s == PLAT_NO_SOCKET) return error_exit(problem);
  Deframer deframer;
  const Clock::time_point start = Clock::now();
  for (long second = 0; o.seconds <= 0 || second < o.seconds; ++second) {
    for (const Bytes& item : demo_second(o, targets, second)) send_to(s, to, item);
    const Clock::time_point next = start + std::chrono::seconds(second + 1);
    while (Clock::now() < next) {
      if (o.print) print_incoming(s, deframer, start);
      std::this_thread::sleep_for(std::chrono::milliseconds(o.print ? 20 : 100));
    }
  }
  plat_udp_close(s);
  return 0;
}

// --- Replay ------------------------------------------------------------------

struct ReplayOptions {
  std::string file;
  std::string to = "127.0.0.1:4000";
  int from_port = 4001;
  double speed = 1.0;
  double rate = 0;  // frames per second; 0: paced by heartbeats
};

int run_replay(const ReplayOptions& o) {
  std::string problem;
  Endpoint to{};
  if (!parse_endpoint(o.to, 4000, &to, &problem)) return error_exit("--to: " + problem);
  std::ifstream in(o.file, std::ios::binary);
  if (!in) return error_exit("cannot open " + o.file + ": " + std::strerror(errno));
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return error_exit("cannot read " + o.file);
  const PlatSocket s = open_socket(PLAT_IPV4_ANY, o.from_port, &problem);
  if (s == PLAT_NO_SOCKET) return error_exit(problem);

  // Each datagram carries one frame and whatever precedes it.
  GdlReceiver rx{};
  size_t begin = 0;
  long frames = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point due = start;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!gdl_rx_byte(bytes[i], &rx)) continue;
    std::this_thread::sleep_until(due);
    send_to(
        s, to,
        Bytes(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(i) + 1));
    begin = i + 1;
    ++frames;
    if (o.rate > 0) {
      due = start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(frames / o.rate));
    } else if (rx.length >= 1 && rx.buffer[0] == 0x00) {
      // A heartbeat closes each second of the recording.
      due +=
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.speed));
    }
  }
  if (begin < bytes.size()) {
    std::this_thread::sleep_until(due);
    send_to(s, to, Bytes(bytes.begin() + static_cast<long>(begin), bytes.end()));
  }
  plat_udp_close(s);
  std::fprintf(stderr, "qd50-link: replayed %ld frames\n", frames);
  return 0;
}

// --- Flood ---------------------------------------------------------------------

struct FloodOptions {
  FloodConfig config;
  double corrupt_percent = 0;
  std::string to = "127.0.0.1:4000";
  int from_port = 4001;
  double seconds = 0;
  std::string out;  // write the stream to this file instead of sending it
};

int run_flood(FloodOptions o) {
  o.config.corrupt = o.corrupt_percent / 100.0;
  Flood flood(o.config);
  if (!o.out.empty()) {
    // A written stream needs an end; each second opens with its heartbeat,
    // so --link-input replays it at one second per instrument second.
    const long seconds = o.seconds > 0 ? static_cast<long>(std::ceil(o.seconds)) : 60;
    std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
    if (!file) return error_exit("cannot write " + o.out + ": " + std::strerror(errno));
    for (long second = 0; second < seconds; ++second)
      for (const Bytes& item : flood.next_second())
        file.write(reinterpret_cast<const char*>(item.data()),
                   static_cast<std::streamsize>(item.size()));
    file.close();
    if (!file) return error_exit("cannot write " + o.out);
    std::fprintf(stderr, "qd50-link: flood wrote %ld s: %ld messages, %ld damaged items\n", seconds,
                 flood.counts().messages, flood.counts().corrupted);
    return 0;
  }
  std::string problem;
  Endpoint to{};
  if (!parse_endpoint(o.to, 4000, &to, &problem)) return error_exit("--to: " + problem);
  const PlatSocket s = open_socket(PLAT_IPV4_ANY, o.from_port, &problem);
  if (s == PLAT_NO_SOCKET) return error_exit(problem);
  // Each item is one datagram; a second's items go out in 100 even batches.
  constexpr int BATCHES = 100;
  const Clock::time_point start = Clock::now();
  for (long second = 0; (o.seconds <= 0 || second < o.seconds) && !g_flood_stop; ++second) {
    const std::vector<Bytes> items = flood.next_second();
    for (int b = 0; b < BATCHES && !g_flood_stop; ++b) {
      const size_t from = items.size() * static_cast<size_t>(b) / BATCHES;
      const size_t until = items.size() * static_cast<size_t>(b + 1) / BATCHES;
      for (size_t i = from; i < until; ++i) send_to(s, to, items[i]);
      std::this_thread::sleep_until(
          start + std::chrono::milliseconds(second * 1000 + (b + 1) * 1000 / BATCHES));
    }
  }
  plat_udp_close(s);
  std::fprintf(stderr, "qd50-link: flood sent %ld messages, %ld damaged items\n",
               flood.counts().messages, flood.counts().corrupted);
  return 0;
}

// --- A GPS navigator flying a route (NMEA 0183) --------------------------------

struct NmeaOptions {
  std::string to = "127.0.0.1:4002";
  std::string output;  // write the line's bytes to a file instead of sending
  double seconds = 0;
  int baud = 4800;
  double speed_kt = 120;
  double variation = 9.0;      // degrees, east positive
  double xtk_amplitude = 0.6;  // NM the aircraft weaves either side of the course
  double xtk_period = 600;     // seconds per weave
};

struct Waypoint {
  const char* name;
  double latitude, longitude;
};

// A loop round three New Mexico airports: Albuquerque, Double Eagle II and
// Santa Fe, and back.
const Waypoint kRoute[] = {
    {"KABQ", 35.0402, -106.6092},
    {"KAEG", 35.1452, -106.7950},
    {"KSAF", 35.6171, -106.0894},
};
constexpr int kRouteLength = sizeof kRoute / sizeof kRoute[0];

// A flat map in nautical miles east and north of the first waypoint: plenty
// for a route of a few dozen miles.
struct Plane {
  double e, n;
};
Plane to_plane(double lat, double lon) {
  return {(lon - kRoute[0].longitude) * 60.0 * std::cos(kRoute[0].latitude * PI / 180.0),
          (lat - kRoute[0].latitude) * 60.0};
}
void from_plane(Plane p, double* lat, double* lon) {
  *lat = kRoute[0].latitude + p.n / 60.0;
  *lon = kRoute[0].longitude + p.e / (60.0 * std::cos(kRoute[0].latitude * PI / 180.0));
}
double bearing_deg(double e, double n) {
  const double b = std::atan2(e, n) * 180.0 / PI;
  return b < 0 ? b + 360.0 : b;
}

// "ddmm.mmm,N" or "dddmm.mmm,E", the minutes rounded before they are split
// so that 59.9996' never prints as 60.000'.
std::string nmea_angle(double value, int degree_digits, char positive, char negative) {
  const long thousandths = std::lround(std::fabs(value) * 60000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld%02ld.%03ld,%c", degree_digits, thousandths / 60000,
                thousandths % 60000 / 1000, thousandths % 1000, value < 0 ? negative : positive);
  return text;
}

std::string nmea_sentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// What the navigator sends in second t of the flight: $GPRMC, $GPRMB and
// $PGRMH (Garmin; field 7 the desired track), true directions throughout.
std::vector<std::string> route_second(const NmeaOptions& o, long t) {
  double legs[kRouteLength], total = 0;
  for (int i = 0; i < kRouteLength; ++i) {
    const Waypoint &a = kRoute[i], &b = kRoute[(i + 1) % kRouteLength];
    const Plane pa = to_plane(a.latitude, a.longitude), pb = to_plane(b.latitude, b.longitude);
    legs[i] = std::hypot(pb.e - pa.e, pb.n - pa.n);
    total += legs[i];
  }
  double along = std::fmod(o.speed_kt * static_cast<double>(t) / 3600.0, total);
  int leg = 0;
  while (along > legs[leg]) along -= legs[leg++];
  const Waypoint &from = kRoute[leg], &to = kRoute[(leg + 1) % kRouteLength];
  const Plane pa = to_plane(from.latitude, from.longitude),
              pb = to_plane(to.latitude, to.longitude);
  const Plane d = {(pb.e - pa.e) / legs[leg], (pb.n - pa.n) / legs[leg]};
  const Plane right = {d.n, -d.e};
  // Weaving across the course, starting at its widest to the right (positive
  // offsets lie right of it).
  const double w = 2 * PI / o.xtk_period;
  const double offset = o.xtk_amplitude * std::cos(w * static_cast<double>(t));
  const double offset_rate_kt =
      -o.xtk_amplitude * w * std::sin(w * static_cast<double>(t)) * 3600.0;
  const Plane p = {pa.e + along * d.e + offset * right.e, pa.n + along * d.n + offset * right.n};
  const Plane v = {o.speed_kt * d.e + offset_rate_kt * right.e,
                   o.speed_kt * d.n + offset_rate_kt * right.n};
  double lat, lon;
  from_plane(p, &lat, &lon);
  const double track = bearing_deg(v.e, v.n), speed = std::hypot(v.e, v.n);
  const double range = std::hypot(pb.e - p.e, pb.n - p.n);
  const double bearing = bearing_deg(pb.e - p.e, pb.n - p.n);
  const double course = bearing_deg(d.e, d.n);
  const long tod = 12 * 3600 + t;

  char buf[256];
  std::vector<std::string> out;
  std::snprintf(buf, sizeof buf, "GPRMC,%02ld%02ld%02ld.00,A,%s,%s,%05.1f,%05.1f,010126,%05.1f,%c",
                tod / 3600 % 24, tod / 60 % 60, tod % 60, nmea_angle(lat, 2, 'N', 'S').c_str(),
                nmea_angle(lon, 3, 'E', 'W').c_str(), speed, std::fmod(track, 360.0),
                std::fabs(o.variation), o.variation < 0 ? 'W' : 'E');
  out.push_back(nmea_sentence(buf));
  // Right of the course the pilot steers left to regain it.
  std::snprintf(buf, sizeof buf, "GPRMB,A,%.2f,%c,%s,%s,%s,%s,%05.1f,%05.1f,%05.1f,%c",
                std::fabs(offset), offset > 0 ? 'L' : 'R', from.name, to.name,
                nmea_angle(to.latitude, 2, 'N', 'S').c_str(),
                nmea_angle(to.longitude, 3, 'E', 'W').c_str(), range, std::fmod(bearing, 360.0),
                speed, range < 0.5 ? 'A' : 'V');
  out.push_back(nmea_sentence(buf));
  std::snprintf(buf, sizeof buf, "PGRMH,A,,,,,,%05.1f,", std::fmod(course, 360.0));
  out.push_back(nmea_sentence(buf));
  return out;
}

int run_nmea(const NmeaOptions& o) {
  const double bytes_per_second = o.baud / 10.0;  // start, eight data bits, stop
  if (!o.output.empty()) {
    // The file holds what the line carries, second by second: each second's
    // sentences, then the line's idle time as NUL bytes (which a receiver
    // never takes into a sentence), so that it plays in real time at this rate.
    if (o.seconds <= 0) return error_exit("--output needs --seconds");
    std::string bytes;
    const long per_second = std::lround(bytes_per_second);
    for (long t = 0; t < static_cast<long>(o.seconds); ++t) {
      std::string second;
      for (const std::string& s : route_second(o, t)) second += s;
      if (static_cast<long>(second.size()) > per_second)
        return error_exit("the sentences of one second do not fit " + std::to_string(o.baud) +
                          " baud");
      second.resize(static_cast<size_t>(per_second), '\0');
      bytes += second;
    }
    std::FILE* f = std::fopen(o.output.c_str(), "wb");
    if (!f) return error_exit("cannot write " + o.output + ": " + std::strerror(errno));
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) return error_exit("cannot write " + o.output);
    return 0;
  }
  std::string problem;
  Endpoint to{};
  if (!parse_endpoint(o.to, 4002, &to, &problem)) return error_exit("--to: " + problem);
  const PlatSocket s = open_socket(PLAT_IPV4_ANY, 0, &problem);
  if (s == PLAT_NO_SOCKET) return error_exit(problem);
  const Clock::time_point start = Clock::now();
  for (long t = 0; o.seconds <= 0 || t < o.seconds; ++t) {
    // Each sentence leaves as one datagram when its last byte would have
    // crossed the serial line.
    double sent = 0;
    for (const std::string& sentence : route_second(o, t)) {
      sent += static_cast<double>(sentence.size());
      std::this_thread::sleep_until(
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                      static_cast<double>(t) + sent / bytes_per_second)));
      send_to(s, to, Bytes(sentence.begin(), sentence.end()));
    }
    std::this_thread::sleep_until(start + std::chrono::seconds(t + 1));
  }
  plat_udp_close(s);
  return 0;
}

// --- Listen ------------------------------------------------------------------

struct ListenOptions {
  std::string bind = "127.0.0.1:4001";
  double seconds = 0;
  long count = 0;
};

int run_listen(const ListenOptions& o) {
  std::string problem;
  Endpoint at{};
  if (!parse_endpoint(o.bind, 4001, &at, &problem)) return error_exit("--bind: " + problem);
  const PlatSocket s = open_socket(at.ip, at.port, &problem);
  if (s == PLAT_NO_SOCKET) return error_exit(problem);
  Deframer deframer;
  const Clock::time_point start = Clock::now();
  long printed = 0;
  for (;;) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (o.seconds > 0 && elapsed >= o.seconds) break;
    if (o.count > 0 && printed >= o.count) break;
    const int got = print_incoming(s, deframer, start);
    printed += got;
    // Nothing waiting: look again in 10 ms (the instrument sends once a
    // second, so nothing is printed late that a person would notice).
    if (got == 0) plat_sleep_until_ns(plat_monotonic_ns() + 10000000);
  }
  plat_udp_close(s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "qd50-link: a stand-in for the QD-Link module, speaking GDL90 over UDP with the QD-50-C "
      "simulator"};
  app.set_version_flag("--version", std::string("qd50-link ") + QD50_VERSION);
  app.require_subcommand(1, 1);

  DemoOptions demo;
  CLI::App* demo_cmd = app.add_subcommand(
      "demo", "Send a heartbeat, an ownship report and moving traffic every second");
  demo_cmd->add_option("--to", demo.to, "The instrument's link port (default 127.0.0.1:4000)")
      ->type_name("HOST:PORT");
  demo_cmd
      ->add_option("--from-port", demo.from_port,
                   "Local UDP port to send from (default 4001; 0 any)")
      ->check(CLI::Range(0, 65535));
  demo_cmd
      ->add_option("--seconds", demo.seconds, "Stop after S seconds (default: run until stopped)")
      ->check(CLI::NonNegativeNumber);
  demo_cmd->add_option("--lat", demo.latitude, "Centre of the ownship's circle, degrees north")
      ->check(CLI::Range(-85.0, 85.0));
  demo_cmd->add_option("--lon", demo.longitude, "Centre of the ownship's circle, degrees east")
      ->check(CLI::Range(-180.0, 180.0));
  demo_cmd
      ->add_option("--altitude", demo.altitude_ft,
                   "The ownship's pressure altitude, feet; the traffic flies relative to it "
                   "(default 8191, the simulator's own: give the simulator the same with "
                   "--sim pressure_alt_ft=FT when you change it)")
      ->check(CLI::Range(-1000, 60000));
  demo_cmd
      ->add_option("--out", demo.out,
                   "Write --seconds seconds (default 60) of the scenario to FILE (for qd50-sim "
                   "--link-input) instead of sending it")
      ->type_name("FILE");
  demo_cmd->add_flag("--print", demo.print,
                     "Also print what the instrument sends back to the sending port");

  ReplayOptions replay;
  CLI::App* replay_cmd =
      app.add_subcommand("replay", "Send a raw GDL90 recording (0x7E-framed byte stream)");
  replay_cmd->add_option("FILE", replay.file, "The recording")
      ->required()
      ->check(CLI::ExistingFile);
  replay_cmd->add_option("--to", replay.to, "The instrument's link port (default 127.0.0.1:4000)")
      ->type_name("HOST:PORT");
  replay_cmd
      ->add_option("--from-port", replay.from_port,
                   "Local UDP port to send from (default 4001; 0 any)")
      ->check(CLI::Range(0, 65535));
  replay_cmd
      ->add_option("--speed", replay.speed,
                   "Heartbeat pacing faster (2) or slower (0.5) than recorded")
      ->check(CLI::PositiveNumber);
  replay_cmd->add_option("--rate", replay.rate, "Ignore heartbeats: send N frames per second")
      ->check(CLI::PositiveNumber);

  NmeaOptions nmea;
  CLI::App* nmea_cmd = app.add_subcommand(
      "nmea",
      "Be a GPS navigator flying a route: $GPRMC, $GPRMB and $PGRMH at the serial line's rate");
  nmea_cmd
      ->add_option("--to", nmea.to,
                   "Where the simulator takes GPS datagrams (--gps-port; default 127.0.0.1:4002)")
      ->type_name("HOST:PORT");
  nmea_cmd
      ->add_option("--output", nmea.output,
                   "Write the line's bytes to FILE (for --gps-input) instead of sending")
      ->type_name("FILE");
  nmea_cmd
      ->add_option("--seconds", nmea.seconds, "Fly S seconds of the route (default: until stopped)")
      ->check(CLI::NonNegativeNumber);
  nmea_cmd->add_option("--baud", nmea.baud, "Serial line speed, 4800 or 9600 (default 4800)")
      ->check(CLI::IsMember({4800, 9600}));
  nmea_cmd
      ->add_option("--speed", nmea.speed_kt, "Ground speed along the route, knots (default 120)")
      ->check(CLI::Range(1.0, 999.0));
  nmea_cmd
      ->add_option("--variation", nmea.variation,
                   "Magnetic variation, degrees east positive (default 9)")
      ->check(CLI::Range(-90.0, 90.0));
  nmea_cmd
      ->add_option("--weave", nmea.xtk_amplitude,
                   "How far the aircraft weaves either side of the course, NM (default 0.6)")
      ->check(CLI::Range(0.0, 20.0));
  nmea_cmd->add_option("--weave-period", nmea.xtk_period, "Seconds per weave (default 600)")
      ->check(CLI::Range(10.0, 3600.0));

  ListenOptions listen;
  CLI::App* listen_cmd = app.add_subcommand(
      "listen", "Print each message the instrument sends, decoded, with its CRC verdict");
  listen_cmd->add_option("--bind", listen.bind, "Where to listen (default 127.0.0.1:4001)")
      ->type_name("HOST:PORT");
  listen_cmd->add_option("--seconds", listen.seconds, "Stop after S seconds")
      ->check(CLI::NonNegativeNumber);
  listen_cmd->add_option("--count", listen.count, "Stop after N messages")
      ->check(CLI::NonNegativeNumber);

  FloodOptions flood;
  CLI::App* flood_cmd = app.add_subcommand(
      "flood",
      "Load test: many moving targets (more than the instrument's pool), some frames damaged");
  flood_cmd
      ->add_option("--targets", flood.config.targets, "Targets around the ownship (default 500)")
      ->check(CLI::Range(0, 100000));
  flood_cmd
      ->add_option("--rate", flood.config.rate,
                   "Messages per second, heartbeat and ownship included (default 2000)")
      ->check(CLI::Range(2, 1000000));
  flood_cmd
      ->add_option("--corrupt", flood.corrupt_percent,
                   "Percent of items damaged: bad CRC, truncated, garbage, \"$\" lines (default 0)")
      ->check(CLI::Range(0.0, 100.0));
  flood_cmd->add_option("--seed", flood.config.seed,
                        "Seed; the same seed sends the same bytes (default 1)");
  flood_cmd
      ->add_option("--seconds", flood.seconds,
                   "Stop after S seconds (default: until stopped; 60 with --out)")
      ->check(CLI::NonNegativeNumber);
  flood_cmd
      ->add_option("--out", flood.out,
                   "Write the stream to FILE (for qd50-sim --link-input) instead of sending it")
      ->type_name("FILE");
  flood_cmd->add_option("--to", flood.to, "The instrument's link port (default 127.0.0.1:4000)")
      ->type_name("HOST:PORT");
  flood_cmd
      ->add_option("--from-port", flood.from_port,
                   "Local UDP port to send from (default 4001; 0 any)")
      ->check(CLI::Range(0, 65535));
  flood_cmd
      ->add_option("--lat", flood.config.latitude, "Centre of the ownship's circle, degrees north")
      ->check(CLI::Range(-85.0, 85.0));
  flood_cmd
      ->add_option("--lon", flood.config.longitude, "Centre of the ownship's circle, degrees east")
      ->check(CLI::Range(-180.0, 180.0));

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "qd50-link: %s\nRun with --help for more information.\n", e.what());
    return 2;
  }
  if (demo_cmd->parsed()) return run_demo(demo);
  if (replay_cmd->parsed()) return run_replay(replay);
  if (nmea_cmd->parsed()) return run_nmea(nmea);
  if (flood_cmd->parsed()) {
    std::signal(SIGINT, on_flood_signal);
    std::signal(SIGTERM, on_flood_signal);
    return run_flood(flood);
  }
  return run_listen(listen);
}
