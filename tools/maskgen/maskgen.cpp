// qd50-maskgen: draws the heading displays' coverage pictures and writes them
// as C++ source (display/heading/heading_masks.cpp), so the firmware build
// needs no drawing tools. Every shape is geometry (strokes of a small
// avionics stroke face, polygons, rings) sampled 16 x 16 times per pixel and
// stored as 4-bit coverage, two pixels a byte (left pixel in the high
// nibble), bottom row first. The same inputs always give the same bytes.
//
//   qd50-maskgen --out display/heading/heading_masks.cpp [--preview masks.pgm]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* VERSION = "1.0";
constexpr int SUB = 16;  // samples per pixel along each axis

struct Pt {
  double x, y;
};

// A picture under construction: coverage 0..1 per pixel, row 0 at the top.
struct Picture {
  int w, h;
  std::vector<double> cov;
  Picture(int width, int height) : w(width), h(height), cov(static_cast<size_t>(width * height)) {}
};

// Adds the area where inside(x, y) holds, sampled per pixel.
void paint(Picture& p, double x0, double y0, double x1, double y1,
           const std::function<bool(double, double)>& inside) {
  const int c0 = std::max(0, static_cast<int>(std::floor(x0))),
            c1 = std::min(p.w - 1, static_cast<int>(std::ceil(x1)));
  const int r0 = std::max(0, static_cast<int>(std::floor(y0))),
            r1 = std::min(p.h - 1, static_cast<int>(std::ceil(y1)));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      int n = 0;
      for (int j = 0; j < SUB; ++j)
        for (int i = 0; i < SUB; ++i)
          if (inside(c + (i + 0.5) / SUB, r + (j + 0.5) / SUB)) ++n;
      double& v = p.cov[static_cast<size_t>(r * p.w + c)];
      v = std::max(v, static_cast<double>(n) / (SUB * SUB));
    }
}

double seg_dist(double px, double py, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// A round-capped polyline of the given width.
void stroke(Picture& p, const std::vector<Pt>& line, double width) {
  const double r = width / 2;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const Pt a = line[k], b = line[k + 1];
    paint(p, std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1, std::max(a.x, b.x) + r + 1,
          std::max(a.y, b.y) + r + 1,
          [&](double x, double y) { return seg_dist(x, y, a, b) <= r; });
  }
}

bool in_polygon(double x, double y, const std::vector<Pt>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt a = poly[i], b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

void fill(Picture& p, const std::vector<Pt>& poly) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Pt& q : poly) {
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  }
  paint(p, x0 - 1, y0 - 1, x1 + 1, y1 + 1,
        [&](double x, double y) { return in_polygon(x, y, poly); });
}

// ---------------------------------------------------------------------------
// The stroke face of the tape labels: glyphs on a 4 x 8 unit grid, y down,
// in the plain single-stroke style of avionics heading scales.

using Glyph = std::vector<std::vector<Pt>>;

const Glyph& glyph(char c) {
  static const Glyph N = {{{0, 8}, {0, 0}, {4, 8}, {4, 0}}};
  static const Glyph E = {{{4, 0}, {0, 0}, {0, 8}, {4, 8}}, {{0, 4}, {3, 4}}};
  static const Glyph S = {{{4, 1},
                           {3, 0},
                           {1, 0},
                           {0, 1},
                           {0, 3},
                           {1, 4},
                           {3, 4},
                           {4, 5},
                           {4, 7},
                           {3, 8},
                           {1, 8},
                           {0, 7}}};
  static const Glyph W = {{{0, 0}, {1, 8}, {2, 3}, {3, 8}, {4, 0}}};
  static const Glyph D0 = {
      {{1, 0}, {3, 0}, {4, 1}, {4, 7}, {3, 8}, {1, 8}, {0, 7}, {0, 1}, {1, 0}}};
  static const Glyph D1 = {{{0.8, 1.4}, {2.2, 0}, {2.2, 8}}};
  static const Glyph D2 = {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {0, 8}, {4, 8}}};
  static const Glyph D3 = {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {3, 4}, {1.5, 4}},
                           {{3, 4}, {4, 5}, {4, 7}, {3, 8}, {1, 8}, {0, 7}}};
  static const Glyph D4 = {{{3, 8}, {3, 0}, {0, 5.5}, {4, 5.5}}};
  static const Glyph D5 = {
      {{4, 0}, {0.3, 0}, {0, 3.6}, {3, 3.4}, {4, 4.5}, {4, 7}, {3, 8}, {1, 8}, {0, 7}}};
  static const Glyph D6 = {
      {{3.6, 0}, {1.6, 0}, {0, 2}, {0, 7}, {1, 8}, {3, 8}, {4, 7}, {4, 5}, {3, 4}, {1, 4}, {0, 5}}};
  static const Glyph NONE = {};
  switch (c) {
    case 'N': return N;
    case 'E': return E;
    case 'S': return S;
    case 'W': return W;
    case '0': return D0;
    case '1': return D1;
    case '2': return D2;
    case '3': return D3;
    case '4': return D4;
    case '5': return D5;
    case '6': return D6;
    default: return NONE;
  }
}

constexpr double GLYPH_SCALE = 1.2;    // pixels per grid unit
constexpr double GLYPH_ADVANCE = 6.6;  // pixels from one glyph to the next
constexpr double GLYPH_STROKE = 1.5;

double text_width(const std::string& text) {
  return 4 * GLYPH_SCALE + (static_cast<double>(text.size()) - 1) * GLYPH_ADVANCE;
}

// Draws text centred on cx with its top at y.
void draw_text(Picture& p, const std::string& text, double cx, double top) {
  double x = cx - text_width(text) / 2;
  for (char c : text) {
    for (const auto& line : glyph(c)) {
      std::vector<Pt> pts;
      for (const Pt& q : line) pts.push_back({x + q.x * GLYPH_SCALE, top + q.y * GLYPH_SCALE});
      stroke(p, pts, GLYPH_STROKE);
    }
    x += GLYPH_ADVANCE;
  }
}

// ---------------------------------------------------------------------------
// The pictures.

// Heading tape, one column per degree: heading h is centred on column
// 178.5 + h (mod 360). shift moves everything sideways (mask B is -0.5).
Picture heading_tape(double shift) {
  Picture p(360, 20);
  static const char* LABELS[12] = {"N", "3",  "6",  "E", "12", "15",
                                   "S", "21", "24", "W", "30", "33"};
  for (int h = 0; h < 360; h += 10) {
    const double centre = 178.5 + h + shift;
    for (double c : {centre, centre - 360, centre + 360}) {
      if (c < -20 || c > 380) continue;
      const bool major = h % 30 == 0;
      // A 10-degree tick is two rows deep, a 30-degree tick four; each ends
      // in a fainter half row.
      const double depth = major ? 4.5 : 2.5;
      paint(p, c - 1, 0, c + 1, depth + 1,
            [&](double x, double y) { return std::fabs(x - c) <= 0.5 && y <= depth; });
      if (major) draw_text(p, LABELS[h / 30], c, 8.0);
    }
  }
  return p;
}

// Top view of a light aircraft in outline, nose up: the heading display's
// own aircraft, centred under the lubber line.
Picture aircraft_outline() {
  Picture p(128, 153);
  const double cx = 64;
  // Right half, from the spinner down to the tail; mirrored for the left.
  const std::vector<Pt> half = {{0, 4},   {3, 5},     {5.5, 9},  {7, 16},   {8, 26},   {8.5, 40},
                                {62, 44}, {63, 47},   {63, 55},  {61, 58},  {8.5, 60}, {7.5, 88},
                                {6, 112}, {4, 126},   {25, 130}, {26, 133}, {26, 138}, {24, 141},
                                {3, 142}, {1.5, 150}, {0, 151}};
  std::vector<Pt> outline;
  for (const Pt& q : half) outline.push_back({cx + q.x, q.y});
  for (auto it = half.rbegin(); it != half.rend(); ++it) outline.push_back({cx - it->x, it->y});
  outline.push_back(outline.front());
  stroke(p, outline, 1.8);
  // Cockpit glazing and the propeller across the nose.
  stroke(p, {{cx - 6, 24}, {cx - 3, 19}, {cx + 3, 19}, {cx + 6, 24}}, 1.4);
  stroke(p, {{cx - 14, 2}, {cx + 14, 2}}, 1.6);
  // Ailerons and elevator hinge lines.
  stroke(p, {{cx + 40, 58.5}, {cx + 58, 57.5}}, 1.0);
  stroke(p, {{cx - 40, 58.5}, {cx - 58, 57.5}}, 1.0);
  stroke(p, {{cx - 22, 139}, {cx + 22, 139}}, 1.0);
  return p;
}

// A hollow ring about 10 pixels across: a deviation dot.
Picture cdi_dot() {
  Picture p(16, 16);
  paint(p, 0, 0, 16, 16, [](double x, double y) {
    const double r = std::hypot(x - 8.0, y - 8.0);
    return r <= 5.2 && r >= 3.2;
  });
  return p;
}

// A filled arrowhead pointing up with a shallow notch: the course pointer.
Picture course_arrow() {
  Picture p(24, 24);
  fill(p, {{12, 1}, {22.5, 21}, {12, 16.5}, {1.5, 21}});
  return p;
}

// ---------------------------------------------------------------------------
// Output.

std::vector<unsigned char> pack(const Picture& p) {
  std::vector<unsigned char> out;
  for (int r = p.h - 1; r >= 0; --r)  // bottom row first
    for (int c = 0; c < p.w; c += 2) {
      auto q = [&](int col) {
        const double v = col < p.w ? p.cov[static_cast<size_t>(r * p.w + col)] : 0.0;
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 15));
      };
      out.push_back(static_cast<unsigned char>(q(c) << 4 | q(c + 1)));
    }
  return out;
}

struct Named {
  const char* name;
  const char* comment;
  Picture pic;
};

bool write_source(const char* path, const std::vector<Named>& pics) {
  FILE* f = std::fopen(path, "w");
  if (!f) return false;
  std::fprintf(f,
               "// Coverage pictures of the heading displays: 4 bits a pixel, two pixels a\n"
               "// byte (left pixel in the high nibble), rows bottom first. Generated by\n"
               "// tools/maskgen (qd50-maskgen %s); do not edit.\n"
               "#include \"display/heading/heading_masks.h\"\n",
               VERSION);
  for (const Named& n : pics) {
    const std::vector<unsigned char> bytes = pack(n.pic);
    std::fprintf(f, "\n// %s\nconst uint8_t %s[%zu] = {", n.comment, n.name, bytes.size());
    const size_t per_line = static_cast<size_t>(std::max(1, std::min(n.pic.w / 2, 24)));
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i % per_line == 0) std::fprintf(f, "\n   ");
      std::fprintf(f, " 0x%02x,", bytes[i]);
    }
    std::fprintf(f, "\n};\n");
  }
  return std::fclose(f) == 0;
}

// All pictures stacked, grey, as a binary PGM for looking at them.
bool write_preview(const char* path, const std::vector<Named>& pics) {
  int w = 0, h = 0;
  for (const Named& n : pics) w = std::max(w, n.pic.w), h += n.pic.h + 4;
  std::vector<unsigned char> px(static_cast<size_t>(w * h), 40);
  int y0 = 0;
  for (const Named& n : pics) {
    for (int r = 0; r < n.pic.h; ++r)
      for (int c = 0; c < n.pic.w; ++c)
        px[static_cast<size_t>((y0 + r) * w + c)] = static_cast<unsigned char>(
            40 + std::lround(n.pic.cov[static_cast<size_t>(r * n.pic.w + c)] * 215));
    y0 += n.pic.h + 4;
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P5\n%d %d\n255\n", w, h);
  std::fwrite(px.data(), 1, px.size(), f);
  return std::fclose(f) == 0;
}

void usage(FILE* out) {
  std::fprintf(out,
               "usage: qd50-maskgen --out FILE [--preview PGM]\n"
               "  --out FILE       C++ source with the coverage pictures\n"
               "  --preview PGM    every picture stacked, as a grey image\n"
               "  --help, --version\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, preview;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "qd50-maskgen: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      *v = argv[++i];
    };
    if (a == "--out")
      value(&out);
    else if (a == "--preview")
      value(&preview);
    else if (a == "--help") {
      usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("qd50-maskgen %s\n", VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "qd50-maskgen: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "qd50-maskgen: --out is required (see --help)\n");
    return 2;
  }
  const std::vector<Named> pics = {
      {"HEADING_TAPE_MASK_A", "360 x 20: heading h centred on column 178.5 + h", heading_tape(0.0)},
      {"HEADING_TAPE_MASK_B", "360 x 20: the same half a pixel to the left", heading_tape(-0.5)},
      {"AIRCRAFT_OUTLINE_MASK", "128 x 153: the aircraft seen from above, nose up",
       aircraft_outline()},
      {"CDI_DOT_MASK", "16 x 16: a deviation dot (hollow ring)", cdi_dot()},
      {"COURSE_ARROW_MASK", "24 x 24: the course pointer's arrowhead, pointing up", course_arrow()},
  };
  if (!write_source(out.c_str(), pics)) {
    std::fprintf(stderr, "qd50-maskgen: cannot write %s\n", out.c_str());
    return 1;
  }
  if (!preview.empty() && !write_preview(preview.c_str(), pics)) {
    std::fprintf(stderr, "qd50-maskgen: cannot write %s\n", preview.c_str());
    return 1;
  }
  return 0;
}
