// The heading display's pictures: the rose card, the HSI's course pointer,
// dots and deviation bar, the arc's bugs, fading and range knob, and the
// composed display mode 1 frame.
#include <cmath>

#include <algorithm>
#include <vector>
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "display/heading/hsi.h"
#include "graphics/images.h"
#include "hal/hal.h"
#include "heading_fixture.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "widgets/filter.h"

namespace {

bool is_green(Color c) { return green(c) > 150 && red(c) < 100 && blue(c) < 100; }
bool is_magenta(Color c) { return red(c) > 150 && blue(c) > 150 && green(c) < 100; }
bool is_opaque(Color c) { return alpha(c) > 0; }

// A display state with every smoothed value given, as heading_display_draw
// leaves it.
NavDisplayState& nav(float heading, float course, float xtk, float bearing = 0.0f) {
  NavDisplayState& n = nav_display_state();
  n.shown_heading = heading;
  n.shown_course = course;
  n.shown_xtk = xtk;
  n.shown_bearing = bearing;
  n.shown_distance = 10.0f;
  n.shown_scale = 5.0f;
  n.cdi_factor = 1.0f;
  n.course_color = MAGENTA;
  n.outline_color = 0xFFFFFFFF;
  n.rose_color = 0xFFB0B0B0;
  return n;
}

// Columns of row y where the overlay holds the course colour.
std::vector<int> magenta_columns(int y) {
  std::vector<int> xs;
  for (int x = 0; x < SCREEN_W; ++x)
    if (is_magenta(pixel(layer_overlay, x, y))) xs.push_back(x);
  return xs;
}

TEST_F(HeadingTest, CourseOnHeadingPointsUpWithDotsAcross) {
  nav(30.0f, 30.0f, 0.0f);
  cdi_draw(layer_overlay, layer_base);
  // Arrowhead centred on (160, 35): its tip rises above, its body is solid.
  EXPECT_TRUE(is_magenta(pixel(layer_overlay, 160, 35)));
  EXPECT_GT(count_in(layer_overlay, 150, 23, 170, 47, is_magenta), 60);
  // The pointer is vertical: head 35..75, bar 75..165 (xtk 0), tail 165..215.
  for (int y : {60, 100, 120, 140, 190}) {
    const std::vector<int> xs = magenta_columns(y);
    ASSERT_FALSE(xs.empty()) << "row " << y;
    EXPECT_GE(xs.front(), 157) << "row " << y;
    EXPECT_LE(xs.back(), 163) << "row " << y;
  }
  // Dots on row 120 at 100, 130, 190 and 220 (rings: their rims 4 px out).
  for (int x : {100, 130, 190, 220}) {
    EXPECT_GT(count_in(layer_base, x - 6, 114, x + 6, 126, is_opaque), 12) << "dot " << x;
    EXPECT_EQ(count_in(layer_base, x - 6, 100, x + 6, 108, is_opaque), 0) << "dot " << x;
  }
  EXPECT_EQ(count_in(layer_base, 150, 110, 170, 130, is_opaque), 0);
}

TEST_F(HeadingTest, CourseNinetyRightLiesAcrossTheCard) {
  nav(0.0f, 90.0f, 0.0f);
  cdi_draw(layer_overlay, layer_base);
  // Arrow at (245, 120), pointer horizontal; the dots now run vertically.
  EXPECT_TRUE(is_magenta(pixel(layer_overlay, 245, 120)));
  EXPECT_GT(count_in(layer_overlay, 60, 118, 250, 122, is_magenta), 150);
  for (int y : {60, 90, 150, 180})
    EXPECT_GT(count_in(layer_base, 154, y - 6, 166, y + 6, is_opaque), 12) << "dot " << y;
}

struct BarCase {
  float xtk;
  float factor;
  int x;  // expected column of the vertical bar (course = heading)
};

class DeviationBar : public HeadingTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(DeviationBar, ThirtyPixelsPerMileLimitedTo70) {
  const BarCase& c = GetParam();
  nav(0.0f, 0.0f, c.xtk).cdi_factor = c.factor;
  cdi_draw(layer_overlay, layer_base);
  // Rows 80..160 hold only the bar (the pointer's head ends at 75).
  for (int y : {85, 120, 155}) {
    const std::vector<int> xs = magenta_columns(y);
    ASSERT_FALSE(xs.empty()) << "xtk " << c.xtk << " row " << y;
    EXPECT_GE(xs.front(), c.x - 3) << "xtk " << c.xtk << " row " << y;
    EXPECT_LE(xs.back(), c.x + 3) << "xtk " << c.xtk << " row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Deviations, DeviationBar,
                         ::testing::Values(BarCase{0.0f, 1.0f, 160}, BarCase{1.0f, 1.0f, 190},
                                           BarCase{-1.0f, 1.0f, 130}, BarCase{3.0f, 1.0f, 230},
                                           BarCase{-3.0f, 1.0f, 90}, BarCase{0.5f, 2.0f, 190},
                                           BarCase{NAN, 1.0f, 90}));

TEST_F(HeadingTest, RoseCardTurnsWithTheHeading) {
  // North at the top: the long tick of 0 between radius 105 and 115 above
  // the centre; heading 90 puts it on the left.
  nav(0.0f, 0.0f, 0.0f);
  nav_source_set(NAV_SOURCE_GYRO);
  hdg_bug_in_use_set(0);
  compass_rose_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  EXPECT_GT(count_in(layer_base, 158, 6, 162, 14, is_opaque), 4);
  gfx_clear(layer_base);
  nav(90.0f, 0.0f, 0.0f);
  compass_rose_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  EXPECT_GT(count_in(layer_base, 45, 118, 55, 122, is_opaque), 4);
  // Heading 95: no long tick at the top, a short one (radius 110..115) only.
  gfx_clear(layer_base);
  nav(95.0f, 0.0f, 0.0f);
  compass_rose_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  EXPECT_GT(count_in(layer_base, 158, 5, 162, 9, is_opaque), 2);
  EXPECT_EQ(count_in(layer_base, 158, 12, 162, 14, is_opaque), 0);
  // The fixed side marks stay put.
  EXPECT_EQ(pixel(layer_base, 35, 120), 0xFFB0B0B0u);
  EXPECT_EQ(pixel(layer_base, 285, 121), 0xFFB0B0B0u);
}

TEST_F(HeadingTest, RoseBugsFollowBearingAndHeadingBug) {
  settings_set_word(HEADING_BUG, 90);
  hdg_bug_init();
  hdg_bug_in_use_set(1);
  nav_source_set(NAV_SOURCE_GPS);
  nav(0.0f, 0.0f, 0.0f, 270.0f);
  compass_rose_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  // Bearing bug 103 px left of centre, heading bug 107 px right.
  EXPECT_GT(count_in(layer_base, 50, 110, 64, 130, is_green), 10);
  EXPECT_GT(count_in(layer_overlay, 258, 105, 275, 135, is_magenta), 30);
  nav_source_set(NAV_SOURCE_GYRO);
}

TEST_F(HeadingTest, ArcBearingBugStopsAtFiftyDegrees) {
  hdg_bug_in_use_set(0);
  nav(0.0f, 0.0f, 0.0f, 60.0f);
  arc_card_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  // ">" at (285, 100); the bug at 50 degrees: (160 + 168 sin 50, 190 - 168 cos 50).
  EXPECT_GT(count_in(layer_overlay, 279, 92, 291, 108, is_green), 3);
  const float bx = 160.0f + 168.0f * std::sin(50.0f * 3.14159265f / 180.0f);
  const float by = 190.0f - 168.0f * std::cos(50.0f * 3.14159265f / 180.0f);
  EXPECT_GT(count_in(layer_overlay, static_cast<int>(bx) - 8, static_cast<int>(by) - 8,
                     static_cast<int>(bx) + 8, static_cast<int>(by) + 8, is_green),
            20);
  EXPECT_EQ(count_in(layer_overlay, 24, 92, 36, 108, is_green), 0);

  gfx_clear(layer_overlay);
  gfx_clear(layer_base);
  nav(0.0f, 0.0f, 0.0f, 40.0f);  // within the arc: no arrow
  arc_card_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  EXPECT_EQ(count_in(layer_overlay, 279, 92, 291, 108, is_green), 0);

  gfx_clear(layer_overlay);
  nav(0.0f, 0.0f, 0.0f, 200.0f);  // behind, on the left: "<" at (30, 100)
  arc_card_draw(layer_overlay, layer_base, 0xFFB0B0B0);
  EXPECT_GT(count_in(layer_overlay, 24, 92, 36, 108, is_green), 3);
}

TEST_F(HeadingTest, ArcMarksFadeWithDistanceFromTheCentreLine) {
  // Heading 10: "3" at theta 20 (x about 215), "6" at theta 50 (x about
  // 283, 123 px out), "33" at theta -40 (x about 57).
  heading_arc_draw(layer_base, 0xFFFFFFFF, 10.0f);
  auto brightest = [](int x0, int y0, int x1, int y1) {
    int m = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) m = std::max<int>(m, red(pixel(layer_base, x, y)));
    return m;
  };
  EXPECT_EQ(brightest(205, 30, 225, 50), 255);
  const int faint = brightest(273, 78, 293, 97);
  EXPECT_GT(faint, 60);
  EXPECT_LT(faint, 200);
  // Nothing below row 100, nothing more than 151 px off centre.
  EXPECT_EQ(count_in(layer_base, 0, 101, 319, 239, is_opaque), 0);
  EXPECT_EQ(count_in(layer_base, 0, 0, 8, 100, is_opaque), 0);
  EXPECT_EQ(count_in(layer_base, 312, 0, 319, 100, is_opaque), 0);
}

TEST_F(HeadingTest, ArcRangeKnobStepsAndLeavesTheEventPending) {
  NavDisplayState& n = nav_display_state();
  n.scale_index = 2;
  EXPECT_EQ(arc_range_handle(EV_KNOB_CCW), EV_KNOB_CCW);
  EXPECT_EQ(n.scale_index, 3);
  EXPECT_EQ(arc_range_handle(EV_KNOB_CW), EV_KNOB_CW);
  EXPECT_EQ(n.scale_index, 2);
  n.scale_index = 6;
  EXPECT_EQ(arc_range_handle(EV_KNOB_CCW), EV_KNOB_CCW);
  EXPECT_EQ(n.scale_index, 6);
  n.scale_index = 0;
  EXPECT_EQ(arc_range_handle(EV_KNOB_CW), EV_KNOB_CW);
  EXPECT_EQ(n.scale_index, 0);
  EXPECT_EQ(arc_range_handle(EV_KNOB_PRESS), EV_KNOB_PRESS);
  EXPECT_EQ(n.scale_index, 0);
}

// Through the dispatcher, on the arc layout of display mode 1.
TEST_F(HeadingTest, ArcRangeFollowsTheKnobInDisplayMode1) {
  set_unit_function(1);
  use_layout(1, 2, {{3, 6}});
  compose();
  ASSERT_EQ(nav_page_get(), 3);
  nav_display_state().scale_index = 2;
  dispatch_event(EV_KNOB_CCW);
  EXPECT_EQ(nav_display_state().scale_index, 3);
  EXPECT_FALSE(hdg_bug_active());  // the arc does not open the heading bug
  dispatch_event(EV_KNOB_CW);
  dispatch_event(EV_KNOB_CW);
  EXPECT_EQ(nav_display_state().scale_index, 1);
}

// The range glides: one frame after a change the scale has not jumped.
TEST_F(HeadingTest, ArcRangeZoomsSmoothly) {
  set_unit_function(1);
  use_layout(1, 2, {{3, 6}});
  for (int i = 0; i < 40; ++i) {
    compose();
    for (int k = 0; k < 10; ++k) filter_step();
  }
  EXPECT_NEAR(nav_display_state().shown_scale, 5.0f, 0.05f);
  nav_display_state().scale_index = 3;
  compose();
  for (int k = 0; k < 10; ++k) filter_step();
  compose();
  const float after = nav_display_state().shown_scale;
  EXPECT_GT(after, 5.5f);
  EXPECT_LT(after, 9.0f);
}

struct NoDataCase {
  int layout;  // 0 rose, 1 HSI, 2 arc
  int x, y;    // where "NO DATA" is centred, or 0 for none
};

class NoData : public HeadingTest, public ::testing::WithParamInterface<NoDataCase> {};

// Without a navigator and outside the demonstration the GPS pictures say
// so; the card, aircraft and lubber line are still drawn.
TEST_P(NoData, GpsPicturesWithoutTrack) {
  const NoDataCase& c = GetParam();
  set_unit_function(1);
  settings_set(FIELD_LAYOUT, c.layout);
  fields_load();
  compose();
  const Color* frame = compose();
  const auto yellow = [](Color p) { return red(p) > 150 && green(p) > 150 && blue(p) < 100; };
  if (c.x)
    EXPECT_GT(count_in(frame, c.x - 20, c.y - 6, c.x + 20, c.y + 6, yellow), 10);
  else
    EXPECT_EQ(count_in(frame, 120, 100, 200, 180, yellow), 0);
  // The card's north tick is there either way.
  EXPECT_GT(count_in(frame, 100, 0, 220, 30, [](Color p) { return red(p) > 100; }), 5);
}

INSTANTIATE_TEST_SUITE_P(Pictures, NoData,
                         ::testing::Values(NoDataCase{0, 0, 0}, NoDataCase{1, 163, 107},
                                           NoDataCase{2, 162, 172}));

TEST_F(HeadingTest, DemonstrationHsiShowsCourseAndDeviation) {
  settings_set(DEMO_MODE, 1);
  set_unit_function(1);
  settings_set(FIELD_LAYOUT, 1);
  fields_load();
  for (int i = 0; i < 60; ++i) {
    compose();
    for (int k = 0; k < 10; ++k) filter_step();
  }
  const NavDisplayState& n = nav_display_state();
  EXPECT_NEAR(n.shown_course, 24.0f, 0.5f);
  EXPECT_NEAR(n.shown_xtk, -0.5f, 0.02f);
  EXPECT_EQ(nav_page_get(), 2);
  EXPECT_EQ(nav_source_get(), 1);
  // The course arrow 85 px out along 24 degrees (the track is near 0).
  const float a = (n.shown_course - n.shown_heading) * 3.14159265f / 180.0f;
  const int ax = static_cast<int>(160.0f + 85.0f * std::sin(a));
  const int ay = static_cast<int>(120.0f - 85.0f * std::cos(a));
  EXPECT_GT(count_in(output_frame(), ax - 5, ay - 5, ax + 5, ay + 5, is_magenta), 20);
}

TEST_F(HeadingTest, RoseFrameShowsOutlineHeaderAndLubber) {
  set_unit_function(1);
  settings_set(FIELD_LAYOUT, 0);
  fields_load();
  set_gyro(0.0f);
  compose();
  const Color* frame = compose();
  ASSERT_EQ(nav_page_get(), 1);
  // Lubber line at 160.5..161 from row 20 to 50, the outline around the
  // centre, the "DG" "HDG" header.
  EXPECT_GT(red(frame[30 * SCREEN_W + 161]), 100);
  EXPECT_GT(count_in(frame, 96, 44, 223, 196, [](Color p) { return red(p) > 200; }), 300);
  EXPECT_GT(count_in(frame, 130, 46, 200, 53, [](Color p) { return red(p) > 200; }), 15);
}

TEST_F(HeadingTest, OutlineTakesTheStyleColour) {
  set_unit_function(1);
  settings_set(FIELD_LAYOUT, 0);
  fields_load();
  settings_set(UI_STYLE, 2);
  compose();
  const Color* frame = compose();
  const auto gold = [](Color p) { return near_color(p, 0xFFD0B04E); };
  const auto white = [](Color p) { return near_color(p, 0xFFFFFFFF); };
  EXPECT_GT(count_in(frame, 96, 60, 223, 196, gold), 200);
  settings_set(UI_STYLE, 0);
  frame = compose();
  EXPECT_EQ(count_in(frame, 96, 60, 223, 196, gold), 0);
  EXPECT_GT(count_in(frame, 96, 60, 223, 196, white), 200);
}

}  // namespace
