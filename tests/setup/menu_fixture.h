#pragma once
// The setup and installation menu on a freshly started instrument: opened
// with the left button as a pilot does, worked with knob and buttons through
// the real dispatcher, read back from the knob label and message box the
// composer draws.
#include <gtest/gtest.h>

#include <string>

#include "graphics/frame.h"

class MenuTest : public testing::Test {
 protected:
  // A started instrument in display mode 0, demonstration off.
  void SetUp() override;

  // Settings changed by a test before the menu opens reach its edit copies
  // this way, as they would have at start-up.
  void reload();
  // Left presses: data-field menu, setup menu, (install) installation menu.
  void open_setup();
  void open_install();
  // Opens the menu that holds the item and turns to it from the title page.
  void go_to(int item);

  void turn(int steps);  // positive clockwise
  void push();
  void left();
  void right();
  void right_long();
  // One composed frame (the menu draws into the knob label).
  void frame();
  void frames(int n);

  std::string title();
  std::string value();
  std::string line(int k);
  Color value_color();
  int left_arrow();
  int right_arrow();
  // Pixels of a colour in the left or right soft-key area of the last frame.
  int left_key_pixels(Color c);
  int right_key_pixels(Color c);
};
