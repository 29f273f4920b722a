#include "app/instrument.h"

#include "display/attitude/attitude.h"
#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/fields/gauges.h"
#include "display/fields/sources.h"
#include "display/heading/heading.h"
#include "gps/gps.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_output.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "widgets/demo.h"
#include "widgets/display_mode.h"
#include "widgets/filter.h"
#include "widgets/widgets.h"
#include "xpdr/xpdr.h"

namespace {

// Smoothing time constants the creation sequence gives the slip indicator
// and the heading tape.
constexpr int SLIP_CHANNEL = 0;
constexpr float SLIP_K = 75.0f;
constexpr int HEADING_FAST_CHANNEL = 1, HEADING_SLOW_CHANNEL = 2;
constexpr float HEADING_FAST_K = 50.0f, HEADING_SLOW_K = 100.0f;
// A frame is composed on every tenth paint (the first one included).
constexpr int COMPOSE_GATE_PERIOD = 10;
// The sensor task runs when the 10 ms tick clock reaches a multiple of this.
constexpr uint32_t SENSOR_TASK_CLOCK = 20;

struct Instrument {
  int compose_gate;
  int composed;
  int sensor_runs;
  bool gps_input;     // a navigator on serial 1: the GPS input runs
  FrameLayer output;  // the frame the composer draws into
};
Instrument g_instrument;

// UI_FONT 1 picks the segment-display family, anything else the sans-serif
// one; only the setting's low byte counts.
int ui_font_segment() { return (settings_get(UI_FONT) & 0xFF) == 1; }

// Where a lower module needs an answer from a page above it, the instrument
// tells it whom to ask.
void connect_modules() {
  font_set_family_source(ui_font_segment);
  demo_set_heading_bug_source(hdg_bug_get);
  gdl_set_ownship_hook(stab_reset);
  gps_set_track_hook(stab_reset);
  gdl_output_set_aoa_index(aoa_index);
  sensors_set_settings_changed_hook(menu_load);
  field_set_target_source(
      {alt_target_get, vs_target_get, baro_changed_get, load_alert_level, aoa_index});
  menu_set_hooks({targets_init, fields_remove_aoa_gauge});
  traffic_page_set_heading_source(
      {traffic_heading_init, traffic_heading_source_set, traffic_heading_get});
}

// Modules the creation sequence itself leaves alone hold their start of
// program values; a re-created instrument must find them so too.
void program_start_values() {
  filter_init();
  menu_set_install_mode(0);
  nav_page_set(NAV_ROSE);
  nav_source_set(NAV_SOURCE_GYRO);
  hdg_bug_in_use_set(0);
  fields_reset();
}

}  // namespace

void instrument_create(const InstrumentStart& start) {
  g_instrument = {};
  g_instrument.compose_gate = 1;
  connect_modules();
  program_start_values();

  // Settings defaults first: every later step reads them.
  settings_load_defaults();
  if (start.settings_loaded) start.settings_loaded(start.context);
  input_init();
  // The composer and the demonstration generator hold no step of their own;
  // they start again from the unit function the settings now hold.
  compose_init();
  demo_init();
  images_load();
  startup_set_state(STARTUP_LOGO);
  hdg_bug_init();
  ap_mode_init();
  vtrend_reset();
  targets_init();
  alerts_init();
  knob_label_init();
  fields_load();
  fields_keep_or_install_defaults();
  attitude_init();
  traffic_page_init();
  slip_indicator_init();
  filter_configure(SLIP_CHANNEL, SLIP_K);
  heading_tape_init();
  filter_configure(HEADING_FAST_CHANNEL, HEADING_FAST_K);
  filter_configure(HEADING_SLOW_CHANNEL, HEADING_SLOW_K);
  ias_tape_init();
  menu_load();
  xpdr_init();
  sensors_init();
  // The receiver resets the traffic list and the framer (twice, as the
  // instrument does).
  gdl_rx_reset();
  gdl_rx_reset();
  // The GPS input, with a navigator wired; otherwise its state as at power-up.
  g_instrument.gps_input = start.gps_input;
  if (start.gps_input)
    gps_input_init();
  else
    gps_state_reset();
  // The simulated transponder, last.
  hal_xpdr_init();
}

bool instrument_paint() {
  filter_step();
  input_poll();
  input_dispatch();
  if (--g_instrument.compose_gate != 0) return false;
  compose_frame(g_instrument.output);
  ++g_instrument.composed;
  g_instrument.compose_gate = COMPOSE_GATE_PERIOD;
  return true;
}

bool instrument_frame_tick() {
  hal_tick_advance();
  // The paint runs inside the tick, as a forced repaint does on the instrument.
  const bool composed = instrument_paint();
  gdl_rx_poll();
  if (g_instrument.gps_input) gps_input_task();
  if (hal_tick_clock() % SENSOR_TASK_CLOCK == 0) {
    sensor_task();
    ++g_instrument.sensor_runs;
  }
  return composed;
}

void instrument_second_tick() {
  ownship_refresh_baro();
  blink_toggle();
  inactivity_second();
  startup_second();
  gps_second_tick();
  hal_xpdr_second();
  xpdr_second();
  traffic_request_aging();
  gdl_output_second();
}

const Color* instrument_output_frame() { return g_instrument.output; }
int instrument_frames_composed() { return g_instrument.composed; }
int instrument_paints_until_compose() { return g_instrument.compose_gate; }
int instrument_sensor_task_runs() { return g_instrument.sensor_runs; }
