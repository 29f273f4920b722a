#include "ui/compose.h"

#include <cstdint>

#include "display/attitude/attitude.h"
#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "graphics/images.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/traffic_page.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/demo.h"
#include "widgets/widgets.h"
#include "xpdr/xpdr.h"

namespace {

// Images the composer places itself.
constexpr int IMG_SHADING = 0;        // full-screen round-glass shading
constexpr int IMG_ATTITUDE_FLAG = 3;  // attitude reference warning
constexpr int IMG_SOFT_KEY_BAR = 27;
constexpr int IMG_AIDING_FLAG = 44;      // magnetometer aiding check failed
constexpr int IMG_AIDING_CAL_FLAG = 45;  // magnetometer aiding not calibrated
constexpr int IMG_ROLL_POINTER = 52;

constexpr int WARNING_X = 229;
constexpr int WARNING_Y = 62;
constexpr int SOFT_KEY_BAR_BOTTOM = 238;
// The diagnostic fill leaves the brightness menu's soft keys visible.
constexpr int DIAGNOSTIC_HEIGHT_WITH_MENU = 215;

struct Compose {
  int clear_count;  // frames still to start from black
  int style;
};
Compose g_compose = {2, 0};

void soft_key_bar() {
  image_blend(layer_overlay, IMG_SOFT_KEY_BAR, 0,
              SOFT_KEY_BAR_BOTTOM - image_height(IMG_SOFT_KEY_BAR));
}

// Overlay over base, written into dest (the base itself or the output).
void merge_layers(Color* dest) {
  gfx_blend(dest, layer_overlay, layer_base, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

// The blinking heading-source warning flag: the first rule that holds.
struct WarningRules {
  bool attitude_invalid;   // A
  bool attitude_degraded;  // B
  bool aiding;             // C and D
};

void heading_source_warning(WarningRules rules) {
  if (blink_phase_get() != 1) return;
  const int aid = settings_get(AID_MODE);
  int image = -1;
  if (rules.attitude_invalid && !hal_ahrs_valid()) {
    image = IMG_ATTITUDE_FLAG;
  } else if (rules.attitude_degraded && hal_ahrs_degraded()) {
    image = IMG_ATTITUDE_FLAG;
  } else if (rules.aiding && remote_mag_available() && aid == 3 && !remote_mag_data_ok()) {
    image = IMG_AIDING_FLAG;
  } else if (rules.aiding && aid >= 1 && aid <= 3 && !mag_cal_valid_get() &&
             (hal_internal_mag() || remote_mag_available())) {
    image = IMG_AIDING_CAL_FLAG;
  }
  if (image >= 0) image_blend(layer_overlay, image, WARNING_X, WARNING_Y);
}

void brightness_step() {
  brightness_label();
  brightness_soft_keys(layer_overlay);
}

// The diagnostic colour: 1..4 name white, red, green and blue; any other
// value is the colour itself, made opaque. The value is a float from the
// hardware layer, so it is converted only within the range a 64-bit integer
// holds (anything else, NaN included, reads as black).
Color diagnostic_color(float value) {
  if (value == 1.0f) return 0xFFFFFFFF;
  if (value == 2.0f) return 0xFFFF0000;
  if (value == 3.0f) return 0xFF00FF00;
  if (value == 4.0f) return 0xFF0000FF;
  uint32_t bits = 0;
  if (value > -9.0e18f && value < 9.0e18f)
    bits = static_cast<uint32_t>(static_cast<int64_t>(value));
  return bits | 0xFF000000u;
}

void diagnostic_composition(Color* output, float value) {
  gfx_clear(layer_base);
  const int height = brightness_menu_is_open() ? DIAGNOSTIC_HEIGHT_WITH_MENU : SCREEN_H;
  gfx_fill_rect(layer_base, 0, 0, SCREEN_W, height, diagnostic_color(value));
  knob_label_clear();
  brightness_step();
  knob_label_draw(layer_overlay);
  merge_layers(output);
  gfx_wait();
}

// The shading picture covers the whole screen (a picture of another size
// goes through image_blend, which places or refuses it).
bool shading_fits() {
  return image_pixels(IMG_SHADING) != nullptr && image_width(IMG_SHADING) == SCREEN_W &&
         image_height(IMG_SHADING) == SCREEN_H;
}

// Who holds the soft keys besides the data-field menu.
SoftKeyOwners soft_key_owners() {
  return {menu_is_active() != 0, xpdr_page_state() != 0, traffic_menu_is_open() != 0};
}

// Display mode 0, and the transponder layout of every mode (t = 1).
// The attitude display paints every pixel of the base (sky and ground)
// before anything else touches it, so this composition, unlike the others,
// does not clear the base first: that would only move another 300 KB through
// memory five times a second.
void attitude_composition(Color* output, bool t) {
  attitude_draw(layer_overlay, layer_base);
  const bool shaded = g_compose.style == STYLE_LEGACY || g_compose.style == STYLE_VINTAGE;
  // The one-pass merges leave the overlay clear behind them.
  if (!shaded) {
    // The overlay goes over the base twice, in one pass over the screen.
    gfx_merge_shaded(layer_base, layer_overlay, nullptr, 0);
  } else if (!t && shading_fits()) {
    // Merge, shade twice and merge again in one pass over the screen.
    gfx_merge_shaded(layer_base, layer_overlay, image_pixels(IMG_SHADING), 2);
  } else {
    // The transponder layout puts the soft-key bar over the shaded overlay.
    merge_layers(layer_base);
    image_blend(layer_overlay, IMG_SHADING, 0, 0);
    image_blend(layer_overlay, IMG_SHADING, 0, 0);
    if (t) soft_key_bar();
    merge_layers(layer_base);
    gfx_clear(layer_overlay);
  }
  gfx_wait();

  fields_draw(layer_overlay, layer_base);
  gyro_field_drawn_set(heading_field_shown());
  if (t) {
    if (settings_get(SERIAL_2) == 1) xpdr_draw_status(layer_overlay);
  } else {
    soft_key_bar();
  }
  heading_source_warning({true, true, true});

  knob_label_clear();
  field_menu_label();
  menu_draw();
  set_baro_show();
  hdg_bug_show();
  brightness_step();
  ap_mode_show();
  set_alt_vs_show();
  dg_adj_show();
  xpdr_draw_prompt();
  slip_indicator_draw(layer_overlay, layer_base);
  knob_label_draw(layer_overlay);
  field_soft_keys(layer_overlay, soft_key_owners());
  menu_draw_softkeys(layer_overlay);  // the menu's and its procedures' keys
  xpdr_draw_softkeys(layer_overlay, t, brightness_menu_is_open() != 0);
  image_blend(layer_overlay, IMG_ROLL_POINTER, 148, 30);

  if (!t) alerts_update(layer_overlay);
  power_status_draw(layer_overlay);
  merge_layers(output);
  gfx_wait();
}

// Heading and traffic compositions end alike.
void closing_steps(Color* output) {
  if (ui_idle()) power_status_draw(layer_overlay);
  merge_layers(layer_base);
  gfx_clear(layer_overlay);
  merge_layers(output);
  gfx_wait();
}

void heading_composition(Color* output) {
  gfx_clear(layer_base);
  main_field_apply();
  heading_display_draw(layer_overlay, layer_base);
  soft_key_bar();
  merge_layers(layer_base);
  gfx_clear(layer_overlay);

  const bool rose = nav_page_get() == NAV_ROSE;
  heading_source_warning({rose, rose, true});

  knob_label_clear();
  field_menu_label();
  menu_draw();
  hdg_bug_show();
  ap_mode_show();
  set_baro_show();
  brightness_step();
  set_alt_vs_show();
  crs_adj_show();  // the heading display's own gyro adjustment
  gfx_wait();
  fields_draw(layer_overlay, layer_base);
  gyro_field_drawn_set(heading_field_shown());
  knob_label_draw(layer_overlay);
  field_soft_keys(layer_overlay, soft_key_owners());
  menu_draw_softkeys(layer_overlay);
  closing_steps(output);
}

void traffic_composition(Color* output) {
  gfx_clear(layer_base);
  traffic_page_draw(layer_overlay, layer_base);
  soft_key_bar();
  // Texts of the knob label live for one frame on this page too.
  knob_label_clear();
  traffic_menu_draw();
  brightness_step();
  heading_source_warning({true, false, false});
  knob_label_draw(layer_overlay);
  traffic_softkeys_draw(layer_overlay);
  closing_steps(output);
}

}  // namespace

void compose_init() {
  g_compose = {2, 0};
  display_mode_init();
}

void compose_frame(Color* output) {
  if (g_compose.clear_count > 0) {
    gfx_clear(output);
    gfx_clear(layer_overlay);
    gfx_clear(layer_base);
    --g_compose.clear_count;
  }
  input_dispatch();
  display_mode_refresh();
  g_compose.style = ui_style_get();
  gfx_clear(layer_overlay);

  if (startup_active()) {
    gfx_clear(layer_base);
    startup_draw(layer_base);
    knob_label_draw(layer_overlay);
    inactivity_restart();
    gfx_wait();
    merge_layers(output);
    gfx_wait();
    demo_step();
    return;
  }

  const float diagnostic = hal_debug_value(19);
  if (diagnostic != 0.0f) {
    diagnostic_composition(output, diagnostic);
    demo_step();
    return;
  }

  const bool t = transponder_layout_active();
  switch (display_mode_get()) {
    case DISPLAY_ATTITUDE: attitude_composition(output, t); break;
    case DISPLAY_HEADING:
      if (t)
        attitude_composition(output, true);
      else
        heading_composition(output);
      break;
    case DISPLAY_TRAFFIC:
      if (t)
        attitude_composition(output, true);
      else
        traffic_composition(output);
      break;
    default:
      // Functions 2 and 3 show nothing: the frame is black.
      gfx_clear(output);
      break;
  }
  demo_step();
}

int transponder_layout_active() { return field_layout_is_transponder(); }
