// Real GDL90 recordings through the instrument's receive path: every frame
// passes its CRC, the message counts and the sample targets are those the
// recordings are known to hold.
#include <cstring>

#include "link_fixture.h"

namespace {

class CaptureTest : public LinkTest {};

TEST_F(CaptureTest, StratuxGroundRecording) {
  const Bytes stream = read_test_file("tests/data/gdl90/stratux-ground-2018.bin");
  ASSERT_FALSE(stream.empty());
  feed(stream);
  const GdlStats* st = gdl_stats();
  EXPECT_EQ(st->frames, 162u);
  EXPECT_EQ(st->crc_errors, 0u);
  struct Count {
    uint8_t id;
    uint32_t n;
  };
  const Count counts[] = {{0, 6}, {10, 10}, {11, 10}, {20, 4}, {0x4C, 112}, {0x53, 10}, {0xCC, 10}};
  for (const Count& c : counts) EXPECT_EQ(st->by_id[c.id], c.n) << int(c.id);
  // No frame was counted under any other identifier.
  uint32_t total = 0;
  for (uint32_t n : st->by_id) total += n;
  EXPECT_EQ(total, 162u);
  // The independent reference deframer agrees on the frame count.
  EXPECT_EQ(reference_deframe(stream).size(), 162u);

  ASSERT_EQ(traffic_count(), 2);
  const TrafficTarget* dal = traffic_find(0xA9704D);
  ASSERT_NE(dal, nullptr);
  EXPECT_STREQ(dal->callsign, "DAL1253");
  EXPECT_EQ(dal->address_type, 0);
  EXPECT_EQ(dal->alert_status, 0);
  EXPECT_EQ(target_altitude(dal), 36000);
  EXPECT_EQ(dal->ground_speed, 405);
  // Track byte 0xB3: 251.7 degrees in the interface document's 360/256
  // units, 253 by the instrument's 360/255 scale.
  EXPECT_EQ(dal->track, 253);
  EXPECT_TRUE(dal->flags & TT_TRACK);

  const TrafficTarget* nks = traffic_find(0xA8063E);
  ASSERT_NE(nks, nullptr);
  EXPECT_STREQ(nks->callsign, "NKS562");
  EXPECT_EQ(target_altitude(nks), 20900);
  EXPECT_EQ(nks->ground_speed, 400);
  EXPECT_EQ(nks->vertical_rate, -832);

  const TrafficTarget* own = ownship_record();
  EXPECT_EQ(own->address, 0xF00000u);
  EXPECT_STREQ(own->callsign, "Stratux");
  EXPECT_FALSE(own->flags & TT_VRATE);
  EXPECT_EQ(own->ground_speed, 0);
  EXPECT_FALSE(own->flags & TT_TRACK) << "standing still";
  EXPECT_NEAR(own->latitude / 1e7, 39.583, 0.001);
  EXPECT_NEAR(own->longitude / 1e7, -105.381, 0.001);
  // With an ownship, both targets have plausible ranges from Colorado.
  age_one_second();
  EXPECT_EQ(traffic_status(), TRAFFIC_OK);
}

TEST_F(CaptureTest, ReplayedFlightLog) {
  const Bytes stream = read_test_file("tests/data/gdl90/replayed-flight-log.bin");
  ASSERT_FALSE(stream.empty());
  int escapes = 0;
  for (size_t i = 0; i + 1 < stream.size(); ++i) escapes += stream[i] == 0x7D;
  EXPECT_EQ(escapes, 411);
  feed(stream);
  const GdlStats* st = gdl_stats();
  EXPECT_EQ(st->frames, 16713u);
  EXPECT_EQ(st->crc_errors, 0u);
  EXPECT_EQ(st->by_id[0], 4179u);
  EXPECT_EQ(st->by_id[10], 4178u);
  EXPECT_EQ(st->by_id[11], 4178u);
  EXPECT_EQ(st->by_id[101], 4178u);
  EXPECT_EQ(traffic_count(), 0) << "ownship only";
  // The flight ends over southern Germany.
  const TrafficTarget* own = ownship_record();
  EXPECT_TRUE(own->flags & TT_POSITION);
  EXPECT_NEAR(own->latitude / 1e7, 48.5, 1.5);
  EXPECT_NEAR(own->longitude / 1e7, 10.5, 2.0);
}

TEST_F(CaptureTest, ByteAtATimeEqualsAllAtOnce) {
  const Bytes stream = read_test_file("tests/data/gdl90/stratux-ground-2018.bin");
  for (uint8_t b : stream) feed(Bytes{b});
  EXPECT_EQ(gdl_stats()->frames, 162u);
  EXPECT_EQ(traffic_count(), 2);
}

}  // namespace
