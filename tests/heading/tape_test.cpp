// The heading tapes on the attitude display: which tape columns land on the
// strip, unwrapping across north, the bugs pinned at the strip's ends, the
// GPS tape without a track, and the strip's edges by style.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "display/heading/heading.h"
#include "display/heading/heading_masks.h"
#include "hal/hal.h"
#include "heading_fixture.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "widgets/demo.h"
#include "widgets/filter.h"

namespace {

constexpr int STRIP_X = 79, STRIP_Y = 55;

// Text strokes are mixed over their shadows: tell the hue, not the value.
bool is_green(Color c) { return green(c) > 150 && red(c) < 100 && blue(c) < 100; }
bool is_magenta(Color c) { return red(c) > 150 && blue(c) > 150 && green(c) < 100; }

// The tape picture's pixel as the firmware expands it (grey 17v, alpha 16v).
Color tape_pixel(const uint8_t* mask, int column, int row) {
  const uint8_t* stored = mask + (TAPE_MASK_H - 1 - row) * (TAPE_MASK_W / 2);
  const uint32_t v = (column & 1) ? (stored[column / 2] & 0x0F) : (stored[column / 2] >> 4);
  return (16 * v) << 24 | (17 * v) << 16 | (17 * v) << 8 | 17 * v;
}

// Screen column x of the strip shows tape column first + (x - 79) mod 360;
// checks rows 56..74 away from the cut corners. Returns the mismatches.
int strip_mismatches(const uint8_t* mask, int first) {
  int bad = 0;
  for (int x = 100; x <= 218; ++x)
    for (int row = 1; row < TAPE_MASK_H; ++row) {
      const int column = (first + x - STRIP_X) % 360;
      bad += pixel(layer_overlay, x, STRIP_Y + row) != tape_pixel(mask, column, row);
    }
  return bad;
}

struct WindowCase {
  float heading;
  const uint8_t* mask;  // the half-pixel variant the heading calls for
  int first_column;
};

class TapeWindow : public HeadingTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TapeWindow, ShowsTheHeadingsColumns) {
  const WindowCase& c = GetParam();
  hdg_bug_in_use_set(0);
  set_gyro(c.heading);
  draw_tape_settled(0);
  EXPECT_EQ(strip_mismatches(c.mask, c.first_column), 0) << "heading " << c.heading;
}

INSTANTIATE_TEST_SUITE_P(Headings, TapeWindow,
                         ::testing::Values(
                             // North: tape columns 100..259; north (178.5 on the tape) sits near
                             // screen column 157.
                             WindowCase{0.0f, HEADING_TAPE_MASK_B, 100},
                             // 170: the window wraps, columns 270..359 then 0..69.
                             WindowCase{170.0f, HEADING_TAPE_MASK_A, 270},
                             WindowCase{170.5f, HEADING_TAPE_MASK_B, 270},
                             WindowCase{10.25f, HEADING_TAPE_MASK_A, 110},
                             WindowCase{-20.75f, HEADING_TAPE_MASK_A, 79}));

TEST_F(HeadingTest, NorthLabelIsCentredNearColumn157) {
  hdg_bug_in_use_set(0);
  set_gyro(0.0f);
  draw_tape_settled(0);
  // The centre of brightness of the "N" strokes in the label rows.
  double sum = 0, moment = 0;
  for (int y = STRIP_Y + 7; y < STRIP_Y + 20; ++y)
    for (int x = 145; x <= 170; ++x) {
      const double w = alpha(pixel(layer_overlay, x, y));
      sum += w;
      moment += w * (x + 0.5);
    }
  ASSERT_GT(sum, 1000);
  EXPECT_NEAR(moment / sum, 157.5, 1.0);
}

// Across north the tape takes the short way: every frame between 359 and 1
// shows a heading within those two degrees, never one from the far side.
TEST_F(HeadingTest, UnwrapsAcrossNorth) {
  hdg_bug_in_use_set(0);
  set_gyro(359.0f);
  for (int i = 0; i < 400; ++i) {
    heading_tape_draw(layer_overlay, layer_base, 0);
    filter_step();
  }
  set_gyro(1.0f);
  for (int i = 0; i < 400; ++i) {
    heading_tape_draw(layer_overlay, layer_base, 0);
    for (int k = 0; k < 10; ++k) filter_step();
    const float shown = filter_output(1);
    ASSERT_GE(shown, -1.01f) << "frame " << i;
    ASSERT_LE(shown, 1.01f) << "frame " << i;
  }
  EXPECT_NEAR(filter_output(1), 1.0f, 0.01f);
}

// One pixel a degree: at 3 degrees the strip is the 1-degree strip moved
// two pixels to the left.
TEST_F(HeadingTest, TwoDegreesMoveTheStripTwoPixels) {
  hdg_bug_in_use_set(0);
  set_gyro(1.0f);
  draw_tape_settled(0);
  static FrameLayer before;
  for (int i = 0; i < SCREEN_PIXELS; ++i) before[i] = layer_overlay[i];
  set_gyro(3.0f);
  draw_tape_settled(0);
  int bad = 0;
  for (int y = STRIP_Y + 1; y < STRIP_Y + 20; ++y)
    for (int x = 100; x <= 216; ++x)
      bad += pixel(layer_overlay, x, y) != before[y * SCREEN_W + x + 2];
  EXPECT_EQ(bad, 0);
}

// The demonstration track follows the heading bug: with the bug at 276 the
// track settles there, and the bearing of 16 lies 100 degrees to the right.
TEST_F(HeadingTest, BearingBugPinsRightWithArrow) {
  settings_set(DEMO_MODE, 1);
  settings_set_word(HEADING_BUG, 276);
  hdg_bug_init();
  hdg_bug_in_use_set(0);
  for (int i = 0; i < 3000; ++i) demo_track();
  draw_tape_settled(1);
  // Image 28 (20 wide) with its left edge at 161 - 10 + 73 = 224, rows 62..71.
  const int bug =
      count_in(layer_overlay, 224, 62, 243, 71, [](Color c) { return near_color(c, GREEN); });
  EXPECT_GT(bug, 20);
  EXPECT_EQ(count_in(layer_overlay, 130, 62, 190, 71, [](Color c) { return near_color(c, GREEN); }),
            0);
  // The ">" at (230, 78), none at the left end.
  EXPECT_GT(count_in(layer_overlay, 224, 70, 236, 86, is_green), 3);
  EXPECT_EQ(count_in(layer_overlay, 82, 70, 98, 86, is_green), 0);
}

struct BugCase {
  int bug;
  int left_x;   // left edge of image 39 (30 wide)
  int arrow_x;  // 0: no arrow
};

class TapeHeadingBug : public HeadingTest, public ::testing::WithParamInterface<BugCase> {};

TEST_P(TapeHeadingBug, SitsOrPinsWithArrow) {
  const BugCase& c = GetParam();
  settings_set_word(HEADING_BUG, c.bug);
  hdg_bug_init();
  hdg_bug_in_use_set(1);
  set_gyro(0.0f);
  draw_tape_settled(0);
  auto magenta = [](Color p) { return near_color(p, MAGENTA); };
  EXPECT_GT(count_in(layer_overlay, c.left_x + 2, 58, c.left_x + 27, 70, magenta), 100)
      << "bug " << c.bug;
  for (int arrow_x : {100, 220}) {
    const int n = count_in(layer_overlay, arrow_x - 6, 70, arrow_x + 6, 86, is_magenta);
    if (arrow_x == c.arrow_x)
      EXPECT_GT(n, 3) << "bug " << c.bug << " arrow at " << arrow_x;
    else
      EXPECT_EQ(n, 0) << "bug " << c.bug << " arrow at " << arrow_x;
  }
}

INSTANTIATE_TEST_SUITE_P(Bugs, TapeHeadingBug,
                         ::testing::Values(BugCase{0, 146, 0}, BugCase{20, 166, 0},
                                           BugCase{340, 126, 0}, BugCase{90, 214, 220},
                                           BugCase{270, 78, 100}));

TEST_F(HeadingTest, GpsTapeWithoutTrackSaysNoData) {
  hdg_bug_in_use_set(1);
  draw_tape_settled(1);
  const auto yellow = [](Color p) { return red(p) > 150 && green(p) > 150 && blue(p) < 100; };
  EXPECT_GT(count_in(layer_overlay, 130, 52, 190, 68, yellow), 10);
  // No tape, no bugs, no header.
  EXPECT_EQ(count_in(layer_overlay, 79, 70, 238, 74, [](Color p) { return p != 0; }), 0);
  EXPECT_EQ(count_in(layer_base, 0, 0, 319, 239, [](Color p) { return p != 0; }), 0);
  EXPECT_EQ(tape_source_get(), 1);
}

TEST_F(HeadingTest, GyroTapeHeaderAndEdgesByStyle) {
  hdg_bug_in_use_set(0);
  set_gyro(45.0f);
  draw_tape_settled(0);
  // Legacy: the upper corners are cut, the header sits at row 46.
  EXPECT_EQ(pixel(layer_overlay, 80, STRIP_Y), 0u);
  EXPECT_EQ(pixel(layer_overlay, 239, STRIP_Y), 0u);
  EXPECT_GT(count_in(layer_base, 124, 46, 196, 52, [](Color p) { return red(p) > 200; }), 10);
  EXPECT_EQ(tape_source_get(), 0);

  settings_set(UI_STYLE, 1);
  draw_tape_settled(0);
  // EFIS: grey rules above and below the strip, the header 5 rows higher.
  EXPECT_EQ(pixel(layer_overlay, 80, STRIP_Y), 0xFF808080u);
  EXPECT_EQ(pixel(layer_overlay, 247, 77), 0xFF808080u);
  EXPECT_EQ(count_in(layer_base, 124, 49, 196, 52, [](Color p) { return red(p) > 200; }), 0);
  EXPECT_GT(count_in(layer_base, 124, 41, 196, 47, [](Color p) { return red(p) > 200; }), 10);
}

}  // namespace

namespace {

// Track stabilisation on the GPS tape: between fixes the track follows the
// gyro's turn; a fix (stab_reset) returns it to the reported track. The
// demonstration track holds still at the heading bug (0).
TEST_F(HeadingTest, GpsTapeFollowsGyroBetweenFixes) {
  settings_set(DEMO_MODE, 1);
  settings_set(TRAK_STAB, 1);
  hdg_bug_in_use_set(0);
  set_gyro(40.0f);
  draw_tape_settled(1);
  stab_reset();
  draw_tape_settled(1);
  EXPECT_FLOAT_EQ(filter_output(1), 0.0f);
  set_gyro(52.0f);  // 12 degrees right since the fix
  draw_tape_settled(1);
  EXPECT_FLOAT_EQ(filter_output(1), 12.0f);
  set_gyro(30.0f);  // then 22 back to the left
  draw_tape_settled(1);
  EXPECT_FLOAT_EQ(filter_output(1), -10.0f);
  stab_reset();
  draw_tape_settled(1);
  EXPECT_FLOAT_EQ(filter_output(1), 0.0f);
  // Without stabilisation the gyro does not move the GPS tape.
  settings_set(TRAK_STAB, 0);
  set_gyro(90.0f);
  draw_tape_settled(1);
  EXPECT_FLOAT_EQ(filter_output(1), 0.0f);
}

}  // namespace

namespace {

// Gyro values far outside a turn of the card still give a heading on the
// card (the angle they name), with the bug arithmetic in range.
TEST_F(HeadingTest, HugeGyroValuesStayOnTheCard) {
  hdg_bug_in_use_set(1);
  for (float value : {2.0e9f, -2.0e9f, 1.0e9f + 45.0f, -7200.5f}) {
    ASSERT_TRUE(sim_set("heading_deg", value)) << value;
    draw_tape_settled(0);
    const float shown = filter_output(1);
    EXPECT_TRUE(shown >= -180.0f && shown <= 180.0f) << value << " shows " << shown;
    EXPECT_GT(count_in(layer_overlay, 79, 56, 238, 74, [](Color p) { return p != 0; }), 300)
        << value;
    nav_source_set(0);
    heading_display_draw(layer_overlay, layer_base);
    const float card = nav_display_state().shown_heading;
    EXPECT_TRUE(card >= 0.0f && card < 360.0f) << value << " card " << card;
  }
}

}  // namespace
