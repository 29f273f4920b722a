// The traffic page as a pilot sees it: the real simulator, headless, fed
// with captures encoded here (heartbeat, ownship and traffic reports each
// second) through --link-input and driven by scripts of clicks on the bezel
// controls; checked on the frames it writes, against the texts and symbols
// the firmware's own primitives draw at the expected places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display/heading/hsi.h"
#include "graphics/aa.h"
#include "graphics/draw.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "link_fixture.h"
#include "numeric/fmath.h"
#include "setup/config.h"
#include "support/sim_session.h"
#include "traffic/traffic_page.h"

namespace {

constexpr Color YELLOW = 0xFFFFFF00, GREEN = 0xFF00FF00, WHITE = 0xFFFFFFFF, GREY = 0xFF808080;
constexpr Color CYAN = 0xFF00FDFD, TAN = 0xFFEEC187, CALLSIGN_CYAN = 0xFF00FFFF;

// The ownship flies at 47 N 9 E; targets are placed by offsets from it.
constexpr double OWN_LAT = 47.0, OWN_LON = 9.0;
constexpr double PI = 3.14159265358979323846;

// Every run shows the traffic page on the simulated sensors.
const SimSession sim("tpage_", "--set DEMO_MODE=0 --set UNIT_FUNCTION=4");
std::string temp(const std::string& name) { return sim.path(name); }

Bytes heartbeat_message(int second) {
  const uint32_t ts = static_cast<uint32_t>(43200 + second);
  return with_crc(
      {0x00, 0x81, 0x01, static_cast<uint8_t>(ts), static_cast<uint8_t>(ts >> 8), 0, 0});
}

// Track byte of the GDL90 report as the instrument reads it, in 360/255
// degree steps (90 -> 64, 270 -> 191).
uint8_t track_byte(double degrees) {
  return static_cast<uint8_t>(std::lround(degrees * 255.0 / 360.0) & 0xFF);
}

// The ownship: no altitude of its own in the report (so its heading is the
// true track and the instrument's pressure altitude is compared with the
// targets'), a track unless told otherwise: the instrument trusts an
// ownship track only above a minimum ground speed.
ReportFields ownship(double track_deg = 0, bool track_valid = true) {
  ReportFields f;
  f.id = 10;
  f.address = 0xF0CAFE;
  f.raw_lat = to_semicircle24(OWN_LAT);
  f.raw_lon = to_semicircle24(OWN_LON);
  f.altitude_code = 0xFFF;
  f.misc = track_valid ? 0x9 : 0x8;
  f.speed = track_valid ? 100 : 0;
  f.track = track_byte(track_deg);
  f.callsign = "OWNSHIP ";
  return f;
}

// A traffic report east and north of the ownship, in nautical miles, at a
// pressure altitude; no track (a diamond) unless given.
ReportFields target(uint32_t address, double east_nm, double north_nm, int altitude_ft) {
  ReportFields f;
  f.id = 20;
  f.address = address;
  f.raw_lat = to_semicircle24(OWN_LAT + north_nm / 60.0);
  f.raw_lon = to_semicircle24(OWN_LON + east_nm / 60.0 / std::cos(OWN_LAT * PI / 180.0));
  f.altitude_code = static_cast<uint16_t>((altitude_ft + 1000) / 25);
  f.misc = 0x8;  // airborne, no track
  f.speed = 0xFFF;
  f.vvel = 0x800;
  f.callsign = "TARGET  ";
  f.last = 0x02;  // the altitude is pressure altitude
  return f;
}

// A capture: each second a heartbeat, then the messages of that second.
void write_capture(const std::string& path, int seconds,
                   const std::function<std::vector<Bytes>(int)>& per_second) {
  Bytes out;
  for (int s = 0; s < seconds; ++s) {
    const Bytes hb = framed(heartbeat_message(s));
    out.insert(out.end(), hb.begin(), hb.end());
    for (const Bytes& m : per_second(s)) {
      const Bytes f = framed(m);
      out.insert(out.end(), f.begin(), f.end());
    }
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// The same reports every second.
void write_steady(const std::string& path, int seconds, const std::vector<ReportFields>& reports) {
  write_capture(path, seconds, [&](int) {
    std::vector<Bytes> m;
    for (const ReportFields& r : reports) m.push_back(report_message(r));
    return m;
  });
}

// Runs the simulator on the traffic page with a capture and a script. The
// first knob click ends the start-up screen.
int run_page(const std::string& options, const std::string& capture, const std::string& script,
             std::string* output) {
  const std::string input = capture.empty() ? "" : " --link-input " + capture;
  return sim.run(options + input, "0 click knob\n" + script, output);
}

PngPicture frame(const std::string& name) { return sim.frame(name); }
int setting(const std::string& file, const std::string& name) { return sim.setting(file, name); }

Color rgb(Color c) { return c & 0xFFFFFF; }

// The firmware's drawing state for reference pictures: default settings
// (the fonts follow UI_FONT) and the decoded images.
void references_ready() {
  static bool ready = false;
  if (ready) return;
  settings_load_defaults();
  images_load();
  ready = true;
}

// Where the text is drawn as the page draws it (centred or by its top-left,
// onto the black base or into the overlay over it), the frame holds the
// same pixels. Rings, the lubber line or a symbol may lie under a few of
// them, so at least 85 % of the pixels the text touches must match exactly;
// another text at the same place matches far fewer. "" or what differs.
// What the page always draws on its base before the targets: black, the
// three rings, the ownship symbol (image 34 without a position, 49 with
// one) and the lubber line.
// The ownship heading whose arc the page draws on its base (legacy style's
// grey), for the checks of texts that lie over the arc's marks; NaN leaves
// the arc out of the reference.
float g_arc_heading = NAN;

void static_base(Color* layer, int own_image) {
  references_ready();
  gfx_fill_rect(layer, 0, 0, SCREEN_W, SCREEN_H, 0xFF000000);
  if (std::isfinite(g_arc_heading)) heading_arc_draw(layer, 0xFFB0B0B0, g_arc_heading);
  Canvas c{layer, SCREEN_W, SCREEN_H};
  for (int r : {150, 100, 50}) aa_circle(&c, 0xFF404040, 160, 160, static_cast<float>(r));
  image_blend(layer, own_image, 160 - image_width(own_image) / 2 + 1,
              160 - image_height(own_image) / 2 + 1);
  gfx_line_aa(layer, SCREEN_W, SCREEN_H, 160.0f, 20.0f, 160.0f, 144.0f, GREY);
}

// What lies under a text: the base layer itself, or on the overlay nothing,
// the select band's boxes, the soft-key bar (with the centre caption's black
// box, or with the caption's own shadow) or the knob label's plate. Glyphs
// mix into whatever the overlay already holds.
enum class Layer { Overlay, Base, Band, Callsign, BarCentre, SoftKey, Plate };
std::string font_text_mismatch(const PngPicture& f, int font, int x, int y, Color color,
                               const char* text, bool centred = true, Layer layer = Layer::Overlay,
                               int own_image = 49) {
  references_ready();
  static FrameLayer glyphs, want;
  static_base(want, own_image);
  gfx_clear(glyphs);
  switch (layer) {
    case Layer::Band:
    case Layer::Callsign:
      gfx_fill_box(glyphs, SCREEN_W, SCREEN_H, 0, 0, 320, 44, 0xDD000000);
      gfx_fill_box(glyphs, SCREEN_W, SCREEN_H, 0, 44, 320, 46, 0x99808080);
      // The callsign has a small dark copy under it.
      if (layer == Layer::Callsign)
        text_draw_centered(glyphs, SCREEN_W, SCREEN_H, font_for_size(10), 161, 13, 0xFF303030,
                           text);
      break;
    case Layer::BarCentre:
      image_blend(glyphs, 27, 0, 238 - image_height(27));
      gfx_fill_box(glyphs, SCREEN_W, SCREEN_H, x - 37, 214, x + 38, 239, 0xFF000000);
      break;
    case Layer::SoftKey:
      image_blend(glyphs, 27, 0, 238 - image_height(27));
      text_draw_centered(glyphs, SCREEN_W, SCREEN_H, font, x + 1, y + 1, 0xFF303030, text);
      break;
    case Layer::Plate: image_copy(glyphs, 43, 94, 194); break;
    default: break;
  }
  Color* target = layer == Layer::Base ? want : glyphs;
  if (centred)
    text_draw_centered(target, SCREEN_W, SCREEN_H, font, x, y, color, text);
  else
    text_draw(target, SCREEN_W, SCREEN_H, font, x, y, color, text);
  gfx_blend(want, glyphs, want, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  // The text's own cells: where it was drawn alone.
  static FrameLayer alone;
  gfx_clear(alone);
  if (centred)
    text_draw_centered(alone, SCREEN_W, SCREEN_H, font, x, y, color, text);
  else
    text_draw(alone, SCREEN_W, SCREEN_H, font, x, y, color, text);
  int touched = 0, matched = 0;
  for (int py = 0; py < SCREEN_H; ++py)
    for (int px = 0; px < SCREEN_W; ++px) {
      if (rgb(alone[py * SCREEN_W + px]) == 0) continue;
      const Color w = rgb(want[py * SCREEN_W + px]);
      ++touched;
      matched += rgb(f.at(px, py)) == w;
    }
  if (touched < 8) return std::string("\"") + text + "\" draws nothing";
  if (matched * 100 >= touched * 85) return "";
  std::ostringstream out;
  out << "\"" << text << "\": " << matched << " of " << touched << " pixels match";
  return out.str();
}
std::string text_mismatch(const PngPicture& f, int size, int x, int y, Color color,
                          const char* text, bool centred = true) {
  references_ready();
  return font_text_mismatch(f, font_for_size(size), x, y, color, text, centred);
}
std::string band_text_mismatch(const PngPicture& f, int size, int x, int y, Color color,
                               const char* text, bool centred = true) {
  references_ready();
  return font_text_mismatch(f, font_for_size(size), x, y, color, text, centred,
                            color == CALLSIGN_CYAN ? Layer::Callsign : Layer::Band);
}
// A soft-key caption: the centre one on its black box, the side ones with
// their shadow.
std::string key_mismatch(const PngPicture& f, int x, int y, Color color, const char* text) {
  references_ready();
  return font_text_mismatch(f, font_for_size(10), x, y, color, text, true,
                            x == 160 ? Layer::BarCentre : Layer::SoftKey);
}
// Ring labels, altitude tags and "EMRG" are drawn on the base layer.
std::string base_text_mismatch(const PngPicture& f, int x, int y, Color color, const char* text,
                               int own_image = 49) {
  references_ready();
  return font_text_mismatch(f, font_for_size(10), x, y, color, text, true, Layer::Base, own_image);
}

// The sprite of image `image` in colour, turned by `angle` about (cx, cy),
// as the page draws it over its base: every pixel it covers matches.
std::string sprite_mismatch(const PngPicture& f, int image, Color color, float cx, float cy,
                            int angle) {
  references_ready();
  static FrameLayer alone, want;
  gfx_fill_rect(alone, 0, 0, SCREEN_W, SCREEN_H, 0xFF000000);
  Canvas a{alone, SCREEN_W, SCREEN_H};
  if (!aa_draw_sprite_rotated(&a, &a, image_canvas(image), color, cx, cy, angle))
    return "the reference sprite does not fit";
  static_base(want, 49);
  Canvas w{want, SCREEN_W, SCREEN_H};
  aa_draw_sprite_rotated(&w, &w, image_canvas(image), color, cx, cy, angle);
  int covered = 0;
  for (int py = 0; py < SCREEN_H; ++py)
    for (int px = 0; px < SCREEN_W; ++px) {
      if (rgb(alone[py * SCREEN_W + px]) == 0) continue;
      ++covered;
      const Color e = rgb(want[py * SCREEN_W + px]);
      if (rgb(f.at(px, py)) != e) {
        std::ostringstream s;
        s << "pixel " << px << "," << py << " is " << std::hex << f.at(px, py) << " not " << e;
        return s.str();
      }
    }
  return covered > 10 ? "" : "the sprite covers nothing";
}

// Pixels of this colour over black at any strength from a third up, in a
// box (inclusive bounds).
int count_color(const PngPicture& f, Color color, int x0, int y0, int x1, int y1) {
  const int tr = (color >> 16) & 0xFF, tg = (color >> 8) & 0xFF, tb = color & 0xFF;
  const int tmax = std::max({tr, tg, tb});
  int n = 0;
  // Outline symbols are thin: their anti-aliased pixels count from a third
  // of full strength.
  for (int y = std::max(0, y0); y <= std::min(SCREEN_H - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(SCREEN_W - 1, x1); ++x) {
      const Color p = f.at(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const int pmax = std::max({r, g, b});
      if (pmax * 3 < tmax) continue;
      // Each channel in the same proportion to the brightest as the colour's.
      const int tol = tmax * pmax / 8;
      n += std::abs(r * tmax - tr * pmax) <= tol && std::abs(g * tmax - tg * pmax) <= tol &&
           std::abs(b * tmax - tb * pmax) <= tol;
    }
  return n;
}

// Where the page puts a target: the reports decoded as the instrument
// decodes them, placed with the list's own offsets, turned heading-up.
void expected_centre(const ReportFields& own_r, const ReportFields& tgt_r, float heading,
                     int range_nm, float* x, float* y) {
  TrafficTarget own{}, t{};
  const Bytes om = report_message(own_r), tm = report_message(tgt_r);
  gdl_decode(om.data(), static_cast<uint16_t>(om.size()), &own);
  gdl_decode(tm.data(), static_cast<uint16_t>(tm.size()), &t);
  const float e = traffic_east_nm(&own, &t), s = traffic_south_nm(&t, &own);
  const float a = -heading * 3.14159265f / 180.0f;
  const float r = static_cast<float>(range_nm);
  *x = 160.0f + (e * num_cosf(a) - s * num_sinf(a)) / r * 150.0f;
  *y = 160.0f + (e * num_sinf(a) + s * num_cosf(a)) / r * 150.0f;
}

// --- Rings, zoom and labels -------------------------------------------------

struct RingCase {
  int range_index;
  const char* outer;
  const char* middle;
  const char* inner;
};

TEST(TrafficPage, RingLabelsFollowTheZoomAtEveryRange) {
  const RingCase cases[] = {
      {0, "1", "0.66", "0.33"}, {1, "2", "1", "0.66"}, {2, "5", "3", "1"},    {3, "10", "6", "3"},
      {4, "15", "10", "5"},     {5, "20", "13", "6"},  {6, "30", "20", "10"}, {7, "40", "26", "13"},
  };
  // From 15 NM (index 4): clockwise zooms in, anticlockwise out; one frame
  // at every index, then three more turns past each end.
  std::string script;
  double t = 1.0;
  auto at = [&](double dt) {
    t += dt;
    std::ostringstream s;
    s << t;
    return s.str();
  };
  script += at(0) + " frame " + temp("ring4.png") + "\n";
  for (int i = 3; i >= 0; --i) {
    script += at(0.5) + " turn cw\n";
    script += at(0.5) + " frame " + temp("ring" + std::to_string(i) + ".png") + "\n";
  }
  script += at(0.5) + " turn cw 3\n";
  script += at(1.0) + " frame " + temp("ring_min.png") + "\n";
  for (int i = 1; i <= 7; ++i) {
    script += at(0.5) + " turn ccw\n";
    script += at(0.5) + " frame " + temp("ring" + std::to_string(i) + ".png") + "\n";
  }
  script += at(0.5) + " turn ccw 3\n";
  script += at(1.0) + " frame " + temp("ring_max.png") + "\n";
  script += at(0.1) + " quit\n";
  std::string out;
  ASSERT_EQ(run_page("", "", script, &out), 0) << out;
  for (const RingCase& c : cases) {
    const PngPicture f = frame("ring" + std::to_string(c.range_index) + ".png");
    SCOPED_TRACE(c.range_index);
    EXPECT_EQ(base_text_mismatch(f, 15, 190, GREY, c.outer, 34), "");
    EXPECT_EQ(base_text_mismatch(f, 65, 180, GREY, c.middle, 34), "");
    EXPECT_EQ(base_text_mismatch(f, 115, 170, GREY, c.inner, 34), "");
  }
  // Past either end the zoom stays where it is.
  EXPECT_EQ(base_text_mismatch(frame("ring_min.png"), 115, 170, GREY, "0.33", 34), "");
  EXPECT_EQ(base_text_mismatch(frame("ring_max.png"), 15, 190, GREY, "40", 34), "");
  EXPECT_EQ(base_text_mismatch(frame("ring_max.png"), 65, 180, GREY, "26", 34), "");
}

// --- Status texts -------------------------------------------------------------

TEST(TrafficPage, NoDataWithoutALinkAndNoTrafficWithoutAnOwnship) {
  // Traffic reports only: after five seconds without an ownship the status
  // is NO GPS; the targets are counted, not drawn.
  const std::string only_traffic = temp("only_traffic.bin");
  write_steady(only_traffic, 12, {target(0xA00001, 2, 0, 5000), target(0xA00002, 0, 3, 5000)});
  const std::string silent = temp("heartbeats.bin");
  write_capture(silent, 12, [](int) { return std::vector<Bytes>{}; });
  const std::string script =
      "1 frame " + temp("nodata.png") + "\n9 frame " + temp("nogps.png") + "\n9 quit\n";
  std::string out;
  ASSERT_EQ(run_page("", only_traffic, script, &out), 0) << out;
  EXPECT_EQ(text_mismatch(frame("nodata.png"), 10, 163, 135, YELLOW, "NO DATA"), "");
  PngPicture f = frame("nogps.png");
  EXPECT_EQ(text_mismatch(f, 10, 163, 135, YELLOW, "NO GPS"), "");
  EXPECT_EQ(text_mismatch(f, 10, 163, 185, YELLOW, "2 AIRCRAFT"), "");
  EXPECT_EQ(count_color(f, CYAN, 0, 0, 319, 212), 0) << "targets drawn without an ownship position";

  ASSERT_EQ(run_page("", silent, script, &out), 0) << out;
  f = frame("nogps.png");
  EXPECT_EQ(text_mismatch(f, 10, 163, 135, YELLOW, "NO GPS"), "");
  EXPECT_EQ(text_mismatch(f, 10, 163, 185, GREEN, "NO TRAFFIC"), "");
}

TEST(TrafficPage, NoAltitudeAndNoGpsHeading) {
  const std::string capture = temp("status.bin");
  write_steady(capture, 8, {ownship(0, false), target(0xA00001, 2, 2, 8200)});
  const std::string script = "4 frame " + temp("status.png") + "\n4 quit\n";
  std::string out;
  // Without the instrument's own pressure altitude the ownship has none.
  ASSERT_EQ(run_page("--sim palt_valid=0", capture, script, &out), 0) << out;
  PngPicture f = frame("status.png");
  EXPECT_EQ(text_mismatch(f, 10, 163, 135, YELLOW, "NO ALTITUDE"), "");
  EXPECT_GT(count_color(f, CYAN, 160, 0, 319, 160), 20) << "the target is drawn with NO ALTITUDE";
  // With it, the status is complete but the ownship has no track.
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  f = frame("status.png");
  EXPECT_EQ(text_mismatch(f, 10, 163, 135, YELLOW, "NO GPS HDG"), "");
  EXPECT_GT(count_color(f, CYAN, 160, 0, 319, 160), 20);
}

TEST(TrafficPage, RealCapturesShowTheirStatus) {
  // The ground receiver's ownship has no track; DAL1253 flies 28200 ft
  // above it (filtered by NORMAL), 13 NM south and 13 NM west.
  const std::string ground =
      std::string(QD50_SOURCE_DIR) + "/tests/data/gdl90/stratux-ground-2018.bin";
  std::string script = "1 turn ccw 3\n5 frame " + temp("ground.png") + "\n5 quit\n";
  std::string out;
  ASSERT_EQ(run_page("--set TRAFFIC_FILTER=4", ground, script, &out), 0) << out;
  PngPicture f = frame("ground.png");
  EXPECT_EQ(text_mismatch(f, 10, 163, 135, YELLOW, "NO GPS HDG"), "");
  EXPECT_GT(count_color(f, CYAN, 95, 195, 125, 220), 20) << "DAL1253 at 40 NM with filter NONE";
  ASSERT_EQ(run_page("", ground, script, &out), 0) << out;
  EXPECT_EQ(count_color(frame("ground.png"), CYAN, 0, 0, 319, 212), 0)
      << "NORMAL hides 28200 ft above";
  // The replayed flight: in the air after 25 minutes, heading known.
  const std::string flight =
      std::string(QD50_SOURCE_DIR) + "/tests/data/gdl90/replayed-flight-log.bin";
  script = "1500 frame " + temp("flight.png") + "\n1500 quit\n";
  ASSERT_EQ(run_page("", flight, script, &out), 0) << out;
  f = frame("flight.png");
  for (const char* s : {"NO DATA", "NO GPS", "NO ALTITUDE", "NO GPS HDG"})
    EXPECT_NE(text_mismatch(f, 10, 163, 135, YELLOW, s), "") << s;
  // The ground capture ends after six seconds: six silent seconds later
  // NO DATA.
  script = "14 frame " + temp("ground_end.png") + "\n14 quit\n";
  ASSERT_EQ(run_page("", ground, script, &out), 0) << out;
  EXPECT_EQ(text_mismatch(frame("ground_end.png"), 10, 163, 135, YELLOW, "NO DATA"), "");
}

// --- Placement and symbols ---------------------------------------------------

TEST(TrafficPage, TargetOnTheOuterRingIsDrawnOneJustBeyondIsNot) {
  // Search east offsets for the last report the instrument ranges at or
  // inside 15 NM and the first beyond it.
  references_ready();
  const Bytes om = report_message(ownship(0));
  TrafficTarget own{};
  gdl_decode(om.data(), static_cast<uint16_t>(om.size()), &own);
  ReportFields on{}, beyond{};
  bool found = false;
  for (uint32_t lon = to_semicircle24(OWN_LON + 14.9 / 60.0 / std::cos(OWN_LAT * PI / 180.0));
       !found; ++lon) {
    ReportFields f = target(0xB00001, 0, 0, 8200);
    f.raw_lon = lon;
    const Bytes m = report_message(f);
    TrafficTarget t{};
    gdl_decode(m.data(), static_cast<uint16_t>(m.size()), &t);
    const float r = traffic_range_nm(&own, &t);
    if (r <= 15.0f) {
      on = f;
    } else {
      beyond = f;
      beyond.address = 0xB00002;
      found = true;
    }
  }
  const std::string capture = temp("ring_edge.bin");
  const std::string script =
      "3 frame " + temp("edge.png") + "\n3 traffic " + temp("edge.json") + "\n3 quit\n";
  std::string out;
  write_steady(capture, 5, {ownship(0), on});
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  float x, y;
  expected_centre(ownship(0), on, 0.0f, 15, &x, &y);
  EXPECT_NEAR(x, 310.0f, 0.2f);
  EXPECT_EQ(sprite_mismatch(frame("edge.png"), 24, CYAN, x, y, 0), "");

  write_steady(capture, 5, {ownship(0), beyond});
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  const PngPicture f = frame("edge.png");
  EXPECT_EQ(count_color(f, CYAN, 290, 140, 319, 180), 0);
  EXPECT_NE(sprite_mismatch(f, 24, CYAN, x, y, 0), "");
}

TEST(TrafficPage, HeadingUpTurnsTheTargetAndItsArrowhead) {
  // Heading 090: a target 7.5 NM due east sits straight above the centre,
  // 75 pixels up; its track 270 points it down the screen (180).
  ReportFields east = target(0xC00001, 7.5, 0, 8200);
  east.misc = 0x9;  // airborne, true track
  east.track = track_byte(270);
  const std::string capture = temp("heading.bin");
  write_steady(capture, 5, {ownship(90), east});
  std::string out;
  ASSERT_EQ(run_page("", capture, "3 frame " + temp("heading.png") + "\n3 quit\n", &out), 0) << out;
  float x, y;
  expected_centre(ownship(90), east, 90.0f, 15, &x, &y);
  EXPECT_NEAR(x, 160.0f, 0.05f);
  EXPECT_NEAR(y, 85.0f, 0.5f);
  const PngPicture f = frame("heading.png");
  EXPECT_EQ(sprite_mismatch(f, 22, CYAN, x, y, 180), "");
  EXPECT_NE(sprite_mismatch(f, 22, CYAN, x, y, 0), "") << "the arrowhead is not turned";
  // Nothing where the target would be north-up.
  EXPECT_EQ(count_color(f, CYAN, 225, 150, 245, 170), 0);
}

struct LabelCase {
  int own_baro_ft;
  const char* text;
  bool above;
};

TEST(TrafficPage, RelativeAltitudeLabelsRoundToHundredsAboveOrBelow) {
  const LabelCase cases[] = {
      {5030, "+00", true},  {5060, "-01", false}, {4500, "+05", true},
      {6200, "-12", false}, {4950, "+01", true},  {5000, "+00", true},
  };
  const ReportFields t = target(0xD00001, 7.5, 0, 5000);
  const std::string capture = temp("labels.bin");
  write_steady(capture, 5, {ownship(0), t});
  float x, y;
  expected_centre(ownship(0), t, 0.0f, 15, &x, &y);
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.own_baro_ft);
    std::string out;
    ASSERT_EQ(run_page("--sim pressure_alt_ft=" + std::to_string(c.own_baro_ft), capture,
                       "3 frame " + temp("label.png") + "\n3 quit\n", &out),
              0)
        << out;
    const PngPicture f = frame("label.png");
    const int lx = static_cast<int>(x) + 8;
    const int above = static_cast<int>(y) - 8 - 8, below = static_cast<int>(y) + 8 + 8;
    EXPECT_EQ(base_text_mismatch(f, lx, c.above ? above : below, CYAN, c.text), "");
    EXPECT_NE(base_text_mismatch(f, lx, c.above ? below : above, CYAN, c.text), "");
  }
}

TEST(TrafficPage, ColoursTrendArrowEmergencyAndGroundTargets) {
  // An emergency (yellow, "EMRG" on the other side), a climbing airborne
  // target (cyan, trend arrow at +12), one on the ground (tan).
  ReportFields emergency = target(0xE00001, 7.5, 0, 9000);  // 800 ft above the sim's 8191
  emergency.last = 0x12;                                    // general emergency
  ReportFields climbing = target(0xE00002, -7.5, 0, 8200);
  climbing.vvel = 1000 / 64;
  ReportFields ground = target(0xE00003, -5, 5, 8200);
  ground.misc = 0x0;
  const std::string capture = temp("colours.bin");
  write_steady(capture, 5, {ownship(0), emergency, climbing, ground});
  std::string out;
  ASSERT_EQ(run_page("", capture, "3 frame " + temp("colours.png") + "\n3 quit\n", &out), 0) << out;
  const PngPicture f = frame("colours.png");
  float x, y;
  expected_centre(ownship(0), emergency, 0, 15, &x, &y);
  EXPECT_EQ(sprite_mismatch(f, 24, YELLOW, x, y, 0), "");
  EXPECT_EQ(base_text_mismatch(f, static_cast<int>(x) + 8, static_cast<int>(y) - 16, YELLOW, "+08"),
            "");
  EXPECT_EQ(
      base_text_mismatch(f, static_cast<int>(x) + 8, static_cast<int>(y) + 16, YELLOW, "EMRG"), "");
  expected_centre(ownship(0), climbing, 0, 15, &x, &y);
  EXPECT_EQ(sprite_mismatch(f, 24, CYAN, x, y, 0), "");
  EXPECT_EQ(sprite_mismatch(f, 23, CYAN, x + 12, y, 0), "");
  expected_centre(ownship(0), ground, 0, 15, &x, &y);
  EXPECT_EQ(sprite_mismatch(f, 24, TAN, x, y, 0), "");
}

// --- Filters ---------------------------------------------------------------------

struct FilterCase {
  int filter;
  bool high_shown;  // 5000 ft above
  bool low_shown;   // 5000 ft below
  bool echo_shown;  // the ownship's own address
};

TEST(TrafficPage, AltitudeFiltersAndTheOwnEcho) {
  const FilterCase cases[] = {
      {0, false, false, false}, {1, true, false, false}, {2, false, true, false},
      {3, true, true, false},   {4, true, true, true},
  };
  // The sim's pressure altitude is 8191 ft.
  const ReportFields high = target(0xF00001, 7.5, 0, 13200);
  const ReportFields low = target(0xF00002, -7.5, 0, 3200);
  const ReportFields echo = target(0x4B1234, 2.5, 2.5, 8200);
  const std::string capture = temp("filters.bin");
  write_steady(capture, 5, {ownship(0), high, low, echo});
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.filter);
    std::string out;
    ASSERT_EQ(run_page("--set OWNSHIP_ICAO=" + std::to_string(0x4B1234) +
                           " --set TRAFFIC_FILTER=" + std::to_string(c.filter),
                       capture,
                       "3 traffic " + temp("filters.json") + "\n3 frame " + temp("filters.png") +
                           "\n3 quit\n",
                       &out),
              0)
        << out;
    const PngPicture f = frame("filters.png");
    float x, y;
    expected_centre(ownship(0), high, 0, 15, &x, &y);
    EXPECT_EQ(sprite_mismatch(f, 24, CYAN, x, y, 0) == "", c.high_shown) << "high";
    expected_centre(ownship(0), low, 0, 15, &x, &y);
    EXPECT_EQ(sprite_mismatch(f, 24, CYAN, x, y, 0) == "", c.low_shown) << "low";
    expected_centre(ownship(0), echo, 0, 15, &x, &y);
    EXPECT_EQ(sprite_mismatch(f, 24, CYAN, x, y, 0) == "", c.echo_shown) << "own echo";
  }
}

TEST(TrafficPageFilter, AboveAndBelowWidenTheBandOnTheirOwnSide) {
  settings_load_defaults();
  const int32_t rel[] = {2700, 2701, 8700, 8701, -2700, -2701, -8700, -8701, 0};
  // Kept by NORMAL, ABOVE, BELOW, ONLY OWN, NONE.
  const bool keeps[][5] = {
      {true, true, true, true, true},   {false, true, false, true, true},
      {false, true, false, true, true}, {false, false, false, true, true},
      {true, true, true, true, true},   {false, false, true, true, true},
      {false, false, true, true, true}, {false, false, false, true, true},
      {true, true, true, true, true},
  };
  for (int filter = 0; filter < 5; ++filter) {
    settings_set(TRAFFIC_FILTER, filter);
    traffic_page_init();
    for (size_t i = 0; i < sizeof rel / sizeof rel[0]; ++i)
      EXPECT_EQ(traffic_page_filter_keeps(rel[i], REL_ALT_PRESSURE), keeps[i][filter])
          << "filter " << filter << " rel " << rel[i];
    // Nothing comparable: no filter applies.
    EXPECT_TRUE(traffic_page_filter_keeps(ALTITUDE_UNKNOWN, REL_ALT_NONE));
  }
  settings_set(TRAFFIC_FILTER, 9);
  traffic_page_init();
  EXPECT_EQ(traffic_page_filter(), 0);
  EXPECT_EQ(settings_get(TRAFFIC_FILTER), 0) << "a filter above 4 is written back as 0";
  settings_set(TRAFFIC_GPS_SOURCE, 1);
  traffic_page_init();
  EXPECT_EQ(settings_get(TRAFFIC_GPS_SOURCE), 0) << "the GPS source is forced to QD-LINK";
}

// --- Select mode ---------------------------------------------------------------------

TEST(TrafficPage, SelectModeStepsThroughShownTargetsAndShowsTheirDetails) {
  ReportFields a = target(0xA1B2C3, 3, 0, 8700);
  a.callsign = "N172SP  ";
  a.speed = 120;
  a.vvel = 1000 / 64;
  a.emitter = 1;
  a.last = 0x32;  // emergency code 3 (FUEL)
  ReportFields b = target(0xADF00D, 0, 6, 7200);
  b.address_type = 2;  // TIS-B
  b.callsign = "TISB01  ";
  b.emitter = 7;
  const std::string capture = temp("select.bin");
  // The list holds b at its head (reported last), then a.
  write_steady(capture, 10, {ownship(0), a, b});
  const std::string script =
      "2 click knob\n"
      "3 frame " +
      temp("sel_none.png") +
      "\n"
      "3.2 turn cw\n"
      "4 frame " +
      temp("sel_first.png") +
      "\n"
      "4.2 turn cw\n"
      "5 frame " +
      temp("sel_second.png") +
      "\n"
      "5.2 turn cw\n"
      "6 frame " +
      temp("sel_end.png") +
      "\n"
      "6.2 click knob\n"
      "7 frame " +
      temp("sel_off.png") +
      "\n"
      "7 quit\n";
  std::string out;
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  // The band's texts lie over the heading arc's marks (ownship track 0).
  g_arc_heading = 0.0f;
  PngPicture f = frame("sel_none.png");
  EXPECT_EQ(band_text_mismatch(f, 14, 160, 12, YELLOW, "Select Aircraft"), "");
  EXPECT_EQ(key_mismatch(f, 160, 222, WHITE, "< SELECT >"), "");
  // The first shown target from the head: TISB01.
  f = frame("sel_first.png");
  EXPECT_EQ(band_text_mismatch(f, 14, 160, 12, CALLSIGN_CYAN, "TISB01"), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 225, 16, WHITE, "TIS-B"), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 243, 35, WHITE, "Rotorcraft"), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 58, 28, WHITE, "6.0nm", false), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 97, 28, WHITE, "7200ft", false), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 143, 28, WHITE, "---kt", false), "");
  EXPECT_EQ(count_color(f, CALLSIGN_CYAN, 94, 4, 106, 18), 0) << "no vertical rate, no arrow";
  // Then N172SP, with its emergency, speed and climb.
  f = frame("sel_second.png");
  EXPECT_EQ(band_text_mismatch(f, 14, 160, 12, CALLSIGN_CYAN, "N172SP"), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 192, 35, YELLOW, "FUEL"), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 243, 35, WHITE, "Light"), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 58, 28, WHITE, "3.0nm", false), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 97, 28, WHITE, "8700ft", false), "");
  EXPECT_EQ(band_text_mismatch(f, 10, 143, 28, WHITE, "120kt", false), "");
  EXPECT_GT(count_color(f, CALLSIGN_CYAN, 94, 4, 106, 18), 5) << "climb arrow";
  EXPECT_NE(band_text_mismatch(f, 10, 225, 16, WHITE, "TIS-B"), "");
  // At the end of the list the selection stays.
  EXPECT_EQ(band_text_mismatch(frame("sel_end.png"), 14, 160, 12, CALLSIGN_CYAN, "N172SP"), "");
  // The knob press leaves select mode: the scale keys are back.
  f = frame("sel_off.png");
  EXPECT_EQ(key_mismatch(f, 160, 222, WHITE, "< SCALE >"), "");
  EXPECT_NE(band_text_mismatch(f, 14, 160, 12, CALLSIGN_CYAN, "N172SP"), "");
  g_arc_heading = NAN;
}

TEST(TrafficPage, SelectedTargetPulsesAndStaysDrawnThroughTheFilter) {
  // The selected target climbs out of the NORMAL band at 4 s.
  const std::string capture = temp("climb.bin");
  write_capture(capture, 10, [](int s) {
    ReportFields t = target(0xA00042, -3, 3, s < 4 ? 8200 : 14200);
    ReportFields other = target(0xA00043, 7.5, 0, s < 4 ? 8200 : 14200);
    return std::vector<Bytes>{report_message(ownship(0)), report_message(other), report_message(t)};
  });
  const std::string script =
      "2 click knob\n2.5 turn cw\n"
      "3 frame " +
      temp("pulse_a.png") +
      "\n"
      "3.2 frame " +
      temp("pulse_b.png") +
      "\n"
      "6 frame " +
      temp("climbed.png") +
      "\n"
      "6 quit\n";
  std::string out;
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  float x, y;
  expected_centre(ownship(0), target(0xA00042, -3, 3, 8200), 0, 15, &x, &y);
  // The highlight disc (radius 12) shows around the diamond; its grey level
  // moves by 16 per frame.
  const int px = static_cast<int>(x) + 11, py = static_cast<int>(y);
  const PngPicture a = frame("pulse_a.png"), b = frame("pulse_b.png");
  const int la = a.at(px, py) & 0xFF, lb = b.at(px, py) & 0xFF;
  EXPECT_EQ(rgb(a.at(px, py)), static_cast<Color>(la * 0x010101));
  EXPECT_GE(la, 96);
  EXPECT_LE(la, 208);
  EXPECT_EQ(std::abs(la - lb), 16);
  const PngPicture c = frame("climbed.png");
  EXPECT_EQ(sprite_mismatch(c, 24, CYAN, x, y, 0) == "", false) << "the disc lies under it";
  EXPECT_GT(count_color(c, CYAN, static_cast<int>(x) - 8, static_cast<int>(y) - 8,
                        static_cast<int>(x) + 8, static_cast<int>(y) + 8),
            10)
      << "the selected target is drawn though NORMAL filters it";
  float ox, oy;
  expected_centre(ownship(0), target(0xA00043, 7.5, 0, 8200), 0, 15, &ox, &oy);
  EXPECT_EQ(count_color(c, CYAN, static_cast<int>(ox) - 8, static_cast<int>(oy) - 8,
                        static_cast<int>(ox) + 8, static_cast<int>(oy) + 8),
            0)
      << "the unselected one is filtered";
  EXPECT_EQ(base_text_mismatch(c, static_cast<int>(x) + 8, static_cast<int>(y) - 16, CYAN, "+60"),
            "");
}

TEST(TrafficPage, NoAircraftInSelectModeWhenNothingIsOnThePicture) {
  // Zoomed in to 1 NM, the only target (3 NM) is off the picture. Status OK
  // while select mode is entered, then the instrument's pressure altitude
  // fails: status NO ALTITUDE.
  const std::string capture = temp("noaircraft.bin");
  write_steady(capture, 10, {ownship(0), target(0xA00050, 3, 0, 8200)});
  const std::string script =
      "1 turn cw 4\n"
      "2 click knob\n"
      "2.5 sim palt_valid 0\n"
      "5 frame " +
      temp("noaircraft.png") +
      "\n"
      "5 quit\n";
  std::string out;
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  const PngPicture f = frame("noaircraft.png");
  EXPECT_EQ(text_mismatch(f, 10, 163, 135, YELLOW, "NO ALTITUDE"), "");
  EXPECT_EQ(key_mismatch(f, 160, 222, WHITE, "< SELECT >"), "");
  EXPECT_EQ(text_mismatch(f, 10, 163, 185, YELLOW, "NO AIRCRAFT"), "");
}

// --- Options menu -----------------------------------------------------------------

// The knob label's title (font 5) and value (font 6) lines.
std::string knob_label_mismatch(const PngPicture& f, const char* title, const char* value,
                                Color color) {
  std::string m = font_text_mismatch(f, 5, 160, 204, color, title, true, Layer::Plate);
  return m.empty() ? font_text_mismatch(f, 6, 160, 222, color, value, true, Layer::Plate) : m;
}

TEST(TrafficPage, FilterEditIsStoredAtOnceAndStopsAtItsEnds) {
  const std::string script =
      "1 click left\n"
      "1.5 frame " +
      temp("menu.png") +
      "\n"
      "2 click knob\n"
      "2.5 turn cw 2\n"
      "3 settings " +
      temp("menu_settings.txt") +
      "\n"
      "3 frame " +
      temp("menu_edit.png") +
      "\n"
      "3.2 turn cw 5\n"
      "4 frame " +
      temp("menu_top.png") +
      "\n"
      "4 settings " +
      temp("menu_top.txt") +
      "\n"
      "4.2 click left\n"
      "5 frame " +
      temp("menu_done.png") +
      "\n"
      "5 quit\n";
  std::string out;
  ASSERT_EQ(run_page("", "", script, &out), 0) << out;
  PngPicture f = frame("menu.png");
  EXPECT_EQ(key_mismatch(f, 60, 225, GREEN, "DONE"), "");
  EXPECT_EQ(knob_label_mismatch(f, "FILTER", "NORMAL", WHITE), "");
  EXPECT_EQ(setting("menu_settings.txt", "TRAFFIC_FILTER"), 2);
  EXPECT_EQ(knob_label_mismatch(frame("menu_edit.png"), "FILTER", "BELOW", 0xFFFF00FF), "");
  EXPECT_EQ(setting("menu_top.txt", "TRAFFIC_FILTER"), 4);
  EXPECT_EQ(knob_label_mismatch(frame("menu_top.png"), "FILTER", "NONE", 0xFFFF00FF), "");
  f = frame("menu_done.png");
  EXPECT_EQ(key_mismatch(f, 160, 222, WHITE, "< SCALE >"), "");
  EXPECT_EQ(key_mismatch(f, 60, 225, WHITE, "MENU"), "");
}

TEST(TrafficPage, AddressEditingStopsTheCursorWrapsDigitsAndStoresOnClose) {
  // OWNSHIP_ICAO 0x00000F: row 2, edit, cursor right past the end (stays at
  // 5, the last digit "F"), digit mode, one step clockwise wraps F to 0,
  // then anticlockwise twice: F, E. Closing with DONE (no OK) stores it.
  const std::string script =
      "1 click left\n"
      "1.5 turn cw\n"
      "2 frame " +
      temp("addr_row.png") +
      "\n"
      "2.2 click knob\n"
      "2.5 turn cw 7\n"
      "3.5 click knob\n"
      "4 turn cw\n"
      "4.5 frame " +
      temp("addr_wrap.png") +
      "\n"
      "4.5 settings " +
      temp("addr_mid.txt") +
      "\n"
      "5 turn ccw 2\n"
      "5.5 click left\n"
      "6 settings " +
      temp("addr_done.txt") +
      "\n"
      "6 quit\n";
  std::string out;
  ASSERT_EQ(run_page("--set OWNSHIP_ICAO=15", "", script, &out), 0) << out;
  EXPECT_EQ(knob_label_mismatch(frame("addr_row.png"), "OWNSHIP ICAO", "00000F", WHITE), "");
  EXPECT_EQ(font_text_mismatch(frame("addr_wrap.png"), 5, 160, 204, 0xFFFF00FF, "OWNSHIP ICAO",
                               true, Layer::Plate),
            "");
  EXPECT_EQ(key_mismatch(frame("addr_wrap.png"), 260, 225, WHITE, "OK"), "");
  EXPECT_EQ(setting("addr_mid.txt", "OWNSHIP_ICAO"), 15) << "nothing stored while editing";
  EXPECT_EQ(setting("addr_done.txt", "OWNSHIP_ICAO"), 0xE);
}

TEST(TrafficPage, AddressOkStoresAndTheEchoFollows) {
  // The own echo is hidden once the address is entered: 000000 -> 000001
  // at the last digit, OK with the right button.
  const std::string capture = temp("echo.bin");
  write_steady(capture, 10, {ownship(0), target(0x000001, -2.5, 2.5, 8200)});
  const std::string script =
      "1.8 frame " + temp("echo_before.png") +
      "\n"
      "2 click left\n2.3 turn cw\n2.6 click knob\n3 turn cw 5\n3.8 click knob\n4.1 turn cw\n"
      "4.6 click right\n"
      "5 settings " +
      temp("echo.txt") +
      "\n"
      "5.2 click left\n"
      "6.5 frame " +
      temp("echo_after.png") +
      "\n"
      "6.5 quit\n";
  std::string out;
  ASSERT_EQ(run_page("", capture, script, &out), 0) << out;
  EXPECT_EQ(setting("echo.txt", "OWNSHIP_ICAO"), 1);
  float x, y;
  expected_centre(ownship(0), target(0x000001, -2.5, 2.5, 8200), 0, 15, &x, &y);
  EXPECT_EQ(sprite_mismatch(frame("echo_before.png"), 24, CYAN, x, y, 0), "");
  EXPECT_NE(sprite_mismatch(frame("echo_after.png"), 24, CYAN, x, y, 0), "");
}

}  // namespace
