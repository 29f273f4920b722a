/*
 * Renders one PNG contact sheet of the artwork: each font's character list and a shadowed sample
 * line, two composed screens, the heading display's three pictures drawn by the display code, each
 * data-field layout in three styles taken from a fresh host, and each image over a checkerboard.
 * lay_out runs twice over a Sheet. The first pass has empty pixels and only adds up the height,
 * because every Sheet drawing call returns at once while px is empty. The second pass draws into a
 * buffer of that height. heading_picture changes shared settings and restores them, and
 * layout_screen creates and destroys a host of its own.
 */
#include "host/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/heading/heading.h"
#include "graphics/aa.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "host/host.h"
#include "host/png_write.h"
#include "settings/settings.h"
#include "widgets/filter.h"

namespace {

// Three screens side by side need MARGIN + 3 * (320 + 20) = 1036 pixels, which fits inside the
// 1084 left after the right margin.
constexpr int SHEET_W = 1100;
constexpr int MARGIN = 16;
constexpr Color PAPER = 0xFF1C1F24;    // the screen's surround, dark
constexpr Color HEADING = 0xFF06F4CE;  // soft-key label cyan
constexpr Color NOTE = 0xFFB0B0B0;
constexpr Color TEXT = 0xFFFFFFFF;
constexpr Color CHECK_A = 0xFF505050;  // checkerboard behind the images:
constexpr Color CHECK_B = 0xFF8A8A8A;  // white masks and black boxes both show
// Side of each checker square: pixel (X, Y) gets CHECK_B when X / 6 + Y / 6 is odd.
constexpr int CHECK = 6;
constexpr int LABEL_FONT = 5;

// Indexed by font number, so it needs FONT_COUNT entries in font order, as does FONT_SAMPLES.
const char* const FONT_NAMES[FONT_COUNT] = {"LCD 13",   "LCD 17",   "LCD 17",   "LCD 21",
                                            "LCD 29",   "ARIAL 14", "ARIAL 18", "ARIAL 20",
                                            "ARIAL 23", "ARIAL 29"};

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

// Blends image i into a 320 x 240 layer with its top-left at (x, y).
void put(Color* layer, int i, int x, int y) {
  // Images without pixels are skipped, and the layer is both the destination and the picture under
  // the image, so the blend is done in place.
  if (!image_pixels(i)) return;
  gfx_blend(layer, image_pixels(i), layer, SCREEN_W, SCREEN_H, x, y, image_width(i),
            image_height(i));
}

// A dark copy one pixel right and down is drawn first, so the coloured text on top reads as
// shadowed; both are centred on (x, y).
void label(Color* layer, int font, int x, int y, Color c, const char* s) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x + 1, y + 1, 0xFF303030, s);
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, c, s);
}

// The attitude screen's furniture where the pages put it, with sample
// texts, so that the pictures can be judged together with the fonts.
void attitude_mock(Color* out) {
  // The static layers are reused on each call. The two rectangles cover all 240 rows (140 + 100),
  // and over is cleared before each stage, so nothing is left over from an earlier call.
  static FrameLayer base, over;
  gfx_fill_rect(base, 0, 0, SCREEN_W, 140, 0xFF3878A8);
  gfx_fill_rect(base, 0, 140, SCREEN_W, 100, 0xFF603C04);
  gfx_clear(over);
  // Horizon at y 140, with pitch lines at 120 and 100 (k = 1, 2) labelled 10 and 20; each label is
  // drawn 9 rows above its line.
  gfx_line_aa(over, SCREEN_W, SCREEN_H, 0.0f, 140.0f, 319.0f, 140.0f, 0xFFFFFFFF);
  for (int k = 1; k <= 2; ++k) {
    const float y = 140.0f - 20.0f * k;
    gfx_line_aa(over, SCREEN_W, SCREEN_H, 140.0f, y, 180.0f, y, 0xFFFFFFFF);
    char n[4];
    std::snprintf(n, sizeof n, "%d", 10 * k);
    text_draw(over, SCREEN_W, SCREEN_H, 6, 186, static_cast<int>(y) - 9, 0xFFFFFFFF, n);
  }
  put(over, 48, 94, 135);
  // Each stage is blended into base before over is cleared, so later stages stack on top of
  // earlier ones.
  gfx_blend(base, over, base, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  gfx_clear(over);
  put(over, 0, 0, 0);
  put(over, 0, 0, 0);
  gfx_blend(base, over, base, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  gfx_clear(over);
  // Airspeed readout and altitude box.
  gfx_copy(over, image_pixels(40), SCREEN_W, SCREEN_H, 2, 121, image_width(40), image_height(40));
  // The one-pixel offset of the dark copy gives the same shadow as label.
  text_draw_right(over, SCREEN_W, SCREEN_H, 9, 52, 125, 0xFF303030, "120");
  text_draw_right(over, SCREEN_W, SCREEN_H, 9, 51, 124, 0xFFFFFFFF, "120");
  text_draw(over, SCREEN_W, SCREEN_H, 5, 33, 116, 0xFF303030, "IAS");
  text_draw(over, SCREEN_W, SCREEN_H, 5, 32, 115, 0xFFFFFFFF, "IAS");
  gfx_copy(over, image_pixels(20), SCREEN_W, SCREEN_H, 247, 122, image_width(20), image_height(20));
  text_draw_right(over, SCREEN_W, SCREEN_H, 9, 279, 124, 0xFFFFFFFF, "4");
  text_draw_right(over, SCREEN_W, SCREEN_H, 8, 317, 124, 0xFFFFFFFF, "500");
  text_draw(over, SCREEN_W, SCREEN_H, 5, 290, 114, 0xFFFFFFFF, "ALT");
  // AoA gauge: six segments lit, the rest as dashes.
  static const int SEG[10][3] = {{4, 78, 193}, {6, 72, 185},  {7, 69, 172},  {8, 67, 163},
                                 {9, 65, 151}, {10, 64, 138}, {11, 65, 123}, {12, 66, 109},
                                 {13, 72, 93}, {5, 78, 77}};
  static const int DASH[10][3] = {{91, 95, 192}, {86, 91, 184}, {82, 88, 176}, {77, 84, 166},
                                  {74, 82, 154}, {73, 82, 142}, {73, 83, 128}, {76, 87, 114},
                                  {82, 95, 99},  {90, 104, 85}};
  // Each SEG row is an image index and a position; the first six are copied as lit segments, and
  // the other four draw the matching DASH row's three coordinates as a grey span.
  for (int j = 0; j < 10; ++j) {
    const int i = SEG[j][0];
    if (j < 6)
      gfx_copy(over, image_pixels(i), SCREEN_W, SCREEN_H, SEG[j][1], SEG[j][2], image_width(i),
               image_height(i));
    else
      gfx_hspan(over, SCREEN_W, SCREEN_H, DASH[j][0], DASH[j][1], DASH[j][2], 0xFF808080);
  }
  text_draw(over, SCREEN_W, SCREEN_H, 5, 96, 205, 0xFFFFFFFF, "AoA");
  // Slip indicator, roll pointer, banner, battery.
  put(base, 53, 110, 206 - 20);
  put(over, 54, 154, 209 - 20);
  gfx_copy(over, image_pixels(56), SCREEN_W, SCREEN_H, 146, 191, 2, 16);
  gfx_copy(over, image_pixels(56), SCREEN_W, SCREEN_H, 174, 191, 2, 16);
  put(over, 52, 148, 30);
  put(over, 1, 105, 80);
  text_draw_centered(over, SCREEN_W, SCREEN_H, 6, 160, 93, 0xFF000000, "G LIMIT");
  // Soft keys and the knob label.
  put(over, 27, 0, 213);
  label(over, 5, 60, 225, 0xFF06F4CE, "MODE");
  gfx_copy(over, image_pixels(43), SCREEN_W, SCREEN_H, 94, 194, image_width(43), image_height(43));
  text_draw_centered(over, SCREEN_W, SCREEN_H, 6, 105, 223, 0xFFFF00FF, "{");
  text_draw_centered(over, SCREEN_W, SCREEN_H, 6, 215, 223, 0xFFFF00FF, "}");
  text_draw_centered(over, SCREEN_W, SCREEN_H, 5, 160, 204, 0xFFFF00FF, "SET BARO");
  text_draw_centered(over, SCREEN_W, SCREEN_H, 7, 160, 222, 0xFFFF00FF, "29.92");
  put(over, 18, 250, 216);
  text_draw_centered(over, SCREEN_W, SCREEN_H, 5, 268, 225, 0xFFFFFFFF, "100%");
  put(over, 31, 292, 220);
  // Final composition: over blended onto base into the caller's frame.
  gfx_blend(out, over, base, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

// The traffic picture's symbols drawn as the traffic page draws them:
// rings, the ownship, turned alpha-mask sprites with altitude tags.
void traffic_mock(Color* out) {
  // Opaque black background. The Canvas wraps the same pixels, so the aa_ calls and the gfx_ calls
  // draw on one frame.
  gfx_fill_rect(out, 0, 0, SCREEN_W, SCREEN_H, 0xFF000000);
  Canvas c{out, SCREEN_W, SCREEN_H};
  // Rings of radius 150, 100 and 50 centred at (160, 160); the two larger ones run off the 320 x
  // 240 frame.
  for (float r : {150.0f, 100.0f, 50.0f}) aa_circle(&c, 0xFF404040, 160, 160, r);
  gfx_line_aa(out, SCREEN_W, SCREEN_H, 160.0f, 20.0f, 160.0f, 144.0f, 0xFF808080);
  put(out, 49, 160 - 20 + 1, 160 - 20 + 1);
  struct Target {
    float x, y;
    int angle, image;
    Color color;
    const char* tag;
  };
  const Target t[] = {{110, 95, 30, 22, 0xFF00FFFF, "+05"},
                      {215, 120, -75, 22, 0xFFFFFFFF, "-12"},
                      {95, 185, 0, 24, 0xFF00FFFF, "+00"},
                      {230, 200, 160, 25, 0xFFFFFF00, "-03"},
                      {170, 60, 95, 26, 0xFFFF0000, "+01"}};
  for (const Target& k : t) {
    // The target is turned by its angle. Image 23 sits 12 pixels to the right, upright for '+'
    // tags and turned 180 for the others. The tag is placed 16 rows below a '-' target and 16
    // above any other.
    aa_draw_sprite_rotated(&c, &c, image_canvas(k.image), k.color, k.x, k.y, k.angle);
    aa_draw_sprite_rotated(&c, &c, image_canvas(23), k.color, k.x + 12, k.y,
                           k.tag[0] == '+' ? 0 : 180);
    const int dy = k.tag[0] == '-' ? 16 : -16;
    text_draw_centered(out, SCREEN_W, SCREEN_H, 5, static_cast<int>(k.x) + 8,
                       static_cast<int>(k.y) + dy, k.color, k.tag);
  }
  Canvas line{out, SCREEN_W, SCREEN_H};
  // A line along the first target's 30-degree angle, from 10 to 50 pixels out along (0.5, -0.866):
  // (115, 86.3) to (135, 51.7).
  aa_line(&line, 110.0f + 5.0f, 95.0f - 8.7f, 110.0f + 25.0f, 95.0f - 43.3f, 0xFF00AD8D);
  // Heading and bearing bugs turned about the card, as the HSI draws them.
  Transform2D tr;
  // The heading bug sits on radius 107 at 0.6 rad, at about (160 + 60.4, 160 - 88.3) = (220.4,
  // 71.7).
  transform_rotate(&tr, -0.6f);
  gfx_draw_rotated_centered(out, SCREEN_W, SCREEN_H, image_pixels(39), image_width(39),
                            image_height(39), 160.0f + 107.0f * std::sin(0.6f),
                            160.0f - 107.0f * std::cos(0.6f), tr, 1.0f);
  Transform2D tb;
  // The bearing bug sits on radius 103 at 0.9 rad, on the left, at about (160 - 80.7, 160 - 64.0)
  // = (79.3, 96.0).
  transform_rotate(&tb, 0.9f);
  gfx_draw_rotated_centered(out, SCREEN_W, SCREEN_H, image_pixels(28), image_width(28),
                            image_height(28), 160.0f - 103.0f * std::sin(0.9f),
                            160.0f - 103.0f * std::cos(0.9f), tb, 1.0f);
  put(out, 27, 0, 213);
  label(out, 5, 60, 225, 0xFFFFFFFF, "15 NM");
  label(out, 5, 260, 225, 0xFFFFFFFF, "NORMAL");
}

// The instrument's own screen for a data-field layout and style: a fresh
// instrument (no link) flying the demonstration for ten seconds, past its
// start-up screen, so every field shows a value.
void layout_screen(Color* out, int function, int layout, int style) {
  // Settings are given by name, and the link is off, so the picture depends only on the
  // instrument's own demonstration.
  HostConfig config;
  config.link_enabled = false;
  config.settings = {{"UNIT_FUNCTION", function}, {"FIELD_LAYOUT", layout}, {"UI_STYLE", style}};
  host_create(config);
  // 500 frame ticks with a second tick after each 50th, so 10 second ticks in all; the frame is
  // copied out before host_destroy.
  constexpr int TICKS_PER_SECOND = 50, SECONDS = 10;
  for (int t = 1; t <= TICKS_PER_SECOND * SECONDS; ++t) {
    host_on_frame_tick();
    if (t % TICKS_PER_SECOND == 0) host_on_second_tick();
  }
  const Color* frame = host_output_frame();
  std::copy(frame, frame + SCREEN_PIXELS, out);
  host_destroy();
}

struct LayoutShot {
  int function, layout;
  const char* name;
};
// Every layout of the attitude display (the last the transponder layout)
// and the heading display's three.
constexpr LayoutShot LAYOUT_SHOTS[] = {
    {0, 0, "ATTITUDE LAYOUT 1"}, {0, 1, "ATTITUDE LAYOUT 2"},
    {0, 2, "ATTITUDE LAYOUT 3"}, {0, 3, "ATTITUDE TRANSPONDER LAYOUT"},
    {1, 0, "HEADING LAYOUT 1"},  {1, 1, "HEADING LAYOUT 2"},
    {1, 2, "HEADING LAYOUT 3"},
};
// Indexed by the UI_STYLE value 0..2 that lay_out passes to layout_screen.
const char* const STYLE_NAMES[3] = {"LEGACY", "EFIS", "VINTAGE"};

// The heading display's three pictures drawn by the heading display itself,
// flying the demonstration with the heading bug at 35 until the values have
// settled. The settings it needs are put back afterwards.
void heading_picture(Color* out, int page) {
  static FrameLayer base, over;
  // The current values are saved, so the sheet leaves DEMO_MODE and HEADING_BUG as it found them.
  const int demo = settings_get(DEMO_MODE), bug = settings_get_word(HEADING_BUG);
  settings_set(DEMO_MODE, 1);
  settings_set_word(HEADING_BUG, 35);
  hdg_bug_init();
  hdg_bug_in_use_set(1);
  nav_page_set(page);
  // Source 0 is used for page 1 (the rose) and source 1 for the HSI and the arc.
  nav_source_set(page == 1 ? 0 : 1);
  // 600 draws with ten filter steps each, so 6000 steps in all, for the demonstration's values to
  // settle; the scale is set again before every draw.
  for (int i = 0; i < 600; ++i) {
    nav_display_state().scale_index = 5;  // 50 nm: the waypoint on the arc
    gfx_clear(over);
    gfx_clear(base);
    heading_display_draw(over, base);
    for (int k = 0; k < 10; ++k) filter_step();
  }
  gfx_blend(out, over, base, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  put(out, 27, 0, 213);
  settings_set(DEMO_MODE, demo);
  settings_set_word(HEADING_BUG, bug);
  // hdg_bug_init runs again after the restore, so the bug state follows the restored word.
  hdg_bug_init();
}
void rose_mock(Color* out) { heading_picture(out, 1); }
void hsi_mock(Color* out) { heading_picture(out, 2); }
void arc_mock(Color* out) { heading_picture(out, 3); }

// Drawing onto the sheet, which grows downwards as things are added. The
// first pass only measures (pixels null); the second draws.
struct Sheet {
  // An empty px means the measuring pass; h stays 0 until contact_sheet_write sets it for drawing.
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
        // Pixels outside the sheet are skipped. Example: X = 13, Y = 2 gives 2 + 0 = 2, which is
        // even, so CHECK_A.
        px[static_cast<size_t>(Y * w + X)] = (((X / CHECK) + (Y / CHECK)) & 1) ? CHECK_B : CHECK_A;
      }
  }
  void image(int index, int x, int y) {
    if (!drawing() || !image_pixels(index)) return;
    gfx_blend(px.data(), image_pixels(index), px.data(), w, h, x, y, image_width(index),
              image_height(index));
  }
  // Nothing is clipped, so the caller must place the whole 320 x 240 frame inside the sheet.
  // OR-ing in 0xFF000000 makes every copied pixel opaque.
  void screen(void (*draw)(Color*), int x, int y) {
    if (!drawing()) return;
    static FrameLayer frame;
    draw(frame);
    for (int j = 0; j < SCREEN_H; ++j)
      for (int i = 0; i < SCREEN_W; ++i)
        px[static_cast<size_t>((y + j) * w + x + i)] = frame[j * SCREEN_W + i] | 0xFF000000u;
  }
  void frame(const Color* frame, int x, int y) {
    if (!drawing()) return;
    for (int j = 0; j < SCREEN_H; ++j)
      for (int i = 0; i < SCREEN_W; ++i)
        px[static_cast<size_t>((y + j) * w + x + i)] = frame[j * SCREEN_W + i] | 0xFF000000u;
  }
  // A one-pixel horizontal line from MARGIN to w - MARGIN.
  void rule(int y) {
    if (!drawing()) return;
    for (int x = MARGIN; x < w - MARGIN; ++x) px[static_cast<size_t>(y * w + x)] = 0xFF3A3F46;
  }
};

// Draws (or measures) the whole sheet; returns its height.
int lay_out(Sheet& s) {
  // Vertical advance for one line of label text.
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
    // The character count is the length of the font's character list.
    std::snprintf(label, sizeof label, "FONT %d  %s  (%d chars)", f, FONT_NAMES[f],
                  static_cast<int>(std::string(FONT_TABLE[f].characters).size()));
    s.text(LABEL_FONT, MARGIN, y, NOTE, label);
    y += line5;
    // The full character list, wrapped to the sheet, glyph after glyph.
    int x = MARGIN;
    const int row = FONT_TABLE[f].height + 4;
    for (const char* c = FONT_TABLE[f].characters; *c; ++c) {
      const int w = char_width(f, *c);
      // A glyph that would pass the right margin starts a new row of height font height + 4;
      // glyphs sit 2 pixels apart.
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
  y += 6;
  s.text(LABEL_FONT, MARGIN, y, NOTE,
         "IN USE: the pictures where the pages place them, with sample texts");
  y += line5;
  s.screen(attitude_mock, MARGIN, y);
  s.screen(traffic_mock, MARGIN + SCREEN_W + 20, y);
  y += SCREEN_H + 12;
  s.text(LABEL_FONT, MARGIN, y, NOTE,
         "HEADING DISPLAY: compass rose, GPS HSI and GPS arc, as the heading display draws them");
  y += line5;
  s.screen(rose_mock, MARGIN, y);
  s.screen(hsi_mock, MARGIN + SCREEN_W + 20, y);
  s.screen(arc_mock, MARGIN + 2 * (SCREEN_W + 20), y);
  y += SCREEN_H + 12;
  s.rule(y);
  y += 6;
  s.text(LABEL_FONT, MARGIN, y, NOTE,
         "DATA FIELDS: every layout as the instrument composes it, in the three styles");
  y += line5;
  // Seven layouts by three styles. The measuring pass never builds a host but advances y by the
  // same amounts, so both passes agree on the height.
  for (const LayoutShot& shot : LAYOUT_SHOTS) {
    for (int style = 0; style < 3; ++style) {
      const int x = MARGIN + style * (SCREEN_W + 20);
      char label[64];
      std::snprintf(label, sizeof label, "%s  %s", shot.name, STYLE_NAMES[style]);
      s.text(LABEL_FONT, x, y, TEXT, label);
      if (s.drawing()) {
        static FrameLayer screen;
        layout_screen(screen, shot.function, shot.layout, style);
        s.frame(screen, x, y + line5);
      }
    }
    y += line5 + SCREEN_H + 10;
  }
  s.rule(y);
  y += 8;
  // Images in index order, flowed into rows; index and size under each.
  int x = MARGIN, row_h = 0;
  for (int i = 0; i < IMAGE_COUNT; ++i) {
    // Width and height are at least 1, so an image without pixels still gets a cell for its
    // MISSING label.
    const int iw = std::max(image_width(i), 1), ih = std::max(image_height(i), 1);
    char label[32];
    if (image_pixels(i))
      std::snprintf(label, sizeof label, "%d  %dx%d", i, image_width(i), image_height(i));
    else
      std::snprintf(label, sizeof label, "%d  MISSING", i);
    // The wider of the image with its 8-pixel checker border and the label, plus a 14-pixel gap.
    // Example: a 40 x 20 image with a 60-pixel label gives max(48, 60) + 14 = 74.
    const int cell_w = std::max(iw + 8, text_width(LABEL_FONT, label)) + 14;
    const int cell_h = ih + 8 + line5;
    // A cell wraps only when the row already holds something, so a cell wider than the sheet still
    // takes a row of its own.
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
  // The last row's height and the bottom margin are included.
  return y + row_h + MARGIN;
}

}  // namespace

// The first lay_out only measures, and the second draws into a buffer of exactly that height.
bool contact_sheet_write(const char* path, std::string* error) {
  Sheet measure;
  const int height = lay_out(measure);
  Sheet sheet;
  sheet.h = height;
  // Every pixel starts as PAPER, so whatever nothing draws on shows the dark surround.
  sheet.px.assign(static_cast<size_t>(SHEET_W) * height, PAPER);
  lay_out(sheet);
  return png_write(path, sheet.px.data(), sheet.w, sheet.h, false, error);
}
