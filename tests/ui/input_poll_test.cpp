// The event generator: control flags, poll by poll, to event codes.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "host/sim/controls.h"
#include "support/instrument.h"
#include "ui/input.h"

namespace {

// One poll per token: the letters K, L, R name the controls held during the
// poll, "+" or "<" a knob click (clockwise / anticlockwise) made before it,
// "-" nothing held; "*n" repeats the token n times. Returns the events the
// polls produced, in order (polls without an event leave no trace).
std::vector<int> run(const std::string& script) {
  std::vector<int> events;
  std::istringstream tokens(script);
  std::string token;
  while (tokens >> token) {
    int repeat = 1;
    const auto star = token.find('*');
    if (star != std::string::npos) {
      repeat = std::stoi(token.substr(star + 1));
      token = token.substr(0, star);
    }
    for (int i = 0; i < repeat; ++i) {
      controls_set_knob(token.find('K') != std::string::npos);
      controls_set_left(token.find('L') != std::string::npos);
      controls_set_right(token.find('R') != std::string::npos);
      if (token.find('+') != std::string::npos) controls_set_rotation(1);
      if (token.find('<') != std::string::npos) controls_set_rotation(-1);
      input_poll();
      if (const int e = input_pending_event(); e != EV_NONE) events.push_back(e);
      input_inject_event(EV_NONE);  // taken, as the dispatcher would
    }
  }
  return events;
}

struct PollCase {
  const char* name;
  const char* script;
  std::vector<int> events;
};

class InputPoll : public testing::TestWithParam<PollCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(InputPoll, Events) {
  const PollCase& c = GetParam();
  EXPECT_EQ(run(c.script), c.events) << c.script;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, InputPoll,
    testing::Values(PollCase{"KnobClick", "- K -", {1, 2}},
                    // Down during 99 polls (the press poll included), up on the 100th:
                    // a short push. Down during 100 polls: the count reaches 100 on the
                    // poll that sees the release, and the release itself stays silent.
                    PollCase{"KnobDown99Polls", "K K*98 -", {1, 2}},
                    PollCase{"KnobDown100Polls", "K K*99 -", {1, 3}},
                    PollCase{"KnobDown101Polls", "K K*100 -", {1, 3}},
                    PollCase{"KnobHeldLongGivesOneLongPress", "K K*250 -", {1, 3}},
                    PollCase{"ReleaseAfterLongPressIsSilentOnce", "K K*100 - K -", {1, 3, 1, 2}},
                    PollCase{"LeftClick", "L -", {4, 5}},
                    PollCase{"LeftDown99Polls", "L L*98 -", {4, 5}},
                    PollCase{"LeftDown100Polls", "L L*99 -", {4, 6}},
                    PollCase{"RightClick", "R -", {7, 8}},
                    PollCase{"RightDown99Polls", "R R*98 -", {7, 8}},
                    PollCase{"RightDown100Polls", "R R*99 -", {7, 9}},
                    PollCase{"ChordPressedAndReleasedTogether", "LR LR*5 -", {10, 11}},
                    PollCase{"ChordLeftReleasedFirst", "LR LR*5 R R*3 -", {10, 8}},
                    PollCase{"ChordRightReleasedFirst", "LR LR*5 L L*3 -", {10, 5}},
                    PollCase{"ChordAfterLeftPress", "L L*3 LR LR -", {4, 10, 11}},
                    PollCase{"ChordHeldLongGivesLeftLongPress", "LR LR*100 -", {10, 6, 11}},
                    PollCase{"KnobEdgeRestartsButtonCount", "L L*60 LK LK*60 L -", {4, 1, 2, 5}},
                    PollCase{"Clockwise", "+", {12}}, PollCase{"Anticlockwise", "<", {13}},
                    PollCase{"TurnWhileHeld", "K K+ -", {1, 12, 2}},
                    PollCase{"TurnDuringPressIsDeferred", "K+ K -", {1, 12, 2}},
                    PollCase{"TurnDuringReleaseIsDeferred", "K -< -", {1, 2, 13}},
                    PollCase{"TurnDuringChordIsDeferred", "LR+ LR -", {10, 12, 11}},
                    PollCase{"TurnDuringLongPressIsDeferred", "K K*99 K+ K -", {1, 3, 12}}),
    [](const testing::TestParamInfo<PollCase>& p) { return p.param.name; });

class InputPollState : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_F(InputPollState, NothingHappensWhileAnEventIsPending) {
  controls_set_knob(1);
  input_poll();
  ASSERT_EQ(input_pending_event(), EV_KNOB_PRESS);
  controls_set_knob(0);
  controls_set_rotation(1);
  input_poll();  // the press is still waiting: the release and turn wait too
  EXPECT_EQ(input_pending_event(), EV_KNOB_PRESS);
  input_inject_event(EV_NONE);
  input_poll();
  EXPECT_EQ(input_pending_event(), EV_KNOB_RELEASE);
  input_inject_event(EV_NONE);
  input_poll();
  EXPECT_EQ(input_pending_event(), EV_KNOB_CW);
}

TEST_F(InputPollState, ControlHeldAtStartGivesNoPress) {
  controls_set_left(1);
  input_init();
  EXPECT_EQ(run("L L*10"), std::vector<int>{});
  // Its release is still reported.
  EXPECT_EQ(run("-"), std::vector<int>{EV_LEFT_RELEASE});
}

struct AccelCase {
  int rotation;
  int accel;
  int accel_again;  // the step is limited to 40 once it has been read
};

class InputAccel : public testing::TestWithParam<AccelCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(InputAccel, FromRotationStep) {
  controls_set_rotation(GetParam().rotation);
  input_poll();
  EXPECT_EQ(input_accel(), GetParam().accel);
  EXPECT_EQ(input_accel(), GetParam().accel_again);
}

INSTANTIATE_TEST_SUITE_P(Steps, InputAccel,
                         testing::Values(AccelCase{1, 1, 1}, AccelCase{-1, 1, 1},
                                         AccelCase{2, 4, 4}, AccelCase{20, 40, 40},
                                         AccelCase{21, 40, 40}, AccelCase{-500, 40, 40},
                                         AccelCase{INT_MIN, 40, 40}, AccelCase{INT_MAX, 40, 40}));

TEST_F(InputPollState, AccelIsOneBeforeAnyTurn) { EXPECT_EQ(input_accel(), 1); }

}  // namespace
