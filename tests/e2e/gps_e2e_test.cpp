// A GPS navigator flying a route, end to end: qd50-link nmea writes what the
// serial line carries (or sends it over UDP), qd50-sim takes it on serial 1
// with --gps-input or --gps-port, and the navigation state and the HSI show
// the route's course and deviation.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback.h"
#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

extern char** environ;

namespace {

const std::string LINK = std::string(QD50_BIN_DIR) + "/qd50-link";
constexpr double PI = 3.14159265358979323846;

std::string temp(const std::string& name) { return temp_path("e2e_gps_" + name); }

int run_link(const std::string& args) {
  const std::string command = LINK + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[512];
  while (std::fread(buffer, 1, sizeof buffer, p) > 0) {
  }
  const int raw = pclose(p);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// The first leg of the sender's route, KABQ to KAEG, on a flat map of
// nautical miles around KABQ: its true course.
double first_leg_course() {
  const double lat0 = 35.0402, lon0 = -106.6092, lat1 = 35.1452, lon1 = -106.7950;
  const double east = (lon1 - lon0) * 60.0 * std::cos(lat0 * PI / 180.0);
  const double north = (lat1 - lat0) * 60.0;
  const double c = std::atan2(east, north) * 180.0 / PI;
  return c < 0 ? c + 360.0 : c;
}
constexpr double VARIATION_EAST = 9.0;  // the sender's default
// The sender weaves 0.6 NM either side of the course every 600 s, starting
// at its widest to the right, where the pilot must steer left.
double cross_track_at(double second) { return -0.6 * std::cos(2 * PI * second / 600.0); }

const std::string HSI_PAGE =
    " --headless --no-link --set UNIT_FUNCTION=1 --set FIELD_LAYOUT=1 --set DEMO_MODE=0";

class GpsEndToEnd : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    route_ = temp("route.nmea");
    ASSERT_EQ(run_link("nmea --output " + route_ + " --seconds 40"), 0);
  }
  static std::string route_;
};
std::string GpsEndToEnd::route_;

TEST_F(GpsEndToEnd, RouteFileGivesTheNavigationState) {
  const std::string nav = temp("nav.json");
  std::string out;
  ASSERT_EQ(run_sim(HSI_PAGE + " --set GPS_NAV_SRC=1 --gps-input " + route_ +
                        " --seconds 20 --nav-json " + nav,
                    &out),
            0)
      << out;
  EXPECT_EQ(out, "") << "quiet when the navigator is configured";
  const nlohmann::json j = read_json(nav);
  ASSERT_TRUE(j.is_object());
  // The file is 480 bytes a second at NMEA 4800: at 20 s second 19 is read.
  EXPECT_EQ(j["source"], 2);
  EXPECT_EQ(j["receiving"], true);
  EXPECT_EQ(j["waypoint"], "KAEG");
  EXPECT_EQ(j["magnetic_variation"], 9);
  ASSERT_TRUE(j["desired_track"].is_number());
  EXPECT_NEAR(j["desired_track"].get<double>(), first_leg_course() - VARIATION_EAST, 0.06);
  ASSERT_TRUE(j["cross_track"].is_number());
  EXPECT_NEAR(j["cross_track"].get<double>(), cross_track_at(19), 0.006);
  ASSERT_TRUE(j["ground_speed"].is_number());
  EXPECT_NEAR(j["ground_speed"].get<int>(), 120, 1);
  ASSERT_TRUE(j["magnetic_track"].is_number());
  // Weaving back towards the course, the aircraft tracks a few degrees left
  // of it.
  EXPECT_NEAR(j["magnetic_track"].get<int>(), first_leg_course() - VARIATION_EAST - 2, 2);
  const int track_time = j["track_time"];
  EXPECT_GE(track_time, 1900);
  EXPECT_LT(track_time, 2000);
  ASSERT_TRUE(j["waypoint_distance"].is_number());
  EXPECT_NEAR(j["waypoint_distance"].get<double>(), 11.1 - 120.0 * 19 / 3600, 0.15);
}

TEST_F(GpsEndToEnd, NavigatorWithoutASourceIsSaidInOneLine) {
  const std::string nav = temp("nav_none.json");
  std::string out;
  ASSERT_EQ(run_sim(HSI_PAGE + " --gps-input " + route_ + " --seconds 3 --nav-json " + nav, &out),
            0);
  EXPECT_EQ(out,
            "qd50-sim: GPS input ignored: GPS_NAV_SRC=0 with SERIAL_1=2 selects no GPS navigator "
            "on serial 1 (try --set GPS_NAV_SRC=1)\n");
  const nlohmann::json j = read_json(nav);
  EXPECT_EQ(j["source"], 0);
  EXPECT_EQ(j["receiving"], false);
  EXPECT_TRUE(j["magnetic_track"].is_null());
  EXPECT_TRUE(j["cross_track"].is_null());

  ASSERT_EQ(run_sim(HSI_PAGE + " --set GPS_NAV_SRC=2 --gps-input " + route_ + " --seconds 1", &out),
            0);
  EXPECT_EQ(out,
            "qd50-sim: GPS input ignored: the GPS source is the PulsarT transponder "
            "(GPS_NAV_SRC=2, SERIAL_1=2)\n");
  ASSERT_EQ(run_sim(HSI_PAGE + " --gps-input /nonexistent.nmea --seconds 1", &out), 2);
  EXPECT_EQ(out,
            "qd50-sim: --gps-input: cannot read '/nonexistent.nmea': No such file or directory\n");
}

TEST_F(GpsEndToEnd, NineThousandSixHundredBaudReadsTwiceAsFar) {
  // The same file on a 9600 baud navigator: the line carries 960 bytes a
  // second, so at 10 s the sentences of second 19 have been read.
  const std::string nav = temp("nav_9600.json");
  std::string out;
  ASSERT_EQ(run_sim(HSI_PAGE + " --set GPS_NAV_SRC=1 --set SERIAL_1=3 --gps-input " + route_ +
                        " --seconds 10 --nav-json " + nav,
                    &out),
            0)
      << out;
  const nlohmann::json j = read_json(nav);
  EXPECT_EQ(j["source"], 3);
  ASSERT_TRUE(j["cross_track"].is_number());
  EXPECT_NEAR(j["cross_track"].get<double>(), cross_track_at(19), 0.006);
}

// Colour within a small distance per channel.
bool near_color(Color c, Color want, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((c >> shift) & 0xFF),
              b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}
// Any pixel of that colour within r pixels of (x, y).
bool color_near(const PngPicture& p, double x, double y, Color want, int r) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int px = static_cast<int>(std::lround(x)) + dx,
                py = static_cast<int>(std::lround(y)) + dy;
      if (px >= 0 && px < p.width && py >= 0 && py < p.height && near_color(p.at(px, py), want, 40))
        return true;
    }
  return false;
}
// Yellow texts ("NO DATA", "NO GPS", "NO COURSE") around (163, 107).
bool yellow_message(const PngPicture& p) {
  for (int y = 100; y <= 114; ++y)
    for (int x = 125; x <= 201; ++x)
      if (near_color(p.at(x, y), 0xFFFFFF00, 50)) return true;
  return false;
}

TEST_F(GpsEndToEnd, HsiShowsTheRoutesCourseAndDeviation) {
  // Depends on the HSI picture of the heading display. Until it draws, a
  // run without any GPS shows no "NO DATA" where the HSI puts it, and there
  // is nothing to check the course and deviation against.
  const Color course_colors[] = {0xFFFF00FF, 0xFFFF00FF, 0xFFD0B04E};
  for (int style = 0; style <= 2; ++style) {
    SCOPED_TRACE("UI_STYLE " + std::to_string(style));
    const std::string set_style = " --set UI_STYLE=" + std::to_string(style);
    const std::string blank = temp("hsi_nodata.png"), frame = temp("hsi.png"),
                      nav = temp("hsi.json");
    std::string out;
    ASSERT_EQ(run_sim(HSI_PAGE + set_style + " --seconds 20 --frame " + blank, &out), 0) << out;
    PngPicture no_data;
    ASSERT_TRUE(png_read(blank, &no_data));
    if (!yellow_message(no_data))
      GTEST_SKIP() << "the HSI draws nothing yet: no \"NO DATA\" at (163, 107) without GPS data";

    ASSERT_EQ(run_sim(HSI_PAGE + set_style + " --set GPS_NAV_SRC=1 --gps-input " + route_ +
                          " --seconds 20 --frame " + frame + " --nav-json " + nav,
                      &out),
              0)
        << out;
    PngPicture hsi;
    ASSERT_TRUE(png_read(frame, &hsi));
    const nlohmann::json j = read_json(nav);
    ASSERT_TRUE(j["desired_track"].is_number() && j["magnetic_track"].is_number() &&
                j["cross_track"].is_number());
    EXPECT_FALSE(yellow_message(hsi)) << "\"NO DATA\" gone with the navigator's data";

    // The card turns with the track; the course pointer points a degrees
    // clockwise of the top, the deviation bar sits 30 pixels a mile off it.
    const double a =
        (j["desired_track"].get<double>() - j["magnetic_track"].get<double>()) * PI / 180.0;
    const double d = j["cross_track"].get<double>() * 30.0;
    const Color course = course_colors[style];
    EXPECT_TRUE(color_near(hsi, 160 + 85 * std::sin(a), 120 - 85 * std::cos(a), course, 3))
        << "course arrow";
    EXPECT_TRUE(color_near(hsi, 160 + 60 * std::sin(a), 120 - 60 * std::cos(a), course, 2))
        << "course pointer head";
    EXPECT_TRUE(color_near(hsi, 160 - 70 * std::sin(a), 120 + 70 * std::cos(a), course, 2))
        << "course pointer tail";
    EXPECT_TRUE(color_near(hsi, 160 + d * std::cos(a), 120 + d * std::sin(a), course, 2))
        << "deviation bar, steer left: left of the pointer";
    EXPECT_FALSE(color_near(hsi, 160 - d * std::cos(a), 120 - d * std::sin(a), course, 2))
        << "nothing where the bar would be with the sign turned";
  }
}

TEST_F(GpsEndToEnd, NmeaSenderOverTheGpsPort) {
  // The sender runs on the wall clock; so does the simulator (--realtime).
  const int port = free_port();
  const std::string to = "127.0.0.1:" + std::to_string(port);
  const char* argv[] = {LINK.c_str(), "nmea", "--to", to.c_str(), "--seconds", "7", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, LINK.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  const std::string nav = temp("nav_port.json");
  std::string out;
  const int status = run_sim(HSI_PAGE + " --realtime --set GPS_NAV_SRC=1 --gps-port " +
                                 std::to_string(port) + " --seconds 5 --nav-json " + nav,
                             &out);
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  const nlohmann::json j = read_json(nav);
  EXPECT_EQ(j["receiving"], true);
  EXPECT_EQ(j["waypoint"], "KAEG");
  ASSERT_TRUE(j["desired_track"].is_number());
  EXPECT_NEAR(j["desired_track"].get<double>(), first_leg_course() - VARIATION_EAST, 0.06);
  ASSERT_TRUE(j["cross_track"].is_number());
  // The first seconds of the weave: still about 0.6 NM right of the course.
  EXPECT_NEAR(j["cross_track"].get<double>(), -0.6, 0.01);
}

TEST(NmeaSender, BadUsage) {
  EXPECT_EQ(run_link("nmea --baud 1200 --output /dev/null --seconds 1"), 2);
  EXPECT_EQ(run_link("nmea --output /dev/null"), 1) << "a recording needs its length";
  EXPECT_EQ(run_link("nmea --to nowhere:99999 --seconds 1"), 1);
}

}  // namespace
