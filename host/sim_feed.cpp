#include "host/sim_feed.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/script.h"
#include "host/sim_overrides.h"
#include "host/udp_port.h"

namespace {

// Longer tokens are no name=value pair of ours; they are skipped whole.
constexpr size_t MAX_TOKEN = 96;
// Datagrams taken per frame: a sender flooding the port cannot hold up the
// instrument's tick; the rest wait for the next one.
constexpr int MAX_DATAGRAMS_PER_POLL = 64;

struct Feed {
  PlatSocket socket = PLAT_NO_SOCKET;
  SimFeedCounts totals;
  bool warned = false;
};
Feed g_feed;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

std::string printable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (s.size() > 40) out += "...";
  return out;
}

void apply_sim(const char* name, double value) { sim_set(name, value); }

}  // namespace

SimFeedCounts sim_feed_parse(std::string_view text, SimFeedApply apply,
                             std::string* first_skipped) {
  SimFeedCounts counts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !is_separator(text[j])) ++j;
    const std::string_view token = text.substr(i, j - i);
    i = j;
    const size_t eq = token.find('=');
    double value = 0.0;
    std::string problem;
    // The same reading as --sim: a known name and a number it accepts.
    if (token.size() <= MAX_TOKEN && eq != std::string_view::npos && eq > 0 &&
        token.find('\0') == std::string_view::npos &&
        parse_sim(token.substr(0, eq), token.substr(eq + 1), &value, &problem)) {
      apply(std::string(token.substr(0, eq)).c_str(), value);
      ++counts.applied;
    } else {
      if (counts.skipped == 0 && first_skipped) *first_skipped = printable(token);
      ++counts.skipped;
    }
  }
  return counts;
}

bool sim_feed_open(const std::string& address, int port, std::string* error) {
  sim_feed_close();
  g_feed.socket = udp_bind_local(address, port, error);
  return g_feed.socket != PLAT_NO_SOCKET;
}

void sim_feed_poll() {
  if (g_feed.socket == PLAT_NO_SOCKET) return;
  char buffer[SIM_FEED_DATAGRAM_MAX];
  for (int n = 0; n < MAX_DATAGRAMS_PER_POLL; ++n) {
    // A longer datagram is cut: what does not fit is lost.
    const int got = plat_udp_receive(g_feed.socket, reinterpret_cast<uint8_t*>(buffer),
                                     sizeof buffer, nullptr, nullptr);
    if (got < 0) return;
    std::string skipped;
    const SimFeedCounts c =
        sim_feed_parse(std::string_view(buffer, static_cast<size_t>(got)), apply_sim, &skipped);
    g_feed.totals.applied += c.applied;
    g_feed.totals.skipped += c.skipped;
    if (c.skipped > 0 && !g_feed.warned) {
      g_feed.warned = true;
      std::fprintf(stderr,
                   "qd50-sim: --sim-port: skipped '%s' (unknown name or unreadable value); "
                   "further ones are counted silently\n",
                   skipped.c_str());
    }
  }
}

void sim_feed_close() {
  plat_udp_close(g_feed.socket);
  g_feed = Feed{};
}

SimFeedCounts sim_feed_totals() { return g_feed.totals; }
