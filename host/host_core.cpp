// The host's part of every instrument run, with or without a window: the
// creation sequence, the two ticks, the bezel controls and the paint step.
#include <cstring>
#include <string>

#include "display/attitude/attitude.h"
#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/fields/gauges.h"
#include "display/heading/heading.h"
#include "graphics/images.h"
#include "gps/gps.h"
#include "host/bezel.h"
#include "host/controls.h"
#include "host/gps_feed.h"
#include "host/hal.h"
#include "host/host.h"
#include "host/link.h"
#include "host/present.h"
#include "host/sim_overrides.h"
#include "setup/config.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/gdl_output.h"
#include "traffic/gdl_rx.h"
#include "traffic/traffic_list.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/demo.h"
#include "ui/filter.h"
#include "ui/input.h"
#include "ui/startup.h"
#include "ui/widgets.h"
#include "xpdr/xpdr.h"

namespace {

// Smoothing time constants the creation sequence gives the slip indicator
// and the heading tape.
constexpr int SLIP_CHANNEL = 0;
constexpr float SLIP_K = 75.0f;
constexpr int HEADING_FAST_CHANNEL = 1, HEADING_SLOW_CHANNEL = 2;
constexpr float HEADING_FAST_K = 50.0f, HEADING_SLOW_K = 100.0f;
constexpr int PAINT_GATE_PERIOD = 10;

struct Host {
  int paint_gate;
  int presented;
  int sensor_runs;
  bool gps_running;  // a navigator is connected: the GPS input task runs
  Color output[SCREEN_PIXELS];      // the frame the composer draws into
  Color client[CLIENT_W * CLIENT_H];  // the window's picture
};
Host g_host;

void apply_sims(const HostConfig& config) {
  for (const auto& [name, value] : config.sims) sim_set(name.c_str(), value);
}

void present() {
  compose_frame(g_host.output);
  present_frame(g_host.output, bezel_mask(), bezel_face(), g_host.client);
  ++g_host.presented;
}

}  // namespace

std::string host_create(const HostConfig& config) {
  // 1. The bezel pictures (built in; they cannot be missing).
  std::string error;
  bezel_load(&error);
  // 2. The ticks are the runner's; a fresh run starts from a clean simulation.
  sim_reset();
  controls_reset();
  filter_init();
  link_close();
  std::memset(&g_host, 0, sizeof g_host);
  g_host.paint_gate = 1;
  apply_sims(config);

  // 3. Simulated hardware defaults, then the settings asked for by name.
  settings_load_defaults();
  for (const auto& [name, value] : config.settings)
    if (const SettingInfo* info = setting_by_name(name.c_str())) setting_write(*info, value);
  // 4..21: every module in the order later steps rely on.
  input_init();
  // The composer and the demonstration generator hold no step of their own
  // in the sequence; a re-created instrument starts them afresh too.
  compose_init();
  demo_init();
  images_load();
  startup_set_state(0);
  hdg_bug_init();
  ap_mode_init();
  vtrend_reset();
  targets_init();
  alerts_init();
  knob_label_init();
  fields_load();
  fields_install_defaults();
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
  mag_init();
  // 22. The receiver resets the traffic list and the framer (twice, as the
  // instrument does).
  gdl_rx_reset();
  gdl_rx_reset();
  // 23. The link.
  std::string link_failure;
  if (config.link_enabled &&
      !link_open(config.link_peer.c_str(), config.link_peer_port, config.link_local_port))
    link_failure = link_error();
  // The GPS input: on the desktop only with a navigator connected to serial
  // channel 1; otherwise the navigation state stays as at power-up. A new
  // track restarts the heading displays' extrapolation.
  gps_set_track_hook(stab_reset);
  g_host.gps_running = config.gps_enabled();
  if (g_host.gps_running) gps_input_init();
  else gps_state_reset();
  // 24. The simulated transponder, last.
  hal_xpdr_init();
  apply_sims(config);

  // Until the first paint the window shows the bezel around a dark screen.
  present_frame(g_host.output, bezel_mask(), bezel_face(), g_host.client);
  return link_failure;
}

void host_destroy() {
  link_close();
  gps_feed_reset();
}

void host_on_frame_tick() {
  hal_tick_advance();
  // The paint runs inside the tick, as a forced repaint does on the instrument.
  host_on_paint();
  gdl_rx_poll();
  // The GPS input reads what the navigator's line has carried (the tick
  // clock's advance moved it on), as the instrument's 20 ms step does.
  if (g_host.gps_running) gps_input_task();
  // Every tenth tick (tick clock 20, 40, ...): the 200 ms sensor task.
  if (hal_tick_clock() % 20 == 0) {
    sensor_task();
    ++g_host.sensor_runs;
  }
}

void host_on_second_tick() {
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

void host_on_mouse(MouseKind kind, int x, int y) {
  const bool down = kind == MouseKind::Down;
  // Every rectangle is tested; they do not overlap. A button-up outside a
  // control leaves that control held, as on the instrument's simulator.
  if (control_hit(CTRL_KNOB, x, y)) controls_set_knob(down ? 1 : 0);
  if (control_hit(CTRL_CCW, x, y) && down) controls_set_rotation(-1);
  if (control_hit(CTRL_CW, x, y) && down) controls_set_rotation(+1);
  if (control_hit(CTRL_LEFT, x, y)) controls_set_left(down ? 1 : 0);
  if (control_hit(CTRL_RIGHT, x, y)) controls_set_right(down ? 1 : 0);
}

bool host_on_paint() {
  filter_step();
  input_poll();
  input_dispatch();
  if (--g_host.paint_gate != 0) return false;
  present();
  g_host.paint_gate = PAINT_GATE_PERIOD;
  return true;
}

const Color* host_client_picture() { return g_host.client; }
const Color* host_output_frame() { return g_host.output; }
int host_present_count() { return g_host.presented; }
int host_sensor_task_runs() { return g_host.sensor_runs; }
