// The instrument's entry point: one creation sequence that starts every
// module afresh, and the 20 ms and 1 s schedules around the compose gate.
#include "app/instrument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/heading/heading.h"
#include "hal/hal.h"
#include "host/controls.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "widgets/events.h"
#include "widgets/filter.h"

namespace {

constexpr int TICKS_PER_SECOND = 50;

void power_on() {
  sim_reset();
  controls_reset();
  instrument_create();
}

// Flies the instrument for the given number of 20 ms ticks, with the 1 s tick
// after every 50th, and returns the output frame at the end.
std::vector<Color> fly(int ticks) {
  for (int tick = 1; tick <= ticks; ++tick) {
    instrument_frame_tick();
    if (tick % TICKS_PER_SECOND == 0) instrument_second_tick();
  }
  const Color* out = instrument_output_frame();
  return std::vector<Color>(out, out + SCREEN_PIXELS);
}

TEST(Instrument, ARecreatedInstrumentStartsAfresh) {
  power_on();
  const std::vector<Color> first = fly(12 * TICKS_PER_SECOND);
  // Leave state behind in modules the creation sequence must reset: an open
  // knob edit, another nav picture, installer mode, a busy smoothing filter,
  // another unit function and a half-pressed knob.
  settings_set(UNIT_FUNCTION, 1);
  nav_page_set(3);
  menu_set_install_mode(1);
  filter_configure(5, 10.0f);
  filter_feed(5, 100.0f);
  controls_set_knob(1);
  fly(3 * TICKS_PER_SECOND);

  power_on();
  EXPECT_EQ(nav_page_get(), 1);
  EXPECT_EQ(menu_install_mode(), 0);
  EXPECT_EQ(filter_output(5), 0.0f);
  EXPECT_EQ(instrument_frames_composed(), 0);
  EXPECT_EQ(instrument_sensor_task_runs(), 0);
  const std::vector<Color> second = fly(12 * TICKS_PER_SECOND);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second) << "the same flight after a re-creation drew another frame";
}

TEST(Instrument, ComposesOnTheFirstPaintAndEveryTenthThenAndRunsTheSensorTaskEvery200Ms) {
  power_on();
  std::vector<int> composed_on;
  std::vector<uint32_t> sensor_clocks;
  for (int tick = 1; tick <= 31; ++tick) {
    const int runs = instrument_sensor_task_runs();
    if (instrument_frame_tick()) composed_on.push_back(tick);
    if (instrument_sensor_task_runs() != runs) sensor_clocks.push_back(hal_tick_clock());
  }
  EXPECT_EQ(composed_on, (std::vector<int>{1, 11, 21, 31}));
  EXPECT_EQ(instrument_frames_composed(), 4);
  EXPECT_EQ(sensor_clocks, (std::vector<uint32_t>{20, 40, 60}));
}

TEST(Instrument, APaintOutsideTheTickSharesTheComposeGate) {
  power_on();
  EXPECT_TRUE(instrument_paint());
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(instrument_paint()) << "paint " << i + 2;
  EXPECT_TRUE(instrument_frame_tick());
  // A paint does not advance the tick clock; only the tick does.
  EXPECT_EQ(hal_tick_clock(), 2u);
}

TEST(Instrument, TheDispatcherAnswersForThePagesOnceCreated) {
  power_on();
  EXPECT_EQ(ui_idle(), 1);
  menu_enter();
  EXPECT_EQ(ui_idle(), 0);
  leave_all_edits();
  EXPECT_EQ(menu_is_active(), 0);
  EXPECT_EQ(ui_idle(), 1);
}

TEST(Instrument, WithoutADispatcherNoEditIsOpenAndNothingCloses) {
  power_on();
  menu_enter();
  events_set_dispatcher({});
  EXPECT_EQ(ui_idle(), 1);
  leave_all_edits();
  EXPECT_EQ(menu_is_active(), 1);
  power_on();  // registers the dispatcher again
  EXPECT_EQ(ui_idle(), 1);
  menu_enter();
  EXPECT_EQ(ui_idle(), 0);
}

}  // namespace
