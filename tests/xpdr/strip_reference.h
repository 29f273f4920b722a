#pragma once
// The status strip as it should look, drawn from the positions, sizes and
// colours the instrument's strip uses (text centred on each point, sizes by
// the UI font family), so a test can compare a whole layer with it.
#include <string>

#include "graphics/frame.h"

constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GREEN = 0xFF00FF00;
constexpr Color RED = 0xFFFF0000;
constexpr Color MAGENTA = 0xFFFF00FF;

struct StripLook {
  const char* title = "N123";
  const char* squawk = "1200";
  Color squawk_color = GREEN;
  const char* mode = "ALT";  // null: no mode text
  Color mode_color = GREEN;
  const char* reply = "8190";  // "IDT", the pressure altitude, "---", or null
  Color reply_color = GREEN;
  bool palt_label = true;
  const char* status = "OK";
  bool quality = true;  // NIC and NACp with their boxes
  bool crossed = false;
  const char* nic = "8";
  const char* nacp = "10";
};

// Draws the look into a cleared layer.
void strip_reference(Color* layer, const StripLook& look);
// "" when the two layers agree inside x0..x1-1, y0..y1-1, else the first
// pixel that differs.
std::string layer_mismatch(const Color* actual, const Color* expected, int x0, int y0, int x1,
                           int y1);
