// The fields inside composed frames: the flags the focus sequences read,
// the altitude box one frame late, and the real simulator, headless, with
// every sensor a field reads failed in the ways a sensor can fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/fields/fields.h"
#include "display/fields/gauges.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

namespace {

class ComposedFields : public testing::Test {
 protected:
  void SetUp() override {
    instrument_ready();
    settings_set(DEMO_MODE, 0);
  }
};

TEST_F(ComposedFields, AltitudeBoxWidensOnTheSecondFrameAtTenThousandFeet) {
  use_layout(0, 0, {{2, FT_IAS}, {6, FT_BARO_ALT}, {7, FT_BARO}, {8, FT_V_TREND}});
  sim_set("palt_valid", 1);
  sim_set("baro_alt_ft", 9990);
  compose();
  EXPECT_EQ(altitude_field_shown(), 1);
  EXPECT_EQ(alt_box_wide_get(), 0);
  sim_set("baro_alt_ft", 10000);
  compose();
  EXPECT_EQ(alt_box_wide_get(), 0);
  compose();
  EXPECT_EQ(alt_box_wide_get(), 1);
}

TEST_F(ComposedFields, FlagsFollowTheFieldsOfTheLayout) {
  use_layout(0, 1, {{5, FT_SET_ALT}, {4, FT_DG_HDG}});
  compose();
  EXPECT_EQ(set_alt_shown(), 1);
  EXPECT_EQ(heading_field_shown(), 1);
  EXPECT_EQ(altitude_field_shown(), 0);

  // The heading display's altitude readout raises the altitude flag too.
  use_layout(1, 1, {{3, FT_HDG_ROSE}, {5, FT_BARO_ALT}});
  compose();
  EXPECT_EQ(altitude_field_shown(), 1);
  EXPECT_EQ(heading_field_shown(), 1);
  EXPECT_EQ(set_alt_shown(), 0);
}

// The simulator's frame shows the text at that point: every fully covered
// pixel of the text, drawn there, is near the colour.
bool frame_shows(const PngPicture& frame, int font, int x_right, int y, Color color,
                 const char* text) {
  std::vector<Color> p(SCREEN_PIXELS, 0);
  text_draw_right(p.data(), SCREEN_W, SCREEN_H, font, x_right, y, 0xFFFFFFFF, text);
  int cores = 0;
  for (int i = 0; i < SCREEN_PIXELS; ++i) {
    if ((p[i] >> 24) < 0xF0) continue;
    ++cores;
    const Color got = frame.pixels[static_cast<size_t>(i)];
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) -
                   static_cast<int>((color >> shift) & 0xFF)) > 24)
        return false;
  }
  return cores > 0;
}

// Every simulated quantity a data field reads.
const char* const FIELD_SIMS[] = {"ias_kt", "tas_kt",    "vs_fpm",         "aoa_deg",  "g_load",
                                  "oat_c",  "bus_volts", "density_alt_ft", "pitch_deg"};

std::string failed_sensors(const std::string& value) {
  std::string args;
  for (const char* name : FIELD_SIMS) args += std::string(" --sim ") + name + "=" + value;
  return args + " --sim oat_installed=1 --sim oat_valid=1 --sim tas_valid=1 --sim dalt_valid=1";
}

TEST(SimulatorFields, FailedSensorsInEveryLayoutAndStyle) {
  struct Layout {
    int function, layout;
  };
  const Layout layouts[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
  const char* const values[] = {"nan", "inf", "-inf", "1e30", "-1e30"};
  // Each failure in every layout, the styles and demonstration modes taken
  // in turn.
  for (int v = 0; v < 5; ++v) {
    for (int n = 0; n < 6; ++n) {
      const Layout& l = layouts[n];
      const int style = (v + n) % 3;
      const int demo = ((v + n) % 2) * 2;
      const std::string frame = temp_path("fields_failed.png");
      std::string out;
      const std::string args =
          "--headless --no-link --seconds 9 --set DEMO_MODE=" + std::to_string(demo) +
          " --set UNIT_FUNCTION=" + std::to_string(l.function) +
          " --set FIELD_LAYOUT=" + std::to_string(l.layout) +
          " --set UI_STYLE=" + std::to_string(style) + failed_sensors(values[v]) + " --frame " +
          frame;
      ASSERT_EQ(run_sim(args, &out), 0) << args << "\n" << out;
      PngPicture f;
      ASSERT_TRUE(png_read(frame, &f)) << args;
      // No airspeed the tape could show: dashes in its readout box.
      if (l.function == 0 && demo == 0) {
        EXPECT_TRUE(frame_shows(f, font_for_size(25), 45, 122, 0xFFFFFFFF, "---")) << args;
      }
    }
  }
}

TEST(SimulatorFields, AltitudeExtremesOfTheAltimeter) {
  for (const char* feet : {"2147483647", "-2147483648", "0"}) {
    const std::string frame = temp_path("fields_alt.png");
    std::string out;
    const std::string args = std::string(
                                 "--headless --no-link --seconds 9 --set DEMO_MODE=0 "
                                 "--set FIELD_LAYOUT=2 --sim palt_valid=1 --sim baro_alt_ft=") +
                             feet + " --frame " + frame;
    ASSERT_EQ(run_sim(args, &out), 0) << args << "\n" << out;
    PngPicture f;
    ASSERT_TRUE(png_read(frame, &f));
    const bool huge = std::string(feet) != "0";
    const char* thousands = huge ? (feet[0] == '-' ? "-99" : "99") : "0";
    EXPECT_TRUE(frame_shows(f, font_for_size(25), 279, 124, 0xFFFFFFFF, thousands)) << feet;
    EXPECT_TRUE(frame_shows(f, font_for_size(20), 317, 124, 0xFFFFFFFF, huge ? "990" : "000"))
        << feet;
  }
}

}  // namespace
