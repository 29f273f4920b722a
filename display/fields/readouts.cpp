/*
 * Formats and draws the numeric data fields. Each readout_ renderer asks a source_ function for a
 * FieldReading, turns its value into text with one of the *_text formatters, then draws label,
 * shadow and value through the helpers at fixed offsets from the context's point. Every renderer
 * writes into the one 32-byte buffer behind text(), so a text lasts only until the next readout
 * rebuilds it. The split readouts return a SplitText whose two parts are drawn side by side by
 * draw_split or readout_vert_spd. readout_set_alt and readout_altitude also raise flags in the
 * FieldContext that fields drawn later can read.
 */
#include "display/fields/readouts.h"

#include <cmath>
#include <cstdlib>

#include "display/attitude/targets.h"
#include "display/fields/sources.h"
#include "display/heading/heading.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "widgets/util.h"

namespace {

constexpr int LABEL_SIZE = 10;
constexpr int LARGE_SIZE = 20;  // "---" and the thousands of the split readouts
constexpr int SMALL_SIZE = 14;  // the hundreds of the split readouts
// Multiplier from knots to statute miles per hour, used only when TAS_UNITS or IAS_UNITS is 1.
constexpr float KT_TO_MPH = 1.15078f;
constexpr Color ON_TARGET_GREEN = 0xFF00FF00;
constexpr Color OFF_TARGET_WHITE = 0xFFFFFFFF;
// Inclusive band either side of the target: 3 600 ft against a 3 500 ft target is still green, 3
// 601 ft is not.
constexpr int ON_TARGET_FT = 100;
constexpr int LEVEL_FPM = 100;  // slower climbs and descents read 0
constexpr char NO_VALUE[] = "---";
// A longer name is cut to five characters; with its terminator it fits well inside the shared
// buffer.
constexpr int WAYPOINT_CHARS = 5;

struct Readouts {
  char text[32];  // shared by every readout, rebuilt by each
};
Readouts g_readouts;

// TEXT_SIZE (32) is passed as the size limit wherever a formatter writes into this buffer.
char* text() { return g_readouts.text; }
constexpr int TEXT_SIZE = sizeof g_readouts.text;

// Returns true for NaN and either infinity after writing "---"; callers return at once, so a
// finite value reaches their own formatting untouched.
bool no_number(float v, char* out, int size) {
  if (std::isfinite(v)) return false;
  text_format(out, size, NO_VALUE);
  return true;
}

// Sign comes from the count of tenths and the digits from its magnitude: 13 with sign gives
// "+1.3", -15 gives "-1.5", -15 without sign gives "1.5", and 0 never gets a sign.
void write_tenths(int tenths, bool with_sign, char* out, int size) {
  const char* sign = "";
  if (with_sign && tenths > 0) sign = "+";
  if (with_sign && tenths < 0) sign = "-";
  const int m = std::abs(tenths);
  text_format(out, size, "%s%d.%d", sign, m / 10, m % 10);
}

// Whole tenths, rounded half away from zero.
int tenths_rounded(float v) { return static_cast<int>(std::round(v * 10.0f)); }

// Integer counterpart of field_limit for the whole-foot altitudes, held within ±99 999.
int clamp_feet(int feet) {
  const int limit = static_cast<int>(FIELD_ALT_LIMIT_FT);
  return feet < -limit ? -limit : (feet > limit ? limit : feet);
}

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
  // Shadow first, so the label drawn over it covers all but its one-pixel offset edge.
  centred(c, font, x + 1, shadow_right_only ? c.y : c.y + 1, READOUT_SHADOW, label);
  centred(c, font, x, c.y, c.label_color, label);
}

// No usable source: dashes in the field colour, without shadow.
void draw_no_value(const FieldContext& c, int font, int dx = 5) {
  // Dashes sit 18 pixels below the point and, by default, 5 pixels right of it; the distance
  // readout passes 0 to centre them.
  centred(c, font, c.x + dx, c.y + 18, c.field_color, NO_VALUE);
}

void draw_value(const FieldContext& c, Color shadow, const char* s) {
  // Shadow one pixel right and down of the value, both in the context's own font, 18 pixels below
  // the point.
  centred(c, c.font, c.x + 1, c.y + 19, shadow, s);
  centred(c, c.font, c.x, c.y + 18, c.field_color, s);
}

// The common frame: label, then the value text or dashes in the large font.
void plain(FieldContext& c, const char* label, const FieldReading& r, Color shadow,
           void (*format)(float, char*, int)) {
  draw_label(c, label);
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  // The formatter fills the shared buffer, which is drawn at once before any other readout can
  // overwrite it.
  format(r.value, text(), TEXT_SIZE);
  draw_value(c, shadow, text());
}

// Thousands in the large font and the rest in the small one, right-aligned
// against each other.
void draw_split(const FieldContext& c, const SplitText& t, Color color) {
  const int large = font_for_size(LARGE_SIZE), small = font_for_size(SMALL_SIZE);
  // Right edges of the thousands sit at x+shift-7 and of the rest at x+shift+18, each shadow one
  // pixel right and down; a shift of 5 moves both parts together.
  const int s = t.shift;
  right(c, large, c.x + s - 6, c.y + 8, READOUT_SHADOW_SOFT, t.thousands);
  right(c, large, c.x + s - 7, c.y + 7, color, t.thousands);
  right(c, small, c.x + s + 19, c.y + 8, READOUT_SHADOW_SOFT, t.rest);
  right(c, small, c.x + s + 18, c.y + 7, color, t.rest);
}

}  // namespace

int label_dx(int x, int y) {
  // The comparisons with 160 and 120 are strict, so a point on either line falls through to 0:
  // (40, 200) gives 0, (280, 200) gives 5.
  if (x < 160 && y < 120) return 2;
  if (x > 160 && y < 120) return -2;
  if (x > 160 && y > 120) return 5;
  return 0;
}

// --- Value texts -----------------------------------------------------------

void baro_text(float setting, bool hpa, char* out, int size) {
  if (no_number(setting, out, size)) return;
  if (hpa) {
    // Held within 0..9999 and truncated before the padding: 1013.7 reads 1013, 998 reads 0998.
    text_format(out, size, "%04d", static_cast<int>(std::fmin(std::fmax(setting, 0.0f), 9999.0f)));
    return;
  }
  // Rounded to hundredths after holding within 0..99.99: 29.916 gives 2992, written as 29.92.
  const int hundredths =
      static_cast<int>(std::round(std::fmin(std::fmax(setting, 0.0f), 99.99f) * 100.0f));
  text_format(out, size, "%02d.%02d", hundredths / 100, hundredths % 100);
}

void temperature_text(float celsius, bool fahrenheit, char* out, int size) {
  if (no_number(celsius, out, size)) return;
  const float c = field_limit(celsius, FIELD_TEMP_LIMIT_C);
  // Converted after the limit and then rounded: 20 °C in Fahrenheit is 68, written "+68"; -0.4 °C
  // rounds to 0 and takes no sign.
  const int whole = static_cast<int>(std::round(fahrenheit ? c * 1.8f + 32.0f : c));
  text_format(out, size, whole > 0 ? "+%d" : "%d", whole);
}

void speed_text(float knots, bool mph, char* out, int size) {
  if (no_number(knots, out, size)) return;
  const float kt = field_limit(knots, FIELD_SPEED_LIMIT_KT);
  // The cast truncates: 100 kt in mph is 115.078, written 115.
  text_format(out, size, "%d", static_cast<int>(mph ? kt * KT_TO_MPH : kt));
}

void load_factor_text(float g, char* out, int size) {
  if (no_number(g, out, size)) return;
  // -0.04 g rounds to no sign at all: 0.0.
  write_tenths(tenths_rounded(field_limit(g, FIELD_G_LIMIT)), true, out, size);
}

void volts_text(float volts, char* out, int size) {
  if (no_number(volts, out, size)) return;
  // Truncated, not rounded: 12.23 V and 12.29 V both read 12.2.
  const int tenths = static_cast<int>(field_limit(volts, FIELD_VOLTS_LIMIT) * 10.0f);
  // A sign is written only for negative volts, so positive voltages never show "+".
  write_tenths(tenths, volts < 0.0f, out, size);
}

void distance_text(float nm, bool demonstration, char* out, int size) {
  if (no_number(nm, out, size)) return;
  const float d = std::fabs(field_limit(nm, FIELD_DIST_LIMIT_NM));
  // The GPS distance is rounded to tenths first, so 9.96 nm reads 10.0 and
  // 99.96 nm reads 100; the demonstration value is written as it is.
  const int tenths = demonstration ? static_cast<int>(d * 10.0f) : tenths_rounded(d);
  // From 1000 tenths on the tenth is dropped by integer division: 1234 tenths read 123, 999 read
  // 99.9. fabs means a negative distance reads as positive.
  if (tenths >= 1000)
    text_format(out, size, "%d", tenths / 10);
  else
    write_tenths(tenths, false, out, size);
}

void cross_track_text(float nm, char* out, int size) {
  if (no_number(nm, out, size)) return;
  // The needle shows the side; the number is only the distance.
  write_tenths(std::abs(tenths_rounded(field_limit(nm, FIELD_XTE_LIMIT_NM))), false, out, size);
}

void direction_text(float degrees, bool demonstration, char* out, int size) {
  if (no_number(degrees, out, size)) return;
  // Whole degrees first, then the wrap: 359.6 reads 360, 0.4 reads 000.
  const float whole = demonstration ? std::trunc(degrees) : std::round(degrees);
  text_format(out, size, "%03d", static_cast<int>(wrap_angle(whole, 360.0f)));
}

SplitText set_alt_text(int target_ft) {
  SplitText t{};
  const int target = clamp_feet(target_ft);
  // Integer division truncates the thousands, and the remainder keeps only its hundreds: 3 550 ft
  // gives "3" and "500", 12 300 ft gives "12" with shift 5.
  const int k = target / 1000;
  text_format(t.thousands, sizeof t.thousands, "%d", k);
  text_format(t.rest, sizeof t.rest, "%03d", (std::abs(target - 1000 * k) / 100) * 100);
  t.shift = k <= 9 ? 0 : 5;
  return t;
}

SplitText density_alt_text(float feet) {
  SplitText t{};
  if (no_number(feet, t.thousands, sizeof t.thousands)) return t;
  // Rounded to the nearest hundred feet before splitting: 2 449 ft gives 2 400, written "2" "400";
  // -2 500 ft gives "-2" "500" with shift 0.
  const int a = static_cast<int>(std::round(field_limit(feet, FIELD_ALT_LIMIT_FT) / 100.0f)) * 100;
  const int k = a / 1000;
  const int rest = std::abs(a - 1000 * k);
  // Between 0 and -1000 ft the thousands still carry the sign: -0 500.
  const bool minus_zero = k == 0 && a < 0 && rest != 0;
  if (minus_zero)
    text_format(t.thousands, sizeof t.thousands, "-0");
  else
    text_format(t.thousands, sizeof t.thousands, "%d", k);
  text_format(t.rest, sizeof t.rest, "%03d", rest);
  t.shift = (k >= 10 || minus_zero) ? 5 : 0;
  return t;
}

SplitText altitude_text(int feet) {
  SplitText t{};
  const int a = clamp_feet(feet);
  const int m = std::abs(a);
  // The minus comes from the altitude itself, not the thousands, so any negative altitude keeps
  // it: -500 ft reads "-0" "500", and -5 ft reads "-0" "000".
  text_format(t.thousands, sizeof t.thousands, "%s%d", a < 0 ? "-" : "", m / 1000);
  // To ten feet, truncated: 8191 ft reads 8 and 190.
  text_format(t.rest, sizeof t.rest, "%03d", ((m % 1000) / 10) * 10);
  t.shift = m / 1000 < 10 ? 0 : 5;
  return t;
}

SplitText vertical_speed_text(float fpm) {
  SplitText t{};
  if (no_number(fpm, t.thousands, sizeof t.thousands)) return t;
  // The cast truncates toward zero; the dead band below then turns anything under 100 ft/min
  // either way into 0.
  int v = static_cast<int>(field_limit(fpm, FIELD_VS_LIMIT_FPM));
  if (std::abs(v) < LEVEL_FPM) v = 0;
  const char* sign = v > 0 ? "+" : (v < 0 ? "-" : "");
  // Worked through: 1 250 ft/min gives tens 1250, thousands 1 and hundreds 200, so "+1" "200"; 850
  // gives "+850" with rest left empty by the zeroed SplitText.
  const int tens = (std::abs(v) / 10) * 10;
  const int k = tens / 1000;
  if (k == 0) {
    text_format(t.thousands, sizeof t.thousands, "%s%d", sign, tens);
    return t;
  }
  text_format(t.thousands, sizeof t.thousands, "%s%d", sign, k);
  text_format(t.rest, sizeof t.rest, "%03d", ((tens - 1000 * k) / 100) * 100);
  return t;
}

// --- Renderers ---------------------------------------------------------------

void readout_baro(FieldContext& c) {
  draw_label(c, "BARO", true);
  const FieldReading r = source_baro_setting();
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  // BARO_UNITS 1 selects hPa; any other value writes inHg.
  baro_text(r.value, settings_get(BARO_UNITS) == 1, text(), TEXT_SIZE);
  // Grey while nobody has set the altimeter and the air data has failed: a
  // setting no pilot confirmed, with no altitude to check it against.
  const Color color = (!baro_changed_get() && !hal_palt_valid()) ? READOUT_GREY : c.field_color;
  // The shadow is offset right only, on the value's own line, matching the label's right-only
  // shadow.
  centred(c, c.font, c.x + 1, c.y + 18, READOUT_SHADOW_SOFT, text());
  centred(c, c.font, c.x, c.y + 18, color, text());
}

void readout_oat(FieldContext& c) {
  const int units = settings_get(TEMP_UNITS);
  // Any non-zero TEMP_UNITS shows the Fahrenheit label, while only 1 converts the value.
  draw_label(c, units != 0 ? "OAT*F" : "OAT*C");
  const FieldReading r = source_oat();
  if (!r.valid) {
    // Dashes here use the context's font rather than the large one, as in readout_tas.
    draw_no_value(c, c.font);
    return;
  }
  temperature_text(r.value, units == 1, text(), TEXT_SIZE);
  draw_value(c, READOUT_SHADOW_SOFT, text());
}

void readout_tas(FieldContext& c) {
  draw_label(c, "TAS");
  const FieldReading r = source_tas();
  if (!r.valid) {
    draw_no_value(c, c.font);
    return;
  }
  speed_text(r.value, settings_get(TAS_UNITS) == 1, text(), TEXT_SIZE);
  draw_value(c, READOUT_SHADOW, text());
}

void readout_gload(FieldContext& c) {
  plain(c, "GLOAD", source_load_factor(), READOUT_SHADOW, load_factor_text);
}

void readout_bus_volts(FieldContext& c) {
  plain(c, "BUSV", source_bus_volts(), READOUT_SHADOW, volts_text);
}

void readout_hdg(FieldContext& c) {
  draw_label(c, "HDG");
  const FieldReading r = source_heading();
  // heading_text receives the validity and writes its own text either way, so these renderers have
  // no dashes branch.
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
  // Copies up to five characters and stops at the terminator; an empty name draws an empty value,
  // not dashes.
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
  distance_text(r.value, source_is_demo_nav(), text(), TEXT_SIZE);
  draw_value(c, READOUT_SHADOW, text());
}

void readout_gps_gs(FieldContext& c) {
  plain(c, "GS", source_ground_speed(), READOUT_SHADOW, [](float kt, char* out, int size) {
    // Ground speed follows the IAS_UNITS setting, not TAS_UNITS.
    speed_text(kt, settings_get(IAS_UNITS) == 1, out, size);
  });
}

void readout_gps_xte(FieldContext& c) {
  plain(c, "XTE", source_cross_track(), READOUT_SHADOW, cross_track_text);
}

namespace {
// Shared by the track, desired track and bearing readouts; the lambda captures nothing, so it
// converts to the function pointer plain takes.
void direction_readout(FieldContext& c, const char* label, const FieldReading& r) {
  plain(c, label, r, READOUT_SHADOW, [](float degrees, char* out, int size) {
    direction_text(degrees, source_is_demo_nav(), out, size);
  });
}
}  // namespace

void readout_gps_trk(FieldContext& c) { direction_readout(c, "TRK", source_track()); }
void readout_gps_dtrk(FieldContext& c) { direction_readout(c, "DTRK", source_desired_track()); }
void readout_gps_brg(FieldContext& c) { direction_readout(c, "BRG", source_bearing()); }

void readout_set_alt(FieldContext& c) {
  draw_label(c, "SALT");
  // Raised before drawing; this readout has no invalid state and always shows the target.
  c.set_alt_shown = 1;
  const int target = clamp_feet(alt_target_get());
  // The target is compared with hal_baro_alt_ft, both held within ±99 999 ft so the difference
  // cannot overflow.
  const int altitude = clamp_feet(hal_baro_alt_ft());
  // Green while the aircraft holds the target altitude.
  const Color color =
      std::abs(altitude - target) <= ON_TARGET_FT ? ON_TARGET_GREEN : OFF_TARGET_WHITE;
  draw_split(c, set_alt_text(target), color);
}

void readout_vert_spd(FieldContext& c) {
  draw_label(c, "VS");
  const FieldReading r = source_vertical_speed();
  const int large = font_for_size(LARGE_SIZE);
  if (!r.valid) {
    draw_no_value(c, large);
    return;
  }
  const SplitText t = vertical_speed_text(r.value);
  // An empty rest means under 1 000 ft/min, so the single text is centred on the point instead of
  // split.
  if (t.rest[0] == '\0') {
    centred(c, large, c.x + 1, c.y + 19, READOUT_SHADOW, t.thousands);
    centred(c, large, c.x, c.y + 18, c.field_color, t.thousands);
    return;
  }
  // Thousands left of the point, hundreds smaller and a little higher.
  centred(c, large, c.x - 14, c.y + 19, READOUT_SHADOW, t.thousands);
  centred(c, large, c.x - 15, c.y + 18, c.field_color, t.thousands);
  const int small = font_for_size(SMALL_SIZE);
  centred(c, small, c.x + 9, c.y + 17, READOUT_SHADOW, t.rest);
  centred(c, small, c.x + 8, c.y + 16, c.field_color, t.rest);
}

void readout_dalt(FieldContext& c) {
  draw_label(c, "DALT");
  const FieldReading r = source_density_alt();
  if (!r.valid) {
    draw_no_value(c, font_for_size(LARGE_SIZE));
    return;
  }
  draw_split(c, density_alt_text(r.value), c.field_color);
}

void readout_altitude(FieldContext& c) {
  draw_label(c, "ALT");
  // Raised for the fields drawn later; the value is drawn whatever the reading's validity, only
  // turning grey when hal_palt_valid fails.
  c.altitude_field_shown = 1;
  const Color color = hal_palt_valid() ? c.field_color : READOUT_GREY;
  draw_split(c, altitude_text(static_cast<int>(source_altitude().value)), color);
}
