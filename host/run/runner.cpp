#include "host/run/runner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "display/fields/fields.h"
#include "gps/gps.h"
#include "hal/hal.h"
#include "host/output/capture.h"
#include "host/output/contact_sheet.h"
#include "host/run/actions.h"
#include "host/io/gps_feed.h"
#include "host/platform/platform.h"
#include "host/io/sim_feed.h"
#include "host/output/soak.h"
#include "host/output/store.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"
#include "traffic/gdl_decode.h"
#include "traffic/traffic_list.h"

namespace {

constexpr int64_t FRAME_PERIOD_NS = 20000000;
// A paced run that falls further behind than this (a slow machine, a modal
// message box) restarts its schedule from now instead of racing through the
// backlog; every tick still runs, only later.
constexpr int64_t MAX_LAG_NS = 200000000;
// Once the link delivers bytes, every tick runs on time for this many ticks:
// a busy link is drained at the instrument's own 20 ms rate, so a burst of
// datagrams never waits long enough to overflow the socket's buffer.
constexpr int64_t BUSY_LINK_TICKS = FRAME_TICKS_PER_SECOND;

// Real time without a window: the platform's clock and its sleep.
class WallClock final : public PaceClock {
 public:
  int64_t now_ns() override { return plat_monotonic_ns(); }
  Wake wait_until(int64_t deadline_ns) override {
    plat_sleep_until_ns(deadline_ns);
    return Wake::Deadline;
  }
};

// Set from the platform's interrupt hook (a signal handler, or another
// thread on some systems): a lock-free atomic is safe from both.
std::atomic<int> g_stop{0};
void on_interrupt() { g_stop.store(1); }

// Ctrl-C and SIGTERM end the run at the next tick (the end-of-run files are
// still written) for as long as a run lasts.
struct StopOnSignals {
  StopOnSignals() {
    g_stop.store(0);
    plat_set_interrupt_hook(on_interrupt);
  }
  ~StopOnSignals() { plat_set_interrupt_hook(nullptr); }
};

}  // namespace

int64_t Frontend::now_ns() { return plat_monotonic_ns(); }

int run_instrument(const Options& o, Frontend* window) {
  ActionRun run("qd50-sim", host_client_picture, o.script.actions);
  std::optional<StopOnSignals> signals(std::in_place);
  const bool paced = window || o.realtime;
  // On the virtual clock the calibration simulation's waits take no time.
  sim_set_delays(paced ? 1 : 0);

  // Listing and the contact sheet need the instrument, not its link.
  const bool one_shot = o.list_settings || o.list_sims || !o.contact_sheet.empty();
  HostConfig config = o.host;
  if (one_shot) {
    config.link_enabled = false;
    config.gps_input.clear();
    config.gps_port = 0;
  }
  // The navigator is connected before the instrument starts, as it would be
  // wired before power-up.
  gps_feed_reset();
  std::string gps_failure;
  if (!config.gps_input.empty() && !gps_feed_open_file(config.gps_input, &gps_failure))
    gps_failure = "--gps-input: " + gps_failure;
  else if (config.gps_port != 0 &&
           !gps_feed_open_port(config.gps_port_address, config.gps_port, &gps_failure))
    gps_failure = "--gps-port: " + gps_failure;
  if (!gps_failure.empty()) {
    std::fprintf(stderr, "qd50-sim: %s\n", gps_failure.c_str());
    gps_feed_reset();
    return 2;
  }
  const std::string link_failure = host_create(config);
  if (config.gps_enabled()) {
    // The instrument reads serial 1 only for a navigator it is configured for.
    if (gps_source() == 0)
      std::fprintf(stderr,
                   "qd50-sim: GPS input ignored: GPS_NAV_SRC=%d with SERIAL_1=%d selects no GPS "
                   "navigator on serial 1 (try --set GPS_NAV_SRC=1)\n",
                   settings_get(GPS_NAV_SRC), settings_get(SERIAL_1));
    else if (gps_source() == 4)
      std::fprintf(stderr,
                   "qd50-sim: GPS input ignored: the GPS source is the PulsarT transponder "
                   "(GPS_NAV_SRC=%d, SERIAL_1=%d)\n",
                   settings_get(GPS_NAV_SRC), settings_get(SERIAL_1));
  }
  // The window shows the face before any message about the link.
  if (window) window->show(host_client_picture());
  if (!link_failure.empty()) {
    if (window)
      window->alert(link_failure);
    else if (!o.host.link_serial.empty())
      std::fprintf(stderr, "qd50-sim: %s; running without a link\n", link_failure.c_str());
    else
      std::fprintf(stderr, "qd50-sim: %s (link port %d); running without a link\n",
                   link_failure.c_str(), o.host.link_local_port);
  }
  if (o.list_settings || o.list_sims) {
    std::fputs(o.list_settings ? settings_listing().c_str() : sims_listing().c_str(), stdout);
    host_destroy();
    return 0;
  }
  if (!o.contact_sheet.empty()) {
    std::string error;
    if (!contact_sheet_write(o.contact_sheet.c_str(), &error)) run.report(error);
    host_destroy();
    return run.status;
  }
  if (!o.link_input.empty()) {
    std::string error;
    if (!capture_load(o.link_input.c_str(), &error)) {
      std::fprintf(stderr, "qd50-sim: --link-input: %s\n", error.c_str());
      host_destroy();
      return 2;
    }
  }

  if (!o.store.empty()) {
    std::string error;
    if (!store_begin(o.store, o.store_exists, &error)) {
      std::fprintf(stderr, "qd50-sim: --store: %s\n", error.c_str());
      host_destroy();
      return 1;
    }
  }
  if (o.sim_port) {
    std::string error;
    if (!sim_feed_open(o.sim_address, o.sim_port_number, &error)) {
      std::fprintf(stderr, "qd50-sim: --sim-port: %s\n", error.c_str());
      store_end();
      host_destroy();
      return 1;
    }
  }
  // A store write that fails is reported once; the run goes on and tries
  // again at the next change.
  bool store_failed = false;
  auto sync_store = [&] {
    std::string error;
    if (store_sync(&error)) {
      store_failed = false;
    } else if (!store_failed) {
      store_failed = true;
      run.report("--store: " + error);
    }
  };

  run.run_due(0);

  PageWatch page_watch;
  const int64_t stats_ticks =
      o.stats_every > 0
          ? std::max<int64_t>(1, static_cast<int64_t>(o.stats_every * FRAME_TICKS_PER_SECOND + 0.5))
          : 0;
  auto print_stats = [&](int64_t tick) {
    const GdlStats* st = gdl_stats();
    std::fprintf(
        stderr,
        "qd50-sim: t=%s rss_kib=%ld peak_rss_kib=%ld frames=%d link_frames=%lu crc_errors=%lu "
        "accepted=%lu targets=%d status=%d\n",
        tick_time(tick).c_str(), resident_kib(), peak_resident_kib(), host_present_count(),
        static_cast<unsigned long>(st->frames), static_cast<unsigned long>(st->crc_errors),
        static_cast<unsigned long>(st->accepted), traffic_count(), traffic_status());
  };

  // Paced, the loop keeps step with the wall clock, but it sleeps only
  // until the next tick whose effect shows outside the instrument: one that
  // presents a frame, the 1 s tick (the link's messages, the store), a
  // script action or statistics line, the last tick. The ticks in between
  // change nothing anyone sees before that one, so they run in a burst when
  // it is due, each in its order with the same inputs: the pictures and
  // messages are the same as ticking every 20 ms, for a fifth of the
  // wake-ups. Input that comes earlier wakes the loop; it acts after the
  // ticks that were due when it came, as it would between ticks run on
  // time. While the link is busy, every tick runs on time.
  WallClock wall;
  PaceClock* clock = window ? static_cast<PaceClock*>(window) : o.realtime ? &wall : nullptr;
  int64_t start = clock ? clock->now_ns() : 0;
  auto deadline = [&](int64_t tick) { return start + tick * FRAME_PERIOD_NS; };
  auto next_on_time = [&](int64_t tick) {
    // The next present comes host_ticks_until_present ticks after the last
    // tick run, tick - 1.
    int64_t due = tick - 1 + host_ticks_until_present();
    const int64_t second = (tick + FRAME_TICKS_PER_SECOND - 1) / FRAME_TICKS_PER_SECOND *
                           FRAME_TICKS_PER_SECOND;
    due = std::min(due, second);
    if (o.ticks >= 0) due = std::min(due, o.ticks);
    due = std::min(due, run.next_tick());
    if (stats_ticks) due = std::min(due, (tick + stats_ticks - 1) / stats_ticks * stats_ticks);
    return std::max(due, tick);
  };
  int64_t busy_until = 0;      // ticks up to this one run on time
  int64_t behind_until = 0;    // ticks up to this one are left to run in a burst
  bool input_waiting = false;  // came while ticks were due; acts after them
  int64_t input_at = 0;
  // The window was closed or the user interrupted the run: it ends once the
  // ticks due by then have run, as they would have on time.
  bool stopping = false;
  int64_t stop_at = 0;
  uint64_t link_seen = host_link_bytes_received();

  bool closed = false;
  int shown = host_present_count();
  for (int64_t tick = 1; !run.quit && (o.ticks < 0 || tick <= o.ticks); ++tick) {
    if (clock) {
      if (!stopping && g_stop.load()) {
        stopping = true;
        stop_at = clock->now_ns();
      }
      if (stopping && deadline(tick) > stop_at) break;
      if (input_waiting && deadline(tick) > input_at) {
        input_waiting = false;
        if (!window->take_input(tick - 1)) {
          closed = true;
          break;
        }
      }
      // Only a tick the loop meant to run on time can be late.
      if (tick > behind_until && clock->now_ns() - deadline(tick) > MAX_LAG_NS)
        start = clock->now_ns() - tick * FRAME_PERIOD_NS;
      while (!input_waiting && !stopping && clock->now_ns() < deadline(tick)) {
        const int64_t wake = tick <= busy_until ? tick : next_on_time(tick);
        behind_until = wake - 1;
        const Wake why = clock->wait_until(deadline(wake));
        if (why == Wake::Closed || g_stop.load()) {
          closed = why == Wake::Closed;
          stopping = true;
          stop_at = clock->now_ns();
        } else if (why == Wake::Input) {
          const int64_t now = clock->now_ns();
          if (now >= deadline(tick)) {
            input_waiting = true;
            input_at = now;
          } else if (!window->take_input(tick - 1)) {
            closed = true;
            break;
          }
        }
      }
      if (closed && !stopping) break;
      if (stopping && deadline(tick) > stop_at) break;
    } else if (g_stop.load()) {
      break;
    }
    // Sensor values fed since the last tick act from this frame on.
    sim_feed_poll();
    host_on_frame_tick();
    // After every 50th frame tick, the second tick (the instrument's 1 s
    // timer, kept in step with the frame ticks so runs repeat exactly).
    if (tick % FRAME_TICKS_PER_SECOND == 0) {
      host_on_second_tick();
      capture_second(o.link_input_loop);
      sync_store();
      if (o.check_traffic) {
        std::string problem = traffic_invariants_problem();
        if (problem.empty()) problem = page_watch.check();
        if (!problem.empty()) {
          std::fprintf(stderr, "qd50-sim: at %s: %s\n", tick_time(tick).c_str(), problem.c_str());
          run.status = 3;
          break;
        }
      }
    }
    if (stats_ticks && tick % stats_ticks == 0) print_stats(tick);
    run.run_due(tick);
    if (host_link_bytes_received() != link_seen) {
      link_seen = host_link_bytes_received();
      busy_until = tick + BUSY_LINK_TICKS;
    }
    if (window && host_present_count() != shown) {
      shown = host_present_count();
      window->show(host_client_picture());
    }
  }
  run.write_end_files(o.screenshot, o.frame, o.traffic_json, o.nav_json);
  sync_store();
  store_end();
  sim_feed_close();
  if (window && o.hold && !closed && !g_stop.load()) {
    // Holding, the window's own quit handling (close, Escape, signals) ends it.
    signals.reset();
    window->hold();
  }
  host_destroy();
  return run.status;
}
