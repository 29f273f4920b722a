// The host's part of every instrument run, with or without a window: the
// platform steps around the instrument's creation and ticks, the bezel
// controls and the presentation of each composed frame.
#include <cstring>
#include <string>

#include "app/instrument.h"
#include "hal/hal.h"
#include "host/core/bezel.h"
#include "host/sim/controls.h"
#include "host/io/gps_feed.h"
#include "host/core/host.h"
#include "host/io/link.h"
#include "host/core/present.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"

namespace {

struct Host {
  int presented;
  Color client[CLIENT_W * CLIENT_H];  // the window's picture
};
Host g_host;

void apply_sims(const HostConfig& config) {
  for (const auto& [name, value] : config.sims) sim_set(name.c_str(), value);
  for (const auto& [name, text] : config.sim_texts) sim_set_text(name.c_str(), text.c_str());
}

// A saved store's bank words, then the settings asked for by name, right
// after the defaults.
void apply_settings(void* context) {
  const HostConfig& config = *static_cast<const HostConfig*>(context);
  for (const auto& [index, value] : config.calib_words) calib_set_word(index, value);
  for (const auto& [index, value] : config.layout_words) layout_set_word(index, value);
  for (const auto& [name, value] : config.settings)
    if (const SettingInfo* info = setting_by_name(name.c_str())) setting_write(*info, value);
}

void present() {
  // host_create presented the whole picture once; from then on only the
  // glass changes.
  present_screen(instrument_output_frame(), bezel_mask(), bezel_face(), g_host.client);
  ++g_host.presented;
}

}  // namespace

std::string host_create(const HostConfig& config) {
  // The bezel pictures (built in; they cannot be missing).
  std::string error;
  bezel_load(&error);
  // The ticks are the runner's; a fresh run starts from a clean simulation.
  sim_reset();
  controls_reset();
  link_close();
  std::memset(&g_host, 0, sizeof g_host);
  apply_sims(config);

  InstrumentStart start;
  start.settings_loaded = apply_settings;
  start.context = const_cast<HostConfig*>(&config);
  start.gps_input = config.gps_enabled();
  instrument_create(start);

  // The link (the instrument's receiver is ready for it).
  std::string link_failure;
  if (config.link_enabled && !config.link_serial.empty()) {
    if (!link_open_serial(config.link_serial.c_str(), config.link_baud))
      link_failure = link_error();
  } else if (config.link_enabled &&
             !link_open(config.link_peer.c_str(), config.link_peer_port, config.link_local_port)) {
    link_failure = link_error();
  }
  // The simulated transponder started last in the creation sequence; the
  // overrides are applied over it again.
  apply_sims(config);

  // Until the first paint the window shows the bezel around a dark screen.
  present_frame(instrument_output_frame(), bezel_mask(), bezel_face(), g_host.client);
  return link_failure;
}

void host_destroy() {
  link_close();
  gps_feed_reset();
}

void host_on_frame_tick() {
  if (instrument_frame_tick()) present();
}

void host_on_second_tick() { instrument_second_tick(); }

void host_on_mouse(MouseKind kind, int x, int y) {
  control_mouse(kind == MouseKind::Down, x, y);
}

bool host_on_paint() {
  if (!instrument_paint()) return false;
  present();
  return true;
}

const Color* host_client_picture() { return g_host.client; }
const Color* host_output_frame() { return instrument_output_frame(); }
int host_present_count() { return g_host.presented; }
int host_ticks_until_present() { return instrument_paints_until_compose(); }
uint64_t host_link_bytes_received() { return link_bytes_received(); }
int host_sensor_task_runs() { return instrument_sensor_task_runs(); }
