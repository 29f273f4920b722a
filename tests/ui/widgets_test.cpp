// Knob label and message box: the per-frame protocol and the geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "instrument.h"
#include "ui/widgets.h"

namespace {

constexpr Color BOX = 0xBB444444;

class Widgets : public testing::Test {
 protected:
  void SetUp() override {
    instrument_ready();
    knob_label_clear();
    gfx_clear(layer_overlay);
  }
  static Color at(int x, int y) { return layer_overlay[y * SCREEN_W + x]; }
  // Rows in [y0, y1] of column x that are the message box colour.
  static bool column_is_box(int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (at(x, y) != BOX) return false;
    return true;
  }
  static bool row_has_pixels(int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (at(x, y) != 0) return true;
    return false;
  }
};

TEST_F(Widgets, TitleAndValueAreCutTo15Characters) {
  knob_label_set_title("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0xFFFFFFFF);
  knob_label_set_value("0123456789012345678", 1, 0xFFFF00FF);
  EXPECT_STREQ(knob_label_title(), "ABCDEFGHIJKLMNO");
  EXPECT_STREQ(knob_label_value(), "012345678901234");
  EXPECT_EQ(knob_label_title_style(), 0);
  EXPECT_EQ(knob_label_value_style(), 1);
  EXPECT_EQ(knob_label_title_color(), 0xFFFFFFFFu);
  EXPECT_EQ(knob_label_value_color(), 0xFFFF00FFu);
}

TEST_F(Widgets, ShorterTitleLeavesTheTailUntilTheNextFrame) {
  knob_label_set_title("MANUAL BRT", 0, 0xFFFF00FF);
  knob_label_set_title("AUTO BRT", 0, 0xFFFFFFFF);
  EXPECT_STREQ(knob_label_title(), "AUTO BRT");
  EXPECT_EQ(std::string(knob_label_title() + 9, 1), "T") << "the tail of MANUAL BRT";
  knob_label_clear();  // the composer's start of frame
  for (int i = 0; i < KNOB_TEXT_SIZE; ++i) EXPECT_EQ(knob_label_title()[i], '\0') << i;
}

TEST_F(Widgets, ClearKeepsFlagsColoursAndStyles) {
  knob_label_set_title("T", 1, 0xFF123456);
  knob_label_set_value("V", 2, 0xFF654321);
  knob_label_show_left_arrow(1);
  knob_label_show_right_arrow(1);
  knob_label_set_cursor(3);
  knob_label_set_cursor_style(2);
  message_show("one", "two", "three", 0xFFFFFF00);
  knob_label_clear();
  EXPECT_STREQ(knob_label_title(), "");
  EXPECT_STREQ(knob_label_value(), "");
  for (int k = 0; k < MESSAGE_LINES; ++k) EXPECT_STREQ(message_line(k), "");
  EXPECT_EQ(knob_label_title_style(), 1);
  EXPECT_EQ(knob_label_value_style(), 2);
  EXPECT_EQ(knob_label_title_color(), 0xFF123456u);
  EXPECT_EQ(knob_label_left_arrow(), 1);
  EXPECT_EQ(knob_label_right_arrow(), 1);
  EXPECT_EQ(knob_label_cursor(), 3);
  EXPECT_EQ(knob_label_cursor_style(), 2);
  EXPECT_EQ(message_color(), 0xFFFFFF00u);
}

TEST_F(Widgets, MessageLinesAreCutTo31AndAbsentLinesAreEmpty) {
  message_show("check failure. Service required.", nullptr, "x", 0xFFFFFF00);
  EXPECT_STREQ(message_line(0), "check failure. Service required");
  EXPECT_STREQ(message_line(1), "");
  EXPECT_STREQ(message_line(2), "x");
  message_show(nullptr, nullptr, nullptr, 0xFF00FF00);
  EXPECT_STREQ(message_line(0), "");
}

TEST_F(Widgets, NullTextsAreEmpty) {
  knob_label_set_title(nullptr, 0, 0);
  knob_label_set_value(nullptr, 0, 0);
  EXPECT_STREQ(knob_label_title(), "");
  EXPECT_STREQ(knob_label_value(), "");
}

TEST_F(Widgets, EmptyLabelDrawsNothing) {
  knob_label_show_left_arrow(1);
  knob_label_show_right_arrow(1);
  knob_label_draw(layer_overlay);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(layer_overlay[i], 0u) << i;
}

struct BoxCase {
  const char* name;
  const char* lines[3];
  int top;
  int text_rows[3];  // centre row of each drawn line, 0 for none
};

class MessageBox : public Widgets, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBox, Geometry) {
  const BoxCase& c = GetParam();
  message_show(c.lines[0], c.lines[1], c.lines[2], 0xFFFFFF00);
  knob_label_draw(layer_overlay);
  // The box spans x 60..259 and rows top..129, whatever the text.
  EXPECT_TRUE(column_is_box(60, c.top, 129));
  EXPECT_TRUE(column_is_box(259, c.top, 129));
  EXPECT_EQ(at(59, 110), 0u);
  EXPECT_EQ(at(260, 110), 0u);
  EXPECT_NE(at(60, c.top - 1), BOX);
  EXPECT_NE(at(60, 130), BOX);
  // Each line's glyphs sit around its centre row (font 5, 14 rows high).
  for (int k = 0; k < 3; ++k) {
    if (c.text_rows[k] == 0) continue;
    bool found = false;
    for (int y = c.text_rows[k] - 6; y <= c.text_rows[k] + 7; ++y)
      if (row_has_pixels(y, 100, 220) && at(160, y) != BOX) found = true;
    EXPECT_TRUE(found) << "line " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MessageBox,
    testing::Values(BoxCase{"OneLine", {"WWWWWWWW", nullptr, nullptr}, 90, {110, 0, 0}},
                    BoxCase{"TwoLines", {"WWWWWWWW", "WWWWWWWW", nullptr}, 70, {90, 110, 0}},
                    BoxCase{"ThreeLines", {"WWWWWWWW", "WWWWWWWW", "WWWWWWWW"}, 50, {70, 90, 110}},
                    // An empty second line keeps its slot: line 3 is drawn in
                    // the third slot of a two-line box.
                    BoxCase{"SecondLineEmpty", {"WWWWWWWW", "", "WWWWWWWW"}, 70, {90, 0, 130}}),
    [](const testing::TestParamInfo<BoxCase>& p) { return p.param.name; });

TEST_F(Widgets, NoBoxWithoutAFirstLine) {
  message_show("", "second", "third", 0xFFFFFF00);
  knob_label_draw(layer_overlay);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(layer_overlay[i], 0u) << i;
}

TEST_F(Widgets, LabelPlateAndTexts) {
  knob_label_set_title("SET BARO", 0, 0xFFFF00FF);
  knob_label_set_value("29.92", 1, 0xFFFF00FF);
  knob_label_draw(layer_overlay);
  const Color* plate = image_pixels(43);
  ASSERT_NE(plate, nullptr);
  ASSERT_EQ(image_width(43), 132);
  // The plate is copied opaque at (94, 194): its corner pixels are there as
  // they are in the image.
  EXPECT_EQ(at(94, 194), plate[0]);
  EXPECT_EQ(at(94 + 131, 194 + 39), plate[131 + 39 * 132]);
  EXPECT_EQ(at(93, 200), 0u);
}

TEST_F(Widgets, ArrowheadsFollowTheirFlags) {
  knob_label_set_title("X", 0, 0xFFFFFFFF);
  knob_label_set_value("1", 1, 0xFF00FF00);
  auto render = [](int left, int right) {
    std::vector<Color> frame(SCREEN_PIXELS);
    gfx_clear(layer_overlay);
    knob_label_show_left_arrow(left);
    knob_label_show_right_arrow(right);
    knob_label_draw(layer_overlay);
    std::memcpy(frame.data(), layer_overlay, sizeof(FrameLayer));
    return frame;
  };
  // Pixels that differ from the label without arrowheads, near a centre.
  auto changed_near = [](const std::vector<Color>& a, const std::vector<Color>& b, int cx) {
    int n = 0;
    for (int y = 210; y <= 236; ++y)
      for (int x = cx - 8; x <= cx + 8; ++x) n += a[y * SCREEN_W + x] != b[y * SCREEN_W + x];
    return n;
  };
  const auto none = render(0, 0);
  const auto left = render(1, 0);
  const auto right = render(0, 1);
  EXPECT_GT(changed_near(none, left, 105), 10);
  EXPECT_EQ(changed_near(none, left, 215), 0);
  EXPECT_EQ(changed_near(none, right, 105), 0);
  EXPECT_GT(changed_near(none, right, 215), 10);
}

}  // namespace
