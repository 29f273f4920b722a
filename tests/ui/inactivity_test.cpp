// Thirty seconds without input close every edit.
#include <gtest/gtest.h>

#include <functional>

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "hal/hal.h"
#include "instrument.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/widgets.h"
#include "xpdr/xpdr.h"

namespace {

// Injects and dispatches a knob release without a press before it; each push() below counts as one
// click.
void push() { dispatch_event(EV_KNOB_RELEASE); }

// One editor under test. name becomes the test-name suffix, open brings the editor up from a ready
// instrument, and is_open is nonzero while the editor is active.
struct EditorCase {
  const char* name;
  std::function<void()> open;
  std::function<int()> is_open;
};

class Inactivity : public testing::TestWithParam<EditorCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(Inactivity, ClosesTheEditorAfterThirtySecondsAndOneMore) {
  GetParam().open();
  ASSERT_TRUE(GetParam().is_open());
  ASSERT_FALSE(ui_idle());
  // Fills the knob label and the message box, so the last checks show that the timeout empties
  // both as well as closing the editor.
  knob_label_set_title("HELD", 0, 0xFFFFFFFF);
  message_show("note", nullptr, nullptr, 0xFFFFFF00);
  // Exactly INACTIVITY_SECONDS ticks with no event in between. The editor must survive all of them
  // and close only on the next tick, so with 30 seconds it is the 31st tick that closes it.
  for (int s = 0; s < INACTIVITY_SECONDS; ++s) inactivity_second();
  EXPECT_TRUE(GetParam().is_open()) << "the timer has only just run out";
  inactivity_second();
  EXPECT_FALSE(GetParam().is_open());
  EXPECT_TRUE(ui_idle());
  EXPECT_EQ(focus_sequence_current(), FS_NONE);
  EXPECT_STREQ(knob_label_title(), "");
  EXPECT_STREQ(message_line(0), "");
}

const EditorCase kEditors[] = {
    {"Baro", [] { dispatch_event(EV_KNOB_CW); }, set_baro_active},
    {"DgAdjust",
     [] {
       // The layout change is followed by one composed frame before the two clicks that reach the
       // editor.
       use_layout(0, 0, {{4, FT_DG_HDG}});
       compose();
       push();
       push();
     },
     dg_adj_active},
    {"HeadingBug",
     [] {
       use_layout(0, 0, {{4, FT_GPS_TRK_TAPE}});
       compose();
       push();
       push();
     },
     hdg_bug_active},
    {"AltitudeTarget",
     [] {
       use_layout(0, 0, {{5, FT_SET_ALT}});
       compose();
       push();
       push();
     },
     set_alt_active},
    {"VerticalSpeedTarget",
     [] {
       // SERIAL_2 set to 3 with an empty layout. The autopilot case uses the same setup with one
       // click more than the vertical-speed case.
       settings_set(SERIAL_2, 3);
       use_layout(0, 0, {});
       compose();
       for (int i = 0; i < 4; ++i) push();  // HDG BARO ALT VS
     },
     set_vs_active},
    {"Autopilot",
     [] {
       settings_set(SERIAL_2, 3);
       use_layout(0, 0, {});
       compose();
       for (int i = 0; i < 5; ++i) push();
     },
     ap_mode_active},
    {"Course",
     [] {
       use_layout(1, 0, {{3, FT_HDG_ROSE}});
       compose();
       push();
     },
     crs_adj_active},
    {"DataFieldMenu", [] { dispatch_event(EV_LEFT_RELEASE); }, field_menu_active},
    {"SetupMenu",
     [] {
       dispatch_event(EV_LEFT_RELEASE);
       dispatch_event(EV_LEFT_RELEASE);
     },
     menu_is_active},
    {"Brightness", [] { dispatch_event(EV_RIGHT_LONG); }, brightness_menu_is_open},
    {"SquawkEntry",
     [] {
       use_layout(0, 3, {});
       compose();
       push();
     },
     xpdr_page_state},
    {"TrafficOptions",
     [] {
       // With unit function 4, the left release that opens the data-field menu in the other cases
       // opens the traffic options.
       set_unit_function(4);
       dispatch_event(EV_LEFT_RELEASE);
     },
     traffic_menu_is_open},
};

// Names each instance after EditorCase::name, as in
// Editors/Inactivity.ClosesTheEditorAfterThirtySecondsAndOneMore/Baro.
INSTANTIATE_TEST_SUITE_P(Editors, Inactivity, testing::ValuesIn(kEditors),
                         [](const testing::TestParamInfo<EditorCase>& p) { return p.param.name; });

TEST(InactivityTimer, AnEventRestartsTheCount) {
  instrument_ready();
  dispatch_event(EV_KNOB_CW);
  for (int s = 0; s < 20; ++s) inactivity_second();
  // A second turn at 20 seconds restarts the count. Thirty more ticks keep the baro editor open
  // and the 31st closes it; without the restart it would have closed 11 ticks after this event.
  dispatch_event(EV_KNOB_CW);
  for (int s = 0; s < 30; ++s) inactivity_second();
  EXPECT_TRUE(set_baro_active());
  inactivity_second();
  EXPECT_FALSE(set_baro_active());
}

TEST(InactivityTimer, StartupScreenHoldsTheTimer) {
  // Power-on without skipping, so the logo screen stays up while the seconds tick.
  instrument_power_on();
  for (int s = 0; s < 5; ++s) {
    inactivity_second();
    compose();
  }
  EXPECT_EQ(inactivity_remaining(), INACTIVITY_SECONDS);
}

}  // namespace
