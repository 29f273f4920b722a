// qd50-fontgen: draws the instrument's ten glyph strips and writes them as
// C++ source (graphics/font_data.cpp), so the firmware build needs no font
// tools. Fonts 0..4 are a segment-display face drawn from segment geometry;
// fonts 5..9 are Liberation Sans (Arial metrics) rendered with FreeType into
// the fixed glyph cells. The same inputs always give the same bytes.
//
//   qd50-fontgen --out graphics/font_data.cpp [--preview fonts.png]
//                [--font-dir /usr/share/fonts/truetype/liberation2]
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

// ---------------------------------------------------------------------------
// Font table: what each strip must hold.

enum class Face { Segment, Sans };

struct FontSpec {
  int height;
  int strip_width;
  std::string chars;
  std::vector<int> widths;
  Face face;
};

std::string ascii_range(char first, char last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(c);
  return s;
}

std::vector<int> parse(const char* list) {
  std::vector<int> v;
  int n = 0;
  bool in = false;
  for (const char* p = list;; ++p) {
    if (*p >= '0' && *p <= '9') {
      n = n * 10 + (*p - '0');
      in = true;
    } else {
      if (in) v.push_back(n);
      n = 0;
      in = false;
      if (!*p) break;
    }
  }
  return v;
}

std::vector<FontSpec> font_specs() {
  const std::string numeric = "0123456789+,-./dkn:cf";
  std::vector<FontSpec> f(10);
  f[0] = {13, 300, "0123456789:.-ABCDEFGHIJKLMNOPQRSTUVWXYZ%nm",
          parse("8 4 8 7 7 8 7 8 7 8 2 3 7 "
                "8 7 8 7 8 7 8 7 5 7 7 8 8 7 7 8 7 8 7 8 7 8 8 7 7 8 8 6 10"),
          Face::Segment};
  f[1] = {17, 140, "0123456789+-.", std::vector<int>(13, 8), Face::Segment};
  f[2] = {17, 312, "0123456789+-.ABCDEFGHIJKLMNOPQRSTUVWXYZ",
          parse("8 8 8 8 8 8 8 8 8 8 8 8 8 "
                "8 8 7 8 9 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 7 8 8"),
          Face::Segment};
  f[3] = {21, 212, "0123456789+-.", parse("12 12 12 12 12 12 12 12 12 12 12 12 5"), Face::Segment};
  f[4] = {29, 324, numeric, parse("15 15 16 14 15 15 15 15 16 14 15 6 11 6 10 12 8 14 8 14 10"),
          Face::Segment};
  f[5] = {14, 588, ascii_range('!', '~'),
          parse("4 5 7 6 10 8 3 3 4 5 6 3 4 4 3 6 6 6 6 7 6 6 7 6 6 4 4 6 7 6 7 11 "
                "9 8 8 8 8 7 9 8 3 6 8 7 10 7 9 8 9 8 7 7 8 8 10 8 7 8 3 3 3 7 7 4 "
                "6 6 7 7 6 4 7 7 2 4 6 3 11 6 7 7 7 4 6 5 6 7 8 6 6 6 5 2 5 6"),
          Face::Sans};
  f[6] = {18, 756, ascii_range('!', 'z') + "{}|~",
          parse("5 7 8 8 14 10 3 5 5 5 9 4 5 3 5 8 7 9 7 9 8 8 8 8 8 5 5 8 9 8 9 14 "
                "11 11 10 11 10 8 11 10 4 9 11 8 12 11 11 10 11 10 10 9 10 10 14 10 9 10 "
                "4 4 5 8 9 4 8 9 8 9 8 5 9 9 3 5 8 3 13 9 9 9 9 6 7 6 8 8 12 8 8 7 9 8 1 2"),
          Face::Sans};
  f[7] = {20, 224, "0123456789+,-.tdkn:cf",
          parse("11 11 11 11 11 11 11 11 11 11 10 4 7 4 6 8 6 10 6 9 9"), Face::Sans};
  f[8] = {23, 256, numeric, parse("12 12 12 12 12 12 12 12 12 12 12 5 8 5 7 9 7 11 6 11 9"),
          Face::Sans};
  f[9] = {29, 324, numeric, parse("15 15 15 15 15 15 15 15 15 15 15 6 11 6 10 12 8 14 8 14 10"),
          Face::Sans};
  return f;
}

// ---------------------------------------------------------------------------
// A glyph cell of float coverage 0..1, row 0 at the top.

struct Cell {
  int w = 0, h = 0;
  std::vector<float> c;
  Cell(int width, int height) : w(width), h(height), c(static_cast<size_t>(width * height), 0.0f) {}
  float& at(int x, int y) { return c[static_cast<size_t>(y * w + x)]; }
  void put_max(int x, int y, float v) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    at(x, y) = std::max(at(x, y), std::min(1.0f, v));
  }
};

// ---------------------------------------------------------------------------
// Shapes for the segment face and the special glyphs, rasterised by 16 x 16
// supersampling of their union.

struct Pt {
  double x, y;
};

struct Shape {
  enum Kind { Poly, Ring } kind = Poly;
  std::vector<Pt> pts;                    // convex, either winding
  double cx = 0, cy = 0, r0 = 0, r1 = 0;  // ring: r0 <= distance <= r1
  bool contains(double x, double y) const {
    if (kind == Ring) {
      const double d = std::hypot(x - cx, y - cy);
      return d >= r0 && d <= r1;
    }
    int sign = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      const double cr = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
      const int s = cr > 0 ? 1 : (cr < 0 ? -1 : 0);
      if (s == 0) continue;
      if (sign == 0)
        sign = s;
      else if (s != sign)
        return false;
    }
    return true;
  }
};

Shape poly(std::vector<Pt> p) {
  Shape s;
  s.pts = std::move(p);
  return s;
}
Shape ring(double cx, double cy, double r0, double r1) {
  Shape s;
  s.kind = Shape::Ring;
  s.cx = cx;
  s.cy = cy;
  s.r0 = r0;
  s.r1 = r1;
  return s;
}
// A stroke of thickness t from a to b with square ends.
Shape bar(Pt a, Pt b, double t) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  const double nx = -dy / len * t / 2, ny = dx / len * t / 2;
  return poly(
      {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
}

void rasterise(Cell& cell, const std::vector<Shape>& shapes, double dx = 0, double dy = 0) {
  constexpr int SS = 16;
  for (int y = 0; y < cell.h; ++y)
    for (int x = 0; x < cell.w; ++x) {
      int hits = 0;
      for (int j = 0; j < SS; ++j)
        for (int i = 0; i < SS; ++i) {
          const double px = x + (i + 0.5) / SS - dx, py = y + (j + 0.5) / SS - dy;
          for (const Shape& s : shapes)
            if (s.contains(px, py)) {
              ++hits;
              break;
            }
        }
      cell.put_max(x, y, static_cast<float>(hits) / (SS * SS));
    }
}

// ---------------------------------------------------------------------------
// The segment face: a fourteen-segment layout with bevelled segment ends.

enum Seg : unsigned {
  T = 1u << 0,     // top
  UR = 1u << 1,    // upper right
  LR = 1u << 2,    // lower right
  B = 1u << 3,     // bottom
  LL = 1u << 4,    // lower left
  UL = 1u << 5,    // upper left
  ML = 1u << 6,    // middle, left half
  MR = 1u << 7,    // middle, right half
  DUL = 1u << 8,   // diagonal, top left to centre
  CU = 1u << 9,    // centre, upper half
  DUR = 1u << 10,  // diagonal, top right to centre
  DLL = 1u << 11,  // diagonal, centre to bottom left
  CD = 1u << 12,   // centre, lower half
  DLR = 1u << 13,  // diagonal, centre to bottom right
};
constexpr unsigned MID = ML | MR;

unsigned segments_of(char ch) {
  switch (ch) {
    case '0': return T | UR | LR | B | LL | UL;
    case '1': return UR | LR;
    case '2': return T | UR | MID | LL | B;
    case '3': return T | UR | MID | LR | B;
    case '4': return UL | MID | UR | LR;
    case '5': return T | UL | MID | LR | B;
    case '6': return T | UL | LL | B | LR | MID;
    case '7': return T | UR | LR;
    case '8': return T | UR | LR | B | LL | UL | MID;
    case '9': return T | UL | UR | MID | LR | B;
    case '-': return MID;
    case 'A': return T | UR | LR | LL | UL | MID;
    case 'B': return T | UR | LR | B | CU | CD | MR;
    case 'C':
    case 'c': return T | B | LL | UL;
    case 'D': return T | UR | LR | B | CU | CD;
    case 'E': return T | B | LL | UL | ML | MR;
    case 'F':
    case 'f': return T | UL | LL | ML | MR;
    case 'G': return T | LR | B | LL | UL | MR;
    case 'H': return UR | LR | LL | UL | MID;
    case 'I': return T | B | CU | CD;
    case 'J': return UR | LR | B | LL;
    case 'K': return UL | LL | ML | DUR | DLR;
    case 'L': return UL | LL | B;
    case 'M': return UL | LL | UR | LR | DUL | DUR;
    case 'N': return UL | LL | UR | LR | DUL | DLR;
    case 'O': return T | UR | LR | B | LL | UL;
    case 'P': return T | UR | UL | LL | MID;
    case 'Q': return T | UR | LR | B | LL | UL | DLR;
    case 'R': return T | UR | UL | LL | MID | DLR;
    case 'S': return T | UL | MID | LR | B;
    case 'T': return T | CU | CD;
    case 'U': return UR | LR | B | LL | UL;
    case 'V': return UL | LL | DLL | DUR;
    case 'W': return UL | LL | UR | LR | DLL | DLR;
    case 'X': return DUL | DUR | DLL | DLR;
    case 'Y': return DUL | DUR | CD;
    case 'Z': return T | B | DUR | DLL;
    case 'n': return LL | LR | MID;
    case 'm': return LL | LR | CD | MID;
    case 'k': return UL | LL | ML | DUR | DLR;
    case 't': return UL | LL | MID | B;
    default: return 0;
  }
}

struct SegBox {
  double x0, y0, x1, y1;  // outer edges of the ink
  double t;               // stroke thickness
  double gap;             // gap left at each segment end
};

// Horizontal segment on centre line y from xa to xb (pointed ends).
Shape hseg(double xa, double xb, double y, double t, double g) {
  const double h = t / 2;
  xa += g;
  xb -= g;
  if (xb - xa < t) {
    const double m = (xa + xb) / 2;
    xa = m - h;
    xb = m + h;
  }
  return poly(
      {{xa, y}, {xa + h, y - h}, {xb - h, y - h}, {xb, y}, {xb - h, y + h}, {xa + h, y + h}});
}
Shape vseg(double ya, double yb, double x, double t, double g) {
  const double h = t / 2;
  ya += g;
  yb -= g;
  return poly(
      {{x, ya}, {x + h, ya + h}, {x + h, yb - h}, {x, yb}, {x - h, yb - h}, {x - h, ya + h}});
}

std::vector<Shape> segment_shapes(unsigned segs, const SegBox& b) {
  const double t = b.t, g = b.gap;
  const double xl = b.x0 + t / 2, xr = b.x1 - t / 2, xc = (xl + xr) / 2;
  const double yt = b.y0 + t / 2, yb = b.y1 - t / 2, ym = (yt + yb) / 2;
  std::vector<Shape> s;
  if (segs & T) s.push_back(hseg(xl, xr, yt, t, g));
  if (segs & B) s.push_back(hseg(xl, xr, yb, t, g));
  if (segs & ML) s.push_back(hseg(xl, (segs & MR) ? xr : xc + t / 2, ym, t, g));
  if ((segs & MR) && !(segs & ML)) s.push_back(hseg(xc - t / 2, xr, ym, t, g));
  if (segs & UL) s.push_back(vseg(yt, ym, xl, t, g));
  if (segs & LL) s.push_back(vseg(ym, yb, xl, t, g));
  if (segs & UR) s.push_back(vseg(yt, ym, xr, t, g));
  if (segs & LR) s.push_back(vseg(ym, yb, xr, t, g));
  if (segs & CU) s.push_back(vseg(yt, ym, xc, t, g));
  if (segs & CD) s.push_back(vseg(ym, yb, xc, t, g));
  // Diagonals run the whole way from the box's inner corner to its centre so
  // that K, M, N, V, W, X, Y and Z stay legible at small sizes.
  const double d = t * 0.9;
  if (segs & DUL) s.push_back(bar({xl, yt}, {xc, ym}, d));
  if (segs & DUR) s.push_back(bar({xr, yt}, {xc, ym}, d));
  if (segs & DLL) s.push_back(bar({xc, ym}, {xl, yb}, d));
  if (segs & DLR) s.push_back(bar({xc, ym}, {xr, yb}, d));
  return s;
}

struct SegStyle {
  double top, bottom;  // ink rows (edges)
  double t;            // stroke
  double gap;          // segment gap
  double margin;       // side bearing each side
};

SegStyle seg_style(int font) {
  switch (font) {
    case 0: return {1.5, 11.5, 1.3, 0.0, 1.0};
    case 1:
    case 2: return {3.0, 14.0, 1.7, 0.15, 1.0};
    case 3: return {3.0, 18.0, 2.2, 0.25, 1.5};
    default: return {4.0, 25.0, 2.9, 0.35, 1.5};
  }
}

void draw_segment_glyph(Cell& cell, int font, char ch) {
  const SegStyle st = seg_style(font);
  const double t = st.t;
  SegBox box{st.margin, st.top, cell.w - st.margin, st.bottom, t, st.gap};
  const double mid = (st.top + st.bottom) / 2;
  const double dot = std::max(1.3, t * 1.1);
  std::vector<Shape> s;
  auto square = [&](double cx, double cy, double size) {
    s.push_back(poly({{cx - size / 2, cy - size / 2},
                      {cx + size / 2, cy - size / 2},
                      {cx + size / 2, cy + size / 2},
                      {cx - size / 2, cy + size / 2}}));
  };
  switch (ch) {
    case '.': square(cell.w / 2.0, st.bottom - dot / 2, dot); break;
    case ',':
      square(cell.w / 2.0, st.bottom - dot / 2, dot);
      s.push_back(bar({cell.w / 2.0 + dot / 2 - t / 2, st.bottom - t / 2},
                      {cell.w / 2.0 - dot / 2, st.bottom + t * 1.3}, t * 0.8));
      break;
    case ':':
      square(cell.w / 2.0, st.top + (st.bottom - st.top) * 0.3, dot);
      square(cell.w / 2.0, st.top + (st.bottom - st.top) * 0.75, dot);
      break;
    case '-':
      // As long as the cell allows, so that a sign reads as a sign.
      s.push_back(hseg(box.x0, box.x1, mid, t, 0));
      break;
    case '+': {
      const double arm = std::min((cell.w - 2 * st.margin) / 2, (st.bottom - st.top) * 0.3);
      const double cx = cell.w / 2.0;
      s.push_back(hseg(cx - arm, cx + arm, mid, t, 0));
      s.push_back(vseg(mid - arm, mid + arm, cx, t, 0));
      break;
    }
    case '/':
      s.push_back(bar({box.x1 - t / 2, st.top + t / 2}, {box.x0 + t / 2, st.bottom - t / 2}, t));
      break;
    case '%': {
      const double sq = std::max(1.5, t * 1.3);
      s.push_back(
          bar({box.x1 - t / 2, st.top + t / 2}, {box.x0 + t / 2, st.bottom - t / 2}, t * 0.9));
      square(box.x0 + sq / 2, st.top + sq / 2, sq);
      square(box.x1 - sq / 2, st.bottom - sq / 2, sq);
      break;
    }
    case '1': {
      // A lone pair of right segments, centred when the cell is narrow.
      if (cell.w <= 5) box.x1 = cell.w / 2.0 + t / 2 + 0.5;
      s = segment_shapes(UR | LR, box);
      break;
    }
    case 'd': {
      // Degree: a small raised box of four segments.
      const double size = (st.bottom - st.top) * 0.36;
      const double cx = cell.w / 2.0;
      SegBox small{cx - size / 2 - t / 2, st.top,  cx + size / 2 + t / 2,
                   st.top + size + t,     t * 0.9, st.gap};
      // Top, both upper sides and the middle: the segment display's degree sign.
      s = segment_shapes(T | UR | UL | MID, small);
      break;
    }
    case 'k':
    case 'n': {
      // Stacked unit abbreviations: kt or nm, two small segment letters.
      const char upper = ch, lower = (ch == 'k') ? 't' : 'm';
      const double h = (st.bottom - st.top - 1.0) / 2;
      const double tt = std::max(1.0, t * 0.55);
      SegBox up{st.margin * 0.5, st.top, cell.w - st.margin * 0.5, st.top + h, tt, 0};
      SegBox lo{st.margin * 0.5, st.bottom - h, cell.w - st.margin * 0.5, st.bottom, tt, 0};
      // The small letters use the full height of their half: n and m closed
      // at the top, so that they do not shrink to a mark.
      auto small_segments = [](char c) -> unsigned {
        if (c == 'n') return UL | LL | T | UR | LR;
        if (c == 'm') return UL | LL | T | UR | LR | CU | CD;
        return segments_of(c);
      };
      for (const Shape& sh : segment_shapes(small_segments(upper), up)) s.push_back(sh);
      for (const Shape& sh : segment_shapes(small_segments(lower), lo)) s.push_back(sh);
      break;
    }
    case 'B':
    case 'D': {
      // A straight, square-cornered left side tells B from 8 and D from O.
      const double xl = box.x0 + t / 2, xr = box.x1 - t / 2;
      const double yt = box.y0 + t / 2, yb = box.y1 - t / 2, ym = (yt + yb) / 2;
      s.push_back(
          poly({{box.x0, box.y0}, {box.x0 + t, box.y0}, {box.x0 + t, box.y1}, {box.x0, box.y1}}));
      auto top_bar = [&](double y) {
        const double h = t / 2, end = xr - t * 0.4 - st.gap;
        s.push_back(
            poly({{box.x0, y - h}, {end - h, y - h}, {end, y}, {end - h, y + h}, {box.x0, y + h}}));
      };
      top_bar(yt);
      top_bar(yb);
      if (ch == 'B') {
        top_bar(ym);
        s.push_back(vseg(yt + t * 0.4, ym, xr, t, st.gap));
        s.push_back(vseg(ym, yb - t * 0.4, xr, t, st.gap));
      } else {
        s.push_back(vseg(yt + t * 0.4, yb - t * 0.4, xr, t, st.gap));
      }
      (void)xl;
      break;
    }
    case 'V': {
      const double xl = box.x0 + t / 2, xr = box.x1 - t / 2, xc = (xl + xr) / 2;
      const double yt = box.y0 + t / 2, yb = box.y1 - t / 2;
      s.push_back(bar({xl, yt - t / 2}, {xc, yb}, t));
      s.push_back(bar({xr, yt - t / 2}, {xc, yb}, t));
      break;
    }
    default: s = segment_shapes(segments_of(ch), box); break;
  }
  rasterise(cell, s);
}

// ---------------------------------------------------------------------------
// The sans-serif face through FreeType.

struct SansStyle {
  const char* file;  // Liberation Sans cut
  int px;            // pixel size
  int baseline;      // row of the first pixel below the baseline
};

SansStyle sans_style(int font) {
  switch (font) {
    case 5: return {"LiberationSans-Regular.ttf", 12, 11};
    case 6: return {"LiberationSans-Regular.ttf", 15, 15};
    case 7: return {"LiberationSans-Bold.ttf", 20, 17};
    case 8: return {"LiberationSans-Bold.ttf", 21, 19};
    default: return {"LiberationSans-Bold.ttf", 27, 24};
  }
}

struct Library {
  FT_Library lib = nullptr;
  std::string dir;
  std::vector<std::pair<std::string, FT_Face>> faces;
  FT_Face face(const std::string& file) {
    for (auto& f : faces)
      if (f.first == file) return f.second;
    FT_Face fc = nullptr;
    const std::string path = dir + "/" + file;
    if (FT_New_Face(lib, path.c_str(), 0, &fc)) {
      std::fprintf(stderr, "qd50-fontgen: cannot open %s\n", path.c_str());
      std::exit(1);
    }
    faces.emplace_back(file, fc);
    return fc;
  }
};

struct Bitmap {
  int w = 0, h = 0, left = 0, top = 0;
  double advance = 0;
  std::vector<float> c;
};

// Renders one character at a pixel size, squeezed horizontally by sx.
Bitmap render(FT_Face face, int px, char ch, double sx = 1.0) {
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
  FT_Matrix m{static_cast<FT_Fixed>(sx * 65536.0), 0, 0, 0x10000};
  FT_Set_Transform(face, &m, nullptr);
  if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)),
                   FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
    std::fprintf(stderr, "qd50-fontgen: no glyph for '%c'\n", ch);
    std::exit(1);
  }
  const FT_Bitmap& bm = face->glyph->bitmap;
  Bitmap b;
  b.w = static_cast<int>(bm.width);
  b.h = static_cast<int>(bm.rows);
  b.left = face->glyph->bitmap_left;
  b.top = face->glyph->bitmap_top;
  b.advance = face->glyph->advance.x / 64.0;
  b.c.resize(static_cast<size_t>(b.w * b.h));
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      b.c[static_cast<size_t>(y * b.w + x)] = bm.buffer[y * bm.pitch + x] / 255.0f;
  FT_Set_Transform(face, nullptr, nullptr);
  return b;
}

// Ink columns actually used (FreeType bitmaps can carry empty edge columns).
void ink_columns(const Bitmap& b, int* first, int* last) {
  *first = b.w;
  *last = -1;
  for (int x = 0; x < b.w; ++x)
    for (int y = 0; y < b.h; ++y)
      if (b.c[static_cast<size_t>(y * b.w + x)] > 0.02f) {
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
}

// Renders ch at the given baseline. Proportional glyphs keep the font's own
// side bearings, with the advance centred in the cell; with centre_ink the
// ink itself is centred on x_center instead. A glyph whose ink would not fit
// is squeezed horizontally, and one that would overhang is moved inside.
void place(Cell& cell, FT_Face face, int px, char ch, int baseline, double x_center, double max_ink,
           bool centre_ink = false) {
  Bitmap b = render(face, px, ch);
  int f, l;
  ink_columns(b, &f, &l);
  if (l < f) return;
  int ink = l - f + 1;
  if (ink > max_ink) {
    b = render(face, px, ch, max_ink / ink);
    ink_columns(b, &f, &l);
    ink = l - f + 1;
  }
  int ox;  // cell column of bitmap column 0
  if (centre_ink)
    ox = static_cast<int>(std::lround(x_center - ink / 2.0)) - f;
  else
    ox = static_cast<int>(std::lround(x_center - b.advance / 2.0)) + b.left;
  if (ox + f < 0) ox = -f;
  if (ox + l > cell.w - 1) ox = cell.w - 1 - l;
  const int oy = baseline - b.top;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      cell.put_max(ox + x, oy + y, b.c[static_cast<size_t>(y * b.w + x)]);
}

// Height in pixels of a digit's ink at this size (rows above the baseline).
int digit_height(FT_Face face, int px) {
  const Bitmap b = render(face, px, '0');
  return b.top;
}

void draw_sans_glyph(Cell& cell, Library& lib, int font, char ch) {
  const SansStyle st = sans_style(font);
  FT_Face face = lib.face(st.file);
  const double xc = cell.w / 2.0;
  const bool numeric = font >= 7;
  if (font == 6 && (ch == '{' || ch == '}')) {
    // Solid arrowheads beside the knob label: left for "{", right for "}".
    const double mid = st.baseline - 5.5, half = 5.0;
    std::vector<Shape> s;
    if (ch == '{')
      s.push_back(poly({{1.0, mid}, {cell.w - 1.5, mid - half}, {cell.w - 1.5, mid + half}}));
    else
      s.push_back(poly({{cell.w - 1.0, mid}, {1.0, mid - half}, {1.0, mid + half}}));
    rasterise(cell, s);
    return;
  }
  if (font == 6 && (ch == '|' || ch == '~')) return;  // blank spacers
  if (numeric) {
    const int dh = digit_height(face, st.px);
    const int top = st.baseline - dh;
    switch (ch) {
      case 'd': {
        // A raised degree ring level with the tops of the digits.
        const double r = dh * 0.2, stroke = std::max(1.4, st.px * 0.085);
        std::vector<Shape> s{ring(xc, top + r + 0.2, r - stroke, r)};
        rasterise(cell, s);
        return;
      }
      // Unit letters after the degree ring: capitals a little smaller than
      // the digits, so they fit their narrow cells without looking pinched.
      case 'c':
      case 'f': {
        const int px = static_cast<int>(std::lround(st.px * 0.8));
        place(cell, face, px, ch == 'c' ? 'C' : 'F', st.baseline, xc, cell.w - 1);
        return;
      }
      case 'k':
      case 'n':
      case 't': {
        // Stacked unit abbreviations filling the digit height: kt, nm, ft.
        const char upper = ch == 't' ? 'f' : ch;
        const char lower = ch == 'n' ? 'm' : 't';
        // Each letter fills half the digit height: sized by its x-height
        // (n, m) or its ascender (k, f, t) in Liberation Sans.
        const int half = (dh + 1) / 2;
        const double tall = (ch == 'n') ? 0.53 : 0.73;
        const double room = (ch == 'n') ? half - 1.2 : half - 0.6;
        const int small = std::max(7, static_cast<int>(std::lround(room / tall)));
        FT_Face bold = lib.face("LiberationSans-Bold.ttf");
        place(cell, bold, small, upper, top + half - 1, xc, cell.w, true);
        place(cell, bold, small, lower, st.baseline, xc, cell.w, true);
        return;
      }
      default: break;
    }
  }
  place(cell, face, st.px, ch, st.baseline, xc, cell.w);
}

// ---------------------------------------------------------------------------
// Strips: 4-bit coverage, bottom row first.

struct Strip {
  int width, height;
  std::vector<int> bounds;
  std::vector<uint8_t> nibbles;  // one per pixel, row 0 at the top
};

uint8_t quantise(float v) {
  // Light text on the dark screen reads thin when coverage is taken
  // linearly; a mild curve keeps small glyphs solid.
  const double boosted = std::pow(std::clamp(static_cast<double>(v), 0.0, 1.0), 1.0 / 1.25);
  return static_cast<uint8_t>(std::lround(boosted * 15.0));
}

Strip build_strip(Library& lib, int font, const FontSpec& spec) {
  Strip s{spec.strip_width,
          spec.height,
          {0},
          std::vector<uint8_t>(static_cast<size_t>(spec.strip_width * spec.height), 0)};
  int x = 0;
  for (size_t i = 0; i < spec.chars.size(); ++i) {
    Cell cell(spec.widths[i], spec.height);
    if (spec.face == Face::Segment)
      draw_segment_glyph(cell, font, spec.chars[i]);
    else
      draw_sans_glyph(cell, lib, font, spec.chars[i]);
    for (int y = 0; y < cell.h; ++y)
      for (int cx = 0; cx < cell.w; ++cx)
        s.nibbles[static_cast<size_t>(y * s.width + x + cx)] = quantise(cell.at(cx, y));
    x += cell.w;
    s.bounds.push_back(x);
  }
  return s;
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool write_source(const char* path, const std::vector<FontSpec>& specs,
                  const std::vector<Strip>& strips) {
  std::string o;
  o += "// Glyph strips of the instrument's ten fonts: 4-bit coverage, two pixels a\n"
       "// byte (left pixel in the high nibble), rows of strip-width / 2 bytes, bottom\n"
       "// row first. Generated by tools/fontgen (qd50-fontgen); do not edit.\n"
       "#include \"graphics/text.h\"\n\nnamespace {\n\n";
  for (size_t f = 0; f < strips.size(); ++f) {
    const Strip& s = strips[f];
    o += "const uint8_t FONT" + std::to_string(f) + "_BITMAP[] = {\n";
    for (int k = 0; k < s.height; ++k) {
      const int y = s.height - 1 - k;
      o += "    ";
      for (int x = 0; x < s.width; x += 2) {
        const uint8_t b =
            static_cast<uint8_t>((s.nibbles[static_cast<size_t>(y * s.width + x)] << 4) |
                                 s.nibbles[static_cast<size_t>(y * s.width + x + 1)]);
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02x,", b);
        o += buf;
        if ((x / 2) % 24 == 23 && x + 2 < s.width) o += "\n    ";
      }
      o += "\n";
    }
    o += "};\nconst int FONT" + std::to_string(f) + "_BOUNDS[] = {";
    for (size_t i = 0; i < s.bounds.size(); ++i) {
      if (i % 20 == 0) o += "\n    ";
      o += std::to_string(s.bounds[i]) + ",";
    }
    o += "\n};\n\n";
  }
  o += "}  // namespace\n\nconst Font FONT_TABLE[FONT_COUNT] = {\n";
  for (size_t f = 0; f < specs.size(); ++f) {
    o += "    {FONT" + std::to_string(f) + "_BITMAP, " + std::to_string(specs[f].strip_width) +
         ", " + std::to_string(specs[f].height) + ", 0, " + c_string(specs[f].chars) + ", FONT" +
         std::to_string(f) + "_BOUNDS},\n";
  }
  o += "};\n";
  FILE* fp = std::fopen(path, "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(o.data(), 1, o.size(), fp) == o.size();
  return std::fclose(fp) == 0 && ok;
}

bool write_rgb_png(const char* path, const std::vector<uint8_t>& rgb, int w, int h) {
  FILE* fp = std::fopen(path, "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &rgb[static_cast<size_t>(y * w * 3)]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(fp) == 0;
}

// A quick look at the strips: white on the instrument's dark grey, drawn at
// 1x and magnified 4x.
bool write_preview(const char* path, const std::vector<Strip>& strips) {
  constexpr int ZOOM = 4;
  int w = 0, h = 8;
  for (const Strip& s : strips) {
    w = std::max(w, s.width * ZOOM + 8);
    h += s.height * (ZOOM + 1) + 12;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 0x20);
  int y0 = 4;
  for (const Strip& s : strips) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint8_t n = s.nibbles[static_cast<size_t>(y * s.width + x)];
        const int v = 0x20 + (255 - 0x20) * n * 16 / 255;
        auto put = [&](int px, int py) {
          uint8_t* p = &rgb[static_cast<size_t>((py * w + px) * 3)];
          p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
        };
        put(4 + x, y0 + y);
        for (int j = 0; j < ZOOM; ++j)
          for (int i = 0; i < ZOOM; ++i) put(4 + x * ZOOM + i, y0 + s.height + 4 + y * ZOOM + j);
      }
    // Mark glyph boundaries under the 1x strip.
    for (int b : s.bounds)
      if (b < s.width) {
        uint8_t* p = &rgb[static_cast<size_t>(((y0 + s.height + 1) * w + 4 + b) * 3)];
        p[0] = 0xFF;
        p[1] = p[2] = 0;
      }
    y0 += s.height * (ZOOM + 1) + 12;
  }
  return write_rgb_png(path, rgb, w, h);
}

void usage(FILE* to) {
  std::fputs(
      "usage: qd50-fontgen --out FILE [--preview PNG] [--font-dir DIR]\n"
      "Draws the ten glyph strips of the instrument and writes them as C++ source.\n"
      "  --out FILE       the generated source (graphics/font_data.cpp)\n"
      "  --preview PNG    also write a magnified picture of every strip\n"
      "  --font-dir DIR   where LiberationSans-Regular.ttf and -Bold.ttf are\n"
      "                   (default /usr/share/fonts/truetype/liberation2)\n"
      "  --help, --version\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, preview, dir = "/usr/share/fonts/truetype/liberation2";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "qd50-fontgen: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      *v = argv[++i];
    };
    if (a == "--out")
      value(&out);
    else if (a == "--preview")
      value(&preview);
    else if (a == "--font-dir")
      value(&dir);
    else if (a == "--help") {
      usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("qd50-fontgen %s\n", VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "qd50-fontgen: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "qd50-fontgen: --out is required (see --help)\n");
    return 2;
  }
  Library lib;
  lib.dir = dir;
  if (FT_Init_FreeType(&lib.lib)) {
    std::fprintf(stderr, "qd50-fontgen: FreeType did not start\n");
    return 1;
  }
  const std::vector<FontSpec> specs = font_specs();
  std::vector<Strip> strips;
  for (size_t f = 0; f < specs.size(); ++f) {
    const FontSpec& s = specs[f];
    int sum = 0;
    for (int w : s.widths) sum += w;
    if (s.widths.size() != s.chars.size() || sum > s.strip_width) {
      std::fprintf(stderr, "qd50-fontgen: font %zu table is inconsistent\n", f);
      return 1;
    }
    strips.push_back(build_strip(lib, static_cast<int>(f), s));
  }
  if (!write_source(out.c_str(), specs, strips)) {
    std::fprintf(stderr, "qd50-fontgen: cannot write %s\n", out.c_str());
    return 1;
  }
  if (!preview.empty() && !write_preview(preview.c_str(), strips)) {
    std::fprintf(stderr, "qd50-fontgen: cannot write %s\n", preview.c_str());
    return 1;
  }
  return 0;
}
