#include "display/attitude/attitude.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "numeric/fmath.h"
#include "setup/config.h"
#include "widgets/demo.h"
#include "widgets/events.h"
#include "widgets/filter.h"
#include "widgets/util.h"

namespace {

// The picture turns about the attitude centre, twenty pixels below the
// middle of the glass, and pitch moves it by two pixels per degree.
constexpr float CENTRE_X = 160.0f;
constexpr float CENTRE_Y = 140.0f;
constexpr float PIXELS_PER_DEGREE = 2.0f;
constexpr float DEG_TO_RAD = 0.017453292f;

// The sky/ground boundary stops following the nose beyond these angles.
constexpr float FILL_PITCH_MAX = 25.0f;
constexpr float FILL_PITCH_MIN = -50.0f;
// Beyond this the picture shows nothing but the limited fill anyway; keeping
// the angle within it keeps every coordinate far inside float range.
constexpr float PITCH_LIMIT = 1000.0f;

// Roll marks fade out as the bank turns them down towards this row.
constexpr float FADE_ROW = 70.0f;

constexpr int IMG_AIRCRAFT = 48;
constexpr int IMG_AIRCRAFT_VINTAGE = 64;
constexpr int IMG_SLIP_TUBE = 53;
constexpr int IMG_BALL = 54;
constexpr int IMG_BALL_HALF = 55;
constexpr int IMG_SLIP_MARK = 56;

constexpr int LABEL_FONT = 6;
constexpr int LABEL_TILE = 15;
constexpr int INDEX_TILE = 32;

constexpr int SLIP_CHANNEL = 0;
constexpr float SLIP_K = 75.0f;
constexpr int SLIDE_STEP = 3;
constexpr int SLIDE_TARGET_EDIT = -37;

struct AttitudePalette {
  Color scale_color_a;
  Color scale_color_b;
  Color sky_color;
  Color ground_color;
};

// Legacy, EFIS and vintage.
constexpr AttitudePalette PALETTES[3] = {
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFF3878A8, 0xFF603C04},
    {0xFFB0B0B0, 0xFFB0B0B0, 0xFF0000FF, 0xFF925B06},
    {0xFFB0B0B0, 0xFFB0B0B0, 0xFF505060, 0xFF000000},
};

struct Segment {
  float x1, y1, x2, y2;
};

// Attitude frame: the +t degree line lies at y = -2t.
constexpr Segment PITCH_LADDER_LINES[20] = {
    {-5, -10, 5, -10},
    {-20, -20, 20, -20},
    {-10, -30, 10, -30},
    {-25, -40, 25, -40},
    {-10, -50, 10, -50},
    {-25, -60, 25, -60},
    {-10, -70, 10, -70},
    {-25, -80, 25, -80},
    {-10, -90, 10, -90},
    {-25, -100, 25, -100},
    {-5, 10, 5, 10},
    {-10, 20, 10, 20},
    {-10, 30, 10, 30},
    {-25, 40, 25, 40},
    {-10, 50, 10, 50},
    {-25, 60, 25, 60},
    {-25, 80, 25, 80},
    {-25, 100, 25, 100},
    // The ground-perspective roof from the horizon centre.
    {-60, 40, 0, 0},
    {60, 40, 0, 0},
};
constexpr int LADDER_ROWS = 20;
constexpr int LADDER_ROWS_VINTAGE = 18;  // no perspective roof
constexpr int LADDER_ROWS_COLOR_A = 6;

struct PitchLabel {
  float left_x, left_y, right_x, right_y;
  int number;
};
constexpr PitchLabel PITCH_LADDER_LABELS[10] = {
    {-30, -20, 30, -20, 10}, {-35, -40, 35, -40, 20},   {-35, -60, 35, -60, 30},
    {-35, -80, 35, -80, 40}, {-35, -100, 35, -100, 50}, {-18, 20, 18, 20, 10},
    {-35, 40, 35, 40, 20},   {-35, 60, 35, 60, 30},     {-35, 80, 35, 80, 40},
    {-35, 100, 35, 100, 50},
};
constexpr int LABEL_ROWS_COLOR_A = 5;

// Relative to the attitude centre; the 30 and 60 degree marks are long.
constexpr Segment ROLL_SCALE_TICKS[8] = {
    {-95, -56, -128, -75},  {96, -55, 129, -74},  {-57, -100, -74, -130}, {58, -100, 75, -130},
    {-19, -110, -22, -127}, {20, -110, 23, -127}, {-39, -107, -45, -124}, {40, -107, 46, -124},
};

struct RollIndex {
  float x, y, scale, angle;
};
constexpr RollIndex ROLL_INDEXES[3] = {
    {2, -120, 1.2f, 0},
    {-82, -86, 1.4f, -45},
    {86, -82, 1.4f, 45},
};
// Half the diagonal of the 32-pixel index tile.
constexpr float INDEX_HALF_DIAGONAL = 22.62742f;

// The roll index mark, 4-bit coverage, 16 bytes a row, in the order the
// coverage drawer reads it (bottom row first): a filled isosceles triangle
// with its apex at column 16 of row 1 and its soft-edged base in rows 28
// and 29, so that on the scale it points at the attitude centre.
constexpr uint8_t ROLL_INDEX_MASK[INDEX_TILE * INDEX_TILE / 2] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
    0xF3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B,
    0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F,
    0xFF, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 4
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF,
    0xFF, 0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xFF,
    0xFF, 0xE1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 6
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0xFF,
    0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 7
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0xFF,
    0xFF, 0xFE, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,  // 8
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF, 0xFF,
    0xFF, 0xFF, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00,  // 9
    0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF,
    0xFF, 0xFF, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00,  // 10
    0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0xFF, 0xFF,
    0xFF, 0xFF, 0xF5, 0x00, 0x00, 0x00, 0x00, 0x00,  // 11
    0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x00,  // 12
    0x00, 0x00, 0x00, 0x00, 0x00, 0xBF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00, 0x00,  // 13
    0x00, 0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xB0, 0x00, 0x00, 0x00, 0x00,  // 14
    0x00, 0x00, 0x00, 0x00, 0x0B, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xF3, 0x00, 0x00, 0x00, 0x00,  // 15
    0x00, 0x00, 0x00, 0x00, 0x4F, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFA, 0x00, 0x00, 0x00, 0x00,  // 16
    0x00, 0x00, 0x00, 0x00, 0xBF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x00,  // 17
    0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0x90, 0x00, 0x00, 0x00,  // 18
    0x00, 0x00, 0x00, 0x0B, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xF1, 0x00, 0x00, 0x00,  // 19
    0x00, 0x00, 0x00, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00, 0x00, 0x00,  // 20
    0x00, 0x00, 0x00, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x10, 0x00, 0x00,  // 21
    0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x00, 0x00,  // 22
    0x00, 0x00, 0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0, 0x00, 0x00,  // 23
    0x00, 0x00, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF6, 0x00, 0x00,  // 24
    0x00, 0x00, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0x00, 0x00,  // 25
    0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x50, 0x00,  // 26
    0x00, 0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x00,  // 27
    0x00, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00,  // 28
    0x00, 0x0B, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB,
    0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xB0, 0x00,  // 29
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 30
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 31
};

struct Attitude {
  AttitudePalette palette;
  int style;
  float bank;   // degrees, positive turns the picture clockwise
  float pitch;  // degrees, positive nose up
  float fill_pitch;
  float sin_bank, cos_bank;
  Color label_tile[LABEL_TILE * LABEL_TILE];
  int label_number;  // 0: the tile holds no number yet
  Color label_color;
  Color index_tile[INDEX_TILE * INDEX_TILE];
  bool index_tile_ready;
};
Attitude g_att;

struct Slip {
  int offset;
};
Slip g_slip;

// A sensor that reports no number (NaN) or an infinite one has no usable
// reading: it counts as the level, centred value the instrument shows
// without attitude data, and never reaches an int conversion.
float reading(float value) { return std::isfinite(value) ? value : 0.0f; }

void choose_palette() {
  const int style = settings_get(UI_STYLE);
  g_att.style = style;
  // An unknown style keeps the colours of the last frame that had a known one.
  if (style >= 0 && style <= 2) g_att.palette = PALETTES[style];
}

void read_angles() {
  const float roll_trim = static_cast<float>(settings_get_word(ROLL_TRIM)) / 10.0f;
  const float pitch_trim = static_cast<float>(settings_get_word(PITCH_TRIM));
  float bank = 0.0f, pitch = 0.0f;
  if (settings_get(DEMO_MODE) == 1) {
    bank = roll_trim + demo_bank();
    pitch = pitch_trim + demo_pitch();
  } else if (hal_ahrs_valid()) {
    bank = roll_trim - reading(hal_roll_deg());
    pitch = pitch_trim + reading(hal_pitch_deg());
  }
  g_att.bank = reading(bank);
  g_att.pitch = std::clamp(reading(pitch), -PITCH_LIMIT, PITCH_LIMIT);
  g_att.fill_pitch = std::clamp(g_att.pitch, FILL_PITCH_MIN, FILL_PITCH_MAX);
  const float radians = g_att.bank * DEG_TO_RAD;
  g_att.sin_bank = num_sinf(radians);
  g_att.cos_bank = num_cosf(radians);
}

// Attitude frame to screen offsets from the attitude centre, for pitch p.
void turn(float x, float y, float p, float* rx, float* ry) {
  const float yp = y + PIXELS_PER_DEGREE * p;
  *rx = x * g_att.cos_bank - yp * g_att.sin_bank;
  *ry = x * g_att.sin_bank + yp * g_att.cos_bank;
}

// The same moved to the screen.
void to_screen(float x, float y, float p, float* sx, float* sy) {
  turn(x, y, p, sx, sy);
  *sx += CENTRE_X;
  *sy += CENTRE_Y;
}

void sky_ground_fill(Color* bg) {
  const AttitudePalette& pal = g_att.palette;
  gfx_fill_rect(bg, 0, 0, SCREEN_W, SCREEN_H, pal.ground_color);

  float x1, y1, x2, y2;
  turn(-320.0f, 0.0f, g_att.fill_pitch, &x1, &y1);
  turn(320.0f, 0.0f, g_att.fill_pitch, &x2, &y2);
  // With the fill pitch limited the boundary always crosses this rectangle,
  // so the clip's answer is not needed.
  gfx_clip_segment(&x1, &y1, &x2, &y2, -160, 160, 140, -140);
  const float ymin = y1 < y2 ? y1 : y2;
  const float ymax = y1 < y2 ? y2 : y1;
  const int t = static_cast<int>(ymin + 121.0f);
  const int b = static_cast<int>(ymax + 120.0f);

  const float X1 = x1 + CENTRE_X, Y1 = y1 + CENTRE_Y;
  const float X2 = x2 + CENTRE_X, Y2 = y2 + CENTRE_Y;
  const float dx = X2 - X1, dy = Y2 - Y1;
  const float bank = g_att.bank;
  const Color sky = pal.sky_color;

  // The rows the boundary crosses: sky on the side the bank turns it to.
  if (static_cast<int>(std::fabs(dy)) >= 1) {
    if (static_cast<int>(std::fabs(dx)) > static_cast<int>(std::fabs(dy))) {
      const int step = dx > 0.0f ? 1 : -1;
      const int end = static_cast<int>(dx);
      for (int i = 0; i != end; i += step) {
        const float fi = static_cast<float>(i);
        const int x = static_cast<int>(X1 + fi);
        const int y = static_cast<int>(fi * dy / dx + Y1);
        if (bank < 0.0f)
          gfx_hspan(bg, SCREEN_W, SCREEN_H, 0, x - 1, y, sky);
        else if (bank > 0.0f)
          gfx_hspan(bg, SCREEN_W, SCREEN_H, x, SCREEN_W - 1, y, sky);
      }
    } else {
      const int step = dy > 0.0f ? 1 : -1;
      const int end = static_cast<int>(dy);
      for (int i = 0; i != end; i += step) {
        const float fi = static_cast<float>(i);
        const int x = static_cast<int>(fi * dx / dy + X1);
        const int y = static_cast<int>(Y1 + fi);
        if (bank < 0.0f)
          gfx_hspan(bg, SCREEN_W, SCREEN_H, 0, x, y, sky);
        else if (bank > 0.0f)
          gfx_hspan(bg, SCREEN_W, SCREEN_H, x, SCREEN_W, y, sky);
      }
    }
  }
  // Whole rows above the boundary upright, below it inverted.
  const bool upright = bank > -90.0f && bank < 90.0f;
  if (t + 20 > 0 && upright)
    gfx_fill_rect(bg, 0, 0, SCREEN_W, t + 20 < SCREEN_H ? t + 21 : SCREEN_H, sky);
  if (b - 1 < 219 && !upright) gfx_fill_rect(bg, 0, b + 19, SCREEN_W, 221 - b, sky);
}

void horizon_line_draw(Color* fg, float p, Color color) {
  float x1, y1, x2, y2;
  turn(-320.0f, 0.0f, p, &x1, &y1);
  turn(320.0f, 0.0f, p, &x2, &y2);
  if (!gfx_clip_segment(&x1, &y1, &x2, &y2, -160, 160, 160, -160)) return;
  x1 += CENTRE_X;
  x2 += CENTRE_X;
  y1 += CENTRE_Y;
  y2 += CENTRE_Y;
  for (int k = -1; k <= 1; ++k) {
    const float dk = static_cast<float>(k);
    gfx_line_aa(fg, SCREEN_W, SCREEN_H, x1, y1 + dk, x2, y2 + dk, color);
  }
}

// The ladder shows only in the band of rows 90 to 200.
void pitch_ladder_draw(Color* fg, float p) {
  const int rows = g_att.style == 2 ? LADDER_ROWS_VINTAGE : LADDER_ROWS;
  for (int r = 0; r < rows; ++r) {
    const Segment& s = PITCH_LADDER_LINES[r];
    float x1, y1, x2, y2;
    to_screen(s.x1, s.y1, p, &x1, &y1);
    to_screen(s.x2, s.y2, p, &x2, &y2);
    if (!gfx_clip_segment(&x1, &y1, &x2, &y2, 0, SCREEN_W, 200, 90)) continue;
    const Color c =
        r < LADDER_ROWS_COLOR_A ? g_att.palette.scale_color_a : g_att.palette.scale_color_b;
    gfx_line_aa(fg, SCREEN_W, SCREEN_H, x1, y1, x2, y2, c);
  }
}

// Writes the number into the label tile unless it already holds it in that
// colour (a change of style must not leave a number in the old colour).
void label_tile_prepare(int number, Color color) {
  if (number == g_att.label_number && color == g_att.label_color) return;
  for (Color& px : g_att.label_tile) px = 0;
  char text[8];
  if (int_to_text(number, text, sizeof text) < 0) return;
  const int x = 7 - text_width(LABEL_FONT, text) / 2;
  text_draw(g_att.label_tile, LABEL_TILE, LABEL_TILE, LABEL_FONT, x, -2, color, text);
  g_att.label_number = number;
  g_att.label_color = color;
}

void pitch_label_place(Color* fg, float x, float y, float p, int number, Color color) {
  float X, Y;
  to_screen(x - 7.0f, y - 7.0f, p, &X, &Y);
  if (!gfx_square_visible(X, Y, 75, 230, 100, 170, 32)) return;
  label_tile_prepare(number, color);
  // Turned back by the bank, the numbers stay level with the horizon.
  Transform2D t;
  transform_rotate(&t, -g_att.bank * DEG_TO_RAD);
  gfx_draw_transformed(fg, SCREEN_W, SCREEN_H, g_att.label_tile, LABEL_TILE, LABEL_TILE, X, Y, t,
                       0.0f);
}

void pitch_labels_draw(Color* fg, float p) {
  for (int r = 0; r < 10; ++r) {
    const PitchLabel& l = PITCH_LADDER_LABELS[r];
    const Color c =
        r < LABEL_ROWS_COLOR_A ? g_att.palette.scale_color_a : g_att.palette.scale_color_b;
    pitch_label_place(fg, l.left_x, l.left_y, p, l.number, c);
    pitch_label_place(fg, l.right_x, l.right_y, p, l.number, c);
  }
}

// The index mark is constant, so it is expanded once and reused.
const Color* index_tile() {
  if (!g_att.index_tile_ready) {
    for (Color& px : g_att.index_tile) px = 0;
    gfx_draw_coverage_grey(g_att.index_tile, INDEX_TILE, INDEX_TILE, ROLL_INDEX_MASK, INDEX_TILE,
                           INDEX_TILE, 0, 0);
    g_att.index_tile_ready = true;
  }
  return g_att.index_tile;
}

// The share of a mark's colour left at screen row y: none from row 70 down.
float fade(float y) { return std::clamp(std::fabs(FADE_ROW - y) / FADE_ROW, 0.0f, 1.0f); }

void roll_index_draw(Color* fg, const RollIndex& ix) {
  const float theta = (ix.angle + 45.0f) * DEG_TO_RAD;
  const float cx = ix.x - num_cosf(theta) * INDEX_HALF_DIAGONAL / ix.scale;
  const float cy = ix.y - num_sinf(theta) * INDEX_HALF_DIAGONAL / ix.scale;
  float X, Y;
  to_screen(cx, cy, 0.0f, &X, &Y);
  if (Y >= FADE_ROW) return;
  // Shrunk by the scale: the tile's corner lies half its diagonal from the
  // mark's centre.
  Transform2D t;
  t.m00 = t.m11 = 1.0f / ix.scale;
  t.inv_scale = ix.scale;
  transform_rotate(&t, -(g_att.bank + ix.angle) * DEG_TO_RAD);
  gfx_draw_transformed(fg, SCREEN_W, SCREEN_H, index_tile(), INDEX_TILE, INDEX_TILE, X, Y, t,
                       fade(Y));
}

void roll_scale_draw(Color* fg) {
  for (const RollIndex& ix : ROLL_INDEXES) roll_index_draw(fg, ix);
  const Color rgb = g_att.palette.scale_color_a & 0x00FFFFFFu;
  for (const Segment& s : ROLL_SCALE_TICKS) {
    float x1, y1, x2, y2;
    to_screen(s.x1, s.y1, 0.0f, &x1, &y1);
    to_screen(s.x2, s.y2, 0.0f, &x2, &y2);
    if (!(y1 < FADE_ROW)) continue;
    const Color alpha = static_cast<Color>(static_cast<int>(255.0f * fade(y1)));
    const Color c = (alpha << 24) | rgb;
    gfx_line_aa(fg, SCREEN_W, SCREEN_H, x1 - 1.0f, y1 - 1.0f, x2 - 1.0f, y2 + 1.0f, c);
    gfx_line_aa(fg, SCREEN_W, SCREEN_H, x1, y1, x2, y2, c);
    gfx_line_aa(fg, SCREEN_W, SCREEN_H, x1 + 1.0f, y1 - 1.0f, x2 + 1.0f, y2 + 1.0f, c);
  }
}

void slide_step() {
  const int target = ui_idle() ? 0 : SLIDE_TARGET_EDIT;
  if (g_slip.offset < target) {
    g_slip.offset += SLIDE_STEP;
    if (g_slip.offset > target) g_slip.offset -= SLIDE_STEP;
  } else if (g_slip.offset > target) {
    g_slip.offset -= SLIDE_STEP;
  }
}

float slip_value() {
  const float trim = static_cast<float>(settings_get_word(SLIP_TRIM)) / 10.0f;
  if (settings_get(DEMO_MODE) == 1) return reading(demo_slip()) + trim;
  if (hal_ahrs_valid()) return reading(hal_slip()) + trim;
  return 0.0f;
}

}  // namespace

void attitude_init() {
  g_att = Attitude{};
  index_tile();
}

void slip_indicator_init() {
  g_slip = Slip{};
  filter_configure(SLIP_CHANNEL, SLIP_K);
}

void attitude_draw(Color* fg, Color* bg) {
  choose_palette();
  read_angles();
  sky_ground_fill(bg);
  roll_scale_draw(fg);
  horizon_line_draw(fg, g_att.pitch, g_att.palette.scale_color_b);
  pitch_ladder_draw(fg, g_att.pitch);
  pitch_labels_draw(fg, g_att.pitch);
  if (g_att.style == 2)
    image_blend(fg, IMG_AIRCRAFT_VINTAGE, 106, 135);
  else
    image_blend(fg, IMG_AIRCRAFT, 94, 135);
}

void slip_indicator_draw(Color* fg, Color* bg) {
  slide_step();
  const float slip = slip_value();
  const int offset = g_slip.offset;

  image_blend(bg, IMG_SLIP_TUBE, SCREEN_W / 2 - image_width(IMG_SLIP_TUBE) / 2, offset + 206);

  // 47 pixels for 7 units of slip; a positive value moves the ball right.
  float h = filter_feed(SLIP_CHANNEL, std::clamp(slip, -10.0f, 10.0f) / 7.0f * 47.0f);
  h = reading(h);
  const int row = offset + 209;
  if (h < -42.0f) {
    image_blend(fg, IMG_BALL_HALF, 112, row);
  } else if (h > 42.0f) {
    image_blend(fg, IMG_BALL, 196, row);
  } else {
    // The half-pixel ball stands in for the fraction the whole pixels lose.
    const int x = static_cast<int>(h + 152.0f) + 2;
    const bool half = static_cast<int>(h + 0.5f) > static_cast<int>(h);
    image_blend(fg, half ? IMG_BALL_HALF : IMG_BALL, x, row);
  }
  image_copy(fg, IMG_SLIP_MARK, 146, offset + 211);
  image_copy(fg, IMG_SLIP_MARK, 174, offset + 211);
}

int slip_offset_get() { return g_slip.offset; }
