#pragma once
// Live sensor feed (--sim-port [ADDR:]PORT): UDP datagrams of text lines of
// name=value pairs, separated by blanks, commas or line ends, with the names
// of --sim ("roll_deg=12.5 pitch_deg=3 heading_deg=271"). Each known pair
// overrides that simulated value from the next frame on, exactly as --sim
// does, so a flight simulator (or a script) can fly the instrument. Unknown
// names and unreadable values are counted and skipped.
#include <cstddef>
#include <string>
#include <string_view>

// The longest datagram read; the rest of a longer one is cut.
constexpr int SIM_FEED_DATAGRAM_MAX = 1500;

struct SimFeedCounts {
  int applied = 0;
  int skipped = 0;
};

// One datagram's pairs. For each readable pair with a known name and a value
// the simulation accepts, calls apply(name, value); everything else counts
// as skipped and, for the first skipped pair, *first_skipped (when not null)
// gets it, cut to 40 printable characters.
using SimFeedApply = void (*)(const char* name, double value);
SimFeedCounts sim_feed_parse(std::string_view text, SimFeedApply apply, std::string* first_skipped);

// Binds ADDR:PORT (ADDR a dotted IPv4 address, 127.0.0.1 when empty),
// non-blocking. False with *error (one line) when it cannot.
bool sim_feed_open(const std::string& address, int port, std::string* error);
// Applies every datagram waiting (through sim_set). The first skipped pair
// of the run is reported on stderr, once.
void sim_feed_poll();
void sim_feed_close();
// Totals since the feed was opened.
SimFeedCounts sim_feed_totals();
