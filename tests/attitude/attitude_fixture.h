#pragma once
// A started instrument flying on its sensors (no demonstration), with the
// attitude picture drawn alone into freshly cleared layers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/attitude/attitude.h"
#include "graphics/frame.h"
#include "graphics/images.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"

class AttitudeTest : public testing::Test {
 protected:
  void SetUp() override {
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    fly(0.0f, 0.0f);
    sim_set("slip", 0.0);
  }

  // The sensor roll is the opposite of the picture's bank.
  static void fly(float bank, float pitch) {
    sim_set("roll_deg", -static_cast<double>(bank));
    sim_set("pitch_deg", pitch);
  }

  // attitude_draw into cleared layers.
  static void draw() {
    gfx_clear(layer_overlay);
    gfx_clear(layer_base);
    attitude_draw(layer_overlay, layer_base);
  }

  static Color base(int x, int y) { return layer_base[y * SCREEN_W + x]; }
  static Color over(int x, int y) { return layer_overlay[y * SCREEN_W + x]; }
  static int alpha(Color c) { return static_cast<int>(c >> 24); }

  static std::vector<Color> copy(const Color* layer) { return {layer, layer + SCREEN_PIXELS}; }

  // Largest overlay alpha within the box (inclusive).
  static int max_alpha(int x0, int y0, int x1, int y1) {
    int a = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (x >= 0 && y >= 0 && x < SCREEN_W && y < SCREEN_H && alpha(over(x, y)) > a)
          a = alpha(over(x, y));
    return a;
  }

  // 1 when the opaque pixels of image `index` show unchanged in the layer
  // with its top-left corner at (x, y).
  static bool image_at(const Color* layer, int index, int x, int y) {
    const Color* img = image_pixels(index);
    const int w = image_width(index), h = image_height(index);
    if (!img) return false;
    int opaque = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const Color p = img[j * w + i];
        if ((p >> 24) != 0xFF) continue;
        ++opaque;
        if (layer[(y + j) * SCREEN_W + x + i] != p) return false;
      }
    return opaque > 0;
  }
};
