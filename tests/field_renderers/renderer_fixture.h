#pragma once
// A started instrument flying on its simulated sensors (no demonstration),
// and a FieldContext of the test's own that draws one field at a time into
// cleared layers. Expected pictures are drawn with the text primitives from
// literal texts and points, so a comparison checks text, place and colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/fields/fields.h"
#include "display/fields/readouts.h"
#include "display/fields/renderers.h"
#include "graphics/frame.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"

constexpr Color VALUE_GREEN = 0xFF00FF00;
constexpr Color LABEL_WHITE = 0xFFFFFFFF;
constexpr Color S1 = 0xFF303030;
constexpr Color S2 = 0x90000000;
constexpr Color GREY = 0xFF808080;

class RendererTest : public testing::Test {
 public:
  void SetUp() override {
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    ctx_ = FieldContext{};
    ctx_.fg = fg_.data();
    ctx_.bg = bg_.data();
    ctx_.value_color = VALUE_GREEN;
    ctx_.highlight_color = 0xFFFF00FF;
    ctx_.label_color = LABEL_WHITE;
    ctx_.field_color = VALUE_GREEN;
    ctx_.font = font_for_size(20);
    at(35, 180);
  }

  void at(int x, int y) {
    ctx_.x = x;
    ctx_.y = y;
  }

  // Draws one field into freshly cleared layers.
  void render(FieldType type) {
    fg_.assign(SCREEN_PIXELS, 0);
    bg_.assign(SCREEN_PIXELS, 0);
    ctx_.fg = fg_.data();
    ctx_.bg = bg_.data();
    field_render(type, ctx_);
  }

  // A picture drawn by the test: centred or right-aligned texts.
  struct Picture {
    std::vector<Color> px = std::vector<Color>(SCREEN_PIXELS, 0);
    Picture& centred(int font, int x, int y, Color c, const char* s) {
      text_draw_centered(px.data(), SCREEN_W, SCREEN_H, font, x, y, c, s);
      return *this;
    }
    Picture& right(int font, int x, int y, Color c, const char* s) {
      text_draw_right(px.data(), SCREEN_W, SCREEN_H, font, x, y, c, s);
      return *this;
    }
  };

  // The common readout frame: label (shadow right and down) and value.
  Picture readout(const char* label, const char* value, Color shadow, int dx = 0) const {
    Picture p;
    label_at(p, label, dx);
    p.centred(ctx_.font, ctx_.x + 1, ctx_.y + 19, shadow, value);
    p.centred(ctx_.font, ctx_.x, ctx_.y + 18, ctx_.field_color, value);
    return p;
  }
  void label_at(Picture& p, const char* label, int dx) const {
    const int f = font_for_size(10);
    p.centred(f, ctx_.x + dx + 1, ctx_.y + 1, S1, label);
    p.centred(f, ctx_.x + dx, ctx_.y, ctx_.label_color, label);
  }
  // Label and dashes (no shadow) for a source without a value.
  Picture no_value(const char* label, int font, int dash_dx = 5) const {
    Picture p;
    label_at(p, label, 0);
    p.centred(font, ctx_.x + dash_dx, ctx_.y + 18, ctx_.field_color, "---");
    return p;
  }
  // A split readout at the context's point (thousands right-aligned in size
  // 20, the rest in size 14, translucent shadows).
  Picture split(const char* label, const char* thousands, const char* rest, int s, Color color,
                int dx = 0) const {
    Picture p;
    label_at(p, label, dx);
    const int large = font_for_size(20), small = font_for_size(14);
    const int x = ctx_.x, y = ctx_.y;
    p.right(large, x + s - 6, y + 8, S2, thousands)
        .right(large, x + s - 7, y + 7, color, thousands);
    p.right(small, x + s + 19, y + 8, S2, rest).right(small, x + s + 18, y + 7, color, rest);
    return p;
  }

  // Where the overlay differs from the expected picture (empty when equal).
  std::string differs(const Picture& want) const { return first_difference(fg_, want.px); }
  static std::string first_difference(const std::vector<Color>& got,
                                      const std::vector<Color>& want) {
    int count = 0, fx = -1, fy = -1;
    for (int i = 0; i < SCREEN_PIXELS; ++i)
      if (got[i] != want[i]) {
        if (count++ == 0) fx = i % SCREEN_W, fy = i / SCREEN_W;
      }
    if (count == 0) return "";
    char text[128];
    std::snprintf(text, sizeof text, "%d pixels differ, first at (%d, %d): got %08X want %08X",
                  count, fx, fy, got[fy * SCREEN_W + fx], want[fy * SCREEN_W + fx]);
    return text;
  }
  static bool empty(const std::vector<Color>& layer) {
    for (Color c : layer)
      if (c != 0) return false;
    return true;
  }

  Color fg(int x, int y) const { return fg_[y * SCREEN_W + x]; }
  Color bg(int x, int y) const { return bg_[y * SCREEN_W + x]; }

  FieldContext ctx_{};
  std::vector<Color> fg_ = std::vector<Color>(SCREEN_PIXELS, 0);
  std::vector<Color> bg_ = std::vector<Color>(SCREEN_PIXELS, 0);
};
