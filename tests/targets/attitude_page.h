#pragma once
// An instrument past its start-up screen on the attitude display, flying on
// the simulated sensors (no demonstration flight), for the target and alert
// tests.
#include <gtest/gtest.h>

#include "display/attitude/targets.h"
#include "graphics/frame.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"

constexpr Color MAGENTA = 0xFFFF00FF;

class AttitudePage : public ::testing::Test {
 protected:
  void SetUp() override {
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    set_unit_function(0);
  }
  // One alert evaluation into a cleared overlay of the test's own.
  const Color* evaluate() {
    gfx_clear(fg_);
    alerts_update(fg_);
    return fg_;
  }
  FrameLayer fg_;
};
