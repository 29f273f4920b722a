// The traffic page's heading source: the link's ownship record (magnetic
// track first, then true track), the GPS input, the demonstration, track
// stabilisation, and the heading arc it draws.
#include "display/heading/heading.h"
#include "hal/hal.h"
#include "heading_fixture.h"
#include "settings/settings.h"
#include "traffic/traffic_list.h"

namespace {

// Writes flags and both tracks straight into the shared ownship record that traffic_heading_get
// reads; the tracks are narrowed to uint16_t, so callers pass values in 0..65535.
void ownship(uint32_t flags, int track, int magnetic) {
  TrafficTarget* own = ownship_record();
  own->flags = flags;
  own->track = static_cast<uint16_t>(track);
  own->magnetic_track = static_cast<uint16_t>(magnetic);
}

struct OwnshipCase {
  uint32_t flags;
  // The count traffic_heading_get is expected to return: 1 when the record yields a track, else 0.
  int have;
  float magnetic, true_track;  // -1: output left alone
};

class TrafficHeadingSource : public HeadingTest,
                             public ::testing::WithParamInterface<OwnshipCase> {};

// Source 2 reads the ownship record set to true track 100 and magnetic track 95; each flag
// releases only its own field, so the table checks both, either one, and neither.
TEST_P(TrafficHeadingSource, FromTheOwnshipRecord) {
  const OwnshipCase& c = GetParam();
  traffic_heading_init();
  traffic_heading_source_set(2);
  ownship(c.flags, 100, 95);
  // Preloading -1 lets the expectations tell an output left alone from one that was written.
  float magnetic = -1.0f, true_track = -1.0f;
  EXPECT_EQ(traffic_heading_get(nullptr, nullptr, &magnetic, &true_track), c.have);
  EXPECT_EQ(magnetic, c.magnetic);
  EXPECT_EQ(true_track, c.true_track);
}

INSTANTIATE_TEST_SUITE_P(Flags, TrafficHeadingSource,
                         ::testing::Values(OwnshipCase{TT_MAG_TRACK | TT_TRACK, 1, 95.0f, 100.0f},
                                           OwnshipCase{TT_TRACK, 1, -1.0f, 100.0f},
                                           OwnshipCase{TT_MAG_TRACK, 1, 95.0f, -1.0f},
                                           OwnshipCase{0, 0, -1.0f, -1.0f}));

// Source 1 with no navigator data returns 0; source 7 also returns 0 even though the record
// carries a valid true track, and the magnetic output keeps its preset -1.
TEST_F(HeadingTest, TrafficHeadingGpsWithoutTrackAndOtherSources) {
  traffic_heading_init();
  float magnetic = -1.0f;
  traffic_heading_source_set(1);
  EXPECT_EQ(traffic_heading_get(nullptr, nullptr, &magnetic, nullptr), 0);
  traffic_heading_source_set(7);
  ownship(TT_TRACK, 100, 0);
  EXPECT_EQ(traffic_heading_get(nullptr, nullptr, &magnetic, nullptr), 0);
  EXPECT_EQ(magnetic, -1.0f);
}

TEST_F(HeadingTest, TrafficHeadingDemonstrationFeedsBothOutputs) {
  settings_set(DEMO_MODE, 1);
  traffic_heading_init();
  traffic_heading_source_set(2);
  // An empty record (flags 0) would return 0 outside demonstration mode; here the demonstration
  // still yields 1 and writes the same value to both outputs.
  ownship(0, 0, 0);
  float magnetic = -1.0f, true_track = -1.0f;
  EXPECT_EQ(traffic_heading_get(nullptr, nullptr, &magnetic, &true_track), 1);
  EXPECT_GE(magnetic, 0.0f);
  EXPECT_EQ(magnetic, true_track);
}

// With track stabilisation the gyro's turn since the last report is added;
// a new report (stab_reset) starts again from the reported track.
TEST_F(HeadingTest, TrafficHeadingStabilisedByTheGyro) {
  settings_set(TRAK_STAB, 1);
  traffic_heading_init();
  traffic_heading_source_set(2);
  ownship(TT_MAG_TRACK, 0, 90);
  set_gyro(10.0f);
  float magnetic = 0.0f;
  traffic_heading_get(nullptr, nullptr, &magnetic, nullptr);
  // stab_reset with the gyro at 10 makes 10 the reference, so each later reading is the reported
  // 90 plus the gyro minus 10: 25 gives 105, 5 gives 85.
  stab_reset();
  traffic_heading_get(nullptr, nullptr, &magnetic, nullptr);
  EXPECT_EQ(magnetic, 90.0f);
  set_gyro(25.0f);  // turned 15 degrees right since
  traffic_heading_get(nullptr, nullptr, &magnetic, nullptr);
  EXPECT_EQ(magnetic, 105.0f);
  set_gyro(5.0f);  // and back 20 to the left
  traffic_heading_get(nullptr, nullptr, &magnetic, nullptr);
  EXPECT_EQ(magnetic, 85.0f);
  stab_reset();
  traffic_heading_get(nullptr, nullptr, &magnetic, nullptr);
  EXPECT_EQ(magnetic, 90.0f);
}

// With no track flag the arc is drawn yellow; with TT_TRACK it is grey instead. Clearing the base
// layer between calls makes each count reflect only the call just made.
TEST_F(HeadingTest, TrafficHeadingArcYellowWithoutHeading) {
  traffic_heading_init();
  traffic_heading_source_set(2);
  ownship(0, 0, 0);
  traffic_heading_get(layer_overlay, layer_base, nullptr, nullptr);
  const auto yellow = [](Color p) { return red(p) > 150 && green(p) > 150 && blue(p) < 60; };
  const auto grey = [](Color p) {
    return red(p) > 100 && red(p) == green(p) && green(p) == blue(p);
  };
  // The arc lands in the base layer, within columns 60..260 and rows 0..100.
  EXPECT_GT(count_in(layer_base, 60, 0, 260, 100, yellow), 30);
  gfx_clear(layer_base);
  ownship(TT_TRACK, 0, 0);
  traffic_heading_get(layer_overlay, layer_base, nullptr, nullptr);
  EXPECT_EQ(count_in(layer_base, 60, 0, 260, 100, yellow), 0);
  EXPECT_GT(count_in(layer_base, 60, 0, 260, 100, grey), 30);
  // Only one layer given: nothing drawn.
  gfx_clear(layer_base);
  traffic_heading_get(nullptr, layer_base, nullptr, nullptr);
  EXPECT_EQ(count_in(layer_base, 0, 0, 319, 239, [](Color p) { return p != 0; }), 0);
}

}  // namespace
