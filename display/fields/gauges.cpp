#include "display/fields/gauges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "display/fields/sources.h"
#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "widgets/demo.h"
#include "widgets/display_mode.h"
#include "widgets/util.h"

namespace {

constexpr Color SHADOW = 0xFF303030;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color BLACK = 0xFF000000;
constexpr Color SCALE_GREY = 0xFF808080;
constexpr Color SCALE_VINTAGE = 0xFFD0B04E;
constexpr int GAUGE_LABEL_FONT = 5;
constexpr char NO_VALUE[] = "---";

// --- Airspeed tape ---------------------------------------------------------
// One knot per pixel row along an arc hugging the left of the glass: row
// 217 - i shows speed v - 80 + i, so the current speed meets the index mark.
constexpr int TAPE_ROWS = 150;
constexpr int TAPE_BOTTOM = 217;
constexpr int TAPE_SPEED_OFFSET = 80;
constexpr int TAPE_READOUT_ROW = 135;
constexpr int TAPE_FADE_ROW = 80;  // rows at or above it stay empty
constexpr float ARC_CENTRE_X = 160.0f;
constexpr float ARC_INNER_R = 107.0f;
constexpr float ARC_OUTER_R = 104.0f;
constexpr int IAS_MIN_SHOWN = 35;  // below this the pitot reads nothing useful
constexpr int IAS_MAX_SHOWN = 300;
constexpr int IAS_LIMIT = 999;  // what the three-digit readout can hold
constexpr float KT_TO_MPH = 1.15078f;
constexpr int IMG_IAS_BOX = 40;
constexpr Color BAND_GREY = 0xFF404040;
constexpr Color BAND_GREEN = 0xFF00A000;
constexpr Color READOUT_RED = 0xFFFF0000;
constexpr Color READOUT_YELLOW = 0xFFFFFF00;
constexpr Color INDEX_LIGHT = 0xFFDFDFDF;
constexpr Color INDEX_MID = 0xFF404040;

// --- Altitude box ------------------------------------------------------------
constexpr int IMG_ALT_BOX_WIDE = 19;
constexpr int IMG_ALT_BOX_NARROW = 20;
constexpr int ALT_BOX_X = 247, ALT_BOX_Y = 122;
constexpr int ALT_LIMIT_FT = 99999;

// --- Angle of attack -----------------------------------------------------------
constexpr float AOA_LIMIT_DEG = 30.0f;
struct AoaSegment {
  int image, x, y;               // lit
  int dash_x0, dash_x1, dash_y;  // unlit
};
// Bottom (lowest angle) to top: six green, two amber, two red.
constexpr AoaSegment AOA_SEGMENTS[10] = {
    {4, 78, 193, 91, 95, 192},  {6, 72, 185, 86, 91, 184},  {7, 69, 172, 82, 88, 176},
    {8, 67, 163, 77, 84, 166},  {9, 65, 151, 74, 82, 154},  {10, 64, 138, 73, 82, 142},
    {11, 65, 123, 73, 83, 128}, {12, 66, 109, 76, 87, 114}, {13, 72, 93, 82, 95, 99},
    {5, 78, 77, 90, 104, 85},
};

// --- Vertical trend ------------------------------------------------------------
// A quarter arc of radius 75 about (165, 140), 20 ft/min per pixel.
constexpr float VT_RADIUS_SQ = 5625.0f;
constexpr float VT_CENTRE_X = 165.0f;
constexpr int VT_CENTRE_ROW = 140;
constexpr float VT_PIXELS_PER_FPM = -0.05f;
constexpr float VT_SCALE_LIMIT = 50.0f;
constexpr int VT_VS_LIMIT = 100000;  // far beyond the scale's end
constexpr int IMG_VS_BUG = 58;
constexpr int IMG_VS_POINTER = 65;

// --- Load factor -----------------------------------------------------------------
constexpr float G_LIMIT = 8.0f;
constexpr float G_FULL_SCALE_PX = 47.0f;
constexpr float G_OFFSET_LIMIT = 56.0f;
constexpr float G_ARC_RADIUS_SQ = 75.0f * 75.0f;
constexpr int G_CENTRE_ROW = 140;
constexpr int IMG_BALL_WHITE = 34, IMG_BALL_AMBER = 35, IMG_BALL_RED = 36;
constexpr int BALL_PICTURE = 20;
constexpr Color SCALE_RED = 0xFFFF0000;
constexpr Color SCALE_YELLOW = 0xFFFFFF00;
constexpr Color SCALE_GOLD = 0xFFD0B04E;
struct Tick {
  int x0, x1;
};
constexpr Tick G_TICKS[7] = {{0, 9}, {1, 10}, {2, 12}, {4, 17}, {6, 22}, {10, 28}, {15, 35}};

struct Gauges {
  float ias_inner[TAPE_ROWS];
  float ias_outer[TAPE_ROWS];
  int ias_above_vso;
  int alt_thousands;
  int alt_box_wide;
  Color ball[BALL_PICTURE * BALL_PICTURE];
};
Gauges g_gauges;

int demo_mode() { return settings_get(DEMO_MODE); }

void span(Color* layer, int x0, int x1, int y, Color color) {
  gfx_hspan(layer, SCREEN_W, SCREEN_H, x0, x1, y, color);
}

void centred(Color* layer, int font, int x, int y, Color color, const char* text) {
  text_draw_centered(layer, SCREEN_W, SCREEN_H, font, x, y, color, text);
}

// A gauge's label centred over its shadow, one pixel right and down.
void shadowed_label(Color* layer, int font, int x, int y, Color color, const char* text) {
  centred(layer, font, x + 1, y + 1, SHADOW, text);
  centred(layer, font, x, y, color, text);
}

void right_aligned(Color* layer, int font, int x, int y, Color color, const char* text) {
  text_draw_right(layer, SCREEN_W, SCREEN_H, font, x, y, color, text);
}

Color with_alpha(Color color, int alpha) {
  return (color & 0x00FFFFFFu) | (static_cast<Color>(alpha) << 24);
}

int round_px(float v) { return static_cast<int>(std::round(v)); }

// The V-speeds, made ascending from the top of the tape down.
struct VSpeeds {
  int vso, vs1, vfe, vno, vne, vmc, vyse;
};

int speed_setting(int index) { return std::clamp<int32_t>(settings_get_word(index), -IAS_LIMIT, IAS_LIMIT); }

VSpeeds v_speeds() {
  VSpeeds s{speed_setting(IAS_VSO), speed_setting(IAS_VS1), speed_setting(IAS_VFE),
            speed_setting(IAS_VNO), speed_setting(IAS_VNE), speed_setting(IAS_VMC),
            speed_setting(IAS_VYSE)};
  s.vno = std::min(s.vno, s.vne);
  s.vfe = std::min(s.vfe, s.vno);
  s.vs1 = std::min(s.vs1, s.vfe);
  s.vso = std::min(s.vso, s.vs1);
  return s;
}

struct TapeColors {
  Color red, yellow, blue, flap;
};

}  // namespace

void vtrend_reset() {
  g_gauges.ias_above_vso = 0;
  g_gauges.alt_thousands = 0;
  g_gauges.alt_box_wide = 0;
}

void ias_tape_init() {
  for (int i = 0; i < TAPE_ROWS; ++i) {
    const float a = static_cast<float>(i - TAPE_ROWS / 2);
    g_gauges.ias_inner[i] = ARC_CENTRE_X - std::sqrt(ARC_INNER_R * ARC_INNER_R - a * a);
    g_gauges.ias_outer[i] = ARC_CENTRE_X - std::sqrt(ARC_OUTER_R * ARC_OUTER_R - a * a);
  }
}

void ias_tape_draw(Color* layer, Color label) {
  const int small = font_for_size(10);
  shadowed_label(layer, small, 32, 115, label, "IAS");
  const bool mph = settings_get(IAS_UNITS) == 1;
  // The small font of the LCD family has capitals only.
  if (small == 0)
    centred(layer, small, 30, 160, label, mph ? "MPH" : "KTS");
  else
    centred(layer, small, 30, 158, label, mph ? "mph" : "kts");
  image_copy(layer, IMG_IAS_BOX, 2, 121);

  const int d = demo_mode();
  float speed = d == 1 ? demo_airspeed() : hal_ias_kt();
  // A pitot reading that is no number shows as no airspeed at all.
  const bool readable = std::isfinite(speed);
  if (!readable) speed = 0.0f;
  if (mph) speed *= KT_TO_MPH;
  int v = static_cast<int>(std::clamp(speed, 0.0f, static_cast<float>(IAS_LIMIT)));
  if (v < IAS_MIN_SHOWN) v = 0;

  const VSpeeds s = v_speeds();
  g_gauges.ias_above_vso = s.vso < v;
  const UiStyle style = ui_style_get();
  const TapeColors tc = style == STYLE_VINTAGE
                            ? TapeColors{0xFFA00000, 0xFFA0A000, 0xFF0000A0, 0xFFB0B0B0}
                            : TapeColors{0xFFFF0000, 0xFFFFFF00, 0xFF0000FF, WHITE};
  // Below VS1 the tape is red once the aircraft has flown faster than VSO
  // (a stall warning), dark before take-off.
  auto band = [&](int k) -> Color {
    if (k < s.vs1 + 2) return (g_gauges.ias_above_vso && v != 0) ? tc.red : BAND_GREY;
    if (k < s.vno + 2) return BAND_GREEN;
    if (k < s.vne + 2) return tc.yellow;
    return tc.red;
  };

  for (int i = 0; i < TAPE_ROWS; ++i) {
    const int y = TAPE_BOTTOM - i;
    if (y <= TAPE_FADE_ROW) break;
    const int k = v - TAPE_SPEED_OFFSET + i;
    const int alpha = std::min(255, 8 * y - 600);
    const float xi = g_gauges.ias_inner[i], xo = g_gauges.ias_outer[i];
    const float row = static_cast<float>(y) + 2.5f;
    if (s.vmc != 0 && s.vmc - 2 < k && k < s.vmc + 2) {
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, xi, row, xo + 10.5f, row + 2.0f,
                  with_alpha(tc.red, alpha));
    } else if (s.vyse != 0 && s.vyse - 2 < k && k < s.vyse + 2) {
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, xi, row, xo + 10.5f, row + 2.0f,
                  with_alpha(tc.blue, alpha));
    } else {
      gfx_line_aa(layer, SCREEN_W, SCREEN_H, xi, row, xo + 2.5f, row, with_alpha(band(k), alpha));
      if (s.vso + 2 <= k && k <= s.vfe)
        gfx_line_aa(layer, SCREEN_W, SCREEN_H, xi + 5.0f, row, xo + 5.5f, row,
                    with_alpha(tc.flap, alpha));
    }
  }

  if (readable && ((v >= IAS_MIN_SHOWN && v <= IAS_MAX_SHOWN && hal_ias_valid()) || d != 0)) {
    // The number takes the colour of the band at the index mark, except
    // that the normal and dark bands read white.
    const Color b = band(v - TAPE_SPEED_OFFSET + (TAPE_BOTTOM - TAPE_READOUT_ROW));
    Color color = WHITE;
    if (b == tc.red)
      color = v != 0 ? READOUT_RED : WHITE;
    else if (b == tc.yellow)
      color = READOUT_YELLOW;
    char text[8];
    int_to_text(v, text, sizeof text);
    const int large = font_for_size(25);
    const int x = v < 100 ? 46 : 51;
    right_aligned(layer, large, x + 1, 125, SHADOW, text);
    right_aligned(layer, large, x, 124, color, text);
    span(layer, 53, 61, 138, INDEX_LIGHT);
    span(layer, 54, 61, 139, INDEX_LIGHT);
    span(layer, 54, 61, 140, INDEX_MID);
    span(layer, 55, 62, 141, SHADOW);
  } else {
    right_aligned(layer, font_for_size(25), 45, 122, WHITE, NO_VALUE);
  }
}

void alt_readout_draw(Color* layer, Color label) {
  shadowed_label(layer, font_for_size(10), 290, 114, label, "ALT");
  // The box follows the thousands of the last frame: a fifth digit widens
  // it one frame after the altitude reaches 10 000 ft.
  g_gauges.alt_box_wide = g_gauges.alt_thousands >= 10;
  image_copy(layer, g_gauges.alt_box_wide ? IMG_ALT_BOX_WIDE : IMG_ALT_BOX_NARROW, ALT_BOX_X,
             ALT_BOX_Y);

  const int large = font_for_size(25);
  int altitude = 0;
  if (demo_mode() == 1) {
    altitude = demo_altitude();
  } else if (hal_palt_valid()) {
    altitude = hal_baro_alt_ft();
  } else {
    text_draw(layer, SCREEN_W, SCREEN_H, large, 277, 122, WHITE, NO_VALUE);
    return;
  }
  altitude = std::clamp(altitude, -ALT_LIMIT_FT, ALT_LIMIT_FT);
  const int m = std::abs(altitude);
  g_gauges.alt_thousands = m / 1000;
  char text[16];
  text_format(text, sizeof text, "%s%d", altitude < 0 ? "-" : "", m / 1000);
  right_aligned(layer, large, 280, 125, SHADOW, text);
  right_aligned(layer, large, 279, 124, WHITE, text);
  // Tens of feet, truncated: 8191 ft shows 8 and 190.
  text_format(text, sizeof text, "%02d0", (m % 1000) / 10);
  const int medium = font_for_size(20);
  right_aligned(layer, medium, 318, 125, SHADOW, text);
  right_aligned(layer, medium, 317, 124, WHITE, text);
}

void aoa_gauge_draw(Color* fg, Color* bg, Color label) {
  const int d = demo_mode();
  const float angle = d != 0 ? demo_pitch_or_sensor() : hal_aoa_deg();
  shadowed_label(bg, GAUGE_LABEL_FONT, 96, 205, label, "AoA");
  // An angle that is no number is no reading: the gauge stays dark, as
  // with the sensor invalid, rather than showing a low angle.
  if ((hal_aoa_valid() == 0 && d == 0) || std::isnan(angle)) return;
  const float n = source_aoa_index(std::clamp(angle, -AOA_LIMIT_DEG, AOA_LIMIT_DEG));
  const Color dash = ui_style_get() == STYLE_VINTAGE ? SCALE_VINTAGE : SCALE_GREY;
  for (int j = 1; j <= 10; ++j) {
    const AoaSegment& seg = AOA_SEGMENTS[j - 1];
    if (n >= static_cast<float>(j) / 10.0f)
      image_copy(fg, seg.image, seg.x, seg.y);
    else
      span(fg, seg.dash_x0, seg.dash_x1, seg.dash_y, dash);
  }
}

void vtrend_draw(Color* fg, Color* bg, Color label, int altitude_shown, int target_shown) {
  // A wide altitude box above pushes the gauge 10 pixels left.
  const int b = (g_gauges.alt_box_wide && altitude_shown) ? 0 : 10;
  const float rate =
      settings_get(DEMO_MODE) == 1 ? static_cast<float>(demo_climb_rate()) : hal_vs_fpm();
  // A rate that is no number is no reading: the pointer is left out, as
  // with the sensor invalid.
  const bool readable = !std::isnan(rate);
  const int w = readable ? static_cast<int>(std::clamp(rate, -static_cast<float>(VT_VS_LIMIT),
                                                       static_cast<float>(VT_VS_LIMIT)))
                         : 0;
  shadowed_label(bg, GAUGE_LABEL_FONT, 219, 205, label, "VT");

  const Color e = ui_style_get() == STYLE_VINTAGE ? SCALE_VINTAGE : SCALE_GREY;
  for (int o = -50; o <= 50; o += 10) {
    const int x =
        static_cast<int>(std::sqrt(VT_RADIUS_SQ - static_cast<float>(o * o)) + VT_CENTRE_X);
    span(bg, b + x - 5, b + x + 5, VT_CENTRE_ROW + o, e);
  }
  span(bg, b + 231, b + 245, VT_CENTRE_ROW - 1, e);
  span(bg, b + 230, b + 246, VT_CENTRE_ROW, e);
  span(bg, b + 231, b + 245, VT_CENTRE_ROW + 1, e);

  if (target_shown) {
    float o = static_cast<float>(source_vs_target()) * VT_PIXELS_PER_FPM;
    float x = 0.0f;
    if (o < -VT_SCALE_LIMIT || o > VT_SCALE_LIMIT) {
      // Beyond the scale: the bug waits at its end under an arrow.
      const bool above = o < 0.0f;
      o = above ? -VT_SCALE_LIMIT : VT_SCALE_LIMIT;
      x = std::sqrt(3125.0f) + VT_CENTRE_X;
      const int font = font_for_size(14);
      const int ax = round_px(x) + b - 15;
      const int ay = round_px(o) + (above ? 141 : 143);
      const char* arrow = above ? "^" : "v";
      centred(fg, font, ax, ay, BLACK, arrow);
      centred(fg, font, ax, ay - 1, MAGENTA, arrow);
    } else {
      x = std::sqrt(VT_RADIUS_SQ - o * o) + VT_CENTRE_X;
    }
    image_blend(fg, IMG_VS_BUG, round_px(x) + b - 10, round_px(o) - 7 + VT_CENTRE_ROW);
  }

  if (readable && hal_vs_valid()) {
    const float f =
        std::clamp(static_cast<float>(w) * VT_PIXELS_PER_FPM, -VT_SCALE_LIMIT, VT_SCALE_LIMIT);
    image_blend(fg, IMG_VS_POINTER,
                round_px(std::sqrt(VT_RADIUS_SQ - f * f) + VT_CENTRE_X) + b - 15,
                round_px(f) - 5 + 142);
  }
}

void g_meter_draw(Color* fg, Color* bg, Color label, int side) {
  const float reading = settings_get(DEMO_MODE) == 1 ? demo_load_factor() : hal_g_load();
  // A load factor that is no number is no reading: the scale is drawn
  // without its ball.
  const bool readable = !std::isnan(reading);
  const float g = readable ? std::clamp(reading, -G_LIMIT, G_LIMIT) : 1.0f;
  const float s = g - 1.0f;
  const float p_lim = static_cast<float>(settings_get_word(G_POS_LIM) - 1);
  const float n_lim = static_cast<float>(settings_get_word(G_NEG_LIM) - 1);
  float f = 0.0f;
  if (p_lim > 0.5f && n_lim < -0.5f) {
    if (s > 0.0f)
      f = s / p_lim;
    else if (s < 0.0f)
      f = -s / n_lim;
    f = std::clamp(f, -1.0f, 1.0f);
  }
  const float p = std::clamp(-G_FULL_SCALE_PX * f, -G_OFFSET_LIMIT, G_OFFSET_LIMIT);

  Color scale = SCALE_GOLD;
  int ball = IMG_BALL_WHITE;
  const int alert = source_load_alert();
  if (alert == LOAD_ALERT_LIMIT) {
    scale = SCALE_RED;
    ball = IMG_BALL_RED;
  } else if (alert != LOAD_ALERT_NONE) {
    scale = SCALE_YELLOW;
    ball = IMG_BALL_AMBER;
  }

  float x = 0.0f;
  const float reach = std::sqrt(G_ARC_RADIUS_SQ - p * p);
  if (side == 0) {
    shadowed_label(bg, GAUGE_LABEL_FONT, 99, 205, label, "GL");
    for (int k = 0; k <= 6; ++k) {
      span(bg, G_TICKS[k].x0 + 65, G_TICKS[k].x1 + 65, G_CENTRE_ROW - 8 * k, scale);
      span(bg, G_TICKS[k].x0 + 65, G_TICKS[k].x1 + 65, G_CENTRE_ROW + 8 * k, scale);
    }
    span(bg, 62, 78, G_CENTRE_ROW - 1, scale);
    span(bg, 61, 79, G_CENTRE_ROW, scale);
    span(bg, 62, 78, G_CENTRE_ROW + 1, scale);
    x = 149.0f - reach;
  } else {
    // The wide altitude box above pushes the right gauge 9 pixels left.
    const int u = g_gauges.alt_box_wide ? -9 : 0;
    shadowed_label(bg, GAUGE_LABEL_FONT, 222, 205, label, "GL");
    for (int k = 0; k <= 6; ++k) {
      span(bg, u + 255 - G_TICKS[k].x1, u + 255 - G_TICKS[k].x0, G_CENTRE_ROW - 8 * k, scale);
      span(bg, u + 255 - G_TICKS[k].x1, u + 255 - G_TICKS[k].x0, G_CENTRE_ROW + 8 * k, scale);
    }
    span(bg, u + 240, u + 255, G_CENTRE_ROW - 1, scale);
    span(bg, u + 239, u + 256, G_CENTRE_ROW, scale);
    span(bg, u + 240, u + 255, G_CENTRE_ROW + 1, scale);
    x = 170.0f + reach + static_cast<float>(u);
  }

  if (!readable) return;
  // The ball sits in a transparent 20 x 20 picture so that its sub-pixel
  // placement samples transparency, not a neighbour, at its edges.
  std::fill(std::begin(g_gauges.ball), std::end(g_gauges.ball), 0u);
  const Color* img = image_pixels(ball);
  const int bw = std::min(image_width(ball), BALL_PICTURE),
            bh = std::min(image_height(ball), BALL_PICTURE);
  if (img)
    for (int j = 0; j < bh; ++j)
      for (int i = 0; i < bw; ++i)
        g_gauges.ball[j * BALL_PICTURE + i] = img[j * image_width(ball) + i];
  const Transform2D identity;
  gfx_draw_transformed(fg, SCREEN_W, SCREEN_H, g_gauges.ball, BALL_PICTURE, BALL_PICTURE, x - 8.0f,
                       static_cast<float>(G_CENTRE_ROW) + p - 7.0f, identity, 1.0f);
}

int alt_box_wide_get() { return g_gauges.alt_box_wide; }
int alt_thousands_get() { return g_gauges.alt_thousands; }
int ias_above_vso_get() { return g_gauges.ias_above_vso; }
