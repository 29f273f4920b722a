#include "ui/input.h"

#include "display/attitude/targets.h"
#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "display/heading/hsi.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/traffic_page.h"
#include "ui/compose.h"
#include "ui/startup.h"
#include "widgets/demo.h"
#include "widgets/widgets.h"
#include "xpdr/xpdr.h"

namespace {

// ---------------------------------------------------------------------------
// Focus sequences: what successive knob pushes walk through.

enum class Item : int { End, Baro, Dg, Hdg, Alt, Vs, Ap, Crs, Xpdr };

struct FocusItem {
  Item item;
  void (*enter)();
  void (*leave)();
  int (*finished)();  // null: the item has no finish check in this sequence
};

// Applying an autopilot mode takes the heading field of the layout in use
// with it: the gyro heading for the heading-bug mode, the GPS track for the
// track and waypoint modes (a rose becomes the HSI; an arc stays).
constexpr int MODE0_TAPE_POSITION = 4, MODE1_MAIN_POSITION = 3;
void ap_mode_apply() {
  ap_mode_leave();
  const int ap = ap_mode_get();
  if (ap < 1 || ap > 4) return;
  const int mode = display_mode_get();
  if (mode == 1) {
    if (ap == 1)
      field_type_set(1, MODE1_MAIN_POSITION, FT_HDG_ROSE);
    else if (field_type_at(1, field_layout_current(), MODE1_MAIN_POSITION) == FT_HDG_ROSE)
      field_type_set(1, MODE1_MAIN_POSITION, FT_GPS_HSI);
  } else if (mode == 0) {
    field_type_set(0, MODE0_TAPE_POSITION, ap == 1 ? FT_DG_HDG : FT_GPS_TRK_TAPE);
  }
}

constexpr FocusItem BARO{Item::Baro, set_baro_enter, set_baro_leave, set_baro_finished};
constexpr FocusItem DG{Item::Dg, dg_adj_enter, dg_adj_leave, dg_adj_finished};
constexpr FocusItem HDG{Item::Hdg, hdg_bug_enter, hdg_bug_leave, hdg_bug_finished};
constexpr FocusItem ALT{Item::Alt, set_alt_enter, set_alt_leave, set_alt_finished};
constexpr FocusItem AP{Item::Ap, ap_mode_enter, ap_mode_apply, ap_mode_finished};
constexpr FocusItem CRS{Item::Crs, crs_adj_enter, crs_adj_leave, crs_adj_finished};
// The same items where a sequence walks on even after a change.
constexpr FocusItem BARO_{Item::Baro, set_baro_enter, set_baro_leave, nullptr};
constexpr FocusItem DG_{Item::Dg, dg_adj_enter, dg_adj_leave, nullptr};
constexpr FocusItem HDG_{Item::Hdg, hdg_bug_enter, hdg_bug_leave, nullptr};
constexpr FocusItem ALT_{Item::Alt, set_alt_enter, set_alt_leave, nullptr};
constexpr FocusItem VS_{Item::Vs, set_vs_enter, set_vs_leave, nullptr};
constexpr FocusItem AP_{Item::Ap, ap_mode_enter, ap_mode_apply, nullptr};
constexpr FocusItem CRS_{Item::Crs, crs_adj_enter, crs_adj_leave, nullptr};
// The squawk entry has no leave: the transponder page closes itself.
constexpr FocusItem XPDR_{Item::Xpdr, xpdr_open, nullptr, nullptr};
constexpr FocusItem END{Item::End, nullptr, nullptr, nullptr};

constexpr FocusItem SEQ_BARO_DG_HDG[] = {BARO, DG, HDG, END};
constexpr FocusItem SEQ_BARO_HDG_DG[] = {BARO, HDG, DG, END};
constexpr FocusItem SEQ_HDG[] = {HDG, END};
constexpr FocusItem SEQ_BARO_DG_HDG_ALT[] = {BARO, DG, HDG, ALT, END};
constexpr FocusItem SEQ_BARO_ALT[] = {BARO, ALT, END};
constexpr FocusItem SEQ_AP_DG[] = {BARO_, DG_, HDG_, ALT_, VS_, AP_, END};
constexpr FocusItem SEQ_BARO_HDG_ALT_DG[] = {BARO, HDG, ALT, DG, END};
constexpr FocusItem SEQ_AP[] = {BARO_, HDG_, ALT_, VS_, AP_, END};
constexpr FocusItem SEQ_AP_AIDED[] = {BARO_, HDG_, ALT_, VS_, AP, DG, END};
constexpr FocusItem SEQ_CRS_HDG[] = {CRS, HDG, END};
constexpr FocusItem SEQ_CRS_HDG_BARO[] = {CRS, HDG, BARO, END};
constexpr FocusItem SEQ_CRS_HDG_BARO_ALT[] = {CRS, HDG, BARO, ALT, END};
constexpr FocusItem SEQ_HDG_CRS[] = {HDG, CRS, END};
constexpr FocusItem SEQ_HDG_BARO_CRS[] = {HDG, BARO_, CRS, END};
constexpr FocusItem SEQ_AP_CRS[] = {HDG_, CRS_, BARO_, ALT_, VS_, AP_, END};
constexpr FocusItem SEQ_CRS_HDG_ALT[] = {CRS, HDG, ALT, END};
constexpr FocusItem SEQ_HDG_BARO_ALT_CRS[] = {HDG, BARO, ALT, CRS, END};
constexpr FocusItem SEQ_AP_CRS_AIDED[] = {HDG_, BARO_, ALT_, VS_, AP, CRS, END};
constexpr FocusItem SEQ_AP_NO_HDG[] = {BARO_, ALT_, VS_, AP_, END};
constexpr FocusItem SEQ_AP_HDG[] = {HDG_, BARO_, ALT_, VS_, AP_, END};
constexpr FocusItem SEQ_HDG_BARO_ALT[] = {HDG, BARO, ALT, END};
constexpr FocusItem SEQ_HDG_ALT[] = {HDG, ALT, END};
constexpr FocusItem SEQ_BARO_HDG[] = {BARO, HDG, END};
constexpr FocusItem SEQ_HDG_BARO[] = {HDG, BARO, END};
constexpr FocusItem SEQ_BARO[] = {BARO, END};
constexpr FocusItem SEQ_XPDR[] = {XPDR_, END};

// Indexed by FocusSequenceId.
constexpr const FocusItem* FOCUS_SEQUENCES[FOCUS_SEQUENCE_COUNT] = {
    SEQ_BARO_DG_HDG,  SEQ_BARO_HDG_DG,      SEQ_HDG,          SEQ_BARO_DG_HDG_ALT, SEQ_BARO_ALT,
    SEQ_AP_DG,        SEQ_BARO_HDG_ALT_DG,  SEQ_AP,           SEQ_AP_AIDED,        SEQ_CRS_HDG,
    SEQ_CRS_HDG_BARO, SEQ_CRS_HDG_BARO_ALT, SEQ_HDG_CRS,      SEQ_HDG_BARO_CRS,    SEQ_AP_CRS,
    SEQ_CRS_HDG_ALT,  SEQ_HDG_BARO_ALT_CRS, SEQ_AP_CRS_AIDED, SEQ_AP_NO_HDG,       SEQ_AP_HDG,
    SEQ_HDG_BARO_ALT, SEQ_HDG_ALT,          SEQ_BARO_HDG,     SEQ_HDG_BARO,        SEQ_BARO,
    SEQ_XPDR,
};

// ---------------------------------------------------------------------------
// Module state.

struct Input {
  // Focus state.
  FocusSequenceId sequence;
  int position;
  int sticky;
  int inactivity;
};
Input g_input;

int any_control_held() { return hal_knob_down() || hal_left_down() || hal_right_down(); }

int autopilot_configured() {
  const int serial2 = settings_get(SERIAL_2);
  return serial2 == 3 || serial2 == 4;
}

// ---------------------------------------------------------------------------
// Choice of the focus sequence for the first knob push.

FocusSequenceId choose_mode0(int h, int a, int s, int b, int p, int xpdr_layout) {
  if (h) {
    if (a) return p ? FS_AP_AIDED : (s ? FS_BARO_HDG_ALT_DG : FS_BARO_HDG_DG);
    return p ? FS_AP_DG : (s ? FS_BARO_DG_HDG_ALT : FS_BARO_DG_HDG);
  }
  if (xpdr_layout) return FS_NONE;
  if (s) return p ? FS_AP : FS_BARO_ALT;
  if (b) return p ? FS_AP : FS_BARO_HDG;
  return p ? FS_AP_HDG : FS_BARO;
}

FocusSequenceId choose_mode1(int h, int a, int s, int f, int p, int hsi_mode) {
  if (h) {
    if (a) {
      if (p) return FS_AP_CRS_AIDED;
      if (s) return FS_HDG_BARO_ALT_CRS;
      return f ? FS_HDG_BARO_CRS : FS_HDG_CRS;
    }
    if (p) return FS_AP_CRS;
    if (s) return f ? FS_CRS_HDG_BARO_ALT : FS_CRS_HDG_ALT;
    return f ? FS_CRS_HDG_BARO : FS_CRS_HDG;
  }
  if (s) return p ? FS_AP_HDG : (f ? FS_HDG_BARO_ALT : FS_HDG_ALT);
  if (hsi_mode == NAV_HSI || hsi_mode == NAV_ARC) return p ? FS_AP_HDG : (f ? FS_HDG_BARO : FS_HDG);
  return FS_NONE;
}

FocusSequenceId choose_sequence() {
  const int mode = display_mode_get();
  const int p = autopilot_configured();
  FocusSequenceId chosen = FS_NONE;
  if (mode == DISPLAY_ATTITUDE) {
    chosen = choose_mode0(heading_field_shown(), remote_mag_available(), set_alt_shown(),
                          hdg_bug_in_use(), p, transponder_layout_active());
  } else if (mode == DISPLAY_HEADING) {
    chosen = choose_mode1(heading_field_shown(), remote_mag_available(), set_alt_shown(),
                          altitude_field_shown(), p, nav_page_get());
  }
  // An autopilot steering to a waypoint has no heading bug to offer.
  const int ap_mode = ap_mode_get();
  if (p && ap_engaged_get() && ap_mode != 1 && ap_mode != 2) {
    if (chosen == FS_AP_HDG || (mode == DISPLAY_ATTITUDE && chosen == FS_AP)) chosen = FS_AP_NO_HDG;
  }
  return chosen;
}

// A knob push: starts or steps the focus sequence. Returns the event left
// for the pages.
int focus_step(int event) {
  if (g_input.sequence == FS_NONE) {
    if (!ui_idle()) return event;
    g_input.sequence = choose_sequence();
    g_input.position = 0;
    g_input.sticky = 0;
    if (transponder_layout_active() && settings_get(SERIAL_2) == 1) {
      g_input.sequence = FS_XPDR;
      g_input.sticky = 1;
    }
    if (g_input.sequence == FS_NONE) return event;
  }
  const FocusItem* items = FOCUS_SEQUENCES[g_input.sequence];
  const int sticky = g_input.sticky;
  if (g_input.position == 0) {
    items[0].enter();
    g_input.position = 1;
  } else {
    const FocusItem& item = items[g_input.position - 1];
    if (item.leave) {
      const int changed = item.finished ? item.finished() : 0;
      item.leave();
      if (changed) {
        focus_reset();
        // A pilot adjustment of the gyro heading tells the magnetometer
        // processing where the aircraft really points.
        if (item.item == Item::Dg || item.item == Item::Crs) heading_adjust_done();
      } else if (items[g_input.position].item != Item::End) {
        items[g_input.position].enter();
        ++g_input.position;
      } else {
        focus_reset();
      }
    }
  }
  return sticky ? event : 0;
}

// ---------------------------------------------------------------------------
// Dispatcher steps.

// Long knob press: the next unit function, as FUNCTION_LOCK and the link
// module allow.
void unit_function_cycle() {
  const int locked = settings_get(FUNCTION_LOCK) != 0;
  const int link = settings_get(SERIAL_3) == 1;
  const int mode = display_mode_get();
  int next = mode;
  if (mode == DISPLAY_ATTITUDE) {
    next = locked ? DISPLAY_ATTITUDE : DISPLAY_HEADING;
  } else if (mode == DISPLAY_HEADING) {
    next = link ? DISPLAY_TRAFFIC : (locked ? DISPLAY_HEADING : DISPLAY_ATTITUDE);
  } else if (mode == DISPLAY_TRAFFIC) {
    next = locked ? DISPLAY_HEADING : DISPLAY_ATTITUDE;
  }
  settings_set(UNIT_FUNCTION, next);
  display_mode_refresh();
  field_layout_store(next);
  leave_all_edits();
}

// Short left press: data-field menu, then setup menu, then (before any knob
// action) installation menu, then close everything.
void left_button_ladder() {
  const int xpdr_layout = transponder_layout_active();
  if (ui_idle()) {
    if (!xpdr_layout) {
      field_menu_enter();
      if (display_mode_get() == 4) traffic_menu_open();
      menu_set_install_mode(0);
    }
    // On the transponder layout the left button is the IDENT key.
    if (xpdr_layout && settings_get(SERIAL_2) == 1 && hal_xpdr_mode() != 0 &&
        (hal_xpdr_status() & 0x09) == 0)
      hal_xpdr_ident();
    return;
  }
  if (traffic_menu_is_open()) {
    traffic_menu_close();
    leave_all_edits();
    return;
  }
  if (field_menu_active() && !menu_install_mode() && !field_menu_touched()) {
    field_menu_leave();
    menu_set_install_mode(0);
    menu_enter();
    return;
  }
  if (menu_is_active() && !menu_install_mode() && !menu_touched()) {
    menu_enter();
    menu_set_install_mode(1);
    return;
  }
  // The gyro calibration must not be interrupted while it measures.
  if (hal_gyro_cal_poll() == GYRO_CAL_MEASURING) return;
  if (magcal_state_get() == 2) {
    magcal_cancel();
  } else if (xpdr_page_state() != 0) {
    xpdr_close();
    focus_reset();
  } else if (!(menu_install_mode() && menu_refused_pending())) {
    if (ap_mode_active())
      ap_mode_handle(EV_LEFT_RELEASE);
    else
      leave_all_edits();
    focus_reset();
  }
}

// The knob editors, in the order they take an event: the first open one
// gets it. Every one counts against "idle" and closes on leave_all_edits;
// the data-field menu takes its events after the chain, from the dispatcher.
struct Editor {
  int (*open)();
  int (*handle)(int event);  // null: not in the event chain
  void (*leave)();
  bool leave_only_when_open;  // its closing sends or commits
};

int xpdr_page_open() { return xpdr_page_state() != 0; }

constexpr Editor EDITORS[] = {
    {set_baro_active, set_baro_handle, set_baro_leave, false},
    {dg_adj_active, dg_adj_handle, dg_adj_leave, false},
    {crs_adj_active, crs_adj_handle, crs_adj_leave, false},
    {hdg_bug_active, hdg_bug_handle, hdg_bug_leave, false},
    {ap_mode_active, ap_mode_handle, ap_mode_cancel, false},
    {set_alt_active, set_alt_handle, set_alt_leave, false},
    {set_vs_active, set_vs_handle, set_vs_leave, false},
    {menu_is_active, menu_handle_event, menu_exit, true},
    {field_menu_active, nullptr, field_menu_leave, false},
    {brightness_menu_is_open, brightness_handle, brightness_menu_close, false},
    {xpdr_page_open, xpdr_handle_event, xpdr_close, true},
    {traffic_menu_is_open, traffic_page_event, traffic_menu_close, true},
};

int editor_chain(int event) {
  for (const Editor& e : EDITORS)
    if (e.handle && e.open()) return e.handle(event);
  // The arc picture's range follows the knob without taking the event from
  // the data fields.
  if (display_mode_get() == DISPLAY_HEADING && nav_page_get() == NAV_ARC && !field_menu_active())
    arc_range_handle(event);
  return event;
}

int editors_idle() {
  for (const Editor& e : EDITORS)
    if (e.open()) return 0;
  return 1;
}

void editors_leave_all() {
  for (const Editor& e : EDITORS)
    if (!e.leave_only_when_open || e.open()) e.leave();
}

void dispatch(int event) {
  inactivity_restart();

  if (hal_power_down_pending() && any_control_held()) {
    hal_power_down_cancel();
    return;
  }
  if (hal_on_battery() && event == EV_LEFT_LONG && hal_right_down()) {
    hal_power_off();
    return;
  }

  if (startup_active()) {
    if (event == EV_KNOB_RELEASE || event == EV_LEFT_RELEASE || event == EV_RIGHT_RELEASE)
      startup_skip();
    return;
  }

  const int mode = display_mode_get();
  if (mode == DISPLAY_ATTITUDE && event == EV_KNOB_RELEASE && alert_any_get()) {
    alert_acknowledge();
    return;
  }
  if (event == EV_KNOB_RELEASE && ui_idle() && transponder_layout_active() && hal_ident_request()) {
    hal_ident_request_clear();
    return;
  }

  if (settings_get(DEMO_MODE) != 0 && hal_left_down() && hal_right_down()) {
    // Both buttons restart the demonstration with the built-in layouts.
    fields_install_defaults();
    demo_reset();
    settings_set(DEMO_MODE, settings_get(DEMO_MODE));
    fields_load();
    menu_load();
    event = EV_NONE;
  }

  bool to_chain = false;
  if (event == EV_KNOB_RELEASE) event = focus_step(event);
  if (event == EV_RIGHT_LONG && ui_idle()) {
    brightness_menu_open();
    event = EV_NONE;
    to_chain = true;
  }

  if (!to_chain && event != EV_NONE) {
    if (brightness_menu_is_open() &&
        (event == EV_KNOB_RELEASE || event == EV_RIGHT_RELEASE || event == EV_LEFT_RELEASE)) {
      if (event == EV_LEFT_RELEASE)
        brightness_handle(event);
      else
        brightness_menu_close();
      event = EV_NONE;
    } else if (event == EV_LEFT_RELEASE) {
      left_button_ladder();
      event = EV_NONE;
    } else if (event == EV_LEFT_LONG && ui_idle() && transponder_layout_active() &&
               settings_get(SERIAL_2) == 1) {
      xpdr_vfr();
      event = EV_NONE;
    } else if (event == EV_KNOB_LONG && ui_idle()) {
      unit_function_cycle();
      event = EV_NONE;
    }
  }

  if (event == EV_NONE) return;
  event = editor_chain(event);
  if (event == EV_NONE) return;
  event = field_menu_handle(event);
  if (mode == DISPLAY_TRAFFIC) {
    if (event != EV_NONE) traffic_page_event(event);
    return;
  }
  if (event == EV_NONE || transponder_layout_active()) return;
  const int turn = event == EV_KNOB_CW || event == EV_KNOB_CCW;
  if (!turn) return;
  if (mode == DISPLAY_ATTITUDE) {
    // Turning the knob on the attitude display sets the altimeter; the
    // next push closes it again.
    if (!set_baro_active()) {
      set_baro_enter();
      focus_reset();
      g_input.sequence = FS_BARO;
      g_input.position = 1;
    }
  } else if (mode == DISPLAY_HEADING && nav_page_get() != NAV_ARC && hdg_bug_in_use()) {
    hdg_bug_enter();
    focus_reset();
    g_input.sequence = FS_HDG;
    g_input.position = 1;
    hdg_bug_handle(event);
  }
}

}  // namespace

void input_init() {
  events_init();
  events_set_dispatcher({editors_idle, editors_leave_all, inactivity_restart});
  g_input = {};
  g_input.sequence = FS_NONE;
  g_input.inactivity = INACTIVITY_SECONDS;
  display_mode_refresh();
  // The brightness menu has no start-up step of its own; it starts closed.
  brightness_init();
}

void input_dispatch() {
  const int event = input_take_event();
  if (event != EV_NONE) dispatch(event);
}

void focus_reset() {
  g_input.sequence = FS_NONE;
  g_input.position = 0;
  g_input.sticky = 0;
}

void inactivity_restart() { g_input.inactivity = INACTIVITY_SECONDS; }

void inactivity_second() {
  if (g_input.inactivity > 0) {
    --g_input.inactivity;
    return;
  }
  knob_label_clear();
  leave_all_edits();
  focus_reset();
}

FocusSequenceId focus_sequence_current() { return g_input.sequence; }
int focus_position() { return g_input.position; }
int focus_sticky() { return g_input.sticky; }
int inactivity_remaining() { return g_input.inactivity; }
