// The attitude display as a user sees it: the simulator run headless on its
// sensors, the composed frame read back from the file it writes.
#include <gtest/gtest.h>

#include <string>

#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

namespace {

// Runs past the start-up screen and returns the last composed frame.
PngPicture frame_of(const std::string& name, const std::string& options) {
  const std::string path = temp_path("attitude_" + name + ".png");
  const std::string args =
      "--headless --no-link --seconds 9 --set DEMO_MODE=0 " + options + " --frame " + path;
  std::string said;
  PngPicture p;
  EXPECT_EQ(run_sim(args, &said), 0) << args << "\n" << said;
  EXPECT_TRUE(png_read(path, &p)) << path;
  return p;
}

Color rgb(const PngPicture& p, int x, int y) { return p.at(x, y) & 0xFFFFFFu; }

TEST(AttitudeCli, PitchFortyInTheEfisStyle) {
  const PngPicture p = frame_of("p40", "--set UI_STYLE=1 --sim roll_deg=0 --sim pitch_deg=40");
  ASSERT_EQ(p.width, 320);
  // The fill stops at 25 degrees (boundary row 190), the line goes on to 220.
  EXPECT_EQ(rgb(p, 100, 100), 0x0000FFu);
  EXPECT_EQ(rgb(p, 100, 191), 0x0000FFu);
  EXPECT_EQ(rgb(p, 100, 192), 0x925B06u);
  EXPECT_EQ(rgb(p, 100, 200), 0x925B06u);
  EXPECT_EQ(rgb(p, 100, 220), 0xB0B0B0u);
}

// Overrides that are no number reach the picture as level flight.
TEST(AttitudeCli, NotANumberFromTheSensorsShowsLevelFlight) {
  const PngPicture level = frame_of("level", "--sim roll_deg=0 --sim pitch_deg=0 --sim slip=0");
  const PngPicture broken =
      frame_of("nan", "--sim roll_deg=nan --sim pitch_deg=inf --sim slip=nan");
  ASSERT_EQ(level.pixels.size(), broken.pixels.size());
  EXPECT_TRUE(level.pixels == broken.pixels);
  // The horizon across the middle, between the airspeed tape and the
  // aircraft symbol.
  EXPECT_EQ(rgb(level, 80, 140), 0xFFFFFFu);
}

}  // namespace
