// Knob focus sequences: which sequence the first push starts for what the
// data fields show, and how pushes walk through it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>
#include <utility>

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "host/hal.h"
#include "instrument.h"
#include "setup/config.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "xpdr/xpdr.h"

namespace {

// What the focus choice reads, arranged the way the instrument arrives at
// it: field types in the layout (heading display H, selected altitude S,
// altitude F, heading bug B), the QD-Mag (A), an autopilot on serial port 2
// (P) and the heading display's picture.
struct Choice {
  const char* name;
  int mode;
  std::vector<std::pair<int, int>> fields;
  bool a;
  bool p;
  FocusSequenceId sequence;
};

class FocusChoice : public testing::TestWithParam<Choice> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(FocusChoice, FirstPush) {
  const Choice& c = GetParam();
  settings_set(SERIAL_4, c.a ? 1 : 0);  // the QD-Mag is installed on port 4
  settings_set(SERIAL_2, c.p ? 3 : 0);
  use_layout(c.mode, 0, c.fields);
  compose();  // the data fields raise their flags while drawn
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_EQ(focus_sequence_current(), c.sequence);
  EXPECT_EQ(focus_position(), c.sequence == FS_NONE ? 0 : 1);
  EXPECT_EQ(ui_idle(), c.sequence == FS_NONE ? 1 : 0) << "the first item is open";
}

// Mode 0 positions: 4 heading tape (DG HDG gives H and B, GPS TRK only B),
// 5 a numeric field (SET ALT gives S), 6 BARO ALT.
constexpr std::pair<int, int> DG_TAPE{4, FT_DG_HDG};
constexpr std::pair<int, int> TRK_TAPE{4, FT_GPS_TRK_TAPE};
constexpr std::pair<int, int> SEL_ALT0{5, FT_SET_ALT};
// Mode 1 positions: 3 the main picture (HDG ROSE gives H), 0 SET ALT (S),
// 5 BARO ALT (F).
constexpr std::pair<int, int> ROSE{3, FT_HDG_ROSE};
constexpr std::pair<int, int> HSI{3, FT_GPS_HSI};
constexpr std::pair<int, int> ARC{3, FT_GPS_ARC};
constexpr std::pair<int, int> SEL_ALT1{0, FT_SET_ALT};
constexpr std::pair<int, int> ALT1{5, FT_BARO_ALT};

INSTANTIATE_TEST_SUITE_P(
    Mode0, FocusChoice,
    testing::Values(
        Choice{"H_A_S", 0, {DG_TAPE, SEL_ALT0}, true, false, FS_BARO_HDG_ALT_DG},
        Choice{"H_A_S_P", 0, {DG_TAPE, SEL_ALT0}, true, true, FS_AP_AIDED},
        Choice{"H_A", 0, {DG_TAPE}, true, false, FS_BARO_HDG_DG},
        Choice{"H_A_P", 0, {DG_TAPE}, true, true, FS_AP_AIDED},
        Choice{"H_S", 0, {DG_TAPE, SEL_ALT0}, false, false, FS_BARO_DG_HDG_ALT},
        Choice{"H_S_P", 0, {DG_TAPE, SEL_ALT0}, false, true, FS_AP_DG},
        Choice{"H", 0, {DG_TAPE}, false, false, FS_BARO_DG_HDG},
        Choice{"H_P", 0, {DG_TAPE}, false, true, FS_AP_DG},
        Choice{"S", 0, {TRK_TAPE, SEL_ALT0}, false, false, FS_BARO_ALT},
        Choice{"S_P", 0, {TRK_TAPE, SEL_ALT0}, false, true, FS_AP},
        Choice{"S_NoBug", 0, {SEL_ALT0}, false, false, FS_BARO_ALT},
        Choice{"B", 0, {TRK_TAPE}, false, false, FS_BARO_HDG},
        Choice{"B_P", 0, {TRK_TAPE}, false, true, FS_AP},
        Choice{"Nothing", 0, {}, false, false, FS_BARO},
        Choice{"Nothing_P", 0, {}, false, true, FS_AP_HDG},
        Choice{"Nothing_A", 0, {}, true, false, FS_BARO}),
    [](const testing::TestParamInfo<Choice>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Mode1, FocusChoice,
    testing::Values(
        Choice{"H_A_S", 1, {ROSE, SEL_ALT1, ALT1}, true, false, FS_HDG_BARO_ALT_CRS},
        Choice{"H_A_S_P", 1, {ROSE, SEL_ALT1}, true, true, FS_AP_CRS_AIDED},
        Choice{"H_A_F", 1, {ROSE, ALT1}, true, false, FS_HDG_BARO_CRS},
        Choice{"H_A_F_P", 1, {ROSE, ALT1}, true, true, FS_AP_CRS_AIDED},
        Choice{"H_A", 1, {ROSE}, true, false, FS_HDG_CRS},
        Choice{"H_A_P", 1, {ROSE}, true, true, FS_AP_CRS_AIDED},
        Choice{"H_S_F", 1, {ROSE, SEL_ALT1, ALT1}, false, false, FS_CRS_HDG_BARO_ALT},
        Choice{"H_S_F_P", 1, {ROSE, SEL_ALT1, ALT1}, false, true, FS_AP_CRS},
        Choice{"H_S", 1, {ROSE, SEL_ALT1}, false, false, FS_CRS_HDG_ALT},
        Choice{"H_S_P", 1, {ROSE, SEL_ALT1}, false, true, FS_AP_CRS},
        Choice{"H_F", 1, {ROSE, ALT1}, false, false, FS_CRS_HDG_BARO},
        Choice{"H_F_P", 1, {ROSE, ALT1}, false, true, FS_AP_CRS},
        Choice{"H", 1, {ROSE}, false, false, FS_CRS_HDG},
        Choice{"H_P", 1, {ROSE}, false, true, FS_AP_CRS},
        Choice{"S_F", 1, {HSI, SEL_ALT1, ALT1}, false, false, FS_HDG_BARO_ALT},
        Choice{"S_F_P", 1, {HSI, SEL_ALT1, ALT1}, false, true, FS_AP_HDG},
        Choice{"S", 1, {HSI, SEL_ALT1}, false, false, FS_HDG_ALT},
        Choice{"S_P", 1, {ARC, SEL_ALT1}, false, true, FS_AP_HDG},
        Choice{"Hsi_F", 1, {HSI, ALT1}, false, false, FS_HDG_BARO},
        Choice{"Arc_F", 1, {ARC, ALT1}, true, false, FS_HDG_BARO},
        Choice{"Hsi_F_P", 1, {HSI, ALT1}, false, true, FS_AP_HDG},
        Choice{"Hsi", 1, {HSI}, false, false, FS_HDG},
        Choice{"Arc_P", 1, {ARC}, false, true, FS_AP_HDG},
        // No main picture field: the rose stays selected but no heading
        // field was drawn.
        Choice{"OtherPicture", 1, {ALT1}, false, false, FS_NONE},
        Choice{"OtherPicture_P", 1, {ALT1}, false, true, FS_NONE}),
    [](const testing::TestParamInfo<Choice>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Mode4, FocusChoice,
    testing::Values(Choice{"Traffic", 4, {}, false, false, FS_NONE},
                    Choice{"Traffic_P", 4, {}, true, true, FS_NONE}),
    [](const testing::TestParamInfo<Choice>& p) { return p.param.name; });

// An autopilot steering to a waypoint (mode 3 or 4) leaves no heading bug to
// walk through.
struct Replacement {
  const char* name;
  int mode;
  std::vector<std::pair<int, int>> fields;
  int ap_mode;
  FocusSequenceId sequence;
};

class FocusAutopilot : public testing::TestWithParam<Replacement> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(FocusAutopilot, Replacement) {
  const Replacement& c = GetParam();
  settings_set(SERIAL_2, 4);
  settings_set(AUTOPILOT_MODE, c.ap_mode);
  ap_mode_init();
  use_layout(c.mode, 0, c.fields);
  compose();
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_EQ(focus_sequence_current(), c.sequence);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FocusAutopilot,
    testing::Values(Replacement{"ApHdgInWaypointMode", 0, {}, 3, FS_AP_NO_HDG},
                    Replacement{"ApInWaypointMode", 0, {SEL_ALT0}, 4, FS_AP_NO_HDG},
                    Replacement{"ApInHeadingMode", 0, {SEL_ALT0}, 1, FS_AP},
                    Replacement{"ApHdgInTrackMode", 0, {}, 2, FS_AP_HDG},
                    Replacement{"ApHdgOff", 0, {}, 0, FS_AP_HDG},
                    Replacement{"Mode1ApHdgInWaypointMode", 1, {HSI}, 3, FS_AP_NO_HDG},
                    Replacement{"Mode1ApHdgInHeadingMode", 1, {HSI}, 1, FS_AP_HDG},
                    Replacement{"Mode1ApCrsKept", 1, {ROSE}, 4, FS_AP_CRS}),
    [](const testing::TestParamInfo<Replacement>& p) { return p.param.name; });

class Focus : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
  void push() { dispatch_event(EV_KNOB_RELEASE); }
};

TEST_F(Focus, TransponderLayoutStartsTheSquawkEntryAndPassesThePush) {
  use_layout(0, 3, {});
  compose();
  push();
  EXPECT_EQ(focus_sequence_current(), FS_XPDR);
  EXPECT_EQ(focus_sticky(), 1);
  EXPECT_NE(xpdr_page_state(), 0);
  push();  // XPDR has no leave: the sequence stays and the page gets pushes
  EXPECT_EQ(focus_sequence_current(), FS_XPDR);
  EXPECT_EQ(focus_position(), 1);
  EXPECT_NE(xpdr_page_state(), 0);
}

TEST_F(Focus, TransponderLayoutWithoutTransponderOffersNothing) {
  settings_set(SERIAL_2, 0);
  use_layout(0, 3, {});
  compose();
  push();
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_TRUE(ui_idle());
}

TEST_F(Focus, WalkWithoutChangeVisitsEveryItemThenEnds) {
  use_layout(0, 0, {DG_TAPE});
  compose();
  push();
  ASSERT_EQ(focus_sequence_current(), FS_BARO_DG_HDG);
  EXPECT_TRUE(set_baro_active());
  push();
  EXPECT_FALSE(set_baro_active());
  EXPECT_TRUE(dg_adj_active());
  EXPECT_EQ(focus_position(), 2);
  push();
  EXPECT_FALSE(dg_adj_active());
  EXPECT_TRUE(hdg_bug_active());
  EXPECT_EQ(focus_position(), 3);
  push();
  EXPECT_TRUE(ui_idle());
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  push();  // a new walk starts
  EXPECT_EQ(focus_sequence_current(), FS_BARO_DG_HDG);
  EXPECT_TRUE(set_baro_active());
}

TEST_F(Focus, ChangeWithFinishCheckEndsTheWalk) {
  use_layout(0, 0, {DG_TAPE});
  compose();
  push();
  push();
  ASSERT_TRUE(dg_adj_active());
  const float heading = hal_heading_deg();
  dispatch_event(EV_KNOB_CW);
  EXPECT_FLOAT_EQ(hal_heading_deg(), heading + 1.0f);
  push();
  EXPECT_FALSE(dg_adj_active());
  EXPECT_FALSE(hdg_bug_active()) << "no move on to the heading bug";
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_TRUE(ui_idle());
}

TEST_F(Focus, ChangeWithoutFinishCheckWalksOn) {
  settings_set(SERIAL_2, 3);
  use_layout(0, 0, {DG_TAPE});
  compose();
  push();
  ASSERT_EQ(focus_sequence_current(), FS_AP_DG);
  dispatch_event(EV_KNOB_CW);  // the altimeter setting changes
  push();
  EXPECT_TRUE(dg_adj_active());
  EXPECT_EQ(focus_position(), 2);
}

TEST_F(Focus, PushWithAnEditorOpenAndNoSequenceGoesToTheEditor) {
  dispatch_event(EV_RIGHT_LONG);  // brightness menu
  push();
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_EQ(ui_idle(), 1) << "the push closed the brightness menu";
}

TEST_F(Focus, PushInDataFieldMenuChangesLevel) {
  dispatch_event(EV_LEFT_RELEASE);
  push();
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_TRUE(field_menu_change());
}

}  // namespace
