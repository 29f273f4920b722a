#include "tools/qd50-link/flood.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double NM_DEGREES = 1.0 / 60.0;

void offset(double lat, double lon, double east_nm, double north_nm, double* out_lat,
            double* out_lon) {
  *out_lat = lat + north_nm * NM_DEGREES;
  *out_lon = lon + east_nm * NM_DEGREES / std::cos(lat * PI / 180.0);
}
}  // namespace

Flood::Flood(const FloodConfig& config) : config_(config), state_(config.seed) {
  const int n = std::max(0, std::min(config.targets, 0xFFFFF));
  targets_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Target t{};
    // Addresses spread over the whole 24-bit space, none zero, all distinct.
    t.address = 0x100000u + static_cast<uint32_t>(i) * 7u;
    t.centre_bearing = 360.0 * uniform();
    t.centre_nm = 0.3 + 59.7 * uniform();
    t.radius_nm = 0.2 + 2.0 * uniform();
    t.period_s = 60.0 + 540.0 * uniform();
    t.phase0 = 2 * PI * uniform();
    t.rel_alt_ft = std::round(-6000.0 + 12000.0 * uniform());
    static const int rates[] = {0, 0, 0, 300, -300, 800, -800, 1500};
    t.vertical_fpm = rates[next_random() % 8];
    t.emitter = static_cast<uint8_t>(1 + next_random() % 7);
    const double kind = uniform();
    t.emergency = kind < 0.02 ? static_cast<uint8_t>(1 + next_random() % 6) : 0;
    t.alert = uniform() < 0.03 ? 1 : 0;
    t.address_type = uniform() < 0.05 ? 2 : 0;
    t.airborne = uniform() >= 0.05;
    t.track_valid = uniform() >= 0.05;
    targets_.push_back(t);
  }
}

// splitmix64: small, fast and the same on every platform.
uint64_t Flood::next_random() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Flood::uniform() {
  return static_cast<double>(next_random() >> 11) * (1.0 / 9007199254740992.0);
}

// One damaged item in place of a message: a wrong CRC, a frame cut short,
// line noise between frames, or a text line of another protocol.
Bytes Flood::damage(const Bytes& message) {
  switch (next_random() % 4) {
    case 0: {  // bad CRC: one bit of the check turned over
      Bytes m = message;
      m[m.size() - 1 - next_random() % 2] ^= static_cast<uint8_t>(1u << (next_random() % 8));
      return frame(m);
    }
    case 1: {  // truncated: the frame closes early
      Bytes f = frame(message);
      const size_t keep = 2 + next_random() % (f.size() - 3);
      f.resize(keep);
      f.push_back(0x7E);
      return f;
    }
    case 2: {  // garbage: bytes between frames, flags left out
      Bytes g(1 + next_random() % 40);
      for (uint8_t& b : g) {
        b = static_cast<uint8_t>(next_random());
        if (b == 0x7E) b = 0x7F;
      }
      return g;
    }
    default: {  // a stray NMEA line from a receiver sharing the port
      char line[96];
      std::snprintf(line, sizeof line,
                    "$GPRMC,%02ld%02ld%02ld,A,4724.000,N,00938.400,E,100.0,90.0,121226,,*%02X\r\n",
                    (12 + second_ / 3600) % 24, (second_ / 60) % 60, second_ % 60,
                    static_cast<unsigned>(next_random() & 0xFF));
      return Bytes(line, line + std::char_traits<char>::length(line));
    }
  }
}

std::vector<Bytes> Flood::next_second() {
  std::vector<Bytes> out;
  const int rate = std::max(config_.rate, 2);
  out.reserve(static_cast<size_t>(rate));
  const double t0 = static_cast<double>(second_);
  // The ownship flies a 2 NM circle at 4500 ft, 100 kt.
  const double own_period = 2 * PI * 2.0 / 100.0 * 3600.0;
  const double a = 2 * PI * t0 / own_period;
  double own_lat, own_lon;
  offset(config_.latitude, config_.longitude, 2.0 * std::sin(a), 2.0 * std::cos(a), &own_lat,
         &own_lon);

  auto add = [&](const Bytes& message) {
    if (config_.corrupt > 0 && uniform() < config_.corrupt) {
      out.push_back(damage(message));
      ++counts_.corrupted;
    } else {
      out.push_back(frame(message));
      ++counts_.messages;
    }
  };
  // The heartbeat and ownship report stay intact, so the picture keeps its
  // position and each second of a written stream is found by its heartbeat.
  out.push_back(frame(heartbeat(static_cast<uint32_t>(12 * 3600 + second_))));
  Report own;
  own.id = 10;
  own.address = 0xF0CAFE;
  own.callsign = "QD50FLD";
  own.latitude = own_lat;
  own.longitude = own_lon;
  own.altitude_ft = 4500;
  own.speed_kt = 100;
  own.track_deg = std::fmod(90.0 + a * 180.0 / PI, 360.0);
  out.push_back(frame(report(own)));
  counts_.messages += 2;

  for (int k = 2; k < rate && !targets_.empty(); ++k) {
    const Target& d = targets_[next_target_];
    next_target_ = (next_target_ + 1) % targets_.size();
    const double t = t0 + static_cast<double>(k) / rate;
    const double b = d.centre_bearing * PI / 180.0;
    const double phase = d.phase0 + 2 * PI * t / d.period_s;
    Report r;
    r.address = d.address;
    r.address_type = d.address_type;
    r.alert = d.alert;
    r.emergency = d.emergency;
    r.emitter = d.emitter;
    r.airborne = d.airborne;
    r.track_valid = d.track_valid;
    r.vertical_fpm = d.vertical_fpm;
    char callsign[12];
    std::snprintf(callsign, sizeof callsign, "FL%05u",
                  static_cast<unsigned>(&d - targets_.data()) % 100000u);
    r.callsign = callsign;
    offset(own_lat, own_lon, d.centre_nm * std::sin(b) + d.radius_nm * std::sin(phase),
           d.centre_nm * std::cos(b) + d.radius_nm * std::cos(phase), &r.latitude, &r.longitude);
    r.altitude_ft = static_cast<int>(4500 + d.rel_alt_ft);
    r.speed_kt =
        d.airborne ? static_cast<int>(std::lround(2 * PI * d.radius_nm / d.period_s * 3600.0)) : 5;
    r.track_deg = std::fmod(90.0 + phase * 180.0 / PI, 360.0);
    add(report(r));
  }
  ++second_;
  return out;
}
