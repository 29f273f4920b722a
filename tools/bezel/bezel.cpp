// Draws the simulator's bezel artwork: the instrument face (480 x 625, RGB),
// the spare face silhouette (450 x 550, black and white) and the round-glass
// screen mask (320 x 240, RGB: white inside, black outside, grey edge).
//
// The face must be pure black wherever the mask lets the screen through,
// because the presentation ORs the face over the masked screen. The glass
// outline is two circular arcs (left and right edges) fitted to the visible
// span of the instrument's glass, cut flat by the top and bottom of the
// display.
//
// Usage: qd50-bezel OUTPUT_DIR   (writes bezel_111.png, bezel_112.png,
// mask_113.png; deterministic: the same program writes the same files).
#include <cairo.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FACE_W = 480, FACE_H = 625;
constexpr int SPARE_W = 450, SPARE_H = 550;
constexpr int MASK_W = 320, MASK_H = 240;
// Where the firmware's row 1 lands in the face (row 0 is never shown).
constexpr int SCREEN_X = 69, SCREEN_Y = 92;
constexpr int SCREEN_ROWS = 234;

// Glass edges in mask pixel coordinates (pixel centres at integers).
struct Arc {
  double cx, cy, r;
};
constexpr Arc LEFT_EDGE{160.600, 145.000, 159.352};
constexpr Arc RIGHT_EDGE{145.495, 155.523, 174.880};
constexpr double SPLIT_X = 160.0;  // left arc bounds x < SPLIT_X, right arc the rest

const double PI = std::acos(-1.0);

// Coverage 0..1 of mask pixel (x, y) by the glass.
double glass_coverage(int x, int y) {
  const Arc& a = x < SPLIT_X ? LEFT_EDGE : RIGHT_EDGE;
  const double d = a.r - std::hypot(x - a.cx, y - a.cy);
  return std::fmin(1.0, std::fmax(0.0, d + 0.5));
}

// Edge of the glass at a mask row (fractional row allowed), in mask x.
double glass_left(double y) {
  const double dy = y - LEFT_EDGE.cy;
  return LEFT_EDGE.cx - std::sqrt(std::fmax(0.0, LEFT_EDGE.r * LEFT_EDGE.r - dy * dy));
}
double glass_right(double y) {
  const double dy = y - RIGHT_EDGE.cy;
  return RIGHT_EDGE.cx + std::sqrt(std::fmax(0.0, RIGHT_EDGE.r * RIGHT_EDGE.r - dy * dy));
}

// The glass outline as a cairo path in face coordinates (pixel (X, Y)
// covers [X, X+1] x [Y, Y+1]).
void glass_path(cairo_t* cr) {
  // Mask pixel centre (x, y) is at face (SCREEN_X + x + 0.5, SCREEN_Y - 1 + y + 0.5).
  const double fx = SCREEN_X + 0.5, fy = SCREEN_Y - 1 + 0.5;
  const double top = 0.5, bottom = SCREEN_ROWS + 0.5;  // mask rows, pixel edges
  cairo_new_path(cr);
  for (double y = top; y <= bottom; y += 0.25) cairo_line_to(cr, fx + glass_left(y), fy + y);
  for (double y = bottom; y >= top; y -= 0.25) cairo_line_to(cr, fx + glass_right(y), fy + y);
  cairo_close_path(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
  cairo_close_path(cr);
}

void set_rgb(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void add_stop(cairo_pattern_t* p, double at, unsigned rgb) {
  cairo_pattern_add_color_stop_rgb(p, at, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                   (rgb & 0xFF) / 255.0);
}

cairo_pattern_t* linear(double x0, double y0, double x1, double y1, unsigned a, unsigned b) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  add_stop(p, 0, a);
  add_stop(p, 1, b);
  return p;
}

void fill_with(cairo_t* cr, cairo_pattern_t* p, bool preserve = false) {
  cairo_set_source(cr, p);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A recessed cross-head screw.
void screw(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 8.5, 0, 2 * PI);
  fill_with(cr, linear(x - 8, y - 8, x + 8, y + 8, 0x0E0E10, 0x4A4C51));
  cairo_arc(cr, x, y, 7, 0, 2 * PI);
  fill_with(cr, linear(x - 7, y - 7, x + 7, y + 7, 0x8C8F95, 0x303236));
  set_rgb(cr, 0x1A1B1E);
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, x - 4.5, y - 1.2);
  cairo_line_to(cr, x + 4.5, y + 1.2);
  cairo_move_to(cr, x + 1.2, y - 4.5);
  cairo_line_to(cr, x - 1.2, y + 4.5);
  cairo_stroke(cr);
}

// A curved arrow around the knob from angle a0 to a1 (radians, screen
// orientation), with its head at a1.
void knob_arrow(cairo_t* cr, double cx, double cy, double r, double a0, double a1) {
  set_rgb(cr, 0xD8D8D8);
  cairo_set_line_width(cr, 2.4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  if (a1 > a0)
    cairo_arc(cr, cx, cy, r, a0, a1);
  else
    cairo_arc_negative(cr, cx, cy, r, a0, a1);
  cairo_stroke(cr);
  // Head: a triangle tangent to the arc at a1.
  const double dir = a1 > a0 ? 1.0 : -1.0;
  const double hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
  const double tx = -std::sin(a1) * dir, ty = std::cos(a1) * dir;  // tangent
  const double nx = std::cos(a1), ny = std::sin(a1);               // normal
  cairo_move_to(cr, hx + tx * 5.0, hy + ty * 5.0);
  cairo_line_to(cr, hx - tx * 1.5 + nx * 4.0, hy - ty * 1.5 + ny * 4.0);
  cairo_line_to(cr, hx - tx * 1.5 - nx * 4.0, hy - ty * 1.5 - ny * 4.0);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void knob(cairo_t* cr, double cx, double cy) {
  // Shadow on the panel, then the knurled skirt, then the turned cap.
  cairo_arc(cr, cx + 1.5, cy + 2, 18, 0, 2 * PI);
  set_rgb(cr, 0x09090A);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 17, 0, 2 * PI);
  fill_with(cr, linear(cx - 17, cy - 17, cx + 17, cy + 17, 0x55585E, 0x15161A));
  const int ridges = 44;
  cairo_set_line_width(cr, 1.3);
  for (int i = 0; i < ridges; ++i) {
    const double a = 2 * PI * i / ridges;
    // Ridges catch the light from the top left.
    const double lit = 0.5 + 0.5 * std::cos(a + 3 * PI / 4);
    const double g = 0.18 + 0.42 * lit;
    cairo_set_source_rgb(cr, g, g, g * 1.04);
    cairo_move_to(cr, cx + 12.8 * std::cos(a), cy + 12.8 * std::sin(a));
    cairo_line_to(cr, cx + 16.6 * std::cos(a), cy + 16.6 * std::sin(a));
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, 12.6, 0, 2 * PI);
  set_rgb(cr, 0x111214);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 11.6, 0, 2 * PI);
  cairo_pattern_t* cap = cairo_pattern_create_radial(cx - 4, cy - 5, 1, cx, cy, 12);
  add_stop(cap, 0, 0xA9ACB2);
  add_stop(cap, 0.55, 0x5E6167);
  add_stop(cap, 1, 0x2A2C30);
  fill_with(cr, cap);
  // Index line.
  set_rgb(cr, 0xE8E8E8);
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, cx, cy - 10.5);
  cairo_line_to(cr, cx, cy - 5.5);
  cairo_stroke(cr);
}

void push_button(cairo_t* cr, double cx, double cy) {
  rounded_rect(cr, cx - 15 + 1.5, cy - 15 + 2, 30, 30, 7);
  set_rgb(cr, 0x09090A);
  cairo_fill(cr);
  rounded_rect(cr, cx - 15, cy - 15, 30, 30, 7);
  fill_with(cr, linear(cx, cy - 15, cx, cy + 15, 0x1C1D20, 0x0E0E10));
  rounded_rect(cr, cx - 12.5, cy - 12.5, 25, 25, 5.5);
  fill_with(cr, linear(cx - 12, cy - 12, cx + 12, cy + 12, 0x74777D, 0x2E3034));
  rounded_rect(cr, cx - 10.5, cy - 10.5, 21, 21, 4.5);
  fill_with(cr, linear(cx, cy - 10, cx, cy + 10, 0x5C5F65, 0x3A3C41));
}

void text_centered(cairo_t* cr, const char* text, double cx, double baseline, double size,
                   unsigned rgb, double spacing) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  double total = 0;
  const size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    char one[2] = {text[i], 0};
    cairo_text_extents_t e;
    cairo_text_extents(cr, one, &e);
    total += e.x_advance + (i + 1 < n ? spacing : 0);
  }
  double x = cx - total / 2;
  set_rgb(cr, rgb);
  for (size_t i = 0; i < n; ++i) {
    char one[2] = {text[i], 0};
    cairo_text_extents_t e;
    cairo_text_extents(cr, one, &e);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, one);
    x += e.x_advance + spacing;
  }
}

void draw_face(cairo_t* cr) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  set_rgb(cr, 0x0B0B0C);
  cairo_paint(cr);

  // Housing.
  rounded_rect(cr, 4, 4, FACE_W - 8, FACE_H - 8, 34);
  fill_with(cr, linear(0, 0, 0, FACE_H, 0x303236, 0x1B1C1F));
  rounded_rect(cr, 4.5, 4.5, FACE_W - 9, FACE_H - 9, 34);
  cairo_set_line_width(cr, 1.2);
  {
    cairo_pattern_t* edge = linear(0, 0, 0, FACE_H, 0x6A6D73, 0x101113);
    cairo_set_source(cr, edge);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
  }
  // Face plate, slightly inset.
  rounded_rect(cr, 14, 14, FACE_W - 28, FACE_H - 28, 26);
  fill_with(cr, linear(0, 14, 0, FACE_H - 14, 0x27282C, 0x161719));

  screw(cr, 32, 32);
  screw(cr, FACE_W - 32, 32);
  screw(cr, 32, FACE_H - 32);
  screw(cr, FACE_W - 32, FACE_H - 32);

  // The glass bezel: a turned metal ring, a dark lip, then the glass.
  const double gx = SCREEN_X + 160.0, gy = SCREEN_Y + 145.0;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  glass_path(cr);
  cairo_set_line_width(cr, 48);
  cairo_set_source_rgb(cr, 0.035, 0.035, 0.04);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 42);
  {
    cairo_pattern_t* ring = linear(gx - 150, gy - 170, gx + 150, gy + 150, 0x8D9097, 0x1D1E22);
    add_stop(ring, 0.45, 0x4A4D53);
    cairo_set_source(cr, ring);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(ring);
  }
  cairo_set_line_width(cr, 30);
  {
    cairo_pattern_t* lip = linear(gx - 150, gy - 170, gx + 150, gy + 150, 0x101114, 0x3C3F45);
    cairo_set_source(cr, lip);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(lip);
  }
  cairo_set_line_width(cr, 18);
  set_rgb(cr, 0x050506);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);

  // Maker and model.
  text_centered(cr, "ORVANTIS", gx, 50, 15, 0xB8BBC1, 3.0);
  text_centered(cr, "QD-50-C", gx, 500, 13, 0x8E9197, 2.0);

  // Control panel: a shallow recess holding the buttons, the knob and its arrows.
  rounded_rect(cr, 146, 366, 176, 88, 16);
  fill_with(cr, linear(0, 366, 0, 454, 0x0F1012, 0x202125));
  rounded_rect(cr, 146.5, 366.5, 175, 87, 16);
  cairo_set_line_width(cr, 1);
  {
    cairo_pattern_t* rim = linear(0, 366, 0, 454, 0x050506, 0x45484E);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  }
  // Centres of the controls' click rectangles (pixel (X, Y) centre is X + 0.5).
  const double knob_x = 233.0, knob_y = 423.0;
  // The arrows are arcs of a circle below the knob, each inside its click
  // rectangle (x 201..229 and 236..264, y 381..399).
  knob_arrow(cr, knob_x, 432, 45, -PI / 2 - 0.14, -PI / 2 - 0.60);  // anticlockwise
  knob_arrow(cr, knob_x, 432, 45, -PI / 2 + 0.14, -PI / 2 + 0.60);  // clockwise
  knob(cr, knob_x, knob_y);
  push_button(cr, 176.5, 404.5);
  push_button(cr, 291.5, 404.5);
}

bool write_png(const std::string& path, const std::vector<unsigned char>& rows, int w, int h,
               int bit_depth, int color_type) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "qd50-bezel: cannot write %s\n", path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "qd50-bezel: cannot encode %s\n", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, bit_depth, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  const size_t stride = rows.size() / h;
  for (int y = 0; y < h; ++y) png_write_row(png, rows.data() + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: qd50-bezel OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];

  // Screen mask.
  std::vector<unsigned char> mask(MASK_W * MASK_H * 3);
  std::vector<double> coverage(MASK_W * MASK_H);
  for (int y = 0; y < MASK_H; ++y)
    for (int x = 0; x < MASK_W; ++x) {
      const double c = glass_coverage(x, y);
      coverage[y * MASK_W + x] = c;
      const auto v = static_cast<unsigned char>(std::lround(c * 255.0));
      for (int k = 0; k < 3; ++k) mask[(y * MASK_W + x) * 3 + k] = v;
    }

  // Face.
  cairo_surface_t* face = cairo_image_surface_create(CAIRO_FORMAT_RGB24, FACE_W, FACE_H);
  cairo_t* cr = cairo_create(face);
  draw_face(cr);
  cairo_destroy(cr);
  cairo_surface_flush(face);
  const unsigned char* data = cairo_image_surface_get_data(face);
  const int stride = cairo_image_surface_get_stride(face);
  std::vector<unsigned char> face_rgb(FACE_W * FACE_H * 3);
  for (int y = 0; y < FACE_H; ++y)
    for (int x = 0; x < FACE_W; ++x) {
      uint32_t px;
      std::memcpy(&px, data + y * stride + x * 4, 4);
      // Pure black wherever any of the screen shows through the mask.
      const int my = y - (SCREEN_Y - 1), mx = x - SCREEN_X;
      if (my >= 1 && my <= SCREEN_ROWS && mx >= 0 && mx < MASK_W &&
          coverage[my * MASK_W + mx] > 0.0)
        px = 0;
      unsigned char* o = &face_rgb[(y * FACE_W + x) * 3];
      o[0] = (px >> 16) & 0xFF;
      o[1] = (px >> 8) & 0xFF;
      o[2] = px & 0xFF;
    }
  cairo_surface_destroy(face);

  // Spare silhouette, one bit per pixel.
  cairo_surface_t* spare = cairo_image_surface_create(CAIRO_FORMAT_A8, SPARE_W, SPARE_H);
  cr = cairo_create(spare);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  rounded_rect(cr, 0, 0, SPARE_W, SPARE_H, 30);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(spare);
  const unsigned char* sdata = cairo_image_surface_get_data(spare);
  const int sstride = cairo_image_surface_get_stride(spare);
  const int bits_stride = (SPARE_W + 7) / 8;
  std::vector<unsigned char> spare_bits(bits_stride * SPARE_H);
  for (int y = 0; y < SPARE_H; ++y)
    for (int x = 0; x < SPARE_W; ++x)
      if (sdata[y * sstride + x] >= 128) spare_bits[y * bits_stride + x / 8] |= 0x80 >> (x % 8);
  cairo_surface_destroy(spare);

  bool ok = write_png(dir + "/bezel_111.png", face_rgb, FACE_W, FACE_H, 8, PNG_COLOR_TYPE_RGB);
  ok =
      write_png(dir + "/bezel_112.png", spare_bits, SPARE_W, SPARE_H, 1, PNG_COLOR_TYPE_GRAY) && ok;
  ok = write_png(dir + "/mask_113.png", mask, MASK_W, MASK_H, 8, PNG_COLOR_TYPE_RGB) && ok;
  return ok ? 0 : 1;
}
