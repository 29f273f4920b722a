/*
 * Runs the setup menu's procedure items: pitot zero, QD-Mag installation, the compass-rose and
 * in-flight magnetometer calibrations, the magnetometer and vibration monitors, gyro calibration,
 * the link-module Wi-Fi reset and the PulsarT ground test. The menu calls calibration_draw every
 * frame with the item and its editing flag, and sends knob turns, right-key events and soft-key
 * drawing through calibration_turn, calibration_right and calibration_right_softkey. Each of these
 * dispatches by item to the handlers here. All progress between calls is held in the one g_cal
 * record, which calibration_load clears and seeds from the calibration bank; hardware and
 * magnetometer progress is polled again on each draw.
 */
#include "setup/calibration.h"

#include "graphics/text.h"
#include "hal/hal.h"
#include "settings/settings.h"
#include "setup/menu.h"
#include "setup/sensors.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_rx.h"
#include "widgets/events.h"
#include "widgets/util.h"
#include "widgets/widgets.h"

namespace {

// Colors are 32-bit values with the alpha byte at the top, fully opaque here.
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color GREEN = MENU_SUCCESS_COLOR;
constexpr Color YELLOW = MENU_MESSAGE_COLOR;
constexpr Color GREY = MENU_DISABLED_COLOR;
constexpr Color KEY_COLOR = 0xFF06F4CE;
constexpr int RIGHT_KEY_X = 260;
constexpr int SOFT_KEY_Y = 225;
// Passed as the style argument of knob_label_set_value for the one-line prompts.
constexpr int SMALL = 3;  // value style of the small value line

// Checklist steps of the interference check, walked with the knob; the last entry is the review
// screen, not a system to engage.
constexpr const char* CHECKLIST[] = {"LIGHTS", "AVIONCS", "CONTROLS", "OTHER", "ALL ON", "REVIEW"};
// Index of "REVIEW" in CHECKLIST; it must stay the last index, because the knob stops there.
constexpr int CHECKLIST_REVIEW = 5;
// Indexed by the stored REMOTE_MAG_ORIENTATION value, whose table range is 0..9.
constexpr const char* ORIENTATIONS[] = {"LUP+WAFT", "LUP+WFOR", "LUP+WLT",  "LUP+WRT",  "LDN+WAFT",
                                        "LDN+WFOR", "LRT+WAFT", "LRT+WFOR", "LLT+WAFT", "LLT+WFOR"};
// Must match the length of ORIENTATIONS, which install_draw and install_turn use as the bound when
// clamping and stepping.
constexpr int ORIENTATION_COUNT = 10;
// Indexed by save_choice through the SAVE_YES..SAVE_NO enum below, so their orders must agree.
constexpr const char* SAVE_CHOICES[] = {"YES", "Y/N?", "NO"};
// Save choices, in knob order.
enum : int { SAVE_YES = 0, SAVE_ASK = 1, SAVE_NO = 2 };
// Indexed by wifi_reset_state, which only ever holds 0, 1 or 2.
constexpr const char* WIFI_STATES[] = {"NO", "YES", "COMPLETE"};
// Four spinner glyphs; rose_draw steps through them modulo 4.
constexpr const char SPINNER[] = "/-\\|";
// Entered roll and pitch run from -100 to +100 tenths, that is -10.0 to +10.0 degrees.
constexpr int ANGLE_LIMIT = 100;  // installation angles, tenths of a degree

// QD-Mag installation steps.
enum class Step : int { Start, Interference, Orientation, Angles, Roll, Pitch, Save, Complete };

// Ground test: frames of "Connecting" and then of "No Response".
constexpr int GTM_CONNECTING_FRAMES = 71;
// From this frame on the request is dropped; the counter advances once per draw, so the wait
// depends on the frame rate.
constexpr int GTM_GIVE_UP_FRAME = 140;

// Gyro calibration states of the hardware layer.
enum : int { GYRO_IDLE, GYRO_STABILISE, GYRO_CALIBRATING, GYRO_SAVING, GYRO_COMPLETE, GYRO_FAILED };
// Magnetometer calibration states (sensors.h).
enum : int {
  // Idle: nothing is running, and the right key can start a calibration.
  MAGCAL_IDLE,
  // Started but not yet collecting; inflight_draw shows WAIT for it.
  MAGCAL_START,
  // While in this state calibration_holds_push holds the push for any item.
  MAGCAL_COLLECTING,
  // Shown as SAVING by magcal_result_draw.
  MAGCAL_COMPUTING,
  // Shown as COMPLETE by magcal_result_draw.
  MAGCAL_COMPLETE,
  // Shown as FAILED by magcal_result_draw; rose_draw also restores the stored calibration here.
  MAGCAL_FAILED,
  // Treated like idle by the draw and soft-key code, but calibration_right starts a calibration
  // only from MAGCAL_IDLE.
  MAGCAL_CANCEL
};

// Everything the procedures carry between frames; calibration_load zeroes it and then reloads the
// three copies from the calibration bank.
struct Calibration {
  // Compared with < and > against other Step values, so the Step declaration order is part of the
  // logic.
  Step install_step;
  // Nonzero while the QD-Mag value is being edited, shown in magenta; it is set at the start of
  // installation and toggled at Complete.
  int install_value_edit;
  // -1 asks interference_draw to restart the min/max tracking before it draws; otherwise it is a
  // CHECKLIST index.
  int interference_step;
  // Running extremes of the field-deviation percentage; they start at 500 and -500, so the first
  // reading replaces both.
  float interference_min, interference_max;
  // The checklist step at which each extreme was seen, shown on the review screen.
  int interference_min_step, interference_max_step;
  // SAVE_YES, SAVE_ASK or SAVE_NO; each installation starts at SAVE_ASK.
  int save_choice;
  // Working copies edited with the knob; roll and pitch are in tenths of a degree, and they reach
  // the calibration bank only on a confirmed save (orientation is stored at each step).
  int roll_copy, pitch_copy, orientation_copy;
  // Set on the first frame of collecting; the heading at that moment becomes the reference for the
  // remaining turns.
  int rose_started;
  float rose_start_heading;
  // Index into SPINNER, advanced once per draw while collecting.
  int spinner;
  // 0 means asking, 1 means armed (the knob has said YES), 2 means the reset message has been
  // sent.
  int wifi_reset_state;
  // gtm_counter counts draw frames since the ground-test request and is reset when a new request
  // is made or the wait is abandoned.
  int gtm_requested, gtm_counter;
  // Read by calibration_holds_push, calibration_right and the soft-key code between polls.
  int gyro_state;  // as last polled
};
Calibration g_cal;

// Rounds half away from zero; a value no int holds (NaN included) reads 0
// when not a number and the nearest int limit otherwise.
int round_int(float v) {
  // A NaN is the only value unequal to itself, so this catches NaN without needing <cmath>.
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31, so any value that could overflow the cast after
  // +0.5 returns INT_MAX here.
  if (v >= 2147483520.0f) return 2147483647;
  // -2^31 is exact in float; at or below it the result is INT_MIN, written as -2147483647 - 1 so
  // the constant stays within int.
  if (v <= -2147483648.0f) return -2147483647 - 1;
  // Truncation after adding ±0.5 rounds halves away from zero: 2.5 gives 3, -2.5 gives -3, and 1.4
  // gives 1.
  return static_cast<int>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// Modulo with a result in 0..n-1 for negative values too.
int wrap_mod(int v, int n) {
  // n must be positive; the C++ % keeps the dividend's sign, so wrap_mod(-30, 360) first gives -30
  // and then returns 330.
  const int r = v % n;
  return r < 0 ? r + n : r;
}

// Sets the value line under the knob label.
void value(const char* text, int style, Color color) { knob_label_set_value(text, style, color); }
// Each flag shows or hides the arrow on its side, hinting which way the knob can still turn.
void arrows(int left, int right) {
  knob_label_show_left_arrow(left);
  knob_label_show_right_arrow(right);
}
// The three message lines, yellow unless a color is given; nullptr leaves a line empty.
void lines(const char* a, const char* b, const char* c, Color color = YELLOW) {
  message_show(a, b, c, color);
}

// A compass-rose heading as shown: north reads 360.
int rose_degrees(int heading) { return heading == 0 ? 360 : heading; }

// "Roll Right 4.0 Pitch Up 2.0" from degrees.
void attitude_line(char* out, int size, float roll, float pitch) {
  // Magnitudes are printed with a direction word instead of a sign: roll -4.04 and pitch 2.0 give
  // "Roll Left 4.0 Pitch Up 2.0".
  text_format(out, size, "Roll %s %2.1f Pitch %s %2.1f", roll >= 0.0f ? "Right" : "Left",
              static_cast<double>(roll < 0.0f ? -roll : roll), pitch >= 0.0f ? "Up" : "Down",
              static_cast<double>(pitch < 0.0f ? -pitch : pitch));
}

// Formats tenths as a signed decimal: 25 gives "+2.5", -7 gives "-0.7", and 0 gives "0.0" with no
// sign.
void tenths_text(char* out, int size, int v) {
  const int magnitude = v < 0 ? -v : v;
  text_format(out, size, "%s%d.%d", v > 0 ? "+" : (v < 0 ? "-" : ""), magnitude / 10,
              magnitude % 10);
}

// ---------------------------------------------------------------------------
// Pitot zero (item 9).

void pitot_draw(int editing, Color color) {
  // Outside editing only the prompt is shown; the measurement is armed by calibration_edit_toggled
  // when editing begins.
  if (!editing) {
    value("PRESS TO ZERO", SMALL, color);
    return;
  }
  // Keeps the inactivity timer from ending the menu while the measurement runs.
  inactivity_keep_alive();
  arrows(0, 0);
  value("PRESS TO STOP", SMALL, color);
  // Both alignment flags must be set before any measuring is shown.
  if (!hal_align_complete() || !hal_align_complete_2()) {
    lines("Waiting for Align Complete...", nullptr, nullptr);
    return;
  }
  // In state 2 the right key offers ZERO, and calibration_right steps the measurement on its
  // press.
  if (hal_zero_cal_state() == 2) {
    lines("Uncover Pitot.", "Aicraft must be stationary", "and in still air");
    return;
  }
  int status = 0;
  float difference = 0.0f;
  // Returns false while the measurement is still running, so this screen repeats each frame until
  // a result arrives.
  if (!hal_zero_cal_step(&status, &difference)) {
    lines("Measuring...", nullptr, nullptr);
    return;
  }
  char text[MESSAGE_TEXT_SIZE];
  // A status of 0 is reported as success; any other status shows the difference as too large.
  if (status == 0) {
    text_format(text, sizeof text, "P-S Difference %3.1f", static_cast<double>(difference));
    lines("Measurement Complete", text, nullptr);
    // The airspeed trim starts again from the new zero.
    menu_clear_ias_trim_copy();
  } else {
    text_format(text, sizeof text, "P-S Difference too large %3.1f",
                static_cast<double>(difference));
    lines("Measurement Failed", text, nullptr);
  }
  // Drawn last, so after a result the value line reads EXIT instead of STOP.
  value("PRESS TO EXIT", SMALL, color);
}

// ---------------------------------------------------------------------------
// QD-Mag installation (item 28).

Color install_value_color() { return g_cal.install_value_edit ? MAGENTA : WHITE; }

// Each frame compares the current field magnitude with the reference and tracks the extremes over
// the checklist steps before REVIEW; REVIEW only shows them.
void interference_draw() {
  // install_right sets the step to -1 when installation begins, so the first draw starts a fresh
  // min and max.
  if (g_cal.interference_step < 0) {
    g_cal.interference_min = 500.0f;
    g_cal.interference_max = -500.0f;
    g_cal.interference_min_step = g_cal.interference_max_step = 0;
    g_cal.interference_step = 0;
  }
  const int step = g_cal.interference_step;
  knob_label_set_title("INTERFERENCE", 0, MAGENTA);
  value(CHECKLIST[step], 0, install_value_color());
  // No left arrow on the first step and no right arrow on REVIEW, matching the bounds install_turn
  // enforces.
  arrows(step != 0, step != CHECKLIST_REVIEW);

  float raw[3];
  mag_read_raw(raw);
  // Percentage by which the field magnitude falls short of the reference: a magnitude of 0.9 times
  // the reference reads 10, and one of 1.1 times reads -10.
  const float current = (1.0f - vector_length(raw[0], raw[1], raw[2]) / mag_field_ref()) * 100.0f;
  char a[MESSAGE_TEXT_SIZE], b[MESSAGE_TEXT_SIZE], c[MESSAGE_TEXT_SIZE];
  // The extremes only move on steps before REVIEW, so returning to an earlier step with the knob
  // can still widen them.
  if (step < CHECKLIST_REVIEW) {
    if (current > g_cal.interference_max) {
      g_cal.interference_max = current;
      g_cal.interference_max_step = step;
    }
    if (current < g_cal.interference_min) {
      g_cal.interference_min = current;
      g_cal.interference_min_step = step;
    }
    text_format(a, sizeof a, "Cur: %2.0f  Min:%2.0f  Max:%2.0f", static_cast<double>(current),
                static_cast<double>(g_cal.interference_min),
                static_cast<double>(g_cal.interference_max));
    lines("Interference Checklist", "Engage each system for 10 sec", a);
    return;
  }
  // The spread between the extremes; for example, a min of -3 and a max of 12 show as 15%.
  const float range = g_cal.interference_max - g_cal.interference_min;
  text_format(a, sizeof a, "Interference range: %d%%", round_int(range < 0.0f ? -range : range));
  text_format(b, sizeof b, "Min: %s %d", CHECKLIST[g_cal.interference_min_step],
              round_int(g_cal.interference_min));
  text_format(c, sizeof c, "Max: %s %d", CHECKLIST[g_cal.interference_max_step],
              round_int(g_cal.interference_max));
  lines(a, b, c);
}

// Draws the QD-Mag installation step by step; install_right advances the step and install_turn
// edits the value of the current step.
void install_draw(int editing, Color color) {
  // Leaving the item sends the procedure back to Start, so the next entry begins again.
  if (!editing) {
    g_cal.install_step = Step::Start;
    value("INSTALL MENU", SMALL, color);
    return;
  }
  // The Start screen waits for a key without keeping the menu alive; every later step does keep it
  // alive.
  if (g_cal.install_step != Step::Start) inactivity_keep_alive();
  char text[MESSAGE_TEXT_SIZE];
  arrows(0, 0);
  switch (g_cal.install_step) {
    case Step::Start: {
      knob_label_set_title("QDMAG INSTL", 0, MAGENTA);
      value("PRESS INSTALL", SMALL, color);
      char ident[9];
      // ident receives the hex text of the module's query reply; 4 is the count passed to
      // hex_write, and the buffer holds 9 characters.
      hex_write(hal_remote_mag_query(), 4, ident);
      uint8_t version[REMOTE_MAG_VERSION_SIZE] = {};
      hal_remote_mag_version(version);
      // A first version byte of 0xFF is shown as "Not detected"; any other value is printed as
      // three numbers.
      if (version[0] != 0xFF)
        text_format(text, sizeof text, "SW VER: %d.%d.%d 0x%s", version[0], version[1], version[2],
                    ident);
      else
        text_format(text, sizeof text, "QD-Mag Ver: Not detected");
      lines("QD-Mag Installation procedure", "Press right button to begin.", text);
      break;
    }
    case Step::Interference: interference_draw(); break;
    case Step::Orientation:
      // A stored orientation outside 0..9 is shown and edited as 0.
      if (g_cal.orientation_copy >= ORIENTATION_COUNT || g_cal.orientation_copy < 0)
        g_cal.orientation_copy = 0;
      knob_label_set_title("INSTL ORIENT", 0, MAGENTA);
      value(ORIENTATIONS[g_cal.orientation_copy], 0, install_value_color());
      arrows(g_cal.orientation_copy != 0, g_cal.orientation_copy != ORIENTATION_COUNT - 1);
      lines("Installation Orientation", "Select orienation from the list", nullptr);
      break;
    case Step::Angles:
      knob_label_set_title("QD-50", 0, MAGENTA);
      value("INSTL ANGLES", 0, MAGENTA);
      // Shows the main unit's live attitude, which the QD-Mag is to be mounted to match.
      attitude_line(text, sizeof text, hal_roll_deg(), hal_pitch_deg());
      lines("Install the QD-Mag to match", "these QD-50 angles closely", text);
      break;
    case Step::Roll:
    case Step::Pitch: {
      const bool roll = g_cal.install_step == Step::Roll;
      const int v = roll ? g_cal.roll_copy : g_cal.pitch_copy;
      knob_label_set_title(roll ? "ROLL ANGLE" : "PITCH ANGLE", 0, MAGENTA);
      char shown[16];
      tenths_text(shown, sizeof shown, v);
      value(shown, 0, install_value_color());
      // The arrows mark how far the entry can still move inside ±ANGLE_LIMIT.
      arrows(v > -ANGLE_LIMIT, v < ANGLE_LIMIT);
      if (roll)
        lines("Enter the measured Roll angle", "(+) Roll right, (-) Roll left", nullptr);
      else
        lines("Enter the measured Pitch angle", "(+) Pitch up, (-) Pitch down", nullptr);
      break;
    }
    case Step::Save: {
      knob_label_set_title("SAVE (Y/N)", 0, MAGENTA);
      value(SAVE_CHOICES[g_cal.save_choice], 0, install_value_color());
      arrows(g_cal.save_choice != SAVE_YES, g_cal.save_choice != SAVE_NO);
      // When the QD-Mag reports its own valid mounting, its measured angles are shown; roll comes
      // from hal_remote_mag_cal_b and pitch from hal_remote_mag_cal_a, the same pairing
      // install_right saves.
      if (hal_remote_mag_cal_valid())
        attitude_line(text, sizeof text, hal_remote_mag_cal_b(), hal_remote_mag_cal_a());
      else
        attitude_line(text, sizeof text, static_cast<float>(g_cal.roll_copy) / 10.0f,
                      static_cast<float>(g_cal.pitch_copy) / 10.0f);
      lines("Save these QD-MAG", "installation settings? (Y/N)", text);
      break;
    }
    case Step::Complete:
      knob_label_set_title("QDMAG INSTL", 0, MAGENTA);
      value("COMPLETE", 0, MAGENTA);
      lines("Ready for calibration", "Press DONE to exit", nullptr);
      break;
  }
}

// The QD-Mag's own angle in tenths, as stored: rounded, within the entry's
// range; a reading that is not a number keeps the entered value.
int own_angle_tenths(float degrees, int entered) {
  // A NaN reading falls back to the angle entered by hand.
  if (!(degrees == degrees)) return entered;
  // Degrees become stored tenths and are clamped to the entry range: 4.26° gives 43, and 12.0°
  // gives 120, clamped to 100.
  int v = round_int(degrees * 10.0f);
  if (v > ANGLE_LIMIT) v = ANGLE_LIMIT;
  if (v < -ANGLE_LIMIT) v = -ANGLE_LIMIT;
  return v;
}

// Each right-key release moves one step forward; Save holds until the knob leaves "Y/N?", and
// Angles skips Roll and Pitch when the module measures its own mounting.
void install_right() {
  switch (g_cal.install_step) {
    case Step::Start:
      // Starting also resets the interference tracking (through the -1 step) and the save answer,
      // so a repeated installation does not reuse them.
      g_cal.install_value_edit = 1;
      g_cal.interference_step = -1;
      g_cal.save_choice = SAVE_ASK;
      g_cal.install_step = Step::Interference;
      break;
    case Step::Interference: g_cal.install_step = Step::Orientation; break;
    case Step::Orientation:
      if (g_cal.orientation_copy >= ORIENTATION_COUNT || g_cal.orientation_copy < 0)
        g_cal.orientation_copy = 0;
      // The orientation is stored as a full word here, while install_turn stores it through the
      // byte accessor; both keep 0..9 intact.
      calib_set_word(REMOTE_MAG_ORIENTATION, g_cal.orientation_copy);
      g_cal.install_step = Step::Angles;
      break;
    case Step::Angles:
      // The knob edits start from the angles currently stored.
      g_cal.roll_copy = calib_get_word(REMOTE_MAG_ROLL);
      g_cal.pitch_copy = calib_get_word(REMOTE_MAG_PITCH);
      // A QD-Mag that measures its own mounting needs no angles entered.
      g_cal.install_step = hal_remote_mag_cal_valid() ? Step::Save : Step::Roll;
      break;
    case Step::Roll: g_cal.install_step = Step::Pitch; break;
    case Step::Pitch: g_cal.install_step = Step::Save; break;
    case Step::Save:
      // While the answer is still "Y/N?", the key does nothing, so a save needs an explicit YES or
      // NO.
      if (g_cal.save_choice == SAVE_ASK) break;
      if (g_cal.save_choice == SAVE_YES) {
        int roll = g_cal.roll_copy, pitch = g_cal.pitch_copy;
        if (hal_remote_mag_cal_valid()) {
          // A module that measured itself supplies the angles; each one falls back to the entered
          // copy if its reading is NaN.
          roll = own_angle_tenths(hal_remote_mag_cal_b(), roll);
          pitch = own_angle_tenths(hal_remote_mag_cal_a(), pitch);
        }
        calib_set_word(REMOTE_MAG_ROLL, roll);
        calib_set_word(REMOTE_MAG_PITCH, pitch);
        // The angles are stored before the hook, the settle delay and mount_compute run.
        hal_install_hook_b();
        hal_delay(300);  // the QD-Mag settles before its mounting is measured
        mount_compute();
      }
      g_cal.install_step = Step::Complete;
      break;
    // At Complete the key only toggles the value's edit highlight.
    case Step::Complete: g_cal.install_value_edit ^= 1; break;
  }
}

// direction is added as given; a move that would leave the range is ignored, so values stop at
// their ends and do not wrap.
void install_turn(int direction) {
  switch (g_cal.install_step) {
    case Step::Interference: {
      const int next = g_cal.interference_step + direction;
      if (next >= 0 && next <= CHECKLIST_REVIEW) g_cal.interference_step = next;
      break;
    }
    case Step::Orientation: {
      if (g_cal.orientation_copy >= ORIENTATION_COUNT || g_cal.orientation_copy < 0)
        g_cal.orientation_copy = 0;
      const int next = g_cal.orientation_copy + direction;
      if (next < 0 || next >= ORIENTATION_COUNT) break;
      g_cal.orientation_copy = next;
      // Each accepted knob step stores the orientation at once and calls hal_install_hook_a,
      // before the right key is pressed.
      calib_set(REMOTE_MAG_ORIENTATION, next);
      hal_install_hook_a();
      break;
    }
    case Step::Roll:
    case Step::Pitch: {
      // A reference to the copy being edited, so one path serves both Roll and Pitch.
      int& v = g_cal.install_step == Step::Roll ? g_cal.roll_copy : g_cal.pitch_copy;
      const int next = v + direction;
      if (next >= -ANGLE_LIMIT && next <= ANGLE_LIMIT) v = next;
      break;
    }
    case Step::Save: {
      const int next = g_cal.save_choice + direction;
      // Bounds follow the enum's knob order: YES is 0, Y/N? is 1, and NO is 2.
      if (next >= SAVE_YES && next <= SAVE_NO) g_cal.save_choice = next;
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Magnetometer calibrations (items 29 and 34).

// States 3 to 5, shared by both methods.
bool magcal_result_draw(int state, Color color, const char* failed_line) {
  // Returns true for the three end states it draws; for any other state it draws nothing, and the
  // caller draws its own screen.
  if (state == MAGCAL_COMPUTING) {
    value("SAVING..", SMALL, GREEN);
    lines(nullptr, nullptr, nullptr, GREEN);
    return true;
  }
  if (state == MAGCAL_COMPLETE) {
    value("COMPLETE", SMALL, color);
    lines("Magnetic calibration", "successfully completed", "Press DONE", GREEN);
    return true;
  }
  if (state == MAGCAL_FAILED) {
    value("FAILED", SMALL, color);
    lines("Calibration failed", failed_line, "Please try again");
    return true;
  }
  return false;
}

// The turn still needed to the next point: the heading turned since the
// first point, against the next point's heading, in -180..179.
void rose_turn_value(Color color) {
  // Before the first point the turn shows 360.
  char text[16];
  if (!g_cal.rose_started) {
    text_format(text, sizeof text, "%d", 360);
    value(text, SMALL, color);
    return;
  }
  // Shown as ">> n >>" when the result is negative, "<< n <<" when positive, and in green at 0.
  const int d = rose_turn_needed(hal_heading_deg(), g_cal.rose_start_heading, rose_next_heading());
  if (d < 0)
    text_format(text, sizeof text, ">> %d >>", -d);
  else if (d > 0)
    text_format(text, sizeof text, "<< %d <<", d);
  else
    text_format(text, sizeof text, ">> %d <<", 0);
  value(text, SMALL, d == 0 ? GREEN : color);
}

// Walks the 12-point rose: between points it asks the user to turn to the next heading, and during
// a point it shows progress.
void rose_draw(int editing, Color color) {
  const int state = magcal_state_get();
  if (!editing) {
    // Leaving the item ends a calibration that is still under way.
    if (state != MAGCAL_IDLE && state != MAGCAL_CANCEL) magcal_cancel();
    value("PRESS TO CAL", SMALL, color);
    return;
  }
  // The method is set again on every frame while editing, so the shared calibration runs as the
  // rose method.
  magcal_set_method(0);
  arrows(0, 0);
  if (state == MAGCAL_IDLE || state == MAGCAL_CANCEL) {
    value("PRESS CALIB", SMALL, color);
    lines("12 point compass rose", "calibration procedure.",
          hal_ahrs_valid() ? "Press right button to begin." : "Waiting for Align complete...");
    // A fresh start forgets the previous reference heading.
    g_cal.rose_started = 0;
    return;
  }
  inactivity_keep_alive();
  if (magcal_result_draw(state, color, "Previous calibration restored")) {
    // The stored calibration goes back into use.
    if (state == MAGCAL_FAILED) mag_init();
    return;
  }
  char a[MESSAGE_TEXT_SIZE], b[MESSAGE_TEXT_SIZE];
  // Between points, the turn still to make is shown on the value line.
  if (!rose_collecting()) {
    text_format(b, sizeof b, "%d deg", rose_degrees(rose_next_heading()));
    lines("Orient aircraft to ", b, "Then press right button");
    rose_turn_value(color);
    return;
  }
  // The heading at the first collected point becomes the reference for all later turn readings.
  if (!g_cal.rose_started) {
    g_cal.rose_started = 1;
    g_cal.rose_start_heading = hal_heading_deg();
  }
  text_format(b, sizeof b, "%d deg", rose_degrees(rose_point_heading()));
  lines("Calibration in progress", "at", b);
  g_cal.spinner = (g_cal.spinner + 1) % 4;
  // The point number counts up from the points left: 12 left shows 1/12, and 1 left shows 12/12.
  text_format(a, sizeof a, "%d/12 %c", 13 - rose_points_left(), SPINNER[g_cal.spinner]);
  value(a, SMALL, color);
}

// Shares the magnetometer calibration states with the rose, but selects method 1 and collects
// without key presses after the start.
void inflight_draw(int editing, Color color) {
  const int state = magcal_state_get();
  if (!editing) {
    // Leaving mid-calibration cancels it, as in the rose item.
    if (state != MAGCAL_IDLE && state != MAGCAL_CANCEL) magcal_cancel();
    value("PRESS TO CAL", SMALL, color);
    return;
  }
  magcal_set_method(1);
  arrows(0, 0);
  if (state == MAGCAL_IDLE || state == MAGCAL_CANCEL) {
    value("PRESS CALIB", SMALL, color);
    lines("Fly for ten minutes", "and execute two 360s", "in each direction.");
    return;
  }
  inactivity_keep_alive();
  if (state == MAGCAL_START) {
    value("WAIT..", SMALL, color);
    lines("Calibration will", "begin automatically", nullptr);
    return;
  }
  if (state == MAGCAL_COLLECTING) {
    char text[MESSAGE_TEXT_SIZE];
    text_format(text, sizeof text, "%d%%", magcal_progress());
    value("CALIBRATING..", SMALL, color);
    lines("Calibration in progress", text, nullptr);
    return;
  }
  // The three end states are drawn by the shared helper; any other state leaves the screen as
  // already drawn this frame.
  magcal_result_draw(state, color, "Previous calibration retained");
}

// ---------------------------------------------------------------------------
// Monitors (items 31 and 32).

void mag_monitor_draw(int editing, Color color) {
  if (!editing) {
    value("PRESS TO VIEW", SMALL, color);
    return;
  }
  inactivity_keep_alive();
  arrows(0, 0);
  value("PRESS TO STOP", SMALL, color);
  // Takes one snapshot of the monitor values per frame, printed as mounting trim, offsets with two
  // scale factors, and the level vector with the heading.
  const MagMonitor m = mag_monitor_get();
  char a[MESSAGE_TEXT_SIZE], b[MESSAGE_TEXT_SIZE], c[MESSAGE_TEXT_SIZE];
  text_format(a, sizeof a, "Trim RPY %2.1f, %2.1f, %2.1f", static_cast<double>(m.mount_roll),
              static_cast<double>(m.mount_pitch), static_cast<double>(m.mount_yaw));
  text_format(b, sizeof b, "%2.1f %2.1f %2.1f | %1.2f %1.2f", static_cast<double>(m.offset[0]),
              static_cast<double>(m.offset[1]), static_cast<double>(m.offset[2]),
              static_cast<double>(m.scale[0]), static_cast<double>(m.scale[1]));
  text_format(c, sizeof c, "XYZ %2.1f %2.1f %2.1f %3.0f", static_cast<double>(m.level[0]),
              static_cast<double>(m.level[1]), static_cast<double>(m.level[2]),
              static_cast<double>(mag_heading_get()));
  lines(a, b, c);
}

// Leaving the item resets the vibration figures; while it is open, monitoring is enabled again on
// every frame.
void vibe_monitor_draw(int editing, Color color) {
  if (!editing) {
    hal_vibration_reset();
    value("PRESS TO VIEW", SMALL, color);
    return;
  }
  inactivity_keep_alive();
  arrows(0, 0);
  hal_vibration_enable(1);
  value("PRESS TO STOP", SMALL, color);
  int accel_peak = 0, gyro_peak = 0;
  // Each call returns the current level and writes the peak through its pointer.
  const int accel = hal_vibration_accel(&accel_peak);
  const int gyro = hal_vibration_gyro(&gyro_peak);
  char b[MESSAGE_TEXT_SIZE], c[MESSAGE_TEXT_SIZE];
  text_format(b, sizeof b, "Accel %4u | Peak %4u", accel, accel_peak);
  text_format(c, sizeof c, "Gyro %4u | Peak %4u", gyro, gyro_peak);
  lines("Vibration Monitor", b, c);
}

// ---------------------------------------------------------------------------
// Gyro calibration (item 33).

void gyro_draw(int editing, Color color) {
  // Leaving cancels any running calibration, and the cached state is forced back to idle so the
  // right key and soft key see idle.
  if (!editing) {
    hal_gyro_cal_cancel();
    g_cal.gyro_state = GYRO_IDLE;
    value("PRESS TO CAL", SMALL, color);
    return;
  }
  arrows(0, 0);
  // The polled state is cached for calibration_holds_push, calibration_right and the soft-key
  // code.
  const int state = hal_gyro_cal_poll();
  g_cal.gyro_state = state;
  char text[MESSAGE_TEXT_SIZE];
  switch (state) {
    case GYRO_IDLE: {
      const int warmup = hal_warmup_remaining();
      // A calibration is offered only once the warm-up count has reached 0; until then the
      // remaining seconds are shown.
      if (warmup == 0) {
        value("PRESS CALIB", SMALL, color);
        lines("Gyro calibration must be", "performed while on ground,", "with no motion present");
      } else {
        inactivity_keep_alive();
        text_format(text, sizeof text, "%d s", warmup);
        value("WARMUP", SMALL, color);
        lines("Not ready to calibrate", "Please wait", text);
      }
      break;
    }
    case GYRO_STABILISE:
      inactivity_keep_alive();
      value("STABILIZE", SMALL, color);
      lines("Ensure aircraft is stable", "Calibration will begin", "automatically");
      break;
    case GYRO_CALIBRATING:
      inactivity_keep_alive();
      text_format(text, sizeof text, "%d%%", hal_gyro_cal_progress());
      value("CALIBRATING..", SMALL, color);
      lines("Calibration in progress", text, nullptr);
      break;
    case GYRO_SAVING:
      inactivity_keep_alive();
      value("SAVING..", SMALL, GREEN);
      lines(nullptr, nullptr, nullptr, GREEN);
      break;
    case GYRO_COMPLETE:
      inactivity_keep_alive();
      value("COMPLETE", SMALL, color);
      lines("Calibration successfully", "completed", "Press DONE", GREEN);
      break;
    case GYRO_FAILED:
      inactivity_keep_alive();
      value("FAILED", SMALL, color);
      lines("Calibration failed", "Previous calibration retained", "Stabilize and try again");
      break;
    // Unknown states draw nothing more.
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Link-module Wi-Fi reset (item 36).

void wifi_draw(int editing, Color color) {
  // The state survives leaving the item; calibration_wifi_reset_clear sets it back to 0.
  if (!editing) {
    value("PRESS TO RST", SMALL, color);
    return;
  }
  const int state = g_cal.wifi_reset_state;
  value(WIFI_STATES[state], 0, color);
  if (state == 0) {
    // In state 0 only the right arrow shows, since the knob turned forward arms the reset.
    arrows(0, 1);
    lines("Wi-Fi settings will", "be restored to defaults!", "Are you sure?");
  } else if (state == 1) {
    arrows(1, 0);
    lines("Hold RESET to", "confirm or press DONE", "to cancel.");
  } else {
    arrows(0, 0);
    lines("Reset initiated.", "Confirm settings on webpage.", "Press DONE to exit.");
  }
}

// Acts only on a long right press: at state 1 it sends the reset and moves to 2, and at state 2 it
// leaves all edits.
void wifi_right(int event) {
  if (event != EV_RIGHT_LONG) return;
  if (g_cal.wifi_reset_state == 1) {
    uint8_t message[WIFI_RESET_LENGTH];
    wifi_reset_message(message);
    gdl_send(message, WIFI_RESET_LENGTH);  // goes out only while the output is on
    g_cal.wifi_reset_state = 2;
  } else if (g_cal.wifi_reset_state == 2) {
    leave_all_edits();
  }
}

// ---------------------------------------------------------------------------
// PulsarT ground test (item 37).

int xpdr_connected() { return (hal_xpdr_status() & 0x01) == 0; }
// True while a request has been made and the transponder still reports it as pending.
int gtm_counting() { return g_cal.gtm_requested && hal_xpdr_gtm_pending() != 0; }

// Shows whether the ground test is active, being requested or timed out, or can be requested.
void gtm_draw(int editing, Color color) {
  if (!editing) {
    value(" PRESS TO SET ", SMALL, color);
    return;
  }
  arrows(0, 0);
  value("PRESS TO EXIT", SMALL, color);
  // Losing the connection drops any request, so reconnecting starts again from the prompt.
  if (!xpdr_connected()) {
    lines("Not connected to", "PulsarT", nullptr);
    g_cal.gtm_requested = 0;
    return;
  }
  // A request that is no longer pending is shown as the test being active.
  if (g_cal.gtm_requested && hal_xpdr_gtm_pending() == 0) {
    inactivity_keep_alive();
    lines("GROUND TEST MODE active.", "Power off PulsarT to", "exit GROUND TEST MODE");
    return;
  }
  if (g_cal.gtm_requested) {
    // Frames 0 to 70 show "Connecting", 71 to 139 show "No Response", and at 140 the request is
    // dropped and the prompt returns.
    if (g_cal.gtm_counter >= GTM_GIVE_UP_FRAME) {
      // The transponder never answered: drop the request quietly.
      g_cal.gtm_requested = 0;
      g_cal.gtm_counter = 0;
    } else {
      if (g_cal.gtm_counter < GTM_CONNECTING_FRAMES)
        lines("Connecting to PulsarT...", nullptr, nullptr);
      else
        lines("No Response From", "PulsarT", nullptr);
      ++g_cal.gtm_counter;
      return;
    }
  }
  lines("Press right button", "to enable GROUND TEST MODE", "for PulsarT");
}

void gtm_right() {
  // Ignored when the transponder is not connected or a request is already outstanding.
  if (!xpdr_connected() || g_cal.gtm_requested) return;
  hal_xpdr_gtm_request();
  g_cal.gtm_requested = 1;
  g_cal.gtm_counter = 0;
}

void right_key(Color* layer, const char* text, Color color) {
  soft_key_label(layer, RIGHT_KEY_X, text, color);
}

}  // namespace

// Returns 1 only for the nine items this file handles; any other item is not dispatched here.
int calibration_is_procedure(int item) {
  switch (item) {
    case PROC_PITOT_ZERO:
    case PROC_QDMAG_INSTALL:
    case PROC_QDMAG_CAL:
    case PROC_MAG_MONITOR:
    case PROC_VIBE_MONITOR:
    case PROC_GYRO_CAL:
    case PROC_INT_MAG_CAL:
    case PROC_RESET_QDLINK:
    case PROC_PULSART_GTM: return 1;
    default: return 0;
  }
}

// Zeroing the whole record first sets install_step to Start and the wifi and ground-test state to
// 0; then the three copies are reloaded from the calibration bank.
void calibration_load() {
  g_cal = {};
  // The orientation is read through the byte accessor, as install_turn writes it.
  g_cal.orientation_copy = calib_get(REMOTE_MAG_ORIENTATION);
  g_cal.roll_copy = calib_get_word(REMOTE_MAG_ROLL);
  g_cal.pitch_copy = calib_get_word(REMOTE_MAG_PITCH);
}

// Returns installation to its first screen and resets the vibration figures; other procedure state
// is kept.
void calibration_reset() {
  g_cal.install_step = Step::Start;
  g_cal.install_value_edit = 0;
  hal_vibration_reset();
}

void calibration_wifi_reset_clear() { g_cal.wifi_reset_state = 0; }

// Only entering edit mode acts; leaving is handled by each item's draw with editing false.
void calibration_edit_toggled(int item, int editing) {
  if (!editing) return;
  g_cal.install_value_edit = 0;
  // Entering the pitot zero arms the measurement.
  if (item == PROC_PITOT_ZERO) hal_zero_cal_start();
}

int calibration_holds_push(int item, int editing) {
  // Each condition holds the push so that the procedure under way is not left by it.
  if (g_cal.gyro_state == GYRO_CALIBRATING && item == PROC_GYRO_CAL && editing) return 1;
  // Holds for any item while a magnetometer calibration is collecting, not only for the
  // magnetometer items.
  if (magcal_state_get() == MAGCAL_COLLECTING) return 1;
  // Uses the Step order: any step after Start holds the push.
  if (item == PROC_QDMAG_INSTALL && editing && g_cal.install_step > Step::Start) return 1;
  if (item == PROC_RESET_QDLINK && editing) return 1;
  return 0;
}

// For the Wi-Fi reset the knob only moves between asking (0) and armed (1); once sent (2), it has
// no effect.
void calibration_turn(int item, int direction) {
  if (item == PROC_QDMAG_INSTALL) {
    install_turn(direction);
  } else if (item == PROC_RESET_QDLINK) {
    if (direction > 0 && g_cal.wifi_reset_state == 0) g_cal.wifi_reset_state = 1;
    if (direction < 0 && g_cal.wifi_reset_state == 1) g_cal.wifi_reset_state = 0;
  }
}

void calibration_right(int item, int event) {
  // The Wi-Fi item receives every right-key event, because it acts on the long press; all other
  // items act only on the release.
  if (item == PROC_RESET_QDLINK) {
    wifi_right(event);
    return;
  }
  if (event != EV_RIGHT_RELEASE) return;
  switch (item) {
    case PROC_PITOT_ZERO:
      // Steps the measurement once when its state is 2, discarding the status and difference.
      if (hal_zero_cal_state() == 2) {
        int status = 0;
        float difference = 0.0f;
        hal_zero_cal_step(&status, &difference);
      }
      break;
    case PROC_QDMAG_INSTALL: install_right(); break;
    case PROC_QDMAG_CAL: {
      const int state = magcal_state_get();
      // The rose starts only from idle with a valid attitude; while collecting between points, the
      // key moves on to the next point.
      if (state == MAGCAL_IDLE && hal_ahrs_valid()) magcal_start();
      if (state == MAGCAL_COLLECTING && !rose_collecting()) rose_next_point();
      break;
    }
    case PROC_INT_MAG_CAL:
      if (magcal_state_get() == MAGCAL_IDLE) magcal_start();
      break;
    case PROC_GYRO_CAL:
      // Uses the cached state from the last draw, so a start needs a prior idle poll with warm-up
      // finished.
      if (g_cal.gyro_state == GYRO_IDLE && hal_warmup_remaining() == 0) hal_gyro_cal_start();
      break;
    case PROC_PULSART_GTM: gtm_right(); break;
    default: break;
  }
}

// Called each frame; the handlers do both the drawing and the per-frame polling and timing.
void calibration_draw(int item, int editing, Color color) {
  switch (item) {
    case PROC_PITOT_ZERO: pitot_draw(editing, color); break;
    case PROC_QDMAG_INSTALL: install_draw(editing, color); break;
    case PROC_QDMAG_CAL: rose_draw(editing, color); break;
    case PROC_MAG_MONITOR: mag_monitor_draw(editing, color); break;
    case PROC_VIBE_MONITOR: vibe_monitor_draw(editing, color); break;
    case PROC_GYRO_CAL: gyro_draw(editing, color); break;
    case PROC_INT_MAG_CAL: inflight_draw(editing, color); break;
    case PROC_RESET_QDLINK: wifi_draw(editing, color); break;
    case PROC_PULSART_GTM: gtm_draw(editing, color); break;
    default: break;
  }
}

void calibration_right_softkey(Color* layer, int item) {
  switch (item) {
    case PROC_GYRO_CAL:
      if (g_cal.gyro_state == GYRO_IDLE && hal_warmup_remaining() == 0)
        right_key(layer, "CALIB", KEY_COLOR);
      break;
    case PROC_RESET_QDLINK: {
      // "RESET" is offered only once the knob has said "YES".
      const int font = font_for_size(10);
      // In state 0 a shadowed "RESET" appears, in state 1 it is drawn in the key color, and in
      // state 2 nothing is drawn.
      if (g_cal.wifi_reset_state == 0)
        text_draw_centered(layer, SCREEN_W, SCREEN_H, font, RIGHT_KEY_X + 1, SOFT_KEY_Y + 1,
                           SHADOW_COLOR, "RESET");
      else if (g_cal.wifi_reset_state == 1)
        text_draw_centered(layer, SCREEN_W, SCREEN_H, font, RIGHT_KEY_X, SOFT_KEY_Y, KEY_COLOR,
                           "RESET");
      break;
    }
    case PROC_PITOT_ZERO:
      if (hal_zero_cal_state() == 2) right_key(layer, "ZERO", WHITE);
      break;
    case PROC_QDMAG_CAL: {
      const int state = magcal_state_get();
      // The "CALIB" key shows for cancelled too, though calibration_right starts only from idle.
      if (state == MAGCAL_IDLE || state == MAGCAL_CANCEL) right_key(layer, "CALIB", WHITE);
      if (state == MAGCAL_COLLECTING) right_key(layer, "NEXT", WHITE);
      break;
    }
    case PROC_INT_MAG_CAL: {
      const int state = magcal_state_get();
      if (state == MAGCAL_IDLE || state == MAGCAL_CANCEL) right_key(layer, "CALIB", WHITE);
      break;
    }
    case PROC_QDMAG_INSTALL:
      // "INSTALL" shows at Start and "NEXT" on every later step before Complete, using the Step
      // order.
      if (g_cal.install_step == Step::Start)
        right_key(layer, "INSTALL", WHITE);
      else if (g_cal.install_step < Step::Complete)
        right_key(layer, "NEXT", WHITE);
      break;
    case PROC_PULSART_GTM:
      // The key is greyed while the transponder is disconnected or a request is still pending.
      right_key(layer, "ENABLE", !xpdr_connected() || gtm_counting() ? GREY : WHITE);
      break;
    default: break;
  }
}

// Returns 1 when the left key should cancel: a rose point being collected, or the pitot zero in
// state 1.
int calibration_left_cancel(int item, int editing) {
  if (!editing) return 0;
  if (item == PROC_QDMAG_CAL) return magcal_state_get() == MAGCAL_COLLECTING;
  if (item == PROC_PITOT_ZERO) return hal_zero_cal_state() == 1;
  return 0;
}

int rose_turn_needed(float heading, float start_heading, int next_heading) {
  // Adding 360 keeps the turn nonnegative for headings in 0..360 before rounding; wrap_mod folds
  // any excess.
  const int r = round_int(heading - start_heading + 360.0f);
  // Example: start 10, heading 100 and next 120 give r = 450, then 90 - 120 + 540 = 510, which
  // wraps to 150, and 150 - 180 = -30, so 30 degrees remain to turn.
  return wrap_mod(wrap_mod(r, 360) - wrap_mod(next_heading, 360) + 540, 360) - 180;
}

int calibration_gyro_state() { return g_cal.gyro_state; }

// Fills out with the fixed message and then its CRC, ready for gdl_send.
void wifi_reset_message(uint8_t out[WIFI_RESET_LENGTH]) {
  // The link module's settings-reset message: 0x75 0x41 0x0F 0x01, then 26
  // (16-bit little-endian) and 1 (32-bit little-endian), then the CRC.
  const uint8_t body[WIFI_RESET_LENGTH] = {0x75, 0x41, 0x0F, 0x01, 26, 0, 1, 0, 0, 0, 0, 0};
  // The fixed bytes are copied before gdl_crc_append, which works on out itself.
  for (int i = 0; i < WIFI_RESET_LENGTH; ++i) out[i] = body[i];
  gdl_crc_append(out, WIFI_RESET_LENGTH);
}

// Read-only views of g_cal for callers outside this file; the step is returned as its Step
// ordinal.
int calibration_install_step() { return static_cast<int>(g_cal.install_step); }
int calibration_interference_step() { return g_cal.interference_step; }
int calibration_wifi_state() { return g_cal.wifi_reset_state; }
int calibration_gtm_requested() { return g_cal.gtm_requested; }
int calibration_gtm_counter() { return g_cal.gtm_counter; }
