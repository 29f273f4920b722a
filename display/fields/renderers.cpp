#include "display/fields/renderers.h"

#include <array>

#include "display/fields/gauges.h"
#include "display/fields/readouts.h"
#include "display/heading/heading.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"

int autopilot_connected() {
  const int serial2 = settings_get(SERIAL_2);
  return serial2 == 3 || serial2 == 4;
}

namespace {

constexpr int MAIN_FIELD_POSITION = 3;  // of the heading display

// The heading fields own the heading bug while they are drawn: with an
// engaged autopilot only the field matching its lateral mode does (1 the
// gyro heading, 2 the GPS track).
void claim_heading_bug(FieldContext& c, int autopilot_mode_for_field) {
  const int in_use =
      (!autopilot_connected() || !ap_engaged_get()) || ap_mode_get() == autopilot_mode_for_field;
  c.hdg_bug_in_use = in_use;
  hdg_bug_in_use_set(in_use);
}

// While the pilot picks the main field in the data-field menu, its two-line
// name shows in the middle of the picture.
void main_field_name(const FieldContext& c, const char* first, const char* second) {
  if (!c.menu_open || c.menu_pos != MAIN_FIELD_POSITION) return;
  const int font = font_for_size(10);
  text_draw_centered(c.fg, SCREEN_W, SCREEN_H, font, c.x, c.y + 5, c.label_color, first);
  text_draw_centered(c.fg, SCREEN_W, SCREEN_H, font, c.x, c.y + 18, c.label_color, second);
}

void draw_nothing(FieldContext&) {}

void gps_track_tape(FieldContext& c) {
  heading_tape_draw(c.fg, c.bg, 1);
  claim_heading_bug(c, 2);
}

void dg_heading_tape(FieldContext& c) {
  heading_tape_draw(c.fg, c.bg, 0);
  claim_heading_bug(c, 1);
  c.heading_field_shown = 1;
}

// The pictures of the main fields are drawn afterwards by the heading
// display; the field only chooses picture and source.
void heading_rose(FieldContext& c) {
  nav_page_set(1);
  nav_source_set(0);
  claim_heading_bug(c, 1);
  c.heading_field_shown = 1;
  main_field_name(c, "HDG", "ROSE");
}

void gps_hsi(FieldContext& c) {
  nav_page_set(2);
  nav_source_set(1);
  claim_heading_bug(c, 2);
  main_field_name(c, "GPS", "HSI");
}

void gps_arc(FieldContext& c) {
  nav_page_set(3);
  nav_source_set(1);
  claim_heading_bug(c, 2);
  main_field_name(c, "GPS", "ARC");
}

void airspeed_tape(FieldContext& c) { ias_tape_draw(c.fg, c.label_color); }

// The altitude is a box on the attitude display's right edge and a plain
// readout on the heading display.
void altitude(FieldContext& c) {
  if (c.display_mode == 1) {
    readout_altitude(c);
    return;
  }
  c.altitude_field_shown = 1;
  alt_readout_draw(c.fg, c.label_color);
}

void aoa_gauge(FieldContext& c) { aoa_gauge_draw(c.fg, c.bg, c.label_color); }

void vertical_trend(FieldContext& c) {
  vtrend_draw(c.fg, c.bg, c.label_color, c.altitude_field_shown, c.set_alt_ap);
}

void g_meter_left(FieldContext& c) { g_meter_draw(c.fg, c.bg, c.label_color, 0); }
void g_meter_right(FieldContext& c) { g_meter_draw(c.fg, c.bg, c.label_color, 1); }

using Renderer = void (*)(FieldContext&);

// Indexed by the catalogue code; codes without a field draw nothing.
constexpr std::array<Renderer, FIELD_TYPE_COUNT> RENDERERS = [] {
  std::array<Renderer, FIELD_TYPE_COUNT> r{};
  r.fill(draw_nothing);
  r[FT_GPS_TRK_TAPE] = gps_track_tape;
  r[FT_DG_HDG] = dg_heading_tape;
  r[FT_HDG_ROSE] = heading_rose;
  r[FT_GPS_HSI] = gps_hsi;
  r[FT_GPS_ARC] = gps_arc;
  r[FT_IAS] = airspeed_tape;
  r[FT_BARO_ALT] = altitude;
  r[FT_AOA] = aoa_gauge;
  r[FT_V_TREND] = vertical_trend;
  r[FT_G_LOAD_LEFT] = g_meter_left;
  r[FT_G_LOAD_RIGHT] = g_meter_right;
  r[FT_HDG] = readout_hdg;
  r[FT_BUS_VOLTS] = readout_bus_volts;
  r[FT_SET_ALT] = readout_set_alt;
  r[FT_VERT_SPD] = readout_vert_spd;
  r[FT_GLOAD] = readout_gload;
  r[FT_MAG_HDG] = readout_mag_hdg;
  r[FT_OAT] = readout_oat;
  r[FT_TAS] = readout_tas;
  r[FT_DALT] = readout_dalt;
  r[FT_GPS_WPT] = readout_gps_wpt;
  r[FT_GPS_DIST] = readout_gps_dist;
  r[FT_GPS_GS] = readout_gps_gs;
  r[FT_GPS_TRK] = readout_gps_trk;
  r[FT_GPS_XTE] = readout_gps_xte;
  r[FT_GPS_DTRK] = readout_gps_dtrk;
  r[FT_GPS_BRG] = readout_gps_brg;
  r[FT_BARO] = readout_baro;
  return r;
}();

}  // namespace

void field_render(FieldType type, FieldContext& ctx) {
  if (type < FIELD_TYPE_COUNT) RENDERERS[type](ctx);
}
