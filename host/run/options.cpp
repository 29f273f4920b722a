/*
 * Turns the command line into an Options value for qd50-sim with CLI11. Flags and some options
 * land directly in o. The rest are caught as raw strings, then checked and converted by hand in a
 * fixed order, and each refusal names its option. Help, version and CLI11 parse errors end early
 * as Print or Error, with their text in *text. A store file named by --store is read here, and its
 * banks become the starting settings, calibration and layout.
 */
#include "host/run/options.h"


#include <CLI/CLI.hpp>

#include <vector>

#include "host/io/link.h"
#include "host/platform/platform.h"
#include "host/output/store.h"

#ifndef QD50_VERSION
#define QD50_VERSION "unknown"
#endif

namespace {

// MAX_SCALE must stay a single digit, since the --scale check reads one character.
constexpr int MAX_SCALE = 8;

// At most five digits keeps v far below int overflow before the range check; "0", "65536" and
// "80a" are refused, and "4000" gives 4000.
bool parse_port(const std::string& text, int* port) {
  if (text.empty() || text.size() > 5) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  *port = v;
  return true;
}

// A local UDP input's "[ADDR:]PORT": a dotted IPv4 address before the last
// ":" (127.0.0.1, the loopback, when there is no ":") and a port 1..65535.
// Nothing is changed unless the whole text is good.
bool parse_address_port(const std::string& text, std::string* address, int* port) {
  const size_t colon = text.rfind(':');
  const std::string where = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
  const std::string digits = colon == std::string::npos ? text : text.substr(colon + 1);
  uint32_t unused;
  int p;
  if (!plat_ipv4_parse(where.c_str(), &unused) || !parse_port(digits, &p)) return false;
  *address = where;
  *port = p;
  return true;
}

// Only the text before the first newline is kept, so the error prints on one line.
std::string first_line(const std::string& text) {
  const size_t nl = text.find('\n');
  return nl == std::string::npos ? text : text.substr(0, nl);
}

}  // namespace

// Everything goes into the local o, and *out is written only on the Run result, so Print and Error
// leave it untouched.
OptionsResult options_parse(int argc, const char* const* argv, Options* out, std::string* text) {
  Options o;
  CLI::App app{"Orvantis QD-50-C simulator: the instrument's firmware in a window, or headless.",
               "qd50-sim"};
  app.set_version_flag("--version", std::string("qd50-sim ") + QD50_VERSION);
  app.get_formatter()->column_width(34);

  // These options are read as raw text and checked after parsing, so that each bad value gets a
  // message naming its option.
  std::string seconds, script, link_peer, link_port, scale, store, sim_port, link_serial, gps_port;
  std::vector<std::string> sets, sims;
  bool no_link = false;
  app.add_flag("--headless", o.headless,
               "Run without a window on a virtual clock, as fast as possible");
  app.add_flag("--realtime", o.realtime, "Headless: pace the virtual clock to the wall clock");
  app.add_option("--seconds", seconds, "Stop after S instrument seconds (decimal)")->type_name("S");
  app.add_option("--script", script, "Run the timed actions of FILE (see the README)")
      ->type_name("FILE");
  app.add_option("--set", sets, "Set a setting by name after the defaults (repeatable)")
      ->type_name("NAME=VALUE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--sim", sims, "Override a simulated value, e.g. roll_deg=30 (repeatable)")
      ->type_name("NAME=VALUE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--screenshot", o.screenshot,
                 "At the end, write the 480 x 625 window picture (PNG)")
      ->type_name("FILE");
  app.add_option("--frame", o.frame, "At the end, write the 320 x 240 composed frame (PNG)")
      ->type_name("FILE");
  app.add_flag("--list-settings", o.list_settings,
               "Print every setting (index, name, value, range) and exit");
  app.add_flag("--list-sims", o.list_sims,
               "Print every simulated value with its current value and exit");
  app.add_option("--contact-sheet", o.contact_sheet,
                 "Write the artwork review sheet (PNG) and exit")
      ->type_name("FILE");
  app.add_option("--link-input", o.link_input, "Replay a raw GDL90 capture as the link's input")
      ->type_name("FILE");
  app.add_flag("--link-input-loop", o.link_input_loop,
               "Replay the --link-input capture again each time it ends");
  app.add_flag("--check-traffic", o.check_traffic,
               "Debug: every second check the traffic list and that the traffic page drew every "
               "frame; stop with status 3 at a fault");
  app.add_option(
         "--stats", o.stats_every,
         "Debug: every S instrument seconds print time, memory, frames and link counts on stderr")
      ->type_name("S")
      ->check(CLI::PositiveNumber);
  app.add_option("--traffic-json", o.traffic_json, "At exit, write the traffic list as JSON")
      ->type_name("FILE");
  app.add_option("--nav-json", o.nav_json, "At exit, write the GPS navigation state as JSON")
      ->type_name("FILE");
  app.add_option("--link-peer", link_peer, "Where the link module listens (default 127.0.0.1:4001)")
      ->type_name("HOST:PORT");
  app.add_option("--link-port", link_port, "Local UDP port of the link (default 4000)")
      ->type_name("P");
  app.add_flag("--no-link", no_link, "Run without the UDP link");
  app.add_option("--link-serial", link_serial,
                 "Carry the link over a serial port instead of UDP (8N1, default 115200)")
      ->type_name("DEVICE[:BAUD]");
  app.add_option("--store", store,
                 "Keep the settings, calibration and layout banks in FILE across runs")
      ->type_name("FILE");
  app.add_option("--sim-port", sim_port,
                 "Take name=value sim overrides from UDP datagrams (127.0.0.1 unless ADDR)")
      ->type_name("[ADDR:]PORT");
  app.add_option("--gps-input", o.host.gps_input,
                 "Feed FILE to serial 1 as a GPS navigator, at the SERIAL_1 line rate")
      ->type_name("FILE");
  app.add_option("--gps-port", gps_port,
                 "Take a GPS navigator's UDP datagrams on PORT (bound to 127.0.0.1 unless ADDR)")
      ->type_name("[ADDR:]PORT");
  app.add_option("--scale", scale, "Window: enlarge by an integer factor 1..8")->type_name("N");
  app.add_option("--record", o.record, "Window: write the mouse and key input as a script")
      ->type_name("FILE");
  app.add_flag("--hold", o.hold,
               "Window: after --seconds, keep the last picture open until closed");

  // CLI11 throws CallForHelp and CallForVersion as kinds of ParseError, so they must be caught
  // before the general case to print rather than fail.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    *text = app.help();
    return OptionsResult::Print;
  } catch (const CLI::CallForVersion& e) {
    *text = std::string(e.what()) + "\n";
    return OptionsResult::Print;
  } catch (const CLI::ParseError& e) {
    *text = first_line(e.what());
    return OptionsResult::Error;
  }

  auto fail = [&](const std::string& message) {
    *text = message;
    return OptionsResult::Error;
  };
  if (!seconds.empty() && !parse_seconds(seconds, &o.ticks))
    return fail("--seconds: '" + seconds + "' is not a number of seconds (e.g. 2 or 2.5)");
  if (!scale.empty()) {
    // Only one digit from 1 to MAX_SCALE passes, so "10" and "0" are refused and "3" gives scale
    // 3.
    if (scale.size() != 1 || scale[0] < '1' || scale[0] > '0' + MAX_SCALE)
      return fail("--scale: '" + scale + "' is not an integer 1.." + std::to_string(MAX_SCALE));
    o.scale = scale[0] - '0';
  }
  std::string refused;
  // The first refused --set or --sim stops the parse with the message its parser left in refused;
  // accepted entries keep command-line order.
  for (const std::string& s : sets)
    if (!parse_set_option(s, &o.host.settings, &refused)) return fail(refused);
  for (const std::string& s : sims)
    if (!parse_sim_option(s, &o.host.sims, &o.host.sim_texts, &refused)) return fail(refused);
  o.host.link_enabled = !no_link;
  // The text splits at the last colon, so "radio.local:4001" gives a host and a port. With no
  // colon, the whole text is the host and the port keeps its earlier value. An empty host, as in
  // ":4001", is refused.
  if (!link_peer.empty()) {
    const size_t colon = link_peer.rfind(':');
    std::string host = link_peer, port;
    if (colon != std::string::npos) {
      host = link_peer.substr(0, colon);
      port = link_peer.substr(colon + 1);
    }
    if (host.empty() || (colon != std::string::npos && !parse_port(port, &o.host.link_peer_port)))
      return fail("--link-peer: expected HOST:PORT (port 1..65535), got '" + link_peer + "'");
    o.host.link_peer = host;
  }
  if (!link_port.empty() && !parse_port(link_port, &o.host.link_local_port))
    return fail("--link-port: '" + link_port + "' is not a port 1..65535");
  if (!link_serial.empty()) {
    // DEVICE[:BAUD]: a trailing ":digits" is the rate; anything else is
    // part of the device name (an unsupported rate is reported when the
    // port is opened, and the run goes on without a link).
    const size_t colon = link_serial.rfind(':');
    std::string device = link_serial;
    // Only a colon followed by one or more digits splits the text: "COM3:9600" gives COM3 at 9600,
    // while "COM3:" and "dev:x" stay whole device names.
    if (colon != std::string::npos && colon + 1 < link_serial.size() &&
        link_serial.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
      device = link_serial.substr(0, colon);
      const std::string digits = link_serial.substr(colon + 1);
      // More than seven digits becomes 0. This keeps std::stoi within int, and 0 is not a
      // supported rate, so the open reports it.
      o.host.link_baud = digits.size() > 7 ? 0 : std::stoi(digits);
    }
    if (device.empty())
      return fail("--link-serial: expected DEVICE[:BAUD], got '" + link_serial + "'");
    o.host.link_serial = device;
  }
  // Given at all, an [ADDR:]PORT must be good: an empty one is refused, not
  // taken for the option left out.
  if (app.count("--sim-port") > 0) {
    if (!parse_address_port(sim_port, &o.sim_address, &o.sim_port_number))
      return fail("--sim-port: expected [ADDR:]PORT (port 1..65535), got '" + sim_port + "'");
    o.sim_port = true;
  }
  if (!store.empty()) {
    StoreImage image;
    std::string problem;
    if (!store_read(store, &image, &o.store_exists, &problem)) return fail("--store: " + problem);
    o.store = store;
    // The store comes right after the defaults; --set still applies after it.
    o.host.settings.insert(o.host.settings.begin(), image.settings.begin(), image.settings.end());
    // The store's calibration and layout words replace whatever was held before, as a whole.
    o.host.calib_words = std::move(image.calib);
    o.host.layout_words = std::move(image.layout);
  }
  if (app.count("--gps-port") > 0 &&
      !parse_address_port(gps_port, &o.host.gps_port_address, &o.host.gps_port))
    return fail("--gps-port: expected [ADDR:]PORT (port 1..65535), got '" + gps_port + "'");
  // Without a GPS input file or a --gps-port, the GPS port is set to 0. An empty --gps-port never
  // gets here, because the check just above refuses it.
  if (o.host.gps_input.empty() && gps_port.empty()) o.host.gps_port = 0;
  if (!script.empty()) {
    std::string problem;
    // The script is read now, so a bad script file fails the command line before anything runs.
    if (!script_load(script, &o.script, &problem)) return fail("--script: " + problem);
  }
  // These cross-checks run last, after the store and script have been read, so their errors come
  // only when those files were good.
  if (o.link_input_loop && o.link_input.empty())
    return fail("--link-input-loop: needs --link-input");
  if (o.hold && o.headless) return fail("--hold: only a window can hold its last picture");
  if (!o.record.empty() && o.headless) return fail("--record: only a window records input");
  *out = std::move(o);
  return OptionsResult::Run;
}
