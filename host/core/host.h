#pragma once
// The host without its window: the platform around the instrument's creation
// and its 20 ms and 1 s ticks (app/instrument.h), the bezel controls under
// the mouse, and the presentation of each composed frame into the 480 x 625
// client picture. The SDL window and the
// headless runner both drive the instrument through these calls only.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/frame.h"

constexpr int CLIENT_W = 480;
constexpr int CLIENT_H = 625;

struct HostConfig {
  bool link_enabled = true;
  std::string link_peer = "127.0.0.1";
  int link_peer_port = 4001;
  int link_local_port = 4000;
  // A serial port for the link instead of UDP (empty: UDP), and its rate.
  std::string link_serial;
  int link_baud = 115200;
  // Settings written by name right after the defaults (names and values
  // already checked, see options.h), in order.
  std::vector<std::pair<std::string, int32_t>> settings;
  // Calibration and layout bank words (index checked), written right after
  // the defaults with the settings (a saved store, see store.h).
  std::vector<std::pair<int, int32_t>> calib_words;
  std::vector<std::pair<int, int32_t>> layout_words;
  // Simulation overrides (sim_set names), applied before the creation
  // sequence and again after it (the simulated transponder starts last).
  std::vector<std::pair<std::string, double>> sims;
  // The transponder's texts (sim_set_text names), applied with the sims.
  std::vector<std::pair<std::string, std::string>> sim_texts;
  // A GPS navigator on serial channel 1 (--gps-input FILE, --gps-port
  // [ADDR:]PORT; see gps_feed.h, which the runner opens). With one the
  // firmware runs its GPS input as the instrument does: gps_input_init at
  // creation, gps_input_task every 20 ms tick. Without one (the default) the
  // desktop never runs them and the navigation state keeps its start values.
  std::string gps_input;
  std::string gps_port_address;  // "" binds 127.0.0.1
  int gps_port = 0;              // 0: none
  bool gps_enabled() const { return !gps_input.empty() || gps_port != 0; }
};

// Runs the creation sequence (settings defaults first, simulated transponder
// last). Returns the link's failure reason, or "" when it opened or is off.
std::string host_create(const HostConfig& config);
// Closes the link; the instrument can be created again afterwards.
void host_destroy();

void host_on_frame_tick();   // 20 ms
void host_on_second_tick();  // 1 s
enum class MouseKind { Down, Up };
void host_on_mouse(MouseKind kind, int x, int y);
// One paint message: filters, input poll and dispatch; composes and presents
// on the first call and then on every tenth. Returns true when it presented.
bool host_on_paint();

// The 480 x 625 client picture of the last presented frame (0xFFRRGGBB).
const Color* host_client_picture();
// The 320 x 240 output frame as last composed (before mask and flip).
const Color* host_output_frame();
// Frames presented since creation (the picture changes only when this does).
int host_present_count();
// Frame ticks from now to the next one that presents a frame (1: the next).
int host_ticks_until_present();
// Bytes the link has delivered to the instrument since the host started.
uint64_t host_link_bytes_received();
// Runs of the 200 ms sensor task since creation.
int host_sensor_task_runs();
