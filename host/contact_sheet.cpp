#include "host/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "host/png_write.h"

namespace {

constexpr int SHEET_W = 1100;
constexpr int MARGIN = 16;
constexpr Color PAPER = 0xFF1C1F24;      // the screen's surround, dark
constexpr Color HEADING = 0xFF06F4CE;    // soft-key label cyan
constexpr Color NOTE = 0xFFB0B0B0;
constexpr Color TEXT = 0xFFFFFFFF;
constexpr Color CHECK_A = 0xFF505050;    // checkerboard behind the images:
constexpr Color CHECK_B = 0xFF8A8A8A;    // white masks and black boxes both show
constexpr int CHECK = 6;
constexpr int LABEL_FONT = 5;

const char* const FONT_NAMES[FONT_COUNT] = {"LCD 13", "LCD 17", "LCD 17", "LCD 21", "LCD 29",
                                            "ARIAL 14", "ARIAL 18", "ARIAL 20", "ARIAL 23",
                                            "ARIAL 29"};

// Lines of sample text per font, as the instrument writes them.
const char* const FONT_SAMPLES[FONT_COUNT] = {
    "IAS 120 KTS  ALT 4500  15nm 85%",
    "29.92  -1500  +2.5",
    "SET BARO 1013  NO GPS",
    "+1500  -0.5  120",
    "29.92  24dc  75df  120k  15n  12:30",
    "SOFTWARE VERSION 2.3.9  NO DATA  Light",
    "{ MANUAL BRT }  QD-50-C  SET ALT  Rotorcraft",
    "29.92  120k  4500t  -15dc  12:30",
    "8190  29.92  120k  15n  75df",
    "120  4500  29.92  -15dc  12:30",
};

// Drawing onto the sheet, which grows downwards as things are added. The
// first pass only measures (pixels null); the second draws.
struct Sheet {
  std::vector<Color> px;
  int w = SHEET_W, h = 0;
  bool drawing() const { return !px.empty(); }
  void text(int font, int x, int y, Color c, const char* s) {
    if (drawing()) text_draw(px.data(), w, h, font, x, y, c, s);
  }
  void checker(int x, int y, int cw, int ch) {
    if (!drawing()) return;
    for (int j = 0; j < ch; ++j)
      for (int i = 0; i < cw; ++i) {
        const int X = x + i, Y = y + j;
        if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
        px[static_cast<size_t>(Y * w + X)] = (((X / CHECK) + (Y / CHECK)) & 1) ? CHECK_B : CHECK_A;
      }
  }
  void image(int index, int x, int y) {
    if (!drawing() || !image_pixels(index)) return;
    gfx_blend(px.data(), image_pixels(index), px.data(), w, h, x, y, image_width(index),
              image_height(index));
  }
  void rule(int y) {
    if (!drawing()) return;
    for (int x = MARGIN; x < w - MARGIN; ++x) px[static_cast<size_t>(y * w + x)] = 0xFF3A3F46;
  }
};

// Draws (or measures) the whole sheet; returns its height.
int lay_out(Sheet& s) {
  const int line5 = FONT_TABLE[LABEL_FONT].height + 4;
  int y = MARGIN;
  s.text(6, MARGIN, y, HEADING, "QD-50-C ARTWORK");
  s.text(LABEL_FONT, MARGIN + 190, y + 3, NOTE,
         "every font's characters at size, then every image over a checkerboard");
  y += FONT_TABLE[6].height + 10;

  for (int f = 0; f < FONT_COUNT; ++f) {
    s.rule(y);
    y += 6;
    char label[64];
    std::snprintf(label, sizeof label, "FONT %d  %s  (%d chars)", f, FONT_NAMES[f],
                  static_cast<int>(std::string(FONT_TABLE[f].characters).size()));
    s.text(LABEL_FONT, MARGIN, y, NOTE, label);
    y += line5;
    // The full character list, wrapped to the sheet, glyph after glyph.
    int x = MARGIN;
    const int row = FONT_TABLE[f].height + 4;
    for (const char* c = FONT_TABLE[f].characters; *c; ++c) {
      const int w = char_width(f, *c);
      if (x + w > SHEET_W - MARGIN) {
        x = MARGIN;
        y += row;
      }
      const char one[2] = {*c, 0};
      s.text(f, x, y, TEXT, one);
      x += w + 2;
    }
    y += row + 2;
    // A shadowed sample line, the way labels appear on the instrument.
    s.text(f, MARGIN + 1, y + 1, 0xFF303030, FONT_SAMPLES[f]);
    s.text(f, MARGIN, y, TEXT, FONT_SAMPLES[f]);
    y += row + 6;
  }

  s.rule(y);
  y += 8;
  // Images in index order, flowed into rows; index and size under each.
  int x = MARGIN, row_h = 0;
  for (int i = 0; i < IMAGE_COUNT; ++i) {
    const int iw = std::max(image_width(i), 1), ih = std::max(image_height(i), 1);
    char label[32];
    if (image_pixels(i))
      std::snprintf(label, sizeof label, "%d  %dx%d", i, image_width(i), image_height(i));
    else
      std::snprintf(label, sizeof label, "%d  MISSING", i);
    const int cell_w = std::max(iw + 8, text_width(LABEL_FONT, label)) + 14;
    const int cell_h = ih + 8 + line5;
    if (x + cell_w > SHEET_W - MARGIN && x > MARGIN) {
      x = MARGIN;
      y += row_h + 10;
      row_h = 0;
    }
    s.checker(x, y, iw + 8, ih + 8);
    s.image(i, x + 4, y + 4);
    s.text(LABEL_FONT, x, y + ih + 9, image_pixels(i) ? TEXT : 0xFFFF0000, label);
    x += cell_w;
    row_h = std::max(row_h, cell_h);
  }
  return y + row_h + MARGIN;
}

}  // namespace

bool contact_sheet_write(const char* path, std::string* error) {
  Sheet measure;
  const int height = lay_out(measure);
  Sheet sheet;
  sheet.h = height;
  sheet.px.assign(static_cast<size_t>(SHEET_W) * height, PAPER);
  lay_out(sheet);
  return png_write(path, sheet.px.data(), sheet.w, sheet.h, false, error);
}
