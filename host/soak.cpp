/*
 * Runs long-run consistency checks on the simulator. traffic_invariants_problem walks the traffic
 * database's pool, its list and its free chain, and returns the first broken rule as text.
 * PageWatch compares the count of presented frames with the traffic page's own frame count between
 * calls. The two memory readers pass the platform's figures through.
 */
#include "host/soak.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/platform/platform.h"
#include "traffic/traffic_list.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/startup.h"
#include "widgets/display_mode.h"

std::string traffic_invariants_problem() {
  const TrafficDb* db = traffic_db();
  char why[160];
  // Marks each record visited: 1 when found on the list, 2 on the free chain, so a second visit
  // can say which kind of duplicate it is.
  std::array<uint8_t, TRAFFIC_POOL_SIZE> seen{};  // 1 listed, 2 free
  for (int i = 0; i < TRAFFIC_POOL_SIZE; ++i)
    if (db->pool[i].index != i) {
      std::snprintf(why, sizeof why, "pool record %d says it is record %d", i, db->pool[i].index);
      return why;
    }
  int count = 0;
  uint8_t prev = TRAFFIC_NONE;
  // The bounds test comes before any pool access, and the seen test stops a cycle, so a corrupt
  // link can neither read past the pool nor loop forever.
  for (uint8_t at = db->list_head; at != TRAFFIC_NONE; at = db->pool[at].next) {
    if (at >= TRAFFIC_POOL_SIZE) {
      std::snprintf(why, sizeof why, "list link %d leaves the pool", at);
      return why;
    }
    if (seen[at]) {
      std::snprintf(why, sizeof why, "record %d is in the list twice", at);
      return why;
    }
    seen[at] = 1;
    if (db->pool[at].prev != prev) {
      std::snprintf(why, sizeof why, "record %d has prev %d, expected %d", at, db->pool[at].prev,
                    prev);
      return why;
    }
    prev = at;
    ++count;
  }
  // prev is the last record walked, or TRAFFIC_NONE when the list is empty, so an empty list must
  // also have a TRAFFIC_NONE tail.
  if (db->list_tail != prev) {
    std::snprintf(why, sizeof why, "list tail is %d, the walk ends at %d", db->list_tail, prev);
    return why;
  }
  if (count != db->list_count) {
    std::snprintf(why, sizeof why, "list count is %d, the list holds %d", db->list_count, count);
    return why;
  }
  int free_count = 0;
  for (uint8_t at = db->free_head; at != TRAFFIC_NONE; at = db->pool[at].next) {
    if (at >= TRAFFIC_POOL_SIZE) {
      std::snprintf(why, sizeof why, "free-chain link %d leaves the pool", at);
      return why;
    }
    if (seen[at]) {
      std::snprintf(why, sizeof why, "record %d is %s", at,
                    seen[at] == 1 ? "both listed and free" : "on the free chain twice");
      return why;
    }
    seen[at] = 2;
    ++free_count;
  }
  // Example: a pool of 10 with 6 listed and 3 free reports "6 listed and 3 free records, 1 lost".
  if (count + free_count != TRAFFIC_POOL_SIZE) {
    std::snprintf(why, sizeof why, "%d listed and %d free records, %d lost", count, free_count,
                  TRAFFIC_POOL_SIZE - count - free_count);
    return why;
  }
  // Any status value above TRAFFIC_OK is reported.
  if (db->traffic_status > TRAFFIC_OK) {
    std::snprintf(why, sizeof why, "traffic status %d", db->traffic_status);
    return why;
  }
  return "";
}

std::string PageWatch::check() {
  const int presented = host_present_count();
  const uint32_t frames = traffic_page_frames();
  std::string problem;
  const bool page_shown =
      !startup_active() && display_mode_get() == 4 && !transponder_layout_active();
  // Frames are compared only when the page was shown both at the last call and now, so an interval
  // in which it appeared or left is never counted.
  if (page_shown && was_shown_) {
    const uint32_t composed = static_cast<uint32_t>(presented - presented_);
    const uint32_t drawn = frames - page_frames_;
    if (drawn != composed)
      problem = "the traffic page drew " + std::to_string(drawn) + " of " +
                std::to_string(composed) + " frames";
  }
  // The baselines move on every call, shown or not, so each comparison covers one interval only.
  presented_ = presented;
  was_shown_ = page_shown;
  page_frames_ = frames;
  return problem;
}

long resident_kib() { return plat_resident_kib(); }
long peak_resident_kib() { return plat_peak_resident_kib(); }
