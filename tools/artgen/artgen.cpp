// qd50-artgen: draws the instrument's 68 pictures and writes them as PNG files
// (assets/images/00.png ... 67.png), each with exactly the size, colour type
// (RGB or RGBA, 8 bits) and interlacing the firmware's image table expects.
// Drawing is cairo; writing is libpng, so every file's format is ours to set.
// The same inputs always give the same files.
//
//   qd50-artgen --out-dir assets/images [--font-dir DIR]
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* VERSION = "1.0";
constexpr double PI = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// The image table: size, format and interlacing of every index.

struct ImageSpec {
  int w, h;
  bool alpha;       // RGBA, else RGB
  bool interlaced;  // Adam7
};

const ImageSpec SPECS[68] = {
    {320, 240, true, false},  // 0 full-screen shading
    {110, 30, true, true},    // 1 amber alert banner
    {110, 30, true, true},    // 2 red alert banner
    {22, 110, true, false},   // 3 attitude-reference flag
    {28, 7, true, false},     // 4 AoA segment 1
    {33, 16, true, false},    // 5 AoA segment 10
    {28, 7, true, false},     // 6 AoA segment 2
    {27, 12, true, false},    // 7 AoA segment 3
    {28, 12, true, false},    // 8 AoA segment 4
    {26, 13, true, false},    // 9 AoA segment 5
    {26, 13, true, false},    // 10 AoA segment 6
    {26, 15, true, false},    // 11 AoA segment 7
    {29, 15, true, false},    // 12 AoA segment 8
    {31, 16, true, false},    // 13 AoA segment 9
    {20, 20, true, true},     // 14 GPS icon (not drawn)
    {20, 20, true, true},     // 15 link icon (not drawn)
    {20, 20, true, true},     // 16 caution icon (not drawn)
    {20, 20, true, true},     // 17 check icon (not drawn)
    {39, 18, true, false},    // 18 battery outline
    {73, 33, true, false},    // 19 altitude box, wide
    {73, 33, true, false},    // 20 altitude box, narrow
    {55, 60, true, false},    // 21 field selection marker
    {16, 16, true, false},    // 22 traffic: outline arrowhead
    {8, 12, true, false},     // 23 traffic: vertical trend arrow
    {16, 16, true, false},    // 24 traffic: outline diamond
    {16, 16, true, false},    // 25 traffic: filled arrowhead
    {16, 16, true, false},    // 26 traffic: filled diamond
    {320, 25, true, false},   // 27 soft-key bar
    {20, 10, true, false},    // 28 bearing bug
    {44, 25, true, false},    // 29 NAV tag (not drawn)
    {100, 15, true, false},   // 30 scale bar (not drawn)
    {8, 13, false, false},    // 31 lightning bolt
    {19, 7, true, false},     // 32 "DG"
    {45, 20, true, true},     // 33 LINK tag (not drawn)
    {15, 15, true, true},     // 34 white ball
    {15, 15, true, true},     // 35 amber ball
    {15, 15, true, false},    // 36 red ball
    {22, 7, true, false},     // 37 "GPS"
    {25, 7, true, false},     // 38 "HDG"
    {30, 16, true, false},    // 39 heading bug
    {53, 33, true, false},    // 40 value box
    {78, 133, true, false},   // 41 left arc marker
    {27, 23, true, false},    // 42 caution triangle (not drawn)
    {132, 40, true, true},    // 43 knob label plate
    {22, 110, true, false},   // 44 magnetometer aiding flag
    {22, 110, true, false},   // 45 magnetometer calibration flag
    {55, 45, true, true},     // 46 field selection marker, short
    {69, 18, true, false},    // 47 ON BATTERY label
    {134, 24, true, false},   // 48 aircraft symbol
    {40, 40, true, true},     // 49 ownship, white
    {40, 40, true, false},    // 50 ownship, vintage
    {69, 132, true, false},   // 51 right arc marker
    {25, 22, true, false},    // 52 roll pointer
    {100, 25, true, false},   // 53 slip tube
    {16, 20, true, false},    // 54 slip ball
    {16, 20, true, false},    // 55 slip ball, half a pixel right
    {2, 16, false, false},    // 56 slip reference mark
    {184, 76, false, false},  // 57 start-up logo
    {10, 15, true, false},    // 58 vertical-speed target bug
    {22, 7, true, false},     // 59 "TRK"
    {15, 20, true, false},    // 60 thermometer (not drawn)
    {91, 9, true, true},      // 61 colour band (not drawn)
    {91, 9, true, true},      // 62 tick scale (not drawn)
    {20, 21, true, false},    // 63 power icon (not drawn)
    {110, 17, true, false},   // 64 aircraft symbol, vintage
    {20, 10, true, true},     // 65 vertical-speed pointer
    {22, 14, true, false},    // 66 AP tag (not drawn)
    {32, 32, true, false},    // 67 waypoint star
};

// ---------------------------------------------------------------------------
// Drawing helpers.

struct Rgb {
  double r, g, b;
};
Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

const Rgb WHITE = rgb(255, 255, 255);
const Rgb BLACK = rgb(0, 0, 0);
const Rgb AMBER = rgb(255, 170, 0);
const Rgb RED = rgb(255, 0, 0);
const Rgb GREEN = rgb(0, 210, 0);
const Rgb MAGENTA = rgb(255, 0, 255);
const Rgb TEAL = rgb(0, 128, 128);
const Rgb YELLOW = rgb(255, 255, 0);

void set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
  cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  bool first = true;
  for (const auto& p : pts) {
    if (first)
      cairo_move_to(cr, p.first, p.second);
    else
      cairo_line_to(cr, p.first, p.second);
    first = false;
  }
  cairo_close_path(cr);
}

// Fonts for lettering in pictures, loaded from files so that the result does
// not depend on the machine's font configuration.
struct Fonts {
  FT_Library lib = nullptr;
  cairo_font_face_t* bold = nullptr;
  cairo_font_face_t* regular = nullptr;
};
Fonts g_fonts;

cairo_font_face_t* load_face(const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(g_fonts.lib, path.c_str(), 0, &face)) {
    std::fprintf(stderr, "qd50-artgen: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

void use_font(cairo_t* cr, bool bold, double px) {
  cairo_set_font_face(cr, bold ? g_fonts.bold : g_fonts.regular);
  cairo_set_font_size(cr, px);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// Text centred on x with its capital letters centred on y.
void text_centred(cairo_t* cr, const char* s, double x, double y) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s, &e);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  cairo_move_to(cr, x - e.x_advance / 2, y - cap.y_bearing / 2);
  cairo_show_text(cr, s);
}

// A 5 x 7 pixel face for lettering too small for outline fonts (the
// heading-source labels, the battery label): crisp whole pixels.
const char* pixel_glyph(char c) {
  switch (c) {
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'B': return "####.#...##...#####.#...##...#####.";
    case 'D': return "####.#...##...##...##...##...#####.";
    case 'E': return "######....#....####.#....#....#####";
    case 'G': return ".###.#...##....#.####...##...#.####";
    case 'H': return "#...##...##...#######...##...##...#";
    case 'I': return ".###...#....#....#....#....#...###.";
    case 'K': return "#...##..#.#.#..##...#.#..#..#.#...#";
    case 'L': return "#....#....#....#....#....#....#####";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'P': return "####.#...##...#####.#....#....#....";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'S': return ".#####....#.....###.....#....#####.";
    case 'T': return "#####..#....#....#....#....#....#..";
    case 'U': return "#...##...##...##...##...##...#.###.";
    case 'Y': return "#...##...#.#.#...#....#....#....#..";
    case 'C': return ".###.#...##....#....#....#...#.###.";
    case 'M': return "#...###.###.#.##...##...##...##...#";
    case 'F': return "######....#....####.#....#....#....";
    case 'V': return "#...##...##...##...##...#.#.#...#..";
    case 'W': return "#...##...##...##.#.##.#.##.#.#.#.#.";
    case 'X': return "#...##...#.#.#...#...#.#.#...##...#";
    case 'Z': return "#####....#...#...#...#...#....#####";
    default: return nullptr;
  }
}

int pixel_text_width(const char* s, int spacing = 1) {
  int w = 0;
  for (const char* p = s; *p; ++p) w += (*p == ' ') ? 3 : 5 + spacing;
  return w > 0 ? w - spacing : 0;
}

void pixel_text(cairo_t* cr, const char* s, int x, int y, int spacing = 1) {
  for (const char* p = s; *p; ++p) {
    if (*p == ' ') {
      x += 3;
      continue;
    }
    const char* g = pixel_glyph(*p);
    if (g)
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
          if (g[r * 5 + c] == '#') cairo_rectangle(cr, x + c, y + r, 1, 1);
    x += 5 + spacing;
  }
  cairo_fill(cr);
}

// ---------------------------------------------------------------------------
// The pictures. Each draws into a cleared ARGB surface of its own size.

using Painter = std::function<void(cairo_t*, int w, int h)>;

void screen_shading(cairo_t* cr, int, int) {
  // Black beyond the round glass, with a short soft edge that the two
  // passes of the composer deepen into a bezel shadow.
  cairo_pattern_t* p = cairo_pattern_create_radial(160, 120, 146, 160, 120, 162);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 0.55, 0, 0, 0, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0, 1.0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

void alert_banner(cairo_t* cr, Rgb c) {
  // The text (font 6, black) is centred on row 13 of the banner.
  rounded_rect(cr, 3, 3, 105, 25, 5);
  set(cr, BLACK, 0.55);
  cairo_fill(cr);
  rounded_rect(cr, 1, 1, 106, 25, 5);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 1, 0, 26);
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r + 0.15), std::min(1.0, c.g + 0.2),
                                   std::min(1.0, c.b + 0.2));
  cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.85, c.g * 0.85, c.b * 0.85);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  set(cr, BLACK, 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void warning_flag(cairo_t* cr, int w, int h, const char* letters) {
  rounded_rect(cr, 1.5, 1.5, w - 3, h - 3, 3);
  set(cr, rgb(220, 0, 0));
  cairo_fill_preserve(cr);
  set(cr, WHITE, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Upright letters stacked from the top, as on a mechanical flag.
  set(cr, WHITE);
  use_font(cr, true, 15);
  const int n = static_cast<int>(std::strlen(letters));
  const double step = 22.0, top = (h - step * n) / 2 + step / 2;
  for (int i = 0; i < n; ++i) {
    const char s[2] = {letters[i], 0};
    text_centred(cr, s, w / 2.0, top + i * step);
  }
}

// AoA gauge segments: screen boxes (top-left, size) of segments 1..10 and
// the image that holds each. Together the segments make one thick arc, a
// band between radii 72 and 96 about the attitude centre (160, 140), cut
// into blocks by rows. Each block stays clear of the boxes of the segments
// above it, because the gauge copies lit segments (transparency included)
// one after another from the bottom.
struct AoaSegment {
  int image, x, y, w, h;
  Rgb colour;
};
const AoaSegment AOA[10] = {
    {4, 78, 193, 28, 7, GREEN},   {6, 72, 185, 28, 7, GREEN},   {7, 69, 172, 27, 12, GREEN},
    {8, 67, 163, 28, 12, GREEN},  {9, 65, 151, 26, 13, GREEN},  {10, 64, 138, 26, 13, GREEN},
    {11, 65, 123, 26, 15, AMBER}, {12, 66, 109, 29, 15, AMBER}, {13, 72, 93, 31, 16, RED},
    {5, 78, 77, 33, 16, RED},
};

void aoa_segment(cairo_t* cr, int index) {
  int j = 0;
  while (AOA[j].image != index) ++j;
  const AoaSegment& s = AOA[j];
  // Rows this block may use: its box, below any later box, with a one-row
  // gap to the block above.
  int top = 0;
  for (int k = j + 1; k < 10; ++k) top = std::max(top, AOA[k].y + AOA[k].h - s.y);
  top += 1;
  cairo_translate(cr, -s.x, -s.y);  // screen coordinates from here on
  cairo_rectangle(cr, s.x + 0.5, s.y + top, s.w - 1.0, s.h - top - 0.5);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 160, 140, 96, 0, 2 * PI);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 160, 140, 72, 2 * PI, 0);
  cairo_pattern_t* g = cairo_pattern_create_linear(s.x, 0, s.x + s.w, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, s.colour.r + 0.15),
                                   std::min(1.0, s.colour.g + 0.15),
                                   std::min(1.0, s.colour.b + 0.15));
  cairo_pattern_add_color_stop_rgb(g, 1, s.colour.r * 0.7, s.colour.g * 0.7, s.colour.b * 0.7);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A darker rim along the block's edges gives the blocks their separation.
  cairo_reset_clip(cr);
  cairo_rectangle(cr, s.x + 0.5, s.y + top, s.w - 1.0, s.h - top - 0.5);
  cairo_clip(cr);
  cairo_arc(cr, 160, 140, 96, 0, 2 * PI);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 160, 140, 72, 2 * PI, 0);
  cairo_clip(cr);
  cairo_rectangle(cr, s.x + 0.5, s.y + top, s.w - 1.0, s.h - top - 0.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 160, 140, 96, 0, 2 * PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 160, 140, 72, 0, 2 * PI);
  set(cr, BLACK, 0.35);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void icon_gps(cairo_t* cr, int, int) {
  // A satellite: body and two panels, turned 45 degrees.
  cairo_translate(cr, 10, 10);
  cairo_rotate(cr, -PI / 4);
  set(cr, WHITE);
  cairo_rectangle(cr, -2.5, -2.5, 5, 5);
  cairo_fill(cr);
  set(cr, rgb(90, 160, 255));
  cairo_rectangle(cr, -9, -2, 5, 4);
  cairo_rectangle(cr, 4, -2, 5, 4);
  cairo_fill(cr);
  set(cr, WHITE);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, -4, 0);
  cairo_line_to(cr, 4, 0);
  cairo_stroke(cr);
}

void icon_link(cairo_t* cr, int, int) {
  // Radio waves over a dot: the link module.
  set(cr, WHITE);
  cairo_arc(cr, 10, 15, 2, 0, 2 * PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double r : {5.5, 9.5}) {
    cairo_arc(cr, 10, 15, r, -PI * 0.78, -PI * 0.22);
    cairo_stroke(cr);
  }
}

void caution_triangle(cairo_t* cr, int w, int h) {
  const double m = 1.5;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  polygon(cr, {{w / 2.0, m}, {w - m, h - m}, {m, h - m}});
  set(cr, rgb(255, 200, 0));
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  set(cr, BLACK);
  cairo_rectangle(cr, w / 2.0 - 1, h * 0.35, 2, h * 0.33);
  cairo_rectangle(cr, w / 2.0 - 1, h * 0.75, 2, 2);
  cairo_fill(cr);
}

void icon_check(cairo_t* cr, int, int) {
  cairo_arc(cr, 10, 10, 8.5, 0, 2 * PI);
  set(cr, rgb(0, 170, 0));
  cairo_fill(cr);
  set(cr, WHITE);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 5.5, 10.5);
  cairo_line_to(cr, 8.5, 13.5);
  cairo_line_to(cr, 14.5, 6.5);
  cairo_stroke(cr);
}

void battery(cairo_t* cr, int, int h) {
  // Dark body for the white percentage drawn on it, grey outline, terminal
  // on the right.
  rounded_rect(cr, 1, 1, 33, h - 2, 3);
  set(cr, BLACK, 0.6);
  cairo_fill_preserve(cr);
  set(cr, rgb(150, 150, 150));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  rounded_rect(cr, 34, h / 2.0 - 4, 4, 8, 1.5);
  set(cr, rgb(150, 150, 150));
  cairo_fill(cr);
}

void value_box(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 5);
  set(cr, BLACK, 0.56);
  cairo_fill_preserve(cr);
  set(cr, rgb(128, 128, 128), 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void selection_box(cairo_t* cr, int w, int h) {
  rounded_rect(cr, 1, 1, w - 2, h - 2, 4);
  set(cr, BLACK, 0.85);
  cairo_fill_preserve(cr);
  set(cr, TEAL);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Traffic symbols: white alpha masks, pointing up.
void arrowhead_path(cairo_t* cr, double inset) {
  polygon(cr, {{8, 1.5 + inset},
               {14.5 - inset, 14.5 - inset * 0.6},
               {8, 12 - inset * 0.4},
               {1.5 + inset, 14.5 - inset * 0.6}});
}
void traffic_arrow(cairo_t* cr, bool filled) {
  set(cr, WHITE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  arrowhead_path(cr, filled ? 0 : 0.9);
  if (filled) {
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
}
void traffic_diamond(cairo_t* cr, bool filled) {
  set(cr, WHITE);
  if (filled) {
    polygon(cr, {{8, 1}, {15, 8}, {8, 15}, {1, 8}});
    cairo_fill(cr);
  } else {
    polygon(cr, {{8, 2}, {14, 8}, {8, 14}, {2, 8}});
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
  }
}

void trend_arrow(cairo_t* cr, int, int) {
  set(cr, WHITE);
  polygon(cr, {{4, 0.5}, {7.5, 5}, {5.2, 5}, {5.2, 11.5}, {2.8, 11.5}, {2.8, 5}, {0.5, 5}});
  cairo_fill(cr);
}

void softkey_bar(cairo_t* cr, int w, int h) {
  // Black wings under the two soft-key labels, their top edge a gentle arc
  // drawn in grey; the middle (x 94..225, under the knob label plate) is open.
  auto wing = [&](bool left) {
    cairo_save(cr);
    if (!left) {
      cairo_translate(cr, w, 0);
      cairo_scale(cr, -1, 1);
    }
    // From the screen edge to the opening, the top edge falls from row 2 to
    // row 8, then the wing rounds down into the opening.
    const double open = 93.5, r = 7;
    cairo_move_to(cr, -1, h + 1);
    cairo_line_to(cr, -1, 2);
    cairo_curve_to(cr, 30, 2.5, 60, 4.5, open - r, 8);
    cairo_arc(cr, open - r, 8 + r, r, -PI / 2, 0);
    cairo_line_to(cr, open, h + 1);
    cairo_close_path(cr);
    set(cr, BLACK);
    cairo_fill(cr);
    cairo_move_to(cr, -1, 2);
    cairo_curve_to(cr, 30, 2.5, 60, 4.5, open - r, 8);
    cairo_arc(cr, open - r, 8 + r, r, -PI / 2, 0);
    cairo_line_to(cr, open, h + 1);
    set(cr, rgb(140, 140, 140));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  wing(true);
  wing(false);
}

void bearing_bug(cairo_t* cr, int w, int h) {
  polygon(cr, {{w / 2.0, 0.8}, {w - 1.0, h - 0.8}, {1.0, h - 0.8}});
  set(cr, rgb(0, 230, 0));
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void tag(cairo_t* cr, int w, int h, const char* text, Rgb c) {
  rounded_rect(cr, 1, 1, w - 2, h - 2, 4);
  set(cr, BLACK, 0.7);
  cairo_fill_preserve(cr);
  set(cr, c);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  set(cr, c);
  const int tw = pixel_text_width(text);
  pixel_text(cr, text, (w - tw) / 2, (h - 7) / 2);
}

void scale_bar(cairo_t* cr, int w, int h) {
  set(cr, WHITE);
  cairo_rectangle(cr, 0, h - 3, w, 2);
  for (int i = 0; i <= 10; ++i) {
    const double x = std::min(w - 1.0, 0.5 + i * (w - 1) / 10.0);
    const double len = (i % 5 == 0) ? h - 3 : (h - 3) / 2.0;
    cairo_rectangle(cr, std::floor(x), h - 3 - len, 1, len);
  }
  cairo_fill(cr);
}

void lightning(cairo_t* cr, int, int) {
  set(cr, WHITE);
  polygon(cr, {{5.5, 0}, {0.5, 7.2}, {3.6, 7.2}, {2.2, 13}, {7.5, 5.2}, {4.4, 5.2}, {6.3, 0}});
  cairo_fill(cr);
}

void label(cairo_t* cr, int w, int h, const char* text) {
  set(cr, WHITE);
  pixel_text(cr, text, (w - pixel_text_width(text)) / 2, (h - 7) / 2);
}

void ball(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  cairo_arc(cr, cx, cy, r, 0, 2 * PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r * 0.4 + 0.6),
                                   std::min(1.0, c.g * 0.4 + 0.6), std::min(1.0, c.b * 0.4 + 0.6));
  cairo_pattern_add_color_stop_rgb(g, 0.55, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.6, c.g * 0.6, c.b * 0.6);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void heading_bug(cairo_t* cr, int w, int h) {
  // A block with a V notch in its outer (top) edge that frames the heading
  // mark it points at.
  const double n = 5.5, depth = 6.0;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  polygon(cr, {{1, 1},
               {w / 2.0 - n, 1},
               {w / 2.0, 1 + depth},
               {w / 2.0 + n, 1},
               {w - 1.0, 1},
               {w - 1.0, h - 1.0},
               {1, h - 1.0}});
  set(cr, MAGENTA);
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Teal crescent outlining the airspeed (left) or altitude (right) side of
// the attitude display: two arcs bulging towards the screen's edge that meet
// at the inner corners of the image.
void crescent(cairo_t* cr, int w, int h, bool left) {
  if (!left) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  const double cy = h / 2.0, tip_x = w - 2.0, half = h / 2.0 - 1.5;
  // The circle through both tips whose leftmost point is xm.
  auto circle = [&](double xm, double* cx, double* r) {
    *cx = (xm * xm - tip_x * tip_x - half * half) / (2 * (xm - tip_x));
    *r = *cx - xm;
  };
  double co, ro, ci, ri;
  circle(1.5, &co, &ro);
  circle(1.5 + w * 0.34, &ci, &ri);
  const double to = std::atan2(-half, tip_x - co), ti = std::atan2(-half, tip_x - ci);
  cairo_new_path(cr);
  cairo_arc_negative(cr, co, cy, ro, to, -to);
  cairo_arc(cr, ci, cy, ri, -ti, ti);
  cairo_close_path(cr);
  set(cr, BLACK, 0.55);
  cairo_fill_preserve(cr);
  set(cr, TEAL);
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void knob_plate(cairo_t* cr, int w, int h) {
  rounded_rect(cr, 0.5, 0.5, w - 1, h + 8, 9);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.22, 0.24);
  cairo_pattern_add_color_stop_rgb(g, 0.45, 0.09, 0.09, 0.10);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.03, 0.03);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  set(cr, rgb(140, 140, 140));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void on_battery(cairo_t* cr, int w, int h) {
  rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, 4);
  set(cr, rgb(255, 220, 0));
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  set(cr, rgb(20, 20, 20));
  const char* t = "ON BATTERY";
  pixel_text(cr, t, (w - pixel_text_width(t)) / 2, (h - 7) / 2);
}

// Wing bars with a centre dot, dark drop shadow. cx, cy: the attitude centre
// in the image; span: outer end of each bar from cx; gap: inner end; leg:
// length of the downward leg at the inner end (0 for flat bars).
void aircraft_symbol(cairo_t* cr, double cx, double cy, double span, double gap, double leg,
                     Rgb colour) {
  auto shape = [&](double dx, double dy) {
    const double t = 4.0;
    for (int side : {-1, 1}) {
      const double outer = cx + side * span + dx, inner = cx + side * gap + dx;
      const double x0 = std::min(outer, inner), x1 = std::max(outer, inner);
      cairo_rectangle(cr, x0, cy - t / 2 + dy, x1 - x0, t);
      if (leg > 0) {
        const double lx = side < 0 ? x1 - t : x0;
        cairo_rectangle(cr, lx, cy - t / 2 + dy, t, leg);
      }
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + dx, cy + dy, 3.2, 0, 2 * PI);
  };
  shape(1.5, 1.5);
  set(cr, BLACK, 0.6);
  cairo_fill(cr);
  shape(0, 0);
  set(cr, colour);
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void ownship(cairo_t* cr, int, int, Rgb colour) {
  // Top view of a light aircraft, nose up, centred in the 40 x 40 tile.
  auto body = [&](double dx, double dy) {
    cairo_save(cr);
    cairo_translate(cr, 20 + dx, 20 + dy);
    // Fuselage.
    cairo_move_to(cr, 0, -17);
    cairo_curve_to(cr, 2.6, -16, 2.8, -10, 2.4, -4);
    cairo_line_to(cr, 1.4, 12);
    cairo_line_to(cr, -1.4, 12);
    cairo_line_to(cr, -2.4, -4);
    cairo_curve_to(cr, -2.8, -10, -2.6, -16, 0, -17);
    cairo_close_path(cr);
    // Wings.
    polygon(cr, {{-17.5, -6}, {17.5, -6}, {17.5, -1.5}, {-17.5, -1.5}});
    // Tail plane.
    polygon(cr, {{-7, 10}, {7, 10}, {7, 13.5}, {-7, 13.5}});
    cairo_restore(cr);
  };
  body(1.5, 1.5);
  set(cr, BLACK, 0.6);
  cairo_fill(cr);
  body(0, 0);
  set(cr, colour);
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.7);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void roll_pointer(cairo_t* cr, int w, int) {
  const Rgb c = rgb(200, 235, 40);
  const double cx = w / 2.0;
  polygon(cr, {{cx, 0.8}, {cx + 9, 14}, {cx - 9, 14}});
  polygon(cr, {{cx - 9, 16}, {cx + 9, 16}, {cx + 11.5, 21}, {cx - 11.5, 21}});
  set(cr, c);
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void slip_tube(cairo_t* cr, int w, int h) {
  rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0 - 0.5);
  set(cr, rgb(43, 43, 43));
  cairo_fill_preserve(cr);
  set(cr, rgb(90, 90, 90));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void slip_ball(cairo_t* cr, double cx) { ball(cr, cx, 9.5, 7.0, rgb(205, 205, 205)); }

void start_logo(cairo_t* cr, int, int h) {
  set(cr, BLACK);
  cairo_paint(cr);
  // The emblem: a small attitude ball in a bezel ring.
  const double ex = 38, ey = h / 2.0, r = 30;
  cairo_save(cr);
  cairo_arc(cr, ex, ey, r, 0, 2 * PI);
  cairo_clip(cr);
  cairo_translate(cr, ex, ey);
  cairo_rotate(cr, -0.26);
  set(cr, rgb(56, 120, 168));
  cairo_rectangle(cr, -40, -40, 80, 44);
  cairo_fill(cr);
  set(cr, rgb(120, 76, 12));
  cairo_rectangle(cr, -40, 4, 80, 40);
  cairo_fill(cr);
  set(cr, WHITE);
  cairo_rectangle(cr, -40, 3, 80, 2);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_arc(cr, ex, ey, r, 0, 2 * PI);
  set(cr, rgb(170, 170, 170));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  aircraft_symbol(cr, ex, ey + 2, 19, 7, 5, rgb(255, 220, 0));
  // The product's name and line.
  set(cr, WHITE);
  use_font(cr, true, 34);
  cairo_move_to(cr, 76, 40);
  cairo_show_text(cr, "QD-50");
  set(cr, rgb(255, 200, 0));
  use_font(cr, true, 12);
  cairo_move_to(cr, 78, 57);
  cairo_show_text(cr, "FLIGHT DISPLAY");
  set(cr, rgb(120, 120, 120));
  cairo_rectangle(cr, 78, 63, 100, 1.5);
  cairo_fill(cr);
}

void vs_bug(cairo_t* cr, int w, int h) {
  // Magenta block with a notch on its right, where the scale is.
  polygon(cr, {{0.8, 0.8},
               {w - 0.8, 0.8},
               {w - 0.8, h / 2.0 - 3.5},
               {w - 4.5, h / 2.0},
               {w - 0.8, h / 2.0 + 3.5},
               {w - 0.8, h - 0.8},
               {0.8, h - 0.8}});
  set(cr, MAGENTA);
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void vs_pointer(cairo_t* cr, int w, int h) {
  // A white pointer whose tip (right) touches the scale.
  polygon(cr, {{w - 0.5, h / 2.0}, {w - 9.0, 0.6}, {1.0, 0.6}, {1.0, h - 0.6}, {w - 9.0, h - 0.6}});
  set(cr, WHITE);
  cairo_fill_preserve(cr);
  set(cr, BLACK, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void thermometer(cairo_t* cr, int, int) {
  set(cr, WHITE);
  rounded_rect(cr, 5.5, 1, 4, 13, 2);
  cairo_fill(cr);
  cairo_arc(cr, 7.5, 15.5, 3.8, 0, 2 * PI);
  cairo_fill(cr);
  set(cr, RED);
  cairo_rectangle(cr, 6.8, 6, 1.4, 9);
  cairo_fill(cr);
  cairo_arc(cr, 7.5, 15.5, 2.5, 0, 2 * PI);
  cairo_fill(cr);
}

void colour_band(cairo_t* cr, int w, int h) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0, 0.8, 0);
  cairo_pattern_add_color_stop_rgb(g, 0.6, 0, 0.8, 0);
  cairo_pattern_add_color_stop_rgb(g, 0.7, 1, 0.8, 0);
  cairo_pattern_add_color_stop_rgb(g, 0.85, 1, 0.8, 0);
  cairo_pattern_add_color_stop_rgb(g, 0.95, 1, 0, 0);
  rounded_rect(cr, 0.5, 1.5, w - 1, h - 3, 2.5);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void power_icon(cairo_t* cr, int, int) {
  set(cr, WHITE);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, 10, 11.5, 7, -PI / 2 + 0.7, 3 * PI / 2 - 0.7);
  cairo_stroke(cr);
  cairo_move_to(cr, 10, 2);
  cairo_line_to(cr, 10, 10);
  cairo_stroke(cr);
}

void star(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0, R = 14.5, r = 3.6;
  auto path = [&](double dx, double dy) {
    for (int i = 0; i < 8; ++i) {
      const double a = -PI / 2 + i * PI / 4;
      const double rad = (i % 2 == 0) ? R : r;
      const double x = cx + dx + rad * std::cos(a), y = cy + dy + rad * std::sin(a);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  };
  path(1, 1);
  set(cr, BLACK, 0.5);
  cairo_fill(cr);
  path(0, 0);
  set(cr, WHITE);
  cairo_fill(cr);
}

void paint(int index, cairo_t* cr, int w, int h) {
  switch (index) {
    case 0: screen_shading(cr, w, h); break;
    case 1: alert_banner(cr, AMBER); break;
    case 2: alert_banner(cr, RED); break;
    case 3: warning_flag(cr, w, h, "AHRS"); break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: aoa_segment(cr, index); break;
    case 14: icon_gps(cr, w, h); break;
    case 15: icon_link(cr, w, h); break;
    case 16: caution_triangle(cr, w, h); break;
    case 17: icon_check(cr, w, h); break;
    case 18: battery(cr, w, h); break;
    case 19: value_box(cr, 0, 0, w, h); break;
    case 20: value_box(cr, 15, 0, w - 15, h); break;
    case 21: selection_box(cr, w, h); break;
    case 22: traffic_arrow(cr, false); break;
    case 23: trend_arrow(cr, w, h); break;
    case 24: traffic_diamond(cr, false); break;
    case 25: traffic_arrow(cr, true); break;
    case 26: traffic_diamond(cr, true); break;
    case 27: softkey_bar(cr, w, h); break;
    case 28: bearing_bug(cr, w, h); break;
    case 29: tag(cr, w, h, "NAV", rgb(0, 220, 0)); break;
    case 30: scale_bar(cr, w, h); break;
    case 31: lightning(cr, w, h); break;
    case 32: label(cr, w, h, "DG"); break;
    case 33: tag(cr, w, h, "LINK", rgb(0, 255, 255)); break;
    case 34: ball(cr, 7.5, 7.5, 6.8, rgb(235, 235, 235)); break;
    case 35: ball(cr, 7.5, 7.5, 6.8, AMBER); break;
    case 36: ball(cr, 7.5, 7.5, 6.8, RED); break;
    case 37: label(cr, w, h, "GPS"); break;
    case 38: label(cr, w, h, "HDG"); break;
    case 39: heading_bug(cr, w, h); break;
    case 40: value_box(cr, 0, 0, w, h); break;
    case 41: crescent(cr, w, h, true); break;
    case 42: caution_triangle(cr, w, h); break;
    case 43: knob_plate(cr, w, h); break;
    case 44: warning_flag(cr, w, h, "MAG"); break;
    case 45: warning_flag(cr, w, h, "CAL"); break;
    case 46: selection_box(cr, w, h); break;
    case 47: on_battery(cr, w, h); break;
    case 48: aircraft_symbol(cr, 66, 5, 62, 22, 13, rgb(196, 186, 0)); break;
    case 49: ownship(cr, w, h, WHITE); break;
    case 50: ownship(cr, w, h, rgb(208, 176, 78)); break;
    case 51: crescent(cr, w, h, false); break;
    case 52: roll_pointer(cr, w, h); break;
    case 53: slip_tube(cr, w, h); break;
    case 54: slip_ball(cr, 7.0); break;
    case 55: slip_ball(cr, 7.5); break;
    case 56:
      set(cr, WHITE);
      cairo_rectangle(cr, 0, 0, w, h / 2.0);
      cairo_fill(cr);
      set(cr, rgb(128, 128, 128));
      cairo_rectangle(cr, 0, h / 2.0, w, h / 2.0);
      cairo_fill(cr);
      break;
    case 57: start_logo(cr, w, h); break;
    case 58: vs_bug(cr, w, h); break;
    case 59: label(cr, w, h, "TRK"); break;
    case 60: thermometer(cr, w, h); break;
    case 61: colour_band(cr, w, h); break;
    case 62: scale_bar(cr, w, h); break;
    case 63: power_icon(cr, w, h); break;
    case 64: aircraft_symbol(cr, 54, 5, 52, 14, 0, rgb(192, 192, 192)); break;
    case 65: vs_pointer(cr, w, h); break;
    case 66: tag(cr, w, h, "AP", rgb(0, 220, 0)); break;
    case 67: star(cr, w, h); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Writing.

// Un-premultiplied 8-bit RGBA rows of a cairo surface. Fully transparent
// pixels take the colour of their nearest visible neighbours, so that
// bilinear sampling at a symbol's edge blends towards its own colour rather
// than towards black.
std::vector<uint8_t> to_rgba(cairo_surface_t* s, int w, int h) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<uint8_t> out(static_cast<size_t>(w * h * 4), 0);
  std::vector<bool> known(static_cast<size_t>(w * h), false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      const int a = p >> 24;
      uint8_t* o = &out[static_cast<size_t>((y * w + x) * 4)];
      o[3] = static_cast<uint8_t>(a);
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int v = (p >> (16 - 8 * c)) & 0xFF;
        o[c] = static_cast<uint8_t>(std::min(255, (v * 255 + a / 2) / a));
      }
      known[static_cast<size_t>(y * w + x)] = true;
    }
  // Bleed colours outwards a few pixels into the transparent area.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<bool> next = known;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (known[static_cast<size_t>(y * w + x)]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny * w + nx)])
              continue;
            for (int c = 0; c < 3; ++c) sum[c] += out[static_cast<size_t>((ny * w + nx) * 4 + c)];
            ++n;
          }
        if (n == 0) continue;
        for (int c = 0; c < 3; ++c)
          out[static_cast<size_t>((y * w + x) * 4 + c)] =
              static_cast<uint8_t>((sum[c] + n / 2) / n);
        next[static_cast<size_t>(y * w + x)] = true;
      }
    known = next;
  }
  return out;
}

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, const ImageSpec& spec) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.w), static_cast<png_uint_32>(spec.h), 8,
               spec.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = spec.alpha ? 4 : 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(spec.w * spec.h * channels));
  for (int i = 0; i < spec.w * spec.h; ++i)
    for (int c = 0; c < channels; ++c)
      pixels[static_cast<size_t>(i * channels + c)] = rgba[static_cast<size_t>(i * 4 + c)];
  std::vector<png_bytep> rows(static_cast<size_t>(spec.h));
  for (int y = 0; y < spec.h; ++y)
    rows[static_cast<size_t>(y)] = &pixels[static_cast<size_t>(y * spec.w * channels)];
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(fp) == 0;
}

bool make_image(int index, const std::string& dir) {
  const ImageSpec& spec = SPECS[index];
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, spec.w, spec.h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  paint(index, cr, spec.w, spec.h);
  cairo_destroy(cr);
  std::vector<uint8_t> rgba = to_rgba(s, spec.w, spec.h);
  cairo_surface_destroy(s);
  if (!spec.alpha) {
    // An opaque picture: what was drawn, over black.
    for (int i = 0; i < spec.w * spec.h; ++i) {
      uint8_t* p = &rgba[static_cast<size_t>(i * 4)];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * p[3] / 255);
      p[3] = 255;
    }
  }
  char name[16];
  std::snprintf(name, sizeof name, "/%02d.png", index);
  return write_png(dir + name, rgba, spec);
}

void usage(FILE* to) {
  std::fputs(
      "usage: qd50-artgen --out-dir DIR [--font-dir DIR] [--only N]\n"
      "Draws the instrument's 68 pictures as DIR/00.png ... DIR/67.png.\n"
      "  --out-dir DIR    where the PNG files go (assets/images)\n"
      "  --font-dir DIR   where LiberationSans-Regular.ttf and -Bold.ttf are\n"
      "                   (default /usr/share/fonts/truetype/liberation2)\n"
      "  --only N         draw only image N\n"
      "  --help, --version\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, fonts = "/usr/share/fonts/truetype/liberation2";
  int only = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "qd50-artgen: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out-dir")
      out = value();
    else if (a == "--font-dir")
      fonts = value();
    else if (a == "--only") {
      const std::string v = value();
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 0 || n > 67) {
        std::fprintf(stderr, "qd50-artgen: --only needs an index 0..67\n");
        return 2;
      }
      only = static_cast<int>(n);
    } else if (a == "--help") {
      usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("qd50-artgen %s\n", VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "qd50-artgen: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "qd50-artgen: --out-dir is required (see --help)\n");
    return 2;
  }
  if (FT_Init_FreeType(&g_fonts.lib)) {
    std::fprintf(stderr, "qd50-artgen: FreeType did not start\n");
    return 1;
  }
  g_fonts.bold = load_face(fonts + "/LiberationSans-Bold.ttf");
  g_fonts.regular = load_face(fonts + "/LiberationSans-Regular.ttf");
  for (int i = 0; i < 68; ++i) {
    if (only >= 0 && i != only) continue;
    if (!make_image(i, out)) {
      std::fprintf(stderr, "qd50-artgen: cannot write image %d into %s\n", i, out.c_str());
      return 1;
    }
  }
  return 0;
}
