#include "display/attitude/targets.h"

#include <algorithm>
#include <cmath>

#include "display/attitude/attitude.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "widgets/demo.h"
#include "widgets/events.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

constexpr Color EDIT_COLOR = 0xFFFF00FF;
constexpr Color BANNER_TEXT_COLOR = 0xFF000000;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color RED = 0xFFFF0000;

constexpr int IMG_BANNER_AMBER = 1;
constexpr int IMG_BANNER_RED = 2;
constexpr int IMG_BATTERY = 18;
constexpr int IMG_CHARGING = 31;
constexpr int IMG_ON_BATTERY = 47;

constexpr int ALT_TARGET_MAX = 25000;
constexpr int ALT_TARGET_DEFAULT = 5000;
constexpr int ALT_REBASE_FLOOR = 1000;
constexpr int VS_TARGET_LIMIT = 3000;
constexpr int CAPTURE_BAND = 100;   // feet: the target counts as reached
constexpr int LEVEL_OFF_BAND = 50;  // feet: the vertical-speed target drops to 0

constexpr int BARO_HPA_MIN = 946, BARO_HPA_MAX = 1050;
constexpr int BARO_HUNDREDTHS_MIN = 2810, BARO_HUNDREDTHS_MAX = 3100;

constexpr int FLASH_PERIOD = 20;  // frames; the banner shows while the counter is below 10
constexpr int FLASH_SHOWN_BELOW = 10;
constexpr int BANNER_Y = 80;
constexpr int BANNER_TEXT_Y = 93;
constexpr int BANNER_FONT = 6;

// The caution and warning thresholds are single-precision factors of the
// limits, compared at double precision.
constexpr double CAUTION = static_cast<double>(0.8f);
constexpr double WARNING = static_cast<double>(0.9f);

// Alert channel of each alert (the two roll alerts share one).
constexpr int ALERT_CHANNEL[ALERT_COUNT] = {2, 1, 0, 5, 4, 3, 6, 6};

struct Targets {
  int alt_target;
  int vs_target;
  int alt_target_above;
  int alt_captured;
  int set_alt_active, set_alt_changed;
  int set_vs_active;
  int set_baro_active, set_baro_changed;
  int baro_changed;
};
Targets g_targets;

struct AlertState {
  int active[ALERT_COUNT];
  int latched[ALERT_COUNT];
  int flash;
  int any;
};
AlertState g_alerts;

// A flight value and whether the alerts may use it. A value that is not a
// finite number (a failed sensor) counts as unavailable.
struct Reading {
  float value;
  bool ok;
};

Reading reading(float value, bool usable) { return {value, usable && std::isfinite(value)}; }

int demo_mode() { return settings_get(DEMO_MODE); }

bool ahrs_usable() { return hal_ahrs_valid() && hal_attitude_ok(); }

Reading load_factor() {
  return reading(demo_mode() == 1 ? demo_load_factor() : hal_g_load(), true);
}

Reading angle_of_attack() {
  const int d = demo_mode();
  if (d == 1) return reading(demo_pitch(), true);
  return reading(hal_aoa_deg(), (hal_aoa_valid() && ahrs_usable()) || d == 2);
}

Reading bank() {
  const int d = demo_mode();
  if (d == 1) return reading(demo_bank(), true);
  return reading(hal_roll_deg(), ahrs_usable() || d == 2);
}

// Present vertical speed for the target's re-base; 0 when unknown.
float vertical_speed() {
  const int d = demo_mode();
  float vs = 0.0f;
  if (d == 1 || d == 2)
    vs = static_cast<float>(demo_climb_rate());
  else if (hal_vs_valid())
    vs = hal_vs_fpm();
  return std::isfinite(vs) ? vs : 0.0f;
}

// The knob moves targets in whole hundreds: a value already off the grid
// falls back onto it (truncating toward zero) before the limits apply.
int to_hundreds(long long v) { return static_cast<int>(v / 100 * 100); }

void alert_on(int index) {
  hal_alert_output(ALERT_CHANNEL[index], 2);
  g_alerts.active[index] = 1;
  g_alerts.latched[index] = 1;
}

void alert_clear(int index) {
  hal_alert_output(ALERT_CHANNEL[index], 0);
  g_alerts.active[index] = 0;
  g_alerts.latched[index] = 0;
}

// One alert of an escalating group: fires once per excursion, and only while
// the lower levels of the group are still being shown.
void alert_test(int index, bool condition, bool lower_levels_shown) {
  if (!condition) {
    alert_clear(index);
    return;
  }
  if (lower_levels_shown && !g_alerts.latched[index]) alert_on(index);
}

void group_update(int first, bool enabled, bool caution, bool warning, bool limit_reached) {
  alert_test(first, enabled && caution, true);
  alert_test(first + 1, enabled && warning, g_alerts.active[first] != 0);
  alert_test(first + 2, enabled && limit_reached,
             g_alerts.active[first] != 0 && g_alerts.active[first + 1] != 0);
}

void roll_update(bool enabled, const Reading& b, int lim) {
  const bool right = enabled && b.ok && b.value >= static_cast<float>(lim);
  const bool left = enabled && b.ok && b.value < static_cast<float>(-lim);
  if (right) {
    // The left-bank alert keeps its state while banked right.
    if (!g_alerts.latched[ALERT_BANK_RIGHT]) alert_on(ALERT_BANK_RIGHT);
  } else if (left) {
    // Both share one output: leaving a right-bank excursion stops it before
    // the left one may start it again, and an ongoing left-bank alert keeps it.
    if (g_alerts.active[ALERT_BANK_RIGHT] || g_alerts.latched[ALERT_BANK_RIGHT]) {
      alert_clear(ALERT_BANK_RIGHT);
      // The shared output went off with it; a left-bank alert still shown
      // keeps the output on.
      if (g_alerts.active[ALERT_BANK_LEFT]) hal_alert_output(ALERT_CHANNEL[ALERT_BANK_LEFT], 2);
    }
    if (!g_alerts.latched[ALERT_BANK_LEFT]) alert_on(ALERT_BANK_LEFT);
  } else {
    alert_clear(ALERT_BANK_LEFT);
    alert_clear(ALERT_BANK_RIGHT);
  }
}

void draw_banner(Color* fg) {
  const int* a = g_alerts.active;
  int image;
  const char* text;
  if (a[2]) {
    image = IMG_BANNER_RED, text = "G LIMIT";
  } else if (a[0] || a[1]) {
    image = IMG_BANNER_AMBER, text = "G LIMIT";
  } else if (a[5]) {
    image = IMG_BANNER_RED, text = "ANGLE";
  } else if (a[3] || a[4]) {
    image = IMG_BANNER_AMBER, text = "ANGLE";
  } else {
    image = IMG_BANNER_AMBER, text = "ROLL";
  }
  image_blend(fg, image, 160 - image_width(image) / 2, BANNER_Y);
  text_draw_centered(fg, SCREEN_W, SCREEN_H, BANNER_FONT, 160, BANNER_TEXT_Y, BANNER_TEXT_COLOR,
                     text);
}

void marks(bool can_decrease, bool can_increase) {
  knob_label_show_left_arrow(can_decrease ? 1 : 0);
  knob_label_show_right_arrow(can_increase ? 1 : 0);
}

// Marks of a value with limits lo..hi: at a limit only the way back shows.
// A value past the lower limit (an override, not the knob) shows only the
// decrement mark, as one past the upper limit does.
void range_marks(double v, double lo, double hi) {
  if (v > lo && v < hi)
    marks(true, true);
  else if (v == lo)
    marks(false, true);
  else
    marks(true, false);
}

void write_alt_target() { settings_set_word(ALTITUDE_TARGET, g_targets.alt_target); }

}  // namespace

void targets_init() {
  g_targets = {};
  int stored = settings_get_word(ALTITUDE_TARGET);
  if (stored > ALT_TARGET_MAX || stored < 0) {
    stored = ALT_TARGET_DEFAULT;
    settings_set_word(ALTITUDE_TARGET, stored);
  }
  g_targets.alt_target = stored;
}

void alerts_init() { g_alerts = {}; }

float aoa_index(float alpha) {
  const int high = settings_get_word(AOA_HIGH_LIM);
  const int low = settings_get_word(AOA_LOW_LIM);
  if (high == low) return 0.0f;
  const float fraction = (alpha - static_cast<float>(low)) / static_cast<float>(high - low);
  // A sensor fault can deliver NaN; it must not leak into the index.
  if (!(fraction > 0.0f)) return 0.0f;
  return fraction < 1.0f ? fraction : 1.0f;
}

void alerts_update(Color* fg) {
  const Reading g = load_factor();
  const bool g_enabled = settings_get(G_ALERT) != 0 && g.ok;
  const double gv = g.value;
  const double pos = settings_get_word(G_POS_LIM);
  const double neg = settings_get_word(G_NEG_LIM);
  group_update(ALERT_G_CAUTION, g_enabled, gv >= CAUTION * pos || gv <= CAUTION * neg,
               gv >= WARNING * pos || gv <= WARNING * neg, gv >= pos || gv <= neg);

  const bool aoa_enabled = settings_get(AOA_ALERT) != 0 && settings_get(AOA_FUNC) != 0;
  const Reading alpha = angle_of_attack();
  const double index = alpha.ok ? static_cast<double>(aoa_index(alpha.value)) : 0.0;
  group_update(ALERT_AOA_CAUTION, aoa_enabled && alpha.ok, index >= CAUTION, index >= WARNING,
               index >= 1.0);

  const int roll_lim = settings_get(ROLL_LIM);
  roll_update(settings_get(ROLL_ALERT) != 0, bank(), roll_lim);
  if (roll_lim == 0) {
    // No limit set: the bank alerts stay silent (their latches are kept).
    hal_alert_output(ALERT_CHANNEL[ALERT_BANK_LEFT], 0);
    g_alerts.active[ALERT_BANK_LEFT] = g_alerts.active[ALERT_BANK_RIGHT] = 0;
  }

  int any = 0;
  for (int i = 0; i < ALERT_COUNT; ++i) any |= g_alerts.active[i];
  g_alerts.any = any;
  if (!any) {
    g_alerts.flash = FLASH_PERIOD;
    return;
  }
  if (g_alerts.flash < FLASH_SHOWN_BELOW) draw_banner(fg);
  if (--g_alerts.flash <= 0) g_alerts.flash = FLASH_PERIOD;
}

void alert_acknowledge() {
  int first = 0;
  while (first < ALERT_COUNT && !g_alerts.active[first]) ++first;
  if (first < ALERT_BANK_LEFT) {
    // A load-factor or angle group is acknowledged as a whole; the latches
    // stay, so it cannot escalate again until its condition has cleared.
    const int group = first < ALERT_AOA_CAUTION ? ALERT_G_CAUTION : ALERT_AOA_CAUTION;
    for (int i = group; i < group + ALERT_GROUP_SIZE; ++i) g_alerts.active[i] = 0;
  } else if (first < ALERT_COUNT) {
    g_alerts.active[first] = 0;
  }
  hal_alert_silence();
}

int alert_any_get() { return g_alerts.any; }
int alert_active_get(int index) {
  return index >= 0 && index < ALERT_COUNT ? g_alerts.active[index] : 0;
}
int alert_flash_get() { return g_alerts.flash; }
int alert_latched_get(int index) {
  return index >= 0 && index < ALERT_COUNT ? g_alerts.latched[index] : 0;
}

void set_baro_enter() {
  g_targets.set_baro_active = 1;
  g_targets.set_baro_changed = 0;
}
void set_baro_leave() {
  g_targets.set_baro_active = 0;
  g_targets.set_baro_changed = 0;
}
int set_baro_finished() { return g_targets.set_baro_changed; }
int set_baro_active() { return g_targets.set_baro_active; }

void set_alt_enter() {
  g_targets.set_alt_active = 1;
  g_targets.set_alt_changed = 0;
}
void set_alt_leave() {
  g_targets.set_alt_active = 0;
  g_targets.set_alt_changed = 0;
}
int set_alt_finished() { return g_targets.set_alt_changed; }
int set_alt_active() { return g_targets.set_alt_active; }

void set_vs_enter() { g_targets.set_vs_active = 1; }
void set_vs_leave() { g_targets.set_vs_active = 0; }
int set_vs_active() { return g_targets.set_vs_active; }

int set_baro_handle(int event) {
  if (!g_targets.set_baro_active) return event;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    const int k = input_accel();
    hal_baro_adjust(event == EV_KNOB_CW ? k : -k);
    g_targets.set_baro_changed = 1;
    g_targets.baro_changed = 1;
  }
  return 0;
}

int set_alt_handle(int event) {
  if (!g_targets.set_alt_active) return event;
  if (event != EV_KNOB_CW && event != EV_KNOB_CCW) return 0;

  // Changing the altitude target starts the climb or descent afresh from the
  // vertical speed flown now, in whole hundreds of feet per minute.
  const float vs = std::clamp(vertical_speed(), -static_cast<float>(VS_TARGET_LIMIT),
                              static_cast<float>(VS_TARGET_LIMIT));
  g_targets.vs_target =
      static_cast<int>(std::lround(static_cast<float>(static_cast<int>(vs)) / 100.0f)) * 100;

  g_targets.set_alt_changed = 1;
  const int k = input_accel();
  const long long change = event == EV_KNOB_CW ? 100LL * k : -100LL * k;
  g_targets.alt_target = std::clamp(to_hundreds(g_targets.alt_target + change), 0, ALT_TARGET_MAX);

  g_targets.alt_captured = 0;
  g_targets.alt_target_above = g_targets.alt_target > hal_baro_alt_ft();
  write_alt_target();
  return 0;
}

int set_vs_handle(int event) {
  if (!g_targets.set_vs_active) return event;
  if (event == EV_KNOB_CW || event == EV_KNOB_CCW) {
    const long long step = event == EV_KNOB_CW ? 100 : -100;
    g_targets.vs_target =
        std::clamp(to_hundreds(g_targets.vs_target + step), -VS_TARGET_LIMIT, VS_TARGET_LIMIT);
  }
  return 0;
}

void set_baro_show() {
  if (!g_targets.set_baro_active) return;
  knob_label_set_title("SET BARO", 0, EDIT_COLOR);
  const float v = hal_baro_setting();
  char text[KNOB_TEXT_SIZE];
  // An overridden setting may be anything; beyond these bounds it is no
  // altimeter setting and shows as unknown rather than overflow the digits.
  if (!(std::fabs(v) < 100000.0f)) {
    knob_label_set_value("---", 1, EDIT_COLOR);
    marks(false, false);
    return;
  }
  if (settings_get(BARO_UNITS) == 1) {
    const int whole = static_cast<int>(std::lround(v));
    text_format(text, sizeof text, static_cast<int>(v) < 1000 ? "0%d" : "%d", whole);
    range_marks(v, BARO_HPA_MIN, BARO_HPA_MAX);
  } else {
    const int d = static_cast<int>(std::lround(v * 100.0f));
    const int magnitude = d < 0 ? -d : d;
    text_format(text, sizeof text, "%s%d.%02d", d < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    range_marks(d, BARO_HUNDREDTHS_MIN, BARO_HUNDREDTHS_MAX);
  }
  knob_label_set_value(text, 1, EDIT_COLOR);
}

void set_alt_vs_show() {
  const long long cur = hal_baro_alt_ft();
  Targets& t = g_targets;
  if (!t.set_alt_active && !t.alt_captured) {
    t.alt_captured = t.alt_target_above ? cur + CAPTURE_BAND >= t.alt_target
                                        : cur - CAPTURE_BAND <= t.alt_target;
  } else {
    if (!t.set_vs_active && t.alt_captured) {
      const bool level = t.alt_target_above ? cur + LEVEL_OFF_BAND >= t.alt_target
                                            : cur - LEVEL_OFF_BAND <= t.alt_target;
      if (level) t.vs_target = 0;
    }
    if (t.set_alt_active) {
      knob_label_set_title("SET ALT", 0, EDIT_COLOR);
      if (t.alt_captured) {
        // Opening the target after arriving starts from the altitude flown,
        // kept within the target's range.
        t.alt_target = to_hundreds(std::clamp<long long>(cur, ALT_REBASE_FLOOR, ALT_TARGET_MAX));
        t.alt_captured = 0;
        t.alt_target_above = t.alt_target > hal_baro_alt_ft();
        write_alt_target();
      }
      char text[KNOB_TEXT_SIZE];
      text_format(text, sizeof text, "%d", t.alt_target);
      knob_label_set_value(text, 1, EDIT_COLOR);
      range_marks(t.alt_target, 0, ALT_TARGET_MAX);
      return;
    }
  }
  if (t.set_vs_active) {
    knob_label_set_title("SET VS", 0, EDIT_COLOR);
    char text[KNOB_TEXT_SIZE];
    text_format(text, sizeof text, "%d", t.vs_target);
    knob_label_set_value(text, 1, EDIT_COLOR);
    range_marks(t.vs_target, -VS_TARGET_LIMIT, VS_TARGET_LIMIT);
  }
}

int alt_target_get() { return g_targets.alt_target; }
int vs_target_get() { return g_targets.vs_target; }
int baro_changed_get() { return g_targets.baro_changed; }

void power_status_draw(Color* fg) {
  if (!ui_idle()) return;
  image_blend(fg, IMG_BATTERY, 250, 216);
  const int font = font_for_size(10);
  const int state = hal_battery_state();
  if (state == 2) {
    const float p = hal_battery_percent();
    char text[8];
    if (std::isfinite(p)) {
      // Kept to what three digits and a sign can say before it becomes an int.
      const float shown = p < -99.0f ? -99.0f : (p > 999.0f ? 999.0f : p);
      text_format(text, sizeof text, "%d%%", static_cast<int>(shown));
    } else {
      text_format(text, sizeof text, "---");
    }
    text_draw_centered(fg, SCREEN_W, SCREEN_H, font, p < 100.0f ? 271 : 268, 225, WHITE, text);
  } else if (state == 1) {
    text_draw_centered(fg, SCREEN_W, SCREEN_H, font, 268, 226, YELLOW, "TEST");
  } else {
    text_draw_centered(fg, SCREEN_W, SCREEN_H, font, 268, 226, RED, "FAIL");
  }
  if (hal_external_power()) image_blend(fg, IMG_CHARGING, 292, 220);
  if (hal_on_battery())
    image_blend(fg, IMG_ON_BATTERY, 160 - image_width(IMG_ON_BATTERY) / 2, slip_offset_get() + 186);
}
