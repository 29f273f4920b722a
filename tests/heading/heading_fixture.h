#pragma once
// A powered-up instrument without the demonstration flight, and pixel
// helpers for the heading pictures.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/frame.h"
#include "support/instrument.h"
#include "widgets/display_mode.h"

constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color GREEN = 0xFF00FF00;

class HeadingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Gyro heading of the simulated hardware.
  static void set_gyro(float degrees);
  // Lets the tape's smoothing reach its input at once (time constant 1),
  // draws the tape twice and leaves the second picture in the layers.
  static void draw_tape_settled(NavSource source);
};

uint8_t red(Color c);
uint8_t green(Color c);
uint8_t blue(Color c);
uint8_t alpha(Color c);
Color pixel(const Color* layer, int x, int y);
// Pixels in the box (inclusive) for which the test holds.
template <typename F>
int count_in(const Color* layer, int x0, int y0, int x1, int y1, F test) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H && test(layer[y * SCREEN_W + x])) ++n;
  return n;
}
// Mostly this colour: each channel within 40 of it and at least half opaque.
bool near_color(Color c, Color want);
