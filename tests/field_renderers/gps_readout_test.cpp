// The GPS readouts drawn from a navigator's own sentences: NMEA 0183 fed
// through serial 1 into the navigation state, the field rendered into a
// cleared layer and compared, pixel for pixel, with the label and value the
// test draws from literal texts. A rounding fault anywhere between the
// sentence and the glass (the navigation state, the field's source, the
// readout's text) shows as a different picture.
#include <cstdio>
#include <string>
#include <string_view>

#include "gps/gps.h"
#include "host/io/gps_feed.h"
#include "renderer_fixture.h"
#include "support/nmea.h"

namespace {

class GpsReadoutTest : public RendererTest {
 public:
  void SetUp() override {
    RendererTest::SetUp();
    // A navigator sending NMEA on serial 1, the navigation source.
    settings_set(GPS_NAV_SRC, 1);
    settings_set(SERIAL_1, 2);
    gps_feed_reset();
    gps_feed_unlimited(1);
    gps_input_init();
  }
  void TearDown() override {
    gps_feed_reset();
    gps_feed_unlimited(0);
    gps_state_reset();
  }

  // A fix without magnetic variation (so true and magnetic directions are
  // the same), the desired track, then the range and bearing to the active
  // waypoint; read by the input task until every byte is taken.
  void navigate(const char* range_nm, const char* bearing, const char* desired_track) {
    const std::string bytes =
        nmea("GPRMC,123519,A,4807.038,N,01131.000,E,100.0,090.0,230394,,") +
        nmea(std::string("PGRMH,A,2.4,-1400,-4,1234,5678,") + desired_track + ",5") +
        nmea(std::string("GPRMB,A,0.00,R,003,KABQ,4917.24,N,12309.57,W,") + range_nm + "," +
             bearing + ",000.5,V");
    gps_feed_inject(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    size_t before;
    do {
      before = gps_feed_bytes_read();
      gps_input_task();
    } while (gps_feed_bytes_read() != before);
  }
};

// Directions round to the whole degree and 360 stays 360; a distance of 100
// nm or more shows whole miles, below that the tenth it rounds to. Each
// sentence pair gives the bearing and the desired track opposite sides of
// north, so a readout that took the other's source shows the other text.
TEST_F(GpsReadoutTest, RoundedDirectionsAndDistancesOnTheGlass) {
  struct Case {
    const char *range, *bearing, *desired_track;
    const char *dist_text, *brg_text, *dtrk_text;
  };
  const Case cases[] = {
      {"123.45", "359.6", "0.4", "123", "360", "000"},
      {"9.96", "0.4", "359.6", "10.0", "000", "360"},
  };
  struct Place {
    int x, y, label_dx;
  };
  // The lower left quarter, where labels stay put, and the upper right,
  // where they move two pixels away from the bezel.
  const Place places[] = {{35, 180, 0}, {280, 70, -2}};
  for (const Case& c : cases) {
    navigate(c.range, c.bearing, c.desired_track);
    ASSERT_EQ(gps_distance_valid(), 1) << c.range;
    ASSERT_EQ(gps_bearing_valid(), 1) << c.bearing;
    ASSERT_EQ(gps_dtk_valid(), 1) << c.desired_track;
    const struct {
      FieldType type;
      const char *label, *value;
    } fields[] = {
        {FT_GPS_DIST, "DIST", c.dist_text},
        {FT_GPS_BRG, "BRG", c.brg_text},
        {FT_GPS_DTRK, "DTRK", c.dtrk_text},
    };
    for (const Place& p : places)
      for (const auto& f : fields) {
        at(p.x, p.y);
        render(f.type);
        EXPECT_EQ(differs(readout(f.label, f.value, S1, p.label_dx)), "")
            << f.label << " from " << c.range << " nm, " << c.bearing << " / " << c.desired_track
            << " degrees at " << p.x << ", " << p.y;
      }
  }
}

}  // namespace
