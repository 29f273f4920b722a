#include "display/fields/readouts.h"

#include <cmath>
#include <cstdlib>

#include "display/attitude/targets.h"
#include "display/fields/sources.h"
#include "display/heading/heading.h"
#include "graphics/text.h"
#include "host/hal.h"
#include "setup/config.h"
#include "ui/util.h"

namespace {

constexpr int LABEL_SIZE = 10;
constexpr int LARGE_SIZE = 20;  // "---" and the thousands of the split readouts
constexpr int SMALL_SIZE = 14;  // the hundreds of the split readouts
constexpr float KT_TO_MPH = 1.15078f;
constexpr Color ON_TARGET_GREEN = 0xFF00FF00;
constexpr Color OFF_TARGET_WHITE = 0xFFFFFFFF;
constexpr int ON_TARGET_FT = 100;
constexpr char NO_VALUE[] = "---";
constexpr int WAYPOINT_CHARS = 5;

struct Readouts {
  char text[32];  // shared by every readout, rebuilt by each
};
Readouts g_readouts;

char* text() { return g_readouts.text; }
constexpr int TEXT_SIZE = sizeof g_readouts.text;

void centred(const FieldContext& c, int font, int x, int y, Color color, const char* s) {
  text_draw_centered(c.fg, SCREEN_W, SCREEN_H, font, x, y, color, s);
}

void right(const FieldContext& c, int font, int x, int y, Color color, const char* s) {
  text_draw_right(c.fg, SCREEN_W, SCREEN_H, font, x, y, color, s);
}

// The label in the small font, nudged away from the bezel, over its shadow
// one pixel right and down (right only for the altimeter setting).
void draw_label(const FieldContext& c, const char* label, bool shadow_right_only = false) {
  const int font = font_for_size(LABEL_SIZE);
  const int x = c.x + label_dx(c.x, c.y);
  centred(c, font, x + 1, shadow_right_only ? c.y : c.y + 1, READOUT_SHADOW, label);
  centred(c, font, x, c.y, c.label_color, label);
}

// No usable source: dashes in the field colour, without shadow.
void draw_no_value(const FieldContext& c, int font, int dx = 5) {
  centred(c, font, c.x + dx, c.y + 18, c.field_color, NO_VALUE);
}

void draw_value(const FieldContext& c, Color shadow, const char* s) {
  centred(c, c.font, c.x + 1, c.y + 19, shadow, s);
  centred(c, c.font, c.x, c.y + 18, c.field_color, s);
}

// A readout whose value is a plain text, or dashes in the large font when
// the source has none.
void plain(FieldContext& c, const char* label, const FieldReading& r, Color shadow,
           void (*format)(float, char*, int)) {
  draw_label(c, label);
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  format(r.value, text(), TEXT_SIZE);
  draw_value(c, shadow, text());
}

// Thousands in the large font and the rest in the small one, right-aligned
// against each other; s moves both right when the thousands take two digits.
void split(const FieldContext& c, const char* thousands, const char* rest, int s, Color color) {
  const int large = font_for_size(LARGE_SIZE), small = font_for_size(SMALL_SIZE);
  right(c, large, c.x + s - 6, c.y + 8, READOUT_SHADOW_SOFT, thousands);
  right(c, large, c.x + s - 7, c.y + 7, color, thousands);
  right(c, small, c.x + s + 19, c.y + 8, READOUT_SHADOW_SOFT, rest);
  right(c, small, c.x + s + 18, c.y + 7, color, rest);
}

// Whole tenths (rounded half away from zero) of a limited value.
int tenths_rounded(float v) { return static_cast<int>(std::round(v * 10.0f)); }

void write_tenths(int tenths, bool with_sign, char* out, int size) {
  const char* sign = "";
  if (with_sign && tenths > 0) sign = "+";
  if (with_sign && tenths < 0) sign = "-";
  const int m = std::abs(tenths);
  text_format(out, size, "%s%d.%d", sign, m / 10, m % 10);
}

// A direction rounded (GPS) or truncated (demonstration) to whole degrees,
// then wrapped: 359.6 reads 360, 0.4 reads 000.
void direction_readout(FieldContext& c, const char* label, const FieldReading& r) {
  draw_label(c, label);
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  const float whole = source_is_demo_nav() ? std::trunc(r.value) : std::round(r.value);
  const int degrees = static_cast<int>(wrap_angle(whole, 360.0f));
  text_format(text(), TEXT_SIZE, "%03d", degrees);
  draw_value(c, READOUT_SHADOW, text());
}

int clamp_feet(int feet) {
  const int limit = static_cast<int>(FIELD_ALT_LIMIT_FT);
  return feet < -limit ? -limit : (feet > limit ? limit : feet);
}

}  // namespace

int label_dx(int x, int y) {
  if (x < 160 && y < 120) return 2;
  if (x > 160 && y < 120) return -2;
  if (x > 160 && y > 120) return 5;
  return 0;
}

void readout_baro(FieldContext& c) {
  draw_label(c, "BARO", true);
  const FieldReading r = source_baro_setting();
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  if (settings_get(BARO_UNITS) == 1) {
    // Whole hectopascals, four characters: 0998, 1013.
    text_format(text(), TEXT_SIZE, "%04d", static_cast<int>(r.value));
  } else {
    // Hundredths of an inch with the point before the last two: 29.92.
    const int hundredths = static_cast<int>(std::round(std::fmin(r.value, 99.99f) * 100.0f));
    text_format(text(), TEXT_SIZE, "%02d.%02d", hundredths / 100, hundredths % 100);
  }
  // Grey until the pilot has set the altimeter or the air data is good: a
  // setting nobody confirmed against a failed altitude is not to be trusted.
  const Color color = (!baro_changed_get() && !hal_palt_valid()) ? READOUT_GREY : c.field_color;
  centred(c, c.font, c.x + 1, c.y + 18, READOUT_SHADOW_SOFT, text());
  centred(c, c.font, c.x, c.y + 18, color, text());
}

void readout_oat(FieldContext& c) {
  const int units = settings_get(TEMP_UNITS);
  draw_label(c, units != 0 ? "OAT*F" : "OAT*C");
  const FieldReading r = source_oat();
  if (!r.valid) {
    draw_no_value(c, c.font);
    return;
  }
  const float t = units == 1 ? r.value * 1.8f + 32.0f : r.value;
  const int whole = static_cast<int>(std::round(t));
  text_format(text(), TEXT_SIZE, whole > 0 ? "+%d" : "%d", whole);
  draw_value(c, READOUT_SHADOW_SOFT, text());
}

void readout_tas(FieldContext& c) {
  draw_label(c, "TAS");
  const FieldReading r = source_tas();
  if (!r.valid) {
    draw_no_value(c, c.font);
    return;
  }
  const float speed = settings_get(TAS_UNITS) == 1 ? r.value * KT_TO_MPH : r.value;
  text_format(text(), TEXT_SIZE, "%d", static_cast<int>(speed));
  draw_value(c, READOUT_SHADOW, text());
}

void readout_gload(FieldContext& c) {
  plain(c, "GLOAD", source_load_factor(), READOUT_SHADOW, [](float g, char* out, int size) {
    // -0.04 g rounds to no sign at all: 0.0.
    write_tenths(tenths_rounded(g), true, out, size);
  });
}

void readout_bus_volts(FieldContext& c) {
  plain(c, "BUSV", source_bus_volts(), READOUT_SHADOW, [](float v, char* out, int size) {
    // Truncated, not rounded: 12.23 V and 12.29 V both read 12.2.
    const int whole = static_cast<int>(v);
    const int tenth = static_cast<int>((v - static_cast<float>(whole)) * 10.0f);
    text_format(out, size, "%d.%d", whole, tenth);
  });
}

void readout_hdg(FieldContext& c) {
  draw_label(c, "HDG");
  const FieldReading r = source_heading();
  heading_text(r.valid, r.value, text(), TEXT_SIZE);
  draw_value(c, READOUT_SHADOW, text());
}

void readout_mag_hdg(FieldContext& c) {
  draw_label(c, "MHDG");
  const FieldReading r = source_mag_heading();
  heading_text(r.valid, r.value, text(), TEXT_SIZE);
  draw_value(c, READOUT_SHADOW, text());
}

void readout_gps_wpt(FieldContext& c) {
  draw_label(c, "WPT");
  const char* name = source_waypoint();
  if (!name) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  int n = 0;
  for (; n < WAYPOINT_CHARS && name[n] != '\0'; ++n) text()[n] = name[n];
  text()[n] = '\0';
  draw_value(c, READOUT_SHADOW, text());
}

void readout_gps_dist(FieldContext& c) {
  draw_label(c, "DIST");
  const FieldReading r = source_distance();
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE), 0);
    return;
  }
  if (source_is_demo_nav()) {
    // The demonstration distance is written as it is, truncated.
    const int whole = static_cast<int>(r.value);
    if (r.value >= 100.0f)
      text_format(text(), TEXT_SIZE, "%d", whole);
    else
      text_format(text(), TEXT_SIZE, "%d.%d", whole,
                  static_cast<int>((r.value - static_cast<float>(whole)) * 10.0f));
  } else {
    // Rounded to tenths first, so 9.96 nm reads 10.0 and 99.96 nm reads 100.
    const int tenths = tenths_rounded(r.value);
    if (tenths >= 1000)
      text_format(text(), TEXT_SIZE, "%d", tenths / 10);
    else
      write_tenths(tenths, false, text(), TEXT_SIZE);
  }
  draw_value(c, READOUT_SHADOW, text());
}

void readout_gps_gs(FieldContext& c) {
  plain(c, "GS", source_ground_speed(), READOUT_SHADOW, [](float kt, char* out, int size) {
    const float speed = settings_get(IAS_UNITS) == 1 ? kt * KT_TO_MPH : kt;
    text_format(out, size, "%d", static_cast<int>(speed));
  });
}

void readout_gps_xte(FieldContext& c) {
  plain(c, "XTE", source_cross_track(), READOUT_SHADOW, [](float nm, char* out, int size) {
    // The needle shows the side; the number is only the distance.
    write_tenths(std::abs(tenths_rounded(nm)), false, out, size);
  });
}

void readout_gps_trk(FieldContext& c) { direction_readout(c, "TRK", source_track()); }
void readout_gps_dtrk(FieldContext& c) { direction_readout(c, "DTRK", source_desired_track()); }
void readout_gps_brg(FieldContext& c) { direction_readout(c, "BRG", source_bearing()); }

void readout_set_alt(FieldContext& c) {
  draw_label(c, "SALT");
  c.set_alt_shown = 1;
  const int target = clamp_feet(alt_target_get());
  const int altitude = clamp_feet(hal_baro_alt_ft());
  // Green while the aircraft holds the target altitude.
  const Color color = std::abs(altitude - target) <= ON_TARGET_FT ? ON_TARGET_GREEN : OFF_TARGET_WHITE;
  const int k = target / 1000;
  const int hundreds = (std::abs(target - 1000 * k) / 100) * 100;
  char rest[8];
  text_format(text(), TEXT_SIZE, "%d", k);
  text_format(rest, sizeof rest, "%03d", hundreds);
  split(c, text(), rest, k <= 9 ? 0 : 5, color);
}

void readout_vert_spd(FieldContext& c) {
  draw_label(c, "VS");
  const FieldReading r = source_vertical_speed();
  const int large = font_for_size(LARGE_SIZE);
  if (!r.valid) {
    draw_no_value(c, large);
    return;
  }
  int v = static_cast<int>(r.value);
  // Below 100 ft/min the aircraft counts as level.
  if (std::abs(v) < 100) v = 0;
  const char* sign = v > 0 ? "+" : (v < 0 ? "-" : "");
  const int tens = (std::abs(v) / 10) * 10;
  const int k = tens / 1000;
  if (k == 0) {
    text_format(text(), TEXT_SIZE, "%s%d", sign, tens);
    centred(c, large, c.x + 1, c.y + 19, READOUT_SHADOW, text());
    centred(c, large, c.x, c.y + 18, c.field_color, text());
    return;
  }
  text_format(text(), TEXT_SIZE, "%s%d", sign, k);
  centred(c, large, c.x - 14, c.y + 19, READOUT_SHADOW, text());
  centred(c, large, c.x - 15, c.y + 18, c.field_color, text());
  const int small = font_for_size(SMALL_SIZE);
  text_format(text(), TEXT_SIZE, "%03d", ((tens - 1000 * k) / 100) * 100);
  centred(c, small, c.x + 9, c.y + 17, READOUT_SHADOW, text());
  centred(c, small, c.x + 8, c.y + 16, c.field_color, text());
}

void readout_dalt(FieldContext& c) {
  draw_label(c, "DALT");
  const FieldReading r = source_density_alt();
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  const int a = static_cast<int>(std::round(r.value / 100.0f)) * 100;
  const int k = a / 1000;
  const int rest_ft = std::abs(a - 1000 * k);
  // Between 0 and -1000 ft the thousands still carry the sign: -0 500.
  const bool minus_zero = k == 0 && a < 0 && rest_ft != 0;
  if (minus_zero)
    text_format(text(), TEXT_SIZE, "-0");
  else
    text_format(text(), TEXT_SIZE, "%d", k);
  char rest[8];
  text_format(rest, sizeof rest, "%03d", rest_ft);
  split(c, text(), rest, (k >= 10 || minus_zero) ? 5 : 0, c.field_color);
}

void readout_altitude(FieldContext& c) {
  draw_label(c, "ALT");
  c.altitude_field_shown = 1;
  const int a = static_cast<int>(source_altitude().value);
  const int m = std::abs(a);
  text_format(text(), TEXT_SIZE, "%s%d", a < 0 ? "-" : "", m / 1000);
  char rest[8];
  // To ten feet, truncated: 8191 ft reads 8 and 190.
  text_format(rest, sizeof rest, "%03d", ((m % 1000) / 10) * 10);
  const Color color = hal_palt_valid() ? c.field_color : READOUT_GREY;
  split(c, text(), rest, m / 1000 < 10 ? 0 : 5, color);
}
