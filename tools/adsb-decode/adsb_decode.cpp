// adsb-decode: feeds raw 1090 MHz extended squitters to the instrument's
// decoder and prints, for every frame, what it decoded (JSON, one object a
// line).
//
// Input: text lines holding one frame of 28 hex digits each, optionally in
// the "*HEX;" form of the common raw-feed format; blank lines and lines
// starting with '#' are skipped. Lines that are not a frame are reported on
// stderr and skipped; the exit status is then 1.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "traffic/adsb.h"
#include "traffic/traffic_list.h"

namespace {

// Command-line settings. reference and fix_type reach the decoder only when --ref is given. repeat
// runs the whole loaded input again, for timing.
struct Options {
  std::vector<std::string> files;
  std::string reference;  // "LAT,LON"
  int fix_type = 3;
  bool target = false;
  bool quiet = false;
  int repeat = 1;
};

// Returns -1 for any character that is not a hex digit, and parse_line then rejects the whole
// line.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One frame from a text line; false when the line is not one.
bool parse_line(std::string line, std::vector<uint8_t>* frame) {
  // Trailing carriage returns, spaces and tabs go first, so lines from CRLF files or padded lines
  // still end in a hex digit or ';'.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  line = line.substr(start);
  if (line.front() == '*') line.erase(0, 1);
  // Removing '*' can leave the line empty, so emptiness is checked before back().
  if (!line.empty() && line.back() == ';') line.pop_back();
  // 14 digits make a 56-bit short frame and 28 a 112-bit extended squitter. Both are passed to the
  // decoder, and any other length is not a frame.
  if (line.size() != 14 && line.size() != 28) return false;
  frame->clear();
  for (std::size_t i = 0; i < line.size(); i += 2) {
    const int hi = hex_value(line[i]), lo = hex_value(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte, high nibble first, so "8D" becomes 0x8D, which is 141.
    frame->push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// stod must use up each half completely: "52.1,4.3x" fails because used stops before the end of
// the longitude text. stod throws when it finds no number or the value is out of range, and that
// becomes false.
bool parse_reference(const std::string& text, double* lat, double* lon) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  try {
    std::size_t used = 0;
    *lat = std::stod(text.substr(0, comma), &used);
    if (used != comma) return false;
    const std::string rest = text.substr(comma + 1);
    *lon = std::stod(rest, &used);
    if (used != rest.size()) return false;
  } catch (...) {
    return false;
  }
  // Rejects the inf and nan texts that stod accepts, as well as latitudes beyond ±90 and
  // longitudes beyond ±180.
  return std::isfinite(*lat) && std::isfinite(*lon) && std::fabs(*lat) <= 90.0 &&
         std::fabs(*lon) <= 180.0;
}

std::string hex_text(const std::vector<uint8_t>& frame) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : frame) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Turns the decoder's last CPR result into a JSON name. Any value not listed prints as "none".
const char* cpr_name(uint8_t r) {
  switch (r) {
    case CPR_RESULT_LOCAL: return "local";
    case CPR_RESULT_REFERENCE: return "reference";
    case CPR_RESULT_GLOBAL: return "global";
    case CPR_RESULT_REPEAT: return "repeat";
    default: return "none";
  }
}

// What one frame decoded, in the decoder's own units.
nlohmann::ordered_json describe(const std::vector<uint8_t>& frame, const AircraftState* e,
                                bool target) {
  nlohmann::ordered_json j;
  j["hex"] = hex_text(frame);
  // A null state means the decoder rejected the frame, so only the hex and accepted=false are
  // written.
  if (!e) {
    j["accepted"] = false;
    return j;
  }
  char icao[8];
  // The 24-bit address as six uppercase hex digits. icao holds those six characters plus the
  // terminator.
  std::snprintf(icao, sizeof icao, "%06X", e->address);
  j["accepted"] = true;
  j["icao"] = icao;
  // DF is the top five bits of byte 0 and the type code is the top five bits of byte 4, the first
  // ME byte. This matches how adsb_enc::frame lays them out.
  j["df"] = frame[0] >> 3;
  const int tc = frame[4] >> 3;
  j["tc"] = tc;
  j["source"] = e->source_code;
  if (target) {
    // The report is value-initialised, so flags start at zero and only the fields that
    // adsb_fill_target flags are written out.
    TrafficTarget t{};
    adsb_fill_target(e, &t);
    nlohmann::ordered_json o;
    if (t.flags & TT_POSITION) {
      o["latitude"] = t.latitude;
      o["longitude"] = t.longitude;
    }
    if (t.flags & TT_PRESS_ALT) o["pressure_altitude"] = t.pressure_altitude;
    if (t.flags & TT_GEO_ALT) o["geo_altitude"] = t.geo_altitude;
    if (t.flags & TT_TRACK) o["track"] = t.track;
    if (t.flags & TT_SPEED) o["ground_speed"] = t.ground_speed;
    if (t.flags & TT_VRATE) o["vertical_rate"] = t.vertical_rate;
    if (t.flags & TT_CALLSIGN) o["callsign"] = t.callsign;
    o["address_type"] = t.address_type;
    o["emitter_category"] = t.emitter_category;
    o["emergency_code"] = t.emergency_code;
    o["airborne"] = t.airborne;
    j["target"] = o;
  }
  const uint16_t v = e->valid;
  // Identification codes 1 to 4 carry callsign and category. Position codes 5–18 and 20–22 carry
  // CPR and position, velocity code 19 carries motion, and status code 28 carries squawk and
  // emergency. Any other code adds nothing beyond the common fields.
  if (tc >= 1 && tc <= 4) {
    // Exactly eight characters are taken from the buffer, including any padding, so it does not
    // need a terminator.
    if (v & AS_CALLSIGN) j["callsign"] = std::string(e->callsign, 8);
    j["category"] = e->emitter_category;
  } else if ((tc >= 5 && tc <= 18) || (tc >= 20 && tc <= 22)) {
    // Position codes from 9 upward carry an altitude, which is labelled barometric or GNSS by
    // alt_is_gnss. Codes 5 to 8 carry speed and track instead. Speed is stored times 1000 and
    // track times 100, and both are divided back here.
    if (tc >= 9 && (v & AS_ALTITUDE)) j[e->alt_is_gnss ? "gnss_height" : "altitude"] = e->altitude;
    if (tc <= 8) {
      if (v & AS_SPEED) j["speed"] = e->speed / 1000.0;
      if (v & AS_TRACK) j["track"] = e->track / 100.0;
    }
    // Read right after adsb_apply_frame, so it describes this frame. Latitude and longitude,
    // stored as 1e-7 degree integers, are printed only for results other than none and repeat.
    j["cpr"] = cpr_name(adsb_last_cpr_result());
    if (adsb_last_cpr_result() != CPR_RESULT_NONE && adsb_last_cpr_result() != CPR_RESULT_REPEAT) {
      j["lat"] = e->latitude / 1e7;
      j["lon"] = e->longitude / 1e7;
    }
  } else if (tc == 19) {
    if (v & AS_SPEED) j["speed"] = e->speed / 1000.0;
    if (v & AS_TRACK) j["track"] = e->track / 100.0;
    if (v & AS_VRATE) j["vrate"] = e->vertical_rate;
    if (v & AS_GEO_MINUS_BARO) j["geo_minus_baro"] = e->geo_minus_baro;
  } else if (tc == 28) {
    if (v & AS_SQUAWK) {
      char sq[8];
      // %04u keeps leading zeros, so squawk 12 prints as "0012".
      std::snprintf(sq, sizeof sq, "%04u", e->squawk);
      j["squawk"] = sq;
    }
    j["emergency"] = e->emergency;
  }
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App app{
      "Decodes raw 1090 MHz extended squitters (28 hex digits a line, '*HEX;' accepted) with the "
      "QD-50-C decoder and prints what each frame decoded as one JSON object a line."};
  app.set_version_flag("--version", std::string("adsb-decode ") + QD50_VERSION);
  app.add_option("files", opt.files, "Input files (standard input when none)");
  app.add_option("--ref", opt.reference,
                 "Reference fix LAT,LON in degrees (as the link module's GPS)")
      ->type_name("LAT,LON");
  app.add_option("--fix-type", opt.fix_type,
                 "Fix type of the reference (3 or more allows local decoding)")
      ->check(CLI::Range(0, 255));
  app.add_flag("--target", opt.target,
               "Add the traffic report the instrument builds from the aircraft");
  app.add_flag("-q,--quiet", opt.quiet,
               "Print only a summary (frames, accepted, frames per second) on stderr");
  app.add_option("--repeat", opt.repeat, "Run the input this many times (timing)")
      ->check(CLI::Range(1, 1000000));
  // CLI11_PARSE returns from main for --help, --version or a bad option.
  CLI11_PARSE(app, argc, argv);

  adsb_init();
  traffic_clear();
  if (!opt.reference.empty()) {
    double lat, lon;
    if (!parse_reference(opt.reference, &lat, &lon)) {
      std::cerr << "adsb-decode: --ref wants LAT,LON in degrees, got '" << opt.reference << "'\n";
      return 2;
    }
    // The position is passed as integers in 1e-7 degrees, so 52.5 becomes 525000000.
    adsb_set_reference_fix(static_cast<uint8_t>(opt.fix_type),
                           static_cast<int32_t>(std::lround(lat * 1e7)),
                           static_cast<int32_t>(std::lround(lon * 1e7)));
  }

  // Read everything first so that timing covers decoding only.
  std::vector<std::vector<uint8_t>> frames;
  // Malformed lines are counted and skipped. Reading and decoding go on, and only the exit status
  // changes.
  int bad = 0;
  auto read_stream = [&](std::istream& in, const std::string& name) {
    std::string line;
    int number = 0;
    std::vector<uint8_t> frame;
    while (std::getline(in, line)) {
      ++number;
      const std::size_t first = line.find_first_not_of(" \t\r");
      // Blank lines and comment lines still advance number, so error messages give the line's real
      // position in the file.
      if (first == std::string::npos || line[first] == '#') continue;
      if (!parse_line(line, &frame)) {
        std::cerr << "adsb-decode: " << name << ":" << number
                  << ": not a frame of 14 or 28 hex digits\n";
        ++bad;
        continue;
      }
      frames.push_back(frame);
    }
  };
  if (opt.files.empty()) {
    read_stream(std::cin, "stdin");
  } else {
    for (const std::string& f : opt.files) {
      std::ifstream in(f);
      if (!in) {
        std::cerr << "adsb-decode: cannot open " << f << "\n";
        // A file that cannot be opened ends the run with status 2 before anything is decoded. A
        // bad --ref also gives 2, and malformed lines give 1.
        return 2;
      }
      read_stream(in, f);
    }
  }

  long accepted = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < opt.repeat; ++r) {
    for (const auto& frame : frames) {
      // The decoder keeps state between calls (adsb_last_cpr_result reads it). Frame order and
      // each repeat pass can therefore change what a frame decodes to.
      const AircraftState* e =
          adsb_apply_frame(frame.data(), static_cast<int>(frame.size()), 0, adsb_reference_fix());
      if (e) ++accepted;
      // Output is written inside the timed loop, so only with -q does the timing cover decoding
      // alone.
      if (!opt.quiet) std::cout << describe(frame, e, opt.target).dump() << "\n";
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (opt.quiet) {
    // n counts every decode, the frame count times repeat. The rate falls back to 0 when the
    // measured time is zero.
    const double n = static_cast<double>(frames.size()) * opt.repeat;
    std::fprintf(stderr, "%.0f frames, %ld accepted, %.3f s, %.0f frames/s\n", n, accepted, seconds,
                 seconds > 0 ? n / seconds : 0.0);
  }
  return bad ? 1 : 0;
}
