// Fuzzes the live sensor feed's pair parser with arbitrary datagrams: never a
// crash or an out-of-bounds read; every pair is either applied or skipped;
// an applied pair names a known value with a value the simulation accepts;
// and the store's parser refuses or accepts the same bytes cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/io/sim_feed.h"
#include "host/sim/sim_overrides.h"
#include "host/output/store.h"

namespace {
int g_applied;
void check_applied(const char* name, double value) {
  if (!sim_known(name) || !sim_accepts(name, value)) std::abort();
  ++g_applied;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > SIM_FEED_DATAGRAM_MAX) size = SIM_FEED_DATAGRAM_MAX;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  g_applied = 0;
  std::string skipped;
  const SimFeedCounts c = sim_feed_parse(text, check_applied, &skipped);
  if (c.applied != g_applied || c.applied < 0 || c.skipped < 0) std::abort();
  if (c.skipped > 0 && skipped.empty()) std::abort();
  if (skipped.size() > 43) std::abort();

  StoreImage image;
  std::string error;
  if (!store_parse(std::string(text), &image, &error) &&
      (error.empty() || error.find('\n') != std::string::npos))
    std::abort();
  return 0;
}
