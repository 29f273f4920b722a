#include "graphics/text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/instrument.h"
#include "hal/hal.h"
#include "settings/settings.h"

namespace {

// ---------------------------------------------------------------------------
// Metrics: every font against its published table (typed here from the
// instrument's font list, independently of the generator).

struct Metrics {
  int height, strip_width;
  std::string chars;
  std::vector<int> widths;
};

std::string printable() {
  std::string s;
  for (char c = '!'; c <= '~'; ++c) s += c;
  return s;
}

const std::vector<Metrics>& published() {
  static const std::vector<Metrics> m = {
      {13, 300, "0123456789:.-ABCDEFGHIJKLMNOPQRSTUVWXYZ%nm", {8, 4, 8, 7, 7, 8, 7, 8, 7, 8, 2,
                                                               3, 7, 8, 7, 8, 7, 8, 7, 8, 7, 5,
                                                               7, 7, 8, 8, 7, 7, 8, 7, 8, 7, 8,
                                                               7, 8, 8, 7, 7, 8, 8, 6, 10}},
      {17, 140, "0123456789+-.", std::vector<int>(13, 8)},
      {17, 312, "0123456789+-.ABCDEFGHIJKLMNOPQRSTUVWXYZ", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                                                            8, 8, 7, 8, 9, 8, 8, 8, 8, 8, 8, 8, 8,
                                                            8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8, 8}},
      {21, 212, "0123456789+-.", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 5}},
      {29, 324, "0123456789+,-./dkn:cf", {15, 15, 16, 14, 15, 15, 15, 15, 16, 14, 15,
                                          6,  11, 6,  10, 12, 8,  14, 8,  14, 10}},
      {14, 588, printable(), {4,  5, 7, 6, 10, 8, 3,  3, 4, 5, 6, 3, 4,  4, 3, 6, 6,  6, 6,
                              7,  6, 6, 7, 6,  6, 4,  4, 6, 7, 6, 7, 11, 9, 8, 8, 8,  8, 7,
                              9,  8, 3, 6, 8,  7, 10, 7, 9, 8, 9, 8, 7,  7, 8, 8, 10, 8, 7,
                              8,  3, 3, 3, 7,  7, 4,  6, 6, 7, 7, 6, 4,  7, 7, 2, 4,  6, 3,
                              11, 6, 7, 7, 7,  4, 6,  5, 6, 7, 8, 6, 6,  6, 5, 2, 5,  6}},
      {18,
       756,
       printable().substr(0, 90) + "{}|~",
       {5,  7,  8,  8, 14, 10, 3,  5,  5,  5,  9,  4,  5,  3, 5,  8,  7, 9, 7,  9, 8,  8,  8,  8,
        8,  5,  5,  8, 9,  8,  9,  14, 11, 11, 10, 11, 10, 8, 11, 10, 4, 9, 11, 8, 12, 11, 11, 10,
        11, 10, 10, 9, 10, 10, 14, 10, 9,  10, 4,  4,  5,  8, 9,  4,  8, 9, 8,  9, 8,  5,  9,  9,
        3,  5,  8,  3, 13, 9,  9,  9,  9,  6,  7,  6,  8,  8, 12, 8,  8, 7, 9,  8, 1,  2}},
      {20, 224, "0123456789+,-.tdkn:cf", {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 10,
                                          4,  7,  4,  6,  8,  6,  10, 6,  9,  9}},
      {23, 256, "0123456789+,-./dkn:cf", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
                                          5,  8,  5,  7,  9,  7,  11, 6,  11, 9}},
      {29, 324, "0123456789+,-./dkn:cf", {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                          6,  11, 6,  10, 12, 8,  14, 8,  14, 10}},
  };
  return m;
}

TEST(Fonts, MatchThePublishedMetrics) {
  ASSERT_EQ(published().size(), static_cast<size_t>(FONT_COUNT));
  for (int f = 0; f < FONT_COUNT; ++f) {
    SCOPED_TRACE("font " + std::to_string(f));
    const Font& font = FONT_TABLE[f];
    const Metrics& m = published()[static_cast<size_t>(f)];
    EXPECT_EQ(font.height, m.height);
    EXPECT_EQ(font.strip_width, m.strip_width);
    EXPECT_EQ(font.reserved, 0);
    EXPECT_EQ(std::string(font.characters), m.chars);
    ASSERT_EQ(m.widths.size(), m.chars.size());
    // Boundaries: contiguous from 0, within the strip.
    EXPECT_EQ(font.bounds[0], 0);
    for (size_t i = 0; i < m.chars.size(); ++i) {
      EXPECT_EQ(font.bounds[i + 1] - font.bounds[i], m.widths[i]) << "'" << m.chars[i] << "'";
      EXPECT_EQ(char_width(f, m.chars[i]), m.widths[i]) << "'" << m.chars[i] << "'";
    }
    EXPECT_LE(font.bounds[m.chars.size()], font.strip_width);
  }
}

// ---------------------------------------------------------------------------
// Measuring.

struct WidthCase {
  int font;
  const char* text;
  int width;
};
void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << "font" << c.font << ":" << (c.text ? std::string(c.text).size() : 0) << "chars";
}

class TextWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(TextWidth, SumsGlyphWidths) {
  const WidthCase& c = GetParam();
  EXPECT_EQ(text_width(c.font, c.text), c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextWidth,
                         testing::Values(WidthCase{5, "AB", 17},   // 9 + 8
                                         WidthCase{5, "A B", 24},  // the blank advances 7
                                         WidthCase{5, "", 0}, WidthCase{5, nullptr, 0},
                                         WidthCase{0, "a", 7},      // lower case missing in font 0
                                         WidthCase{0, "nm", 16},    // except n and m
                                         WidthCase{6, "{|}~", 20},  // 9 + 1 + 8 + 2
                                         WidthCase{9, "12.5", 15 + 15 + 6 + 15},
                                         WidthCase{7, "120kt", 11 * 3 + 6 + 6},  // 't' 6: ft glyph
                                         WidthCase{1, "A", 7},
                                         WidthCase{12, "AB", 14},  // no such font: all missing
                                         WidthCase{5, "\xC3\xA9", 14}));  // bytes beyond ASCII

// ---------------------------------------------------------------------------
// Drawing.

struct Layer {
  std::vector<Color> px = std::vector<Color>(SCREEN_PIXELS, 0);
  Color* data() { return px.data(); }
  Color at(int x, int y) const { return px[static_cast<size_t>(y * SCREEN_W + x)]; }
  // Bounding box of every non-zero pixel: x0, y0, x1, y1 (inclusive).
  std::vector<int> ink() const {
    int x0 = SCREEN_W, y0 = SCREEN_H, x1 = -1, y1 = -1;
    for (int y = 0; y < SCREEN_H; ++y)
      for (int x = 0; x < SCREEN_W; ++x)
        if (at(x, y)) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    return {x0, y0, x1, y1};
  }
};

TEST(Glyph, ReturnsItsWidthAndDrawsInsideItsCell) {
  for (int f = 0; f < FONT_COUNT; ++f)
    for (const char* c = FONT_TABLE[f].characters; *c; ++c) {
      Layer l;
      const int w = glyph_draw(l.data(), SCREEN_W, SCREEN_H, f, 50, 60, 0xFFFFFFFF, *c);
      ASSERT_EQ(w, char_width(f, *c));
      const std::vector<int> box = l.ink();
      if (box[2] < 0) continue;  // a blank spacer
      EXPECT_GE(box[0], 50) << f << " '" << *c << "'";
      EXPECT_LT(box[2], 50 + w) << f << " '" << *c << "'";
      EXPECT_GE(box[1], 61) << f << " '" << *c << "'";
      EXPECT_LE(box[3], 60 + FONT_TABLE[f].height) << f << " '" << *c << "'";
    }
}

TEST(Glyph, MissingCharacterDrawsNothingAndAdvancesSeven) {
  Layer l;
  EXPECT_EQ(glyph_draw(l.data(), SCREEN_W, SCREEN_H, 0, 10, 10, 0xFFFFFFFF, 'q'), 7);
  EXPECT_EQ(glyph_draw(l.data(), SCREEN_W, SCREEN_H, 5, 10, 10, 0xFFFFFFFF, ' '), 7);
  EXPECT_EQ(glyph_draw(l.data(), SCREEN_W, SCREEN_H, 5, 10, 10, 0xFFFFFFFF, '\0'), 7);
  EXPECT_EQ(glyph_draw(l.data(), SCREEN_W, SCREEN_H, -1, 10, 10, 0xFFFFFFFF, 'A'), 7);
  EXPECT_EQ(l.ink()[2], -1);
}

TEST(Glyph, FullNibbleCoversWithWeight240) {
  // White text over a transparent layer: alpha never above 240, and the
  // solid strokes reach it; the final blend then lets the base show through.
  Layer l;
  text_draw(l.data(), SCREEN_W, SCREEN_H, 9, 10, 10, 0xFFFFFFFF, "88");
  Color top = 0;
  for (Color c : l.px) top = std::max(top, c >> 24);
  EXPECT_EQ(top, 240u);
  EXPECT_EQ(top, color_mix(0, 0xFFFFFFFF, 240.0f / 255.0f) >> 24);
}

// Every glyph pixel is color_mix(pixel beneath, colour, 16n / 255), over
// clear pixels, opaque black and coloured ones alike, for opaque and
// translucent inks; more inks in turn than the drawing keeps ready, twice
// over, so that inks are both made afresh and reused.
TEST(Glyph, EveryPixelIsTheMixOfItsNibble) {
  const int font = 8, x = 20, y = 30;
  const char ch = '8';
  const Font& f = FONT_TABLE[font];
  int index = 0;
  while (f.characters[index] != ch) ++index;
  const Color colors[] = {0xFFFFFFFFu, 0x90000000u, 0xFF00FF00u, 0xFFD0B04Eu,
                          0xFF00FDFDu, 0xFFEEC187u, 0xFFFFFF00u, 0x40808080u,
                          0xFF000000u, 0x00FFFFFFu, 0xFF808080u};
  for (int round = 0; round < 2; ++round)
    for (Color color : colors) {
      for (int ground = 0; ground < 3; ++ground) {
        Layer l;
        // 0: all clear; 1: every other pixel a colour, the rest clear;
        // 2: opaque black with every third pixel a colour.
        if (ground == 1)
          for (size_t i = 0; i < l.px.size(); i += 2)
            l.px[i] = 0x80336699u + static_cast<Color>(i % 7);
        if (ground == 2)
          for (size_t i = 0; i < l.px.size(); ++i)
            l.px[i] = i % 3 ? 0xFF000000u : 0xFF336699u + static_cast<Color>(i % 5);
        const Layer before = l;
        text_draw(l.data(), SCREEN_W, SCREEN_H, font, x, y, color, "8");
        for (int k = 0; k < f.height; ++k)
          for (int c = f.bounds[index]; c < f.bounds[index + 1]; ++c) {
            const uint8_t b = f.bitmap[k * (f.strip_width / 2) + c / 2];
            const int n = (c & 1) ? (b & 0x0F) : (b >> 4);
            const int px = x + c - f.bounds[index], py = y + f.height - k;
            const Color under = before.at(px, py);
            const Color want =
                n == 0 ? under : color_mix(under, color, static_cast<float>(16 * n) / 255.0f);
            ASSERT_EQ(l.at(px, py), want)
                << std::hex << color << " at " << std::dec << px << ", " << py;
          }
      }
    }
}

TEST(Glyph, BlendsWithWhatIsBeneath) {
  // Drawing the same text twice deepens partial coverage: the glyph mixes
  // with the existing pixel, it does not replace it.
  Layer once, twice;
  text_draw(once.data(), SCREEN_W, SCREEN_H, 6, 10, 10, 0xFFFFFFFF, "W");
  text_draw(twice.data(), SCREEN_W, SCREEN_H, 6, 10, 10, 0xFFFFFFFF, "W");
  text_draw(twice.data(), SCREEN_W, SCREEN_H, 6, 10, 10, 0xFFFFFFFF, "W");
  bool deeper = false;
  for (size_t i = 0; i < once.px.size(); ++i) {
    ASSERT_GE(twice.px[i] >> 24, once.px[i] >> 24);
    deeper |= (twice.px[i] >> 24) > (once.px[i] >> 24);
  }
  EXPECT_TRUE(deeper);
}

TEST(Text, ClipsAtTheSurfaceEdges) {
  std::vector<Color> small(20 * 10, 0);
  text_draw(small.data(), 20, 10, 9, -5, -12, 0xFFFFFFFF, "8888");
  text_draw(small.data(), 20, 10, 6, 15, 5, 0xFFFFFFFF, "WWW");
  int inked = 0;
  for (Color c : small) inked += c != 0;
  EXPECT_GT(inked, 0);
}

TEST(Text, ClippedPixelsAreTheUnclippedOnes) {
  // A text cut by each edge of a small surface draws there exactly what the
  // same text draws in the matching window of a large one, over the grounds
  // the glyph mixes tell apart.
  constexpr int W = 14, H = 9, PAD = 30;
  const int places[][2] = {{-4, -6}, {-13, 2}, {9, -1}, {3, 4}, {-2, 5}, {12, 7}, {-40, 0}};
  for (const auto& place : places)
    for (Color ground : {0x00000000u, 0xFF000000u, 0xFF336699u}) {
      std::vector<Color> small(W * H, ground), large((W + 2 * PAD) * (H + 2 * PAD), ground);
      text_draw(small.data(), W, H, 6, place[0], place[1], 0xFFEEC187u, "8W+");
      text_draw(large.data(), W + 2 * PAD, H + 2 * PAD, 6, place[0] + PAD, place[1] + PAD,
                0xFFEEC187u, "8W+");
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          ASSERT_EQ(small[y * W + x], large[(y + PAD) * (W + 2 * PAD) + x + PAD])
              << "text at " << place[0] << ", " << place[1] << ", pixel " << x << ", " << y;
    }
}

TEST(Text, CentredOnThePoint) {
  // Font 6 at (160, 100), a 40-pixel text: starts at x = 140 and y = 91,
  // so the glyphs cover rows 92..109.
  const char* text = "00000";
  ASSERT_EQ(text_width(6, text), 40);
  Layer centred, placed;
  text_draw_centered(centred.data(), SCREEN_W, SCREEN_H, 6, 160, 100, 0xFFFFFFFF, text);
  text_draw(placed.data(), SCREEN_W, SCREEN_H, 6, 140, 91, 0xFFFFFFFF, text);
  EXPECT_EQ(centred.px, placed.px);
  const std::vector<int> box = centred.ink();
  EXPECT_GE(box[0], 140);
  EXPECT_LE(box[2], 179);
  EXPECT_GE(box[1], 92);
  EXPECT_LE(box[3], 109);
}

TEST(Text, CentringTruncatesTowardZero) {
  // Width 15 and height 13: start at x - 7, y - 6.
  Layer a, b;
  text_draw_centered(a.data(), SCREEN_W, SCREEN_H, 0, 100, 50, 0xFFFFFFFF, "A-");
  ASSERT_EQ(text_width(0, "A-"), 15);
  text_draw(b.data(), SCREEN_W, SCREEN_H, 0, 93, 44, 0xFFFFFFFF, "A-");
  EXPECT_EQ(a.px, b.px);
}

TEST(Text, RightAlignedEndsAtThePoint) {
  Layer a, b;
  text_draw_right(a.data(), SCREEN_W, SCREEN_H, 9, 200, 30, 0xFFFFFFFF, "123");
  text_draw(b.data(), SCREEN_W, SCREEN_H, 9, 155, 30, 0xFFFFFFFF, "123");
  EXPECT_EQ(a.px, b.px);
  EXPECT_LE(a.ink()[2], 199);
}

// ---------------------------------------------------------------------------
// The font family choice.

struct SizeCase {
  int size, lcd, sans;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << "size" << c.size; }

class FontForSize : public testing::TestWithParam<SizeCase> {
 protected:
  // The created instrument ties the font family to UI_FONT.
  void SetUp() override { instrument_create(); }
  void TearDown() override { settings_load_defaults(); }
};

TEST(FontFamily, SansSerifWithoutASource) {
  font_set_family_source(nullptr);
  EXPECT_EQ(font_for_size(10), 5);
  EXPECT_EQ(font_for_size(25), 9);
}

TEST_P(FontForSize, FollowsTheUiFontSetting) {
  const SizeCase& c = GetParam();
  settings_set(UI_FONT, 1);
  EXPECT_EQ(font_for_size(c.size), c.lcd);
  for (int other : {0, 2, 255}) {
    settings_set(UI_FONT, other);
    EXPECT_EQ(font_for_size(c.size), c.sans) << "UI_FONT " << other;
  }
  // Only the low byte of the setting counts: 257 reads as 1.
  settings_set_word(UI_FONT, 257);
  EXPECT_EQ(font_for_size(c.size), c.lcd);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontForSize,
                         testing::Values(SizeCase{10, 0, 5}, SizeCase{14, 2, 6}, SizeCase{17, 2, 7},
                                         SizeCase{20, 3, 8}, SizeCase{25, 4, 9}, SizeCase{12, 0, 0},
                                         SizeCase{0, 0, 0}, SizeCase{-10, 0, 0}));

// ---------------------------------------------------------------------------
// The artwork's promises.

// Nibble at strip column c of the glyph's cell row r (0 = top).
int nibble(const Font& f, int column, int row) {
  const int k = f.height - 1 - row;
  const uint8_t b = f.bitmap[(k * f.strip_width + column) / 2];
  return (column & 1) ? (b & 0x0F) : (b >> 4);
}

struct Ink {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  int total = 0;
};

Ink glyph_ink(int font, char ch, int threshold = 8) {
  const Font& f = FONT_TABLE[font];
  const char* p = std::strchr(f.characters, ch);
  Ink ink;
  if (!p || !*p) return ink;
  const int i = static_cast<int>(p - f.characters);
  for (int c = f.bounds[i]; c < f.bounds[i + 1]; ++c)
    for (int r = 0; r < f.height; ++r) {
      const int n = nibble(f, c, r);
      ink.total += n;
      if (n < threshold) continue;
      ink.left = std::min(ink.left, c - f.bounds[i]);
      ink.right = std::max(ink.right, c - f.bounds[i]);
      ink.top = std::min(ink.top, r);
      ink.bottom = std::max(ink.bottom, r);
    }
  return ink;
}

TEST(Artwork, EveryGlyphButTheSpacersHasInk) {
  for (int f = 0; f < FONT_COUNT; ++f)
    for (const char* c = FONT_TABLE[f].characters; *c; ++c) {
      const bool spacer = f == 6 && (*c == '|' || *c == '~');
      if (spacer)
        EXPECT_EQ(glyph_ink(f, *c, 1).total, 0) << "font 6 spacer '" << *c << "'";
      else
        EXPECT_GT(glyph_ink(f, *c).total, 0) << "font " << f << " '" << *c << "'";
    }
}

TEST(Artwork, DigitsShareABaselineAndAHeight) {
  for (int f = 0; f < FONT_COUNT; ++f) {
    SCOPED_TRACE("font " + std::to_string(f));
    int lo = 1 << 20, hi = -1, top_lo = 1 << 20, top_hi = -1;
    for (char d = '0'; d <= '9'; ++d) {
      const Ink ink = glyph_ink(f, d);
      lo = std::min(lo, ink.bottom);
      hi = std::max(hi, ink.bottom);
      top_lo = std::min(top_lo, ink.top);
      top_hi = std::max(top_hi, ink.top);
    }
    // Round digits may overshoot by a pixel; on the segment display the
    // bevelled tip of a segment that meets no other (the foot of 1, 4, 7)
    // ends up to two rows short of the box.
    const int slack = f <= 4 ? 2 : 1;
    EXPECT_LE(hi - lo, slack);
    EXPECT_LE(top_hi - top_lo, slack);
    // Digits sit in the middle of the cell, so centred text is centred.
    const double middle = (lo + top_lo) / 2.0 + 0.5;
    EXPECT_NEAR(middle, FONT_TABLE[f].height / 2.0, 2.0);
  }
}

TEST(Artwork, DegreeRingIsRaised) {
  for (int f : {4, 7, 8, 9}) {
    const Ink deg = glyph_ink(f, 'd');
    const Ink zero = glyph_ink(f, '0');
    EXPECT_LE(deg.top, zero.top + 1) << "font " << f;
    EXPECT_LT(deg.bottom, (zero.top + zero.bottom) / 2 + 1) << "font " << f;
  }
}

TEST(Artwork, StackedUnitsFillTheDigitHeight) {
  for (int f : {4, 7, 8, 9}) {
    const Ink zero = glyph_ink(f, '0');
    for (char u : std::string(f == 7 ? "knt" : "kn")) {
      const Ink ink = glyph_ink(f, u);
      EXPECT_NEAR(ink.top, zero.top, 2) << "font " << f << " '" << u << "'";
      EXPECT_NEAR(ink.bottom, zero.bottom, 1) << "font " << f << " '" << u << "'";
      // Two letters one above the other: an empty row between them.
      bool gap = false;
      const Font& font = FONT_TABLE[f];
      const int i = static_cast<int>(std::strchr(font.characters, u) - font.characters);
      for (int r = ink.top + 2; r < ink.bottom - 2 && !gap; ++r) {
        int row = 0;
        for (int c = font.bounds[i]; c < font.bounds[i + 1]; ++c) row += nibble(font, c, r);
        gap = row <= 2;
      }
      EXPECT_TRUE(gap) << "font " << f << " '" << u << "'";
    }
  }
}

TEST(Artwork, ArrowheadsPointOutwards) {
  // "{" points left: its left edge is a tip (few rows), its right edge the
  // base (many rows); "}" the other way.
  const Font& f = FONT_TABLE[6];
  auto rows_in_column = [&](char ch, bool leftmost) {
    const Ink ink = glyph_ink(6, ch);
    const int i = static_cast<int>(std::strchr(f.characters, ch) - f.characters);
    const int c = f.bounds[i] + (leftmost ? ink.left : ink.right);
    int rows = 0;
    for (int r = 0; r < f.height; ++r) rows += nibble(f, c, r) >= 8;
    return rows;
  };
  EXPECT_LT(rows_in_column('{', true), rows_in_column('{', false));
  EXPECT_GT(rows_in_column('}', true), rows_in_column('}', false));
}

}  // namespace
