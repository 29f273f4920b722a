// Knob label and message box: the per-frame protocol and the geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "support/instrument.h"
#include "widgets/widgets.h"

namespace {

// Message box fill colour. Pixels are compared for exact equality, alpha byte included.
constexpr Color BOX = 0xBB444444;

class Widgets : public testing::Test {
 protected:
  // Clears the label texts and the overlay, so each test starts from a blank overlay.
  void SetUp() override {
    instrument_ready();
    knob_label_clear();
    gfx_clear(layer_overlay);
  }
  // Reads layer_overlay row by row with a stride of SCREEN_W.
  static Color at(int x, int y) { return layer_overlay[y * SCREEN_W + x]; }
  // Rows in [y0, y1] of column x that are the message box colour.
  static bool column_is_box(int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (at(x, y) != BOX) return false;
    return true;
  }
  // True if any pixel of row y in [x0, x1] is non-zero.
  static bool row_has_pixels(int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (at(x, y) != 0) return true;
    return false;
  }
};

TEST_F(Widgets, TitleAndValueAreCutTo15Characters) {
  // 26 letters and 19 digits are both cut to their first 15 characters. Style and colour are
  // stored as given.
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
  // Setting a title writes only the new text and its terminator. "AUTO BRT" ends with a NUL at
  // index 8, so index 9 still holds the 'T' of "MANUAL BRT".
  EXPECT_EQ(std::string(knob_label_title() + 9, 1), "T") << "the tail of MANUAL BRT";
  knob_label_clear();  // the composer's start of frame
  // The clear zeroes the whole KNOB_TEXT_SIZE buffer, not just the first byte.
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
  // The clear empties only the label texts and the message lines; styles, colours, arrowheads, the
  // cursor and the message colour are kept.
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
  // Arrowheads alone draw nothing while both texts are empty.
  knob_label_show_left_arrow(1);
  knob_label_show_right_arrow(1);
  knob_label_draw(layer_overlay);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(layer_overlay[i], 0u) << i;
}

struct BoxCase {
  const char* name;
  const char* lines[3];
  // First row of the box; the bottom row is always 129.
  int top;
  int text_rows[3];  // centre row of each drawn line, 0 for none
};

// Reuses the Widgets fixture with a BoxCase parameter.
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
  // The rows just above the top and just below 129 must not be box colour.
  EXPECT_NE(at(60, c.top - 1), BOX);
  EXPECT_NE(at(60, 130), BOX);
  // Each line's glyphs sit around its centre row (font 5, 14 rows high).
  for (int k = 0; k < 3; ++k) {
    if (c.text_rows[k] == 0) continue;
    bool found = false;
    // Every pixel inside the box is non-zero, so the test at column 160 is what finds a glyph.
    // "WWWWWWWW" is wide enough to cross the centre column.
    for (int y = c.text_rows[k] - 6; y <= c.text_rows[k] + 7; ++y)
      if (row_has_pixels(y, 100, 220) && at(160, y) != BOX) found = true;
    EXPECT_TRUE(found) << "line " << k + 1;
  }
}

// Each added line moves the top up by 20 rows (90, 70, 50) while the last centre stays at 110.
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
  // An empty first line suppresses the whole box, even when the other lines have text.
  message_show("", "second", "third", 0xFFFFFF00);
  knob_label_draw(layer_overlay);
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(layer_overlay[i], 0u) << i;
}

TEST_F(Widgets, LabelPlateAndTexts) {
  knob_label_set_title("SET BARO", 0, 0xFFFF00FF);
  knob_label_set_value("29.92", 1, 0xFFFF00FF);
  knob_label_draw(layer_overlay);
  // Plate image 43, 132 pixels wide. Its far corner lands at (225, 233), and column 93 stays
  // empty.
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
  // Clears the overlay, draws with the given arrowhead flags and returns a copy, so the three
  // renders can be compared.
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

// Digit entry (font 7, "1" is 11 wide, spacing 5): "1200" measures 44, so
// the digits start at (5 - 20) / 2 - 22 + 160 = 131 and cell 1 (16 wide)
// at 16 - 7 - 22 + 157 = 144.
TEST_F(Widgets, DigitEntryCursorBlock) {
  constexpr Color EDIT = 0xFFFF00FF;
  knob_label_set_title("SQUAWK", 0, EDIT);
  knob_label_set_value("1200", 2, EDIT);
  knob_label_set_cursor(1);
  knob_label_set_cursor_style(2);
  knob_label_draw(layer_overlay);
  // The block fills x 144 to 159 (16 wide) and rows 213 to 232; the checks just outside it must
  // miss.
  EXPECT_EQ(at(144, 213), EDIT);
  EXPECT_EQ(at(159, 213), EDIT);
  EXPECT_EQ(at(144, 232), EDIT);
  EXPECT_NE(at(143, 213), EDIT);
  EXPECT_NE(at(160, 213), EDIT);
  EXPECT_NE(at(144, 233), EDIT);
}

// Character entry (font 6, spacing 2): "N123" measures 11 + 7 + 9 + 7 = 34
// and starts at 160 - 17 - 3 = 140; the cursor on "2" (9 wide) starts at
// 140 + 34 - 16 + 4 = 162.
TEST_F(Widgets, CharacterEntryCursorBlock) {
  constexpr Color EDIT = 0xFFFF00FF;
  knob_label_set_title("FLIGHT ID", 0, EDIT);
  knob_label_set_value("N123", 5, EDIT);
  knob_label_set_cursor(2);
  knob_label_set_cursor_style(2);
  knob_label_draw(layer_overlay);
  // The block on "2" spans x 162 to 170, nine pixels, the glyph's width.
  EXPECT_EQ(at(162, 213), EDIT);
  EXPECT_EQ(at(170, 213), EDIT);
  EXPECT_NE(at(161, 213), EDIT);
  EXPECT_NE(at(171, 213), EDIT);
}

TEST_F(Widgets, OutlinedCursorDrawsABoxNotABlock) {
  constexpr Color EDIT = 0xFFFF00FF;
  knob_label_set_title("FLIGHT ID", 0, EDIT);
  knob_label_set_value("N123", 5, EDIT);
  knob_label_set_cursor(2);
  knob_label_set_cursor_style(0);
  knob_label_draw(layer_overlay);
  // A render with cursor style 0 as the baseline; style 1 is then drawn and compared against it.
  std::vector<Color> plain(layer_overlay, layer_overlay + SCREEN_PIXELS);
  gfx_clear(layer_overlay);
  knob_label_set_cursor_style(1);
  knob_label_draw(layer_overlay);
  // The box's left edge runs down x = 162 from row 213 to 233.
  int changed_left = 0, changed_inside = 0;
  for (int y = 214; y < 233; ++y) {
    changed_left += at(162, y) != plain[y * SCREEN_W + 162];
    changed_inside += at(166, y) != plain[y * SCREEN_W + 166];
  }
  // The edge column changes on most rows, while the inner column changes only where the horizontal
  // edges cross it.
  EXPECT_GT(changed_left, 10);
  EXPECT_LT(changed_inside, 4) << "only the top and bottom edges cross the middle";
}

TEST_F(Widgets, CursorBeyondTheTextDrawsNoCursor) {
  knob_label_set_title("FLIGHT ID", 0, 0xFFFF00FF);
  knob_label_set_value("N12", 4, 0xFFFF00FF);
  knob_label_set_cursor_style(2);
  // Cursor 0 on the three-character "N12" draws a block; it is the reference for the check at the
  // end.
  knob_label_set_cursor(0);
  knob_label_draw(layer_overlay);
  const std::vector<Color> with_cursor(layer_overlay, layer_overlay + SCREEN_PIXELS);
  // One past the end, far beyond it and negative all draw no block on row 213.
  for (int cursor : {3, 15, 1000, -1}) {
    gfx_clear(layer_overlay);
    knob_label_set_cursor(cursor);
    knob_label_draw(layer_overlay);
    int block = 0;
    for (int x = 100; x < 220; ++x) block += at(x, 213) == 0xFFFF00FFu;
    EXPECT_EQ(block, 0) << cursor;
  }
  int block = 0;
  for (int x = 100; x < 220; ++x) block += with_cursor[213 * SCREEN_W + x] == 0xFFFF00FFu;
  EXPECT_GT(block, 5);
}

}  // namespace
