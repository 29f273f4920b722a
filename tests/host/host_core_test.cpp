// The host core: control rectangles, paint gate, tick timing and the
// presentation of a frame into the bezel.
#include <gtest/gtest.h>

#include <vector>

#include "hal/hal.h"
#include "host/core/bezel.h"
#include "host/core/host.h"
#include "host/core/present.h"
#include "settings/settings.h"
#include "widgets/filter.h"

namespace {

class HostCore : public testing::Test {
 protected:
  void SetUp() override {
    HostConfig config;
    config.link_enabled = false;
    ASSERT_EQ(host_create(config), "");
  }
  void TearDown() override { host_destroy(); }
  static void down(int x, int y) { host_on_mouse(MouseKind::Down, x, y); }
  static void up(int x, int y) { host_on_mouse(MouseKind::Up, x, y); }
  // A click on a control lands at its centre, as scripts and keys click.
  static void down(ControlId id) {
    int x, y;
    control_centre(id, &x, &y);
    down(x, y);
  }
  static void up(ControlId id) {
    int x, y;
    control_centre(id, &x, &y);
    up(x, y);
  }
};

// Corners of every click rectangle hit; one pixel outside does not.
TEST_F(HostCore, ClickRectanglesAreInclusive) {
  struct Case {
    int x, y;
    int knob, left, right, step;
  };
  const Case cases[] = {
      {216, 406, 1, 0, 0, 0},  {249, 439, 1, 0, 0, 0},
      {215, 406, 0, 0, 0, 0},  {250, 439, 0, 0, 0, 0},
      {161, 389, 0, 1, 0, 0},  {191, 419, 0, 1, 0, 0},
      {160, 389, 0, 0, 0, 0},  {191, 420, 0, 0, 0, 0},
      {276, 389, 0, 0, 1, 0},  {306, 419, 0, 0, 1, 0},
      {307, 400, 0, 0, 0, 0},  {201, 381, 0, 0, 0, -1},
      {229, 399, 0, 0, 0, -1}, {200, 390, 0, 0, 0, 0},
      {236, 381, 0, 0, 0, +1}, {264, 399, 0, 0, 0, +1},
      {265, 390, 0, 0, 0, 0},  {232, 403, 0, 0, 0, 0},  // between the arrows and the knob
  };
  for (const Case& c : cases) {
    host_destroy();
    HostConfig config;
    config.link_enabled = false;
    host_create(config);
    down(c.x, c.y);
    EXPECT_EQ(hal_knob_down(), c.knob) << c.x << "," << c.y;
    EXPECT_EQ(hal_left_down(), c.left) << c.x << "," << c.y;
    EXPECT_EQ(hal_right_down(), c.right) << c.x << "," << c.y;
    EXPECT_EQ(hal_take_rotation(), c.step) << c.x << "," << c.y;
  }
}

TEST_F(HostCore, ButtonUpOutsideKeepsTheControlHeld) {
  down(CTRL_LEFT);
  ASSERT_EQ(hal_left_down(), 1);
  up(100, 100);  // released away from the button
  EXPECT_EQ(hal_left_down(), 1);
  up(CTRL_LEFT);
  EXPECT_EQ(hal_left_down(), 0);
  down(CTRL_KNOB);
  up(CTRL_RIGHT);  // an up on another control releases only that one
  EXPECT_EQ(hal_knob_down(), 1);
  EXPECT_EQ(hal_right_down(), 0);
}

TEST_F(HostCore, KnobReleasedAwayFromItBecomesALongPress) {
  // A click on the left button ends the start-up screen.
  down(CTRL_LEFT);
  for (int i = 0; i < 3; ++i) host_on_paint();
  up(CTRL_LEFT);
  for (int i = 0; i < 3; ++i) host_on_paint();
  ASSERT_EQ(settings_get(UNIT_FUNCTION), 0);
  down(CTRL_KNOB);
  up(100, 100);  // the mouse let go away from the knob: still held
  for (int i = 0; i < 99; ++i) host_on_paint();
  EXPECT_EQ(settings_get(UNIT_FUNCTION), 0) << "not yet a long press";
  for (int i = 0; i < 5; ++i) host_on_paint();
  EXPECT_NE(settings_get(UNIT_FUNCTION), 0) << "the long knob press cycled the unit function";
}

TEST_F(HostCore, RotationStepIsOverwrittenNotAccumulated) {
  down(CTRL_CW);
  down(CTRL_CW);
  EXPECT_EQ(hal_take_rotation(), 1);  // two clicks before the read: one step
  EXPECT_EQ(hal_take_rotation(), 0);  // reading resets it
  down(CTRL_CW);
  down(CTRL_CCW);
  EXPECT_EQ(hal_take_rotation(), -1);  // clockwise then anticlockwise: -1
  down(CTRL_CW);
  up(CTRL_CW);  // an up on an arrow does nothing
  EXPECT_EQ(hal_take_rotation(), 1);
}

TEST_F(HostCore, ClickOutsideEveryControlChangesNothing) {
  down(10, 10);
  down(240, 200);
  EXPECT_EQ(hal_knob_down() + hal_left_down() + hal_right_down(), 0);
  EXPECT_EQ(hal_take_rotation(), 0);
  // With controls held and a step pending, clicks elsewhere leave them be.
  down(CTRL_LEFT);
  down(CTRL_RIGHT);
  down(CTRL_CW);
  for (int x : {10, 200, 230, 265, 470}) {
    down(x, 380);
    up(x, 380);
  }
  EXPECT_EQ(hal_left_down(), 1);
  EXPECT_EQ(hal_right_down(), 1);
  EXPECT_EQ(hal_knob_down(), 0);
  EXPECT_EQ(hal_take_rotation(), 1);
}

TEST_F(HostCore, PaintGateComposesFirstThenEveryTenth) {
  std::vector<int> presented;
  for (int paint = 1; paint <= 31; ++paint)
    if (host_on_paint()) presented.push_back(paint);
  EXPECT_EQ(presented, (std::vector<int>{1, 11, 21, 31}));
  EXPECT_EQ(host_present_count(), 4);
}

TEST_F(HostCore, FrameTickAdvancesClockAndRunsSensorTaskEveryTenth) {
  std::vector<uint32_t> sensor_clocks;
  for (int tick = 1; tick <= 30; ++tick) {
    const int before = host_sensor_task_runs();
    host_on_frame_tick();
    EXPECT_EQ(hal_tick_clock(), static_cast<uint32_t>(2 * tick));
    if (host_sensor_task_runs() != before) sensor_clocks.push_back(hal_tick_clock());
  }
  EXPECT_EQ(sensor_clocks, (std::vector<uint32_t>{20, 40, 60}));
  EXPECT_EQ(host_present_count(), 3);  // the paint runs inside ticks 1, 11, 21
}

TEST_F(HostCore, SecondTickCountsDownIdent) {
  hal_xpdr_ident();
  for (int s = 0; s < 18; ++s) {
    EXPECT_EQ(hal_xpdr_ident_active(), 1);
    host_on_second_tick();
  }
  EXPECT_EQ(hal_xpdr_ident_active(), 0);
}

TEST_F(HostCore, CreationStartsFromDefaultsThenNamedSettings) {
  host_destroy();
  HostConfig config;
  config.link_enabled = false;
  config.settings = {{"DEMO_MODE", 0}, {"ALTITUDE_TARGET", 9000}};
  config.sims = {{"roll_deg", 30.0}, {"xpdr_squawk", 7000.0}};
  host_create(config);
  EXPECT_EQ(settings_get(6), 0);
  EXPECT_EQ(settings_get_word(5), 9000);
  EXPECT_EQ(settings_get(28), 2);  // other defaults in place
  EXPECT_EQ(hal_roll_deg(), 30.0f);
  EXPECT_EQ(hal_xpdr_squawk(), 7000);  // applied after the transponder's own start
  EXPECT_EQ(hal_xpdr_mode(), 2);
  EXPECT_EQ(hal_tick_clock(), 0u);
}

TEST_F(HostCore, CreationGivesTheSmoothingChannelsTheirConstants) {
  // After two steps a channel with constant k fed k reads exactly 1.
  struct Case {
    int channel;
    float k;
  };
  const Case cases[] = {{0, 75.0f}, {1, 50.0f}, {2, 100.0f}};
  for (const Case& c : cases) filter_feed(c.channel, c.k);
  filter_step();
  filter_step();
  for (const Case& c : cases) EXPECT_EQ(filter_output(c.channel), 1.0f) << c.channel;
}

// ---------------------------------------------------------------------------
// Presentation, with synthetic frames, masks and faces.

struct Pictures {
  std::vector<Color> frame = std::vector<Color>(SCREEN_PIXELS, 0);
  std::vector<Color> mask = std::vector<Color>(SCREEN_PIXELS, 0xFFFFFFFF);
  std::vector<Color> face = std::vector<Color>(CLIENT_W * CLIENT_H, 0xFF000000);
  std::vector<Color> client = std::vector<Color>(CLIENT_W * CLIENT_H, 0x12345678);
  void present() { present_frame(frame.data(), mask.data(), face.data(), client.data()); }
  Color at(int x, int y) const { return client[y * CLIENT_W + x]; }
  int count(Color c) const {
    int n = 0;
    for (Color p : client) n += p == c;
    return n;
  }
};

TEST(Presentation, FirmwarePixelsLandAtTheirClientPositions) {
  struct Case {
    int fx, fy, cx, cy;
  };
  const Case cases[] = {{0, 1, 69, 92}, {319, 234, 388, 325}, {160, 120, 229, 211}, {5, 2, 74, 93}};
  for (const Case& c : cases) {
    Pictures p;
    p.frame[c.fy * SCREEN_W + c.fx] = 0xFFFF0000;
    p.present();
    EXPECT_EQ(p.at(c.cx, c.cy), 0xFFFF0000u) << c.fx << "," << c.fy;
    EXPECT_EQ(p.count(0xFFFF0000), 1);
  }
}

TEST(Presentation, RowZeroAndRowsBelow234AreNotShown) {
  for (int row : {0, 235, 239}) {
    Pictures p;
    for (int x = 0; x < SCREEN_W; ++x) p.frame[row * SCREEN_W + x] = 0xFF00FF00;
    p.present();
    EXPECT_EQ(p.count(0xFF00FF00), 0) << row;
  }
}

TEST(Presentation, MaskBlacksOutBeforeTheBezelIsOred) {
  Pictures p;
  std::fill(p.frame.begin(), p.frame.end(), 0xFFFFFFFF);
  p.mask[10 * SCREEN_W + 10] = 0xFF000000;  // outside the glass
  p.mask[10 * SCREEN_W + 11] = 0xFF808080;  // the grey edge
  p.present();
  EXPECT_EQ(p.at(79, 101), 0xFF000000u);
  EXPECT_EQ(p.at(80, 101), 0xFF808080u);
  EXPECT_EQ(p.at(81, 101), 0xFFFFFFFFu);
  // The bezel's colour is ORed onto what the mask left.
  p.face[101 * CLIENT_W + 79] = 0xFF204060;
  p.face[101 * CLIENT_W + 80] = 0xFF010101;
  p.present();
  EXPECT_EQ(p.at(79, 101), 0xFF204060u);
  EXPECT_EQ(p.at(80, 101), 0xFF818181u);
}

// Rewriting only the glass after a full presentation gives the same picture
// as presenting the new frame whole.
TEST(Presentation, ScreenOnlyUpdateEqualsAFullPresentation) {
  Pictures full, partial;
  uint32_t x = 7;
  for (auto* p : {&full, &partial}) {
    for (Color& c : p->face) c = 0xFF000000u | ((x = x * 1664525u + 1013904223u) >> 8);
    for (Color& c : p->mask) c = (x = x * 1664525u + 1013904223u) | 0xFF000000u;
  }
  partial.face = full.face;
  partial.mask = full.mask;
  std::fill(partial.frame.begin(), partial.frame.end(), 0xFF336699);
  partial.present();
  for (Color& c : full.frame) c = (x = x * 1664525u + 1013904223u);
  partial.frame = full.frame;
  full.present();
  present_screen(partial.frame.data(), partial.mask.data(), partial.face.data(),
                 partial.client.data());
  EXPECT_EQ(partial.client, full.client);
}

// What the window sends again after a frame: the bounding box of the pixels
// that changed inside the area compared, nothing when none did.
TEST(Presentation, ChangedRectangleBoundsTheChangesInsideTheArea) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // client pixels altered
    bool any;
    PixelRect expected;
  };
  const PixelRect glass = SCREEN_CLIENT_RECT;
  const Case cases[] = {
      {"nothing", {}, false, {}},
      {"top left of the glass", {{69, 92}}, true, {69, 92, 1, 1}},
      {"bottom right of the glass", {{388, 325}}, true, {388, 325, 1, 1}},
      {"two apart", {{300, 100}, {100, 300}}, true, {100, 100, 201, 201}},
      {"one pixel outside the glass", {{68, 92}, {69, 91}, {389, 200}, {200, 326}}, false, {}},
      {"inside and outside", {{10, 10}, {150, 150}}, true, {150, 150, 1, 1}},
  };
  std::vector<Color> was(static_cast<size_t>(CLIENT_W) * CLIENT_H);
  for (size_t i = 0; i < was.size(); ++i) was[i] = 0xFF000000u | static_cast<Color>(i * 2654435761u);
  for (const Case& c : cases) {
    std::vector<Color> now = was;
    for (auto [x, y] : c.changed) now[static_cast<size_t>(y) * CLIENT_W + x] ^= 0x00010000u;
    PixelRect r{-1, -1, -1, -1};
    EXPECT_EQ(picture_changes(now.data(), was.data(), glass, &r), c.any) << c.what;
    if (!c.any) {
      EXPECT_EQ(r.x, -1) << c.what << ": left as it was";
      continue;
    }
    EXPECT_EQ(r.x, c.expected.x) << c.what;
    EXPECT_EQ(r.y, c.expected.y) << c.what;
    EXPECT_EQ(r.w, c.expected.w) << c.what;
    EXPECT_EQ(r.h, c.expected.h) << c.what;
  }
}

TEST(Presentation, AlphaOfTheFrameHasNoEffect) {
  Pictures opaque, clear;
  opaque.frame[50 * SCREEN_W + 50] = 0xFF336699;
  clear.frame[50 * SCREEN_W + 50] = 0x00336699;
  opaque.present();
  clear.present();
  EXPECT_EQ(opaque.client, clear.client);
  EXPECT_EQ(opaque.at(119, 141), 0xFF336699u);
}

TEST(Presentation, OutlinesSurroundEveryControl) {
  Pictures p;
  p.present();
  struct Outline {
    int x, y, w, h;
  };
  const Outline outlines[] = {{215, 405, 35, 35},
                              {200, 380, 30, 20},
                              {235, 380, 30, 20},
                              {160, 388, 32, 32},
                              {275, 388, 32, 32}};
  int drawn = 0;
  for (const Outline& o : outlines) {
    for (int x = o.x; x <= o.x + o.w; ++x) {
      EXPECT_EQ(p.at(x, o.y), OUTLINE_COLOR);
      EXPECT_EQ(p.at(x, o.y + o.h), OUTLINE_COLOR);
    }
    for (int y = o.y; y <= o.y + o.h; ++y) {
      EXPECT_EQ(p.at(o.x, y), OUTLINE_COLOR);
      EXPECT_EQ(p.at(o.x + o.w, y), OUTLINE_COLOR);
    }
    EXPECT_NE(p.at(o.x + 1, o.y + 1), OUTLINE_COLOR);  // inside stays as it was
    drawn += 2 * (o.w + 1) + 2 * (o.h - 1);
  }
  // The arrows' outlines share no pixels, so every grey pixel is accounted for.
  EXPECT_EQ(p.count(OUTLINE_COLOR), drawn);
}

// ---------------------------------------------------------------------------
// The built-in artwork.

TEST(BezelArt, DecodesWithTheExpectedGlassSpans) {
  std::string error;
  ASSERT_TRUE(bezel_load(&error)) << error;
  const Color* mask = bezel_mask();
  // First and last white column per row, roughly as the instrument's glass.
  struct Span {
    int row, first, last;
  };
  const Span spans[] = {{1, 92, 226},  {20, 62, 257},  {60, 26, 293}, {120, 3, 316},
                        {160, 2, 319}, {200, 11, 316}, {239, 32, 299}};
  for (const Span& s : spans) {
    int first = -1, last = -1;
    for (int x = 0; x < SCREEN_W; ++x)
      if (mask[s.row * SCREEN_W + x] == 0xFFFFFFFF) {
        if (first < 0) first = x;
        last = x;
      }
    EXPECT_NEAR(first, s.first, 2) << "row " << s.row;
    EXPECT_NEAR(last, s.last, 2) << "row " << s.row;
  }
  // The mask is grey only at the edge: black, white and in-between values.
  EXPECT_EQ(mask[0], 0xFF000000u);
  EXPECT_EQ(mask[120 * SCREEN_W + 160], 0xFFFFFFFFu);
  // The face is pure black wherever the screen shows through.
  const Color* face = bezel_face();
  int open = 0;
  for (int row = SCREEN_FIRST_ROW; row < SCREEN_FIRST_ROW + SCREEN_SHOWN_ROWS; ++row)
    for (int x = 0; x < SCREEN_W; ++x)
      if ((mask[row * SCREEN_W + x] & 0xFFFFFF) != 0) {
        ++open;
        ASSERT_EQ(face[(SCREEN_CLIENT_Y + row - 1) * CLIENT_W + SCREEN_CLIENT_X + x] & 0xFFFFFF, 0u)
            << x << "," << row;
      }
  EXPECT_GT(open, 50000);
  // Around the glass the face is not black: the bezel shows.
  EXPECT_NE(face[40 * CLIENT_W + 240] & 0xFFFFFF, 0u);
  EXPECT_NE(face[600 * CLIENT_W + 240] & 0xFFFFFF, 0u);
  ASSERT_NE(bezel_spare(), nullptr);
}

}  // namespace
