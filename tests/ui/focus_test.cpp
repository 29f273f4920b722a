// Knob focus sequences: which sequence the first push starts for what the
// data fields show, and how pushes walk through it.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "hal/hal.h"
#include "instrument.h"
#include "settings/settings.h"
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
    testing::Values(Choice{"H_A_S", 0, {DG_TAPE, SEL_ALT0}, true, false, FS_BARO_HDG_ALT_DG},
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
    testing::Values(Choice{"H_A_S", 1, {ROSE, SEL_ALT1, ALT1}, true, false, FS_HDG_BARO_ALT_CRS},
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

INSTANTIATE_TEST_SUITE_P(Mode4, FocusChoice,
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

// The knob's edit modes, each seen through its own page.
enum Item { BARO, DG, HDG, ALT, VS, AP, CRS, XPDR, ITEM_COUNT };

const char* const ITEM_NAME[ITEM_COUNT] = {"BARO", "DG", "HDG", "ALT", "VS", "AP", "CRS", "XPDR"};

bool item_open(Item item) {
  switch (item) {
    case BARO: return set_baro_active() != 0;
    case DG: return dg_adj_active() != 0;
    case HDG: return hdg_bug_active() != 0;
    case ALT: return set_alt_active() != 0;
    case VS: return set_vs_active() != 0;
    case AP: return ap_mode_active() != 0;
    case CRS: return crs_adj_active() != 0;
    case XPDR: return xpdr_page_state() != 0;
    case ITEM_COUNT: break;
  }
  return false;
}

std::string open_items() {
  std::string s;
  for (int i = 0; i < ITEM_COUNT; ++i)
    if (item_open(static_cast<Item>(i))) s += std::string(s.empty() ? "" : " ") + ITEM_NAME[i];
  return s.empty() ? "nothing" : s;
}

// One place in a sequence: the item, and whether a change made there ends
// the walk (the vertical-speed target and the squawk entry never do; the
// autopilot sequences mostly walk on).
struct Step {
  Step(Item i) : item(i), check(i != VS && i != XPDR) {}  // NOLINT: the usual case
  Step(Item i, bool c) : item(i), check(c) {}
  Item item;
  bool check;
};
Step star(Item i) { return Step(i, false); }

struct Walk {
  FocusSequenceId sequence;
  std::vector<Step> steps;
  // How the first push comes to choose the sequence.
  int mode;
  int layout;
  std::vector<std::pair<int, int>> fields;
  bool a;
  int serial2;
  int ap_mode;  // 0: the autopilot lateral mode left as it starts
};

const std::vector<Walk>& all_walks() {
  static const std::vector<Walk> walks = {
      {FS_BARO_DG_HDG, {BARO, DG, HDG}, 0, 0, {DG_TAPE}, false, 0, 0},
      {FS_BARO_HDG_DG, {BARO, HDG, DG}, 0, 0, {DG_TAPE}, true, 0, 0},
      {FS_HDG, {HDG}, 1, 0, {HSI}, false, 0, 0},
      {FS_BARO_DG_HDG_ALT, {BARO, DG, HDG, ALT}, 0, 0, {DG_TAPE, SEL_ALT0}, false, 0, 0},
      {FS_BARO_ALT, {BARO, ALT}, 0, 0, {TRK_TAPE, SEL_ALT0}, false, 0, 0},
      {FS_AP_DG,
       {star(BARO), star(DG), star(HDG), star(ALT), star(VS), star(AP)},
       0,
       0,
       {DG_TAPE},
       false,
       3,
       0},
      {FS_BARO_HDG_ALT_DG, {BARO, HDG, ALT, DG}, 0, 0, {DG_TAPE, SEL_ALT0}, true, 0, 0},
      {FS_AP,
       {star(BARO), star(HDG), star(ALT), star(VS), star(AP)},
       0,
       0,
       {TRK_TAPE},
       false,
       3,
       0},
      {FS_AP_AIDED,
       {star(BARO), star(HDG), star(ALT), star(VS), AP, DG},
       0,
       0,
       {DG_TAPE},
       true,
       3,
       0},
      {FS_CRS_HDG, {CRS, HDG}, 1, 0, {ROSE}, false, 0, 0},
      {FS_CRS_HDG_BARO, {CRS, HDG, BARO}, 1, 0, {ROSE, ALT1}, false, 0, 0},
      {FS_CRS_HDG_BARO_ALT, {CRS, HDG, BARO, ALT}, 1, 0, {ROSE, SEL_ALT1, ALT1}, false, 0, 0},
      {FS_HDG_CRS, {HDG, CRS}, 1, 0, {ROSE}, true, 0, 0},
      {FS_HDG_BARO_CRS, {HDG, star(BARO), CRS}, 1, 0, {ROSE, ALT1}, true, 0, 0},
      {FS_AP_CRS,
       {star(HDG), star(CRS), star(BARO), star(ALT), star(VS), star(AP)},
       1,
       0,
       {ROSE},
       false,
       3,
       0},
      {FS_CRS_HDG_ALT, {CRS, HDG, ALT}, 1, 0, {ROSE, SEL_ALT1}, false, 0, 0},
      {FS_HDG_BARO_ALT_CRS, {HDG, BARO, ALT, CRS}, 1, 0, {ROSE, SEL_ALT1, ALT1}, true, 0, 0},
      {FS_AP_CRS_AIDED,
       {star(HDG), star(BARO), star(ALT), star(VS), AP, CRS},
       1,
       0,
       {ROSE},
       true,
       3,
       0},
      // An autopilot steering to a waypoint: no heading bug in the walk.
      {FS_AP_NO_HDG, {star(BARO), star(ALT), star(VS), star(AP)}, 0, 0, {}, false, 4, 3},
      {FS_AP_HDG, {star(HDG), star(BARO), star(ALT), star(VS), star(AP)}, 0, 0, {}, false, 3, 0},
      {FS_HDG_BARO_ALT, {HDG, BARO, ALT}, 1, 0, {HSI, SEL_ALT1, ALT1}, false, 0, 0},
      {FS_HDG_ALT, {HDG, ALT}, 1, 0, {HSI, SEL_ALT1}, false, 0, 0},
      {FS_BARO_HDG, {BARO, HDG}, 0, 0, {TRK_TAPE}, false, 0, 0},
      {FS_HDG_BARO, {HDG, BARO}, 1, 0, {HSI, ALT1}, false, 0, 0},
      {FS_BARO, {BARO}, 0, 0, {}, false, 0, 0},
      // The transponder layout with the transponder on serial port 2.
      {FS_XPDR, {XPDR}, 0, 3, {}, false, 1, 0},
  };
  return walks;
}

// A fresh instrument showing what makes the first push choose the walk's
// sequence.
void arrange(const Walk& w) {
  instrument_ready();
  settings_set(SERIAL_4, w.a ? 1 : 0);  // the QD-Mag
  settings_set(SERIAL_2, w.serial2);
  if (w.ap_mode != 0) settings_set(AUTOPILOT_MODE, w.ap_mode);
  ap_mode_init();
  use_layout(w.mode, w.layout, w.fields);
  compose();
}

// Whether the item's page saw the pilot change its value since it opened.
bool item_changed(Item item) {
  switch (item) {
    case BARO: return set_baro_finished() != 0;
    case DG: return dg_adj_finished() != 0;
    case HDG: return hdg_bug_finished() != 0;
    case ALT: return set_alt_finished() != 0;
    case AP: return ap_mode_finished() != 0;
    case CRS: return crs_adj_finished() != 0;
    default: return true;  // no check of its own: any turn counts
  }
}

class FocusWalk : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
  static void push() { dispatch_event(EV_KNOB_RELEASE); }
};

// Every sequence walked push by push without changing anything: each push
// closes the open item and opens the next, and the push after the last item
// leaves nothing open.
TEST_F(FocusWalk, EverySequenceVisitsItsItemsInOrderThenEnds) {
  ASSERT_EQ(static_cast<int>(all_walks().size()), FOCUS_SEQUENCE_COUNT);
  std::vector<bool> walked(FOCUS_SEQUENCE_COUNT, false);

  for (const Walk& w : all_walks()) {
    SCOPED_TRACE(testing::Message() << "sequence " << static_cast<int>(w.sequence));
    walked[w.sequence] = true;
    arrange(w);
    ASSERT_TRUE(ui_idle());

    for (std::size_t i = 0; i < w.steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "push " << i + 1);
      push();
      ASSERT_EQ(focus_sequence_current(), w.sequence);
      EXPECT_EQ(focus_position(), static_cast<int>(i) + 1);
      EXPECT_EQ(open_items(), ITEM_NAME[w.steps[i].item]);
      compose();  // a frame between pushes leaves the item open
      EXPECT_EQ(open_items(), ITEM_NAME[w.steps[i].item]);
    }

    push();
    if (w.sequence == FS_XPDR) {
      // The squawk entry has no leave: the push goes on to the entry and
      // the sequence stays on it.
      EXPECT_EQ(focus_sequence_current(), FS_XPDR);
      EXPECT_EQ(focus_position(), 1);
      EXPECT_EQ(focus_sticky(), 1);
      EXPECT_TRUE(item_open(XPDR));
    } else {
      EXPECT_EQ(focus_sequence_current(), FS_NONE) << "the walk ends after its last item";
      EXPECT_EQ(focus_position(), 0);
      EXPECT_EQ(focus_sticky(), 0);
      EXPECT_EQ(open_items(), "nothing");
      EXPECT_TRUE(ui_idle());
    }
  }
  for (int s = 0; s < FOCUS_SEQUENCE_COUNT; ++s) EXPECT_TRUE(walked[s]) << "sequence " << s;
}

// At every place of every sequence: a change with the knob and a push
// confirm and end the walk where the item checks for changes, and walk on
// where it does not.
TEST_F(FocusWalk, ChangeEndsTheWalkOnlyWhereTheItemChecks) {
  for (const Walk& w : all_walks()) {
    if (w.sequence == FS_XPDR) continue;  // no leave: pushes never step it
    for (std::size_t k = 0; k < w.steps.size(); ++k) {
      SCOPED_TRACE(testing::Message()
                   << "sequence " << static_cast<int>(w.sequence) << ", change at item " << k + 1);
      arrange(w);
      for (std::size_t i = 0; i <= k; ++i) push();
      const Step& here = w.steps[k];
      ASSERT_EQ(open_items(), ITEM_NAME[here.item]);
      dispatch_event(EV_KNOB_CW);
      ASSERT_TRUE(item_changed(here.item)) << "the turn changed " << ITEM_NAME[here.item];
      push();
      if (here.check || k + 1 == w.steps.size()) {
        EXPECT_EQ(focus_sequence_current(), FS_NONE);
        EXPECT_EQ(open_items(), "nothing");
        EXPECT_TRUE(ui_idle());
      } else {
        EXPECT_EQ(focus_sequence_current(), w.sequence);
        EXPECT_EQ(focus_position(), static_cast<int>(k) + 2);
        EXPECT_EQ(open_items(), ITEM_NAME[w.steps[k + 1].item]);
      }
    }
  }
}

}  // namespace
