// A run paced to the wall clock (the window, or --realtime), on a fake
// window with a clock of its own: which deadlines the loop sleeps until,
// where input lands among the ticks, and that the pictures are those of the
// same run on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hal/hal.h"
#include "host/core/host.h"
#include "host/core/present.h"
#include "host/run/runner.h"
#include "support/loopback.h"

namespace {

constexpr int64_t START_NS = 5000000000;  // the fake clock at the start of a run
constexpr int64_t TICK_NS = 20000000;

int64_t ticks_run() { return static_cast<int64_t>(hal_tick_clock() / 2); }

// A window that never shows anything: its clock moves only when the loop
// waits, to the deadline or to the moment queued input arrives.
class FakeWindow final : public Frontend {
 public:
  struct Input {
    int64_t at;
    MouseKind kind;
    int x, y;
  };
  int64_t now = START_NS;
  std::vector<int64_t> waited_ticks;  // the tick each wait was for
  std::vector<int64_t> input_after;   // the tick each input acted after
  std::deque<Input> inputs;
  int64_t late_at_tick = -1;  // the wait for this tick ends late_ns after its deadline
  int64_t late_ns = 0;
  int close_at_wait = -1;  // this wait (0-based) reports the window closed ...
  int64_t close_after_ns = 0;  // ... this long after the wait began
  std::function<void()> while_waiting;  // runs in every wait
  int shows = 0;

  int64_t now_ns() override { return now; }
  Wake wait_until(int64_t deadline_ns) override {
    // The tick whose deadline this is exactly (while the schedule keeps its
    // start), or -1.
    const int64_t tick =
        (deadline_ns - START_NS) % TICK_NS == 0 ? (deadline_ns - START_NS) / TICK_NS : -1;
    waited_ticks.push_back(tick);
    if (while_waiting) while_waiting();
    if (close_at_wait == static_cast<int>(waited_ticks.size()) - 1) {
      now += close_after_ns;
      return Wake::Closed;
    }
    if (!inputs.empty() && inputs.front().at < deadline_ns) {
      now = std::max(now, inputs.front().at);
      return Wake::Input;
    }
    now = std::max(now, deadline_ns + (tick == late_at_tick ? late_ns : 0));
    return Wake::Deadline;
  }
  bool take_input(int64_t tick) override {
    while (!inputs.empty() && inputs.front().at <= now) {
      host_on_mouse(inputs.front().kind, inputs.front().x, inputs.front().y);
      input_after.push_back(tick);
      inputs.pop_front();
    }
    return true;
  }
  void show(const Color*) override { ++shows; }
  void alert(const std::string&) override {}
  void hold() override {}
};

Options run_for(int64_t ticks) {
  Options o;
  o.ticks = ticks;
  o.host.link_enabled = false;
  return o;
}

std::vector<Color> picture() {
  const Color* p = host_client_picture();
  return std::vector<Color>(p, p + CLIENT_W * CLIENT_H);
}

std::vector<int64_t> range(int64_t first, int64_t last) {
  std::vector<int64_t> r;
  for (int64_t t = first; t <= last; ++t) r.push_back(t);
  return r;
}

// The loop sleeps until the deadline of each tick that presents a frame
// (ticks 1, 11, 21 ...), of the 1 s tick (50) and of the last tick, and no
// other: each wait is for exactly that tick's deadline; the ticks up to it
// run when it ends, and the next wait starts right after them.
TEST(PacedRun, SleepsOnlyUntilTicksThatShow) {
  FakeWindow window;
  std::vector<int64_t> ran_before;
  window.while_waiting = [&] { ran_before.push_back(ticks_run()); };
  ASSERT_EQ(run_instrument(run_for(60), &window), 0);
  const std::vector<int64_t> due = {1, 11, 21, 31, 41, 50, 51, 60};
  EXPECT_EQ(window.waited_ticks, due);
  EXPECT_EQ(ran_before, (std::vector<int64_t>{0, 1, 11, 21, 31, 41, 50, 51}));
  EXPECT_EQ(ticks_run(), 60);
  EXPECT_EQ(window.now, START_NS + 60 * TICK_NS);
  // The picture first, then each of the six frames composed (ticks 1 .. 51).
  EXPECT_EQ(window.shows, 7);
}

// Input that arrives while ticks are due but not yet run acts after the
// last of them, as it would between ticks run every 20 ms; the pictures are
// those of the same input given by a script on the virtual clock.
TEST(PacedRun, InputActsAfterTheTicksDueWhenItCame) {
  int x, y;
  control_centre(CTRL_LEFT, &x, &y);
  FakeWindow window;
  // 130 ms: ticks 1 .. 6 are due; 300 ms: exactly the deadline of tick 15.
  window.inputs = {{START_NS + 130000000, MouseKind::Down, x, y},
                   {START_NS + 300000000, MouseKind::Up, x, y}};
  ASSERT_EQ(run_instrument(run_for(100), &window), 0);
  EXPECT_EQ(window.input_after, (std::vector<int64_t>{6, 15}));
  const std::vector<Color> paced = picture();

  Options headless = run_for(100);
  headless.headless = true;
  std::string error;
  ASSERT_TRUE(script_parse("0.12 mouse down " + std::to_string(x) + " " + std::to_string(y) +
                               "\n0.3 mouse up " + std::to_string(x) + " " + std::to_string(y) +
                               "\n",
                           &headless.script, &error))
      << error;
  ASSERT_EQ(run_instrument(headless, nullptr), 0);
  EXPECT_TRUE(picture() == paced) << "the paced run's picture differs from the script's";

  // The click mattered: without it the start-up screen is still up.
  ASSERT_EQ(run_instrument(run_for(100), nullptr), 0);
  EXPECT_FALSE(picture() == paced);
}

// Bytes on the link make every tick run on time for the next second, so a
// busy link is drained every 20 ms; then the loop sleeps longer again.
TEST(PacedRun, BusyLinkRunsEveryTickOnTime) {
  Options o = run_for(100);
  o.host.link_enabled = true;
  o.host.link_local_port = free_port();
  o.host.link_peer_port = free_port();
  FakeWindow window;
  bool sent = false;
  window.while_waiting = [&] {
    if (!sent && ticks_run() == 11) {
      send_datagram(o.host.link_local_port, "~ link bytes ~");
      sent = true;
    }
  };
  ASSERT_EQ(run_instrument(o, &window), 0);
  ASSERT_TRUE(sent);
  // Sent while the loop slept until tick 21: tick 12, first of the burst,
  // reads it, and ticks 22 .. 62 then run on time.
  std::vector<int64_t> due = {1, 11, 21};
  for (int64_t t : range(22, 62)) due.push_back(t);
  for (int64_t t : {71, 81, 91, 100}) due.push_back(t);
  EXPECT_EQ(window.waited_ticks, due);
}

// A wake that comes far too late (a stalled machine) restarts the schedule
// at the tick it was for, after the ticks meant to run in a burst before it;
// it does not race through a backlog, and a planned burst is not mistaken
// for a late one.
TEST(PacedRun, AWakeFarTooLateRestartsTheScheduleFromThere) {
  FakeWindow window;
  window.late_at_tick = 21;
  window.late_ns = 500000000;
  std::vector<int64_t> ran_before;
  std::vector<int64_t> times;
  window.while_waiting = [&] {
    ran_before.push_back(ticks_run());
    times.push_back(window.now);
  };
  ASSERT_EQ(run_instrument(run_for(41), &window), 0);
  // Tick 21 ran 500 ms late, which became its time: tick 31 is 200 ms on.
  const int64_t tick21 = START_NS + 21 * TICK_NS + 500000000;
  ASSERT_EQ(window.waited_ticks.size(), 5u);
  EXPECT_EQ(ran_before, (std::vector<int64_t>{0, 1, 11, 21, 31}));
  EXPECT_EQ(times[3], tick21);
  EXPECT_EQ(window.now, tick21 + 20 * TICK_NS);
}

// Closing the window ends the run after the ticks that were due when it
// closed (those would have run on time); none after them.
TEST(PacedRun, ClosingTheWindowEndsTheRunAfterTheTicksDue) {
  FakeWindow window;
  window.close_at_wait = 2;            // while waiting for tick 21, from tick 11's time ...
  window.close_after_ns = 95000000;    // ... at 315 ms: ticks 12 .. 15 are due
  ASSERT_EQ(run_instrument(run_for(100), &window), 0);
  EXPECT_EQ(window.waited_ticks.size(), 3u);
  EXPECT_EQ(ticks_run(), 15);
}

}  // namespace
