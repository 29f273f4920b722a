// The transponder layout as composed on the attitude display, in the three
// UI styles and both font families: the strip, the IDENT key, and both entry
// pages with their knob label and soft keys, compared with what each should
// look like, and seen in the output frame.
#include <string>

#include "graphics/images.h"
#include "strip_reference.h"
#include "widgets/widgets.h"
#include "xpdr_fixture.h"

namespace {

// The knob label plate and the two soft-key label areas beside it.
constexpr int PLATE_X0 = 94, PLATE_Y0 = 194, PLATE_X1 = 226, PLATE_Y1 = 234;
constexpr int KEYS_Y0 = 212, KEYS_Y1 = 240;
constexpr int LEFT_KEY_X0 = 10, LEFT_KEY_X1 = PLATE_X0;
constexpr int RIGHT_KEY_X0 = PLATE_X1, RIGHT_KEY_X1 = 310;

struct Style {
  int ui_style;
  int ui_font;
};

void PrintTo(const Style& s, std::ostream* os) {
  *os << "style " << s.ui_style << " font " << s.ui_font;
}

class Screen : public TransponderLayout, public testing::WithParamInterface<Style> {
 protected:
  void SetUp() override {
    TransponderLayout::SetUp();
    settings_set(UI_STYLE, GetParam().ui_style);
    settings_set(UI_FONT, GetParam().ui_font);
  }

  // Composes a frame; the overlay then holds everything drawn after the
  // attitude picture was merged (strip, knob label, soft keys).
  void frame() { compose(); }

  std::string keys(const char* left_text, const char* right_text) {
    gfx_clear(expected_);
    if (left_text) soft_key_label(expected_, 60, left_text, WHITE);
    if (right_text) soft_key_label(expected_, 260, right_text, WHITE);
    std::string m =
        layer_mismatch(layer_overlay, expected_, LEFT_KEY_X0, KEYS_Y0, LEFT_KEY_X1, KEYS_Y1);
    if (m.empty() && right_text)
      m = layer_mismatch(layer_overlay, expected_, RIGHT_KEY_X0, KEYS_Y0, RIGHT_KEY_X1, KEYS_Y1);
    return m;
  }

  // The knob label the entry should show, drawn by the shared widget.
  std::string label(const char* title, const char* value, int value_style, int cursor,
                    int cursor_style) {
    knob_label_clear();
    knob_label_set_title(title, 0, MAGENTA);
    knob_label_set_value(value, value_style, MAGENTA);
    knob_label_show_left_arrow(0);
    knob_label_show_right_arrow(0);
    knob_label_set_cursor(cursor);
    knob_label_set_cursor_style(cursor_style);
    gfx_clear(expected_);
    knob_label_draw(expected_);
    return layer_mismatch(layer_overlay, expected_, PLATE_X0, PLATE_Y0, PLATE_X1, PLATE_Y1);
  }

  // The strip's own areas beside and above the attitude symbols.
  std::string strip(const StripLook& look) {
    strip_reference(expected_, look);
    std::string m = layer_mismatch(layer_overlay, expected_, 0, 52, PLATE_X0, 212);
    if (m.empty()) m = layer_mismatch(layer_overlay, expected_, PLATE_X1, 52, SCREEN_W, 212);
    if (m.empty()) m = layer_mismatch(layer_overlay, expected_, 100, 52, 220, 68);
    return m;
  }

  // Output pixels in a box that are clearly the colour (each channel within
  // 60 of it): how much of a text the pilot sees whatever lies under it.
  static int seen(int x0, int y0, int x1, int y1, Color color) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Color p = output_frame()[y * SCREEN_W + x];
        bool near = true;
        for (int shift = 0; shift <= 16; shift += 8) {
          const int d =
              static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((color >> shift) & 0xFF);
          near = near && d > -60 && d < 60;
        }
        n += near;
      }
    return n;
  }

  FrameLayer expected_;
};

TEST_P(Screen, StripAndIdentKeyOnTheAttitudeDisplay) {
  frame();
  EXPECT_EQ(strip(StripLook{}), "");
  EXPECT_EQ(keys("IDENT", nullptr), "");
  EXPECT_GT(seen(16, 80, 64, 100, GREEN), 40) << "the squawk is visible";
  EXPECT_GT(seen(260, 80, 300, 100, GREEN), 20) << "the mode is visible";
  EXPECT_GT(seen(30, 218, 90, 234, WHITE), 20) << "the IDENT key is visible";
}

TEST_P(Screen, NoIdentKeyInStandbyOrWhileNotConnected) {
  hal_xpdr_set_mode(0);
  frame();
  EXPECT_EQ(keys(nullptr, nullptr), "");
  hal_xpdr_set_mode(2);
  sim_set("xpdr_status", 1);
  frame();
  EXPECT_EQ(keys(nullptr, nullptr), "");
  EXPECT_EQ(strip(StripLook{.squawk = "- - -",
                            .squawk_color = WHITE,
                            .mode = "- - -",
                            .mode_color = WHITE,
                            .reply = nullptr,
                            .palt_label = false,
                            .status = "TMOUT",
                            .quality = false}),
            "");
  sim_set("xpdr_status", 8);
  frame();
  EXPECT_EQ(keys(nullptr, nullptr), "") << "not while the transponder says WAIT";
}

TEST_P(Screen, SquawkEntry) {
  frame();  // preloads the VFR code 1200
  push();
  frame();
  EXPECT_EQ(label("SQUAWK", "1200", 2, 0, 2), "") << "editing the first digit";
  EXPECT_EQ(keys("DONE", "VFR"), "");
  EXPECT_GT(seen(PLATE_X0, 213, PLATE_X1, 234, MAGENTA), 40) << "the digits are visible";
  push();
  turn(2);
  frame();
  EXPECT_EQ(label("SQUAWK", "1200", 2, 2, 1), "") << "moving the cursor";
  EXPECT_EQ(keys("DONE", "MODE"), "");
}

TEST_P(Screen, FlightIdEntry) {
  frame();
  push();
  long_push();
  push();
  turn(14);
  frame();
  EXPECT_EQ(label("FLIGHT ID", "N       ", 5, 0, 2), "");
  EXPECT_EQ(keys("DONE", "CLEAR"), "");
  push();
  turn(1);
  frame();
  EXPECT_EQ(label("FLIGHT ID", "N       ", 5, 1, 1), "") << "the cursor on the blank after N";
  EXPECT_EQ(keys("DONE", "MODE"), "");
}

INSTANTIATE_TEST_SUITE_P(Styles, Screen,
                         testing::Values(Style{0, 0}, Style{1, 0}, Style{2, 0}, Style{0, 1},
                                         Style{1, 1}, Style{2, 1}));

struct KeysCase {
  int serial2;
  bool transponder_layout;
  bool brightness_open;
  bool drawn;
};

class SoftKeys : public TransponderLayout, public testing::WithParamInterface<KeysCase> {};

TEST_P(SoftKeys, OnlyOnTheTransponderLayoutWithATransponderAndNoBrightnessMenu) {
  const KeysCase& c = GetParam();
  settings_set(SERIAL_2, c.serial2);
  FrameLayer actual, expected;
  gfx_clear(actual);
  gfx_clear(expected);
  xpdr_draw_softkeys(actual, c.transponder_layout, c.brightness_open);
  if (c.drawn) soft_key_label(expected, 60, "IDENT", WHITE);
  EXPECT_EQ(layer_mismatch(actual, expected, 0, 0, SCREEN_W, SCREEN_H), "");
}

INSTANTIATE_TEST_SUITE_P(Conditions, SoftKeys,
                         testing::Values(KeysCase{1, true, false, true},
                                         KeysCase{1, false, false, false},
                                         KeysCase{1, true, true, false},
                                         KeysCase{0, true, false, false},
                                         KeysCase{3, true, false, false}));

TEST_F(TransponderLayout, NothingOfTheTransponderWithoutOne) {
  settings_set(SERIAL_2, 0);
  sim_set("xpdr_vfr_code", 7000);
  compose();
  FrameLayer empty;
  gfx_clear(empty);
  EXPECT_EQ(layer_mismatch(layer_overlay, empty, 0, 52, 94, 212), "");
  EXPECT_EQ(layer_mismatch(layer_overlay, empty, 10, 212, 94, 240), "");
  EXPECT_EQ(hal_xpdr_squawk(), 1200) << "no VFR code preloaded";
}

}  // namespace
