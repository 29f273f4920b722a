/*
 * Performs a script's timed actions against the instrument and writes the run's dump files. A
 * cursor into the action list only moves forward; the list is held by reference, so it must
 * outlive the ActionRun. A runner asks next_tick when the next action is due, then calls run_due
 * with the current tick. perform sends each action to the bezel controls, the settings table, the
 * sim overrides or a file writer. Every write failure goes through report, which sets status to 1
 * while the run goes on.
 */
#include "host/run/actions.h"

#include <cstdint>
#include <cstdio>

#include "app/instrument.h"
#include "host/core/host.h"
#include "host/core/present.h"
#include "host/output/listings.h"
#include "host/output/nav_json.h"
#include "host/output/png_write.h"
#include "host/output/traffic_json.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"

ActionRun::ActionRun(const char* program, const Color* (*client_picture)(),
                     const std::vector<ScriptAction>& actions)
    : program_(program), client_picture_(client_picture), actions_(actions) {}

int64_t ActionRun::next_tick() const {
  return next_ < actions_.size() ? actions_[next_].tick : INT64_MAX;
}

void ActionRun::run_due(int64_t tick) {
  // next_ moves past an action before it is performed, so a quit is consumed and ends the loop.
  // With actions at ticks 10, 10 (quit) and 10, the third stays unrun, and later calls perform
  // nothing while quit is set.
  while (next_ < actions_.size() && actions_[next_].tick <= tick && !quit)
    perform(actions_[next_++]);
}

void ActionRun::report(const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", program_, error.c_str());
  status = 1;
}

void ActionRun::write_text(const std::string& path, const std::string& body) {
  // The reason is left out: the run's message names the file only.
  if (!text_file_write(path.c_str(), body, nullptr)) report("cannot write " + path);
}

void ActionRun::write_screenshot(const std::string& path) {
  if (!client_picture_) return;
  std::string error;
  if (!png_write(path.c_str(), client_picture_(), CLIENT_W, CLIENT_H, false, &error)) report(error);
}

void ActionRun::write_frame(const std::string& path) {
  std::string error;
  if (!png_write(path.c_str(), instrument_output_frame(), SCREEN_W, SCREEN_H, false, &error))
    report(error);
}

void ActionRun::write_end_files(const std::string& screenshot, const std::string& frame,
                                const std::string& traffic_json, const std::string& nav_json) {
  std::string error;
  if (!screenshot.empty()) write_screenshot(screenshot);
  if (!frame.empty()) write_frame(frame);
  if (!traffic_json.empty() && !traffic_json_write(traffic_json.c_str(), &error)) report(error);
  if (!nav_json.empty() && !nav_json_write(nav_json.c_str(), &error)) report(error);
}

void ActionRun::perform(const ScriptAction& a) {
  std::string error;
  switch (a.kind) {
    case ActionKind::MouseDown: control_mouse(true, a.x, a.y); break;
    case ActionKind::MouseUp: control_mouse(false, a.x, a.y); break;
    case ActionKind::Set:
      // A name that matches no setting is skipped, with no message and no change of status.
      if (const SettingInfo* info = setting_by_name(a.name.c_str()))
        setting_write(*info, a.setting);
      break;
    case ActionKind::Sim:
      if (a.is_text)
        sim_set_text(a.name.c_str(), a.text.c_str());
      else
        sim_set(a.name.c_str(), a.value);
      break;
    case ActionKind::Screenshot: write_screenshot(a.path); break;
    case ActionKind::Frame: write_frame(a.path); break;
    case ActionKind::Settings: write_text(a.path, settings_listing()); break;
    case ActionKind::Sims: write_text(a.path, sims_listing()); break;
    case ActionKind::Traffic:
      if (!traffic_json_write(a.path.c_str(), &error)) report(error);
      break;
    case ActionKind::Layout: write_text(a.path, layout_listing()); break;
    case ActionKind::Nav:
      if (!nav_json_write(a.path.c_str(), &error)) report(error);
      break;
    case ActionKind::Quit: quit = true; break;
  }
}
