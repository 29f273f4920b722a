// The slip indicator: tube, filtered ball and its limits, reference marks,
// and the slide up while an edit mode is open.
#include <limits>

#include "attitude_fixture.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/demo.h"
#include "widgets/filter.h"

namespace {

constexpr int TUBE = 53, BALL = 54, BALL_HALF = 55, MARK = 56;

class SlipTest : public AttitudeTest {
 protected:
  // One composed frame's slip indicator into cleared layers, then the
  // paint's smoothing step.
  static void frame() {
    gfx_clear(layer_overlay);
    gfx_clear(layer_base);
    slip_indicator_draw(layer_overlay, layer_base);
    filter_step();
  }
  // Long enough for the smoothing (time constant 75) to settle.
  static void settle() {
    for (int i = 0; i < 2000; ++i) frame();
  }
  // Where the ball is: (x, image), or (-1, -1). The reference marks are
  // drawn over it, so their columns are not compared.
  static std::pair<int, int> ball(int offset = 0) {
    for (int x = 0; x + 16 <= SCREEN_W; ++x)
      for (int img : {BALL, BALL_HALF})
        if (ball_at(img, x, 209 + offset)) return {x, img};
    return {-1, -1};
  }
  static bool ball_at(int img, int x, int y) {
    const Color* p = image_pixels(img);
    int opaque = 0;
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 16; ++i) {
        const int sx = x + i;
        if (sx == 146 || sx == 147 || sx == 174 || sx == 175) continue;
        if ((p[j * 16 + i] >> 24) != 0xFF) continue;
        ++opaque;
        if (over(sx, y + j) != p[j * 16 + i]) return false;
      }
    return opaque > 0;
  }
  // The slide offset, read from the left reference mark (copied at x 146).
  static int slide() {
    for (int y = 0; y + 16 <= SCREEN_H; ++y)
      if (image_at(layer_overlay, MARK, 146, y)) return y - 211;
    return 999;
  }
};

struct BallCase {
  float slip;
  int x, image;
};
class Ball : public SlipTest, public testing::WithParamInterface<BallCase> {};

TEST_P(Ball, SettlesWhereTheSlipPutsIt) {
  sim_set("slip", GetParam().slip);
  settle();
  EXPECT_EQ(ball(), std::make_pair(GetParam().x, GetParam().image));
}

// 47 pixels for 7 units, a positive value to the right; beyond 42 pixels the
// ball stops at 112 or 196. Slip beyond 10 counts as 10.
INSTANTIATE_TEST_SUITE_P(
    Slips, Ball,
    testing::Values(BallCase{0.0f, 154, BALL}, BallCase{3.0f, 174, BALL},  // h 20.14
                    BallCase{3.1f, 174, BALL_HALF},  // h 20.81: the half-pixel ball
                    BallCase{-3.0f, 133,
                             BALL_HALF},  // h -20.14: int(131.86) + 2, int(-19.64) > int(-20.14)
                    BallCase{6.0f, 194, BALL},  // h 40.29
                    BallCase{6.5f, 196, BALL},  // h 43.64: pinned right
                    BallCase{25.0f, 196, BALL}, BallCase{-6.5f, 112, BALL_HALF},  // pinned left
                    BallCase{-40.0f, 112, BALL_HALF}));

TEST_F(SlipTest, SlipBeyondTenCountsAsTen) {
  sim_set("slip", 10.0);
  for (int i = 0; i < 40; ++i) frame();
  const float at_ten = filter_output(0);
  slip_indicator_init();
  sim_set("slip", 400.0);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(filter_output(0), at_ten);
  EXPECT_GT(at_ten, 0.0f);
}

TEST_F(SlipTest, BallFollowsTheSmoothing) {
  sim_set("slip", 7.0);  // target 47 pixels
  frame();
  EXPECT_EQ(ball().first, 154);  // nothing smoothed through yet
  for (int i = 0; i < 75; ++i) frame();
  // About two thirds of the way after one time constant.
  const auto [x, img] = ball();
  EXPECT_GT(x, 170);
  EXPECT_LT(x, 190);
}

TEST_F(SlipTest, TubeAndMarksAtRest) {
  frame();
  EXPECT_TRUE(image_at(layer_base, TUBE, 110, 206));
  EXPECT_TRUE(image_at(layer_overlay, MARK, 146, 211));
  EXPECT_TRUE(image_at(layer_overlay, MARK, 174, 211));
}

TEST_F(SlipTest, TrimAndSources) {
  // Sensor slip 2.0 with a trim of +1.0.
  settings_set_word(SLIP_TRIM, 10);
  sim_set("slip", 2.0);
  settle();
  const auto trimmed = ball();
  EXPECT_EQ(trimmed.first, 174);  // 3.0 units
  // Without attitude data the ball rests in the middle.
  sim_set("ahrs_valid", 0);
  settle();
  EXPECT_EQ(ball().first, 154);
}

TEST_F(SlipTest, DemonstrationSlipWithTrim) {
  settings_set(DEMO_MODE, 1);
  settings_set_word(SLIP_TRIM, -50);  // -5.0
  sim_set("slip", 9.0);               // not used
  for (int i = 0; i < 600; ++i) demo_step();
  // The demonstration slip settles towards bank / 5, and is -5 + that.
  settle();
  const float h = filter_output(0);
  const float expected = (-5.0f + demo_bank() / 5.0f) / 7.0f * 47.0f;
  EXPECT_NEAR(h, expected, 1.0f);
}

// Not a number from the sensor: the ball stays centred and the smoothing is
// not poisoned, so it follows the next good value.
TEST_F(SlipTest, NotANumberKeepsTheBallCentred) {
  sim_set("slip", std::numeric_limits<double>::quiet_NaN());
  settle();
  EXPECT_EQ(ball(), std::make_pair(154, BALL));
  sim_set("slip", std::numeric_limits<double>::infinity());
  settle();
  EXPECT_EQ(ball(), std::make_pair(154, BALL));
  sim_set("slip", 3.0);
  settle();
  EXPECT_EQ(ball().first, 174);
}

TEST_F(SlipTest, SlidesUpWhileAnEditModeIsOpen) {
  brightness_menu_open();
  ASSERT_FALSE(ui_idle());
  std::vector<int> offsets;
  for (int i = 0; i < 15; ++i) {
    frame();
    offsets.push_back(slide());
  }
  EXPECT_EQ(offsets, (std::vector<int>{-3, -6, -9, -12, -15, -18, -21, -24, -27, -30, -33, -36, -39,
                                       -39, -39}));
  // Everything moves together: tube, ball and marks.
  EXPECT_TRUE(image_at(layer_base, TUBE, 110, 206 - 39));
  EXPECT_EQ(ball(-39).first, 154);
  brightness_menu_close();
  ASSERT_TRUE(ui_idle());
  offsets.clear();
  for (int i = 0; i < 15; ++i) {
    frame();
    offsets.push_back(slide());
  }
  EXPECT_EQ(offsets,
            (std::vector<int>{-36, -33, -30, -27, -24, -21, -18, -15, -12, -9, -6, -3, 0, 0, 0}));
}

TEST_F(SlipTest, ComposedAttitudeFrameShowsTheIndicator) {
  settings_set(UI_STYLE, 1);  // no shading over the picture
  compose();
  const Color* out = output_frame();
  EXPECT_TRUE(image_at(out, MARK, 146, 211));
  EXPECT_TRUE(image_at(out, BALL, 154, 209));
  // The fixed roll pointer above the scale.
  EXPECT_TRUE(image_at(out, 52, 148, 30));
}

}  // namespace
