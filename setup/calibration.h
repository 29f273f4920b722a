#pragma once
// The installation menu's guided procedures and live views: pitot zero
// (item 9), QD-Mag installation (28), QD-Mag compass rose (29), magnetometer
// and vibration monitors (31, 32), gyro calibration (33), in-flight
// magnetometer calibration (34), link-module Wi-Fi reset (36) and the
// PulsarT ground test (37). Each runs while its item is in edit; the menu
// hands over the item, the edit state and its colour every frame.
#include <cstdint>

#include "graphics/frame.h"
#include "widgets/events.h"

// Menu items that are procedures or views.
enum ProcedureItem : int {
  PROC_PITOT_ZERO = 9,
  PROC_QDMAG_INSTALL = 28,
  PROC_QDMAG_CAL = 29,
  PROC_MAG_MONITOR = 31,
  PROC_VIBE_MONITOR = 32,
  PROC_GYRO_CAL = 33,
  PROC_INT_MAG_CAL = 34,
  PROC_RESET_QDLINK = 36,
  PROC_PULSART_GTM = 37,
};
// 1 for the items above.
int calibration_is_procedure(int item);

// The menu's load: every procedure back to its start, the QD-Mag
// installation copies (orientation, roll, pitch) from the calibration bank.
void calibration_load();
// The menu closing: the QD-Mag installation back to its first step, the
// vibration monitor reset.
void calibration_reset();
// The menu opening (and every accepted knob push): the Wi-Fi reset screen
// back to "NO".
void calibration_wifi_reset_clear();
// A knob push just started (editing 1) or ended editing an item.
void calibration_edit_toggled(int item, int editing);
// The knob push is held by a running procedure.
int calibration_holds_push(int item, int editing);
// A knob step (+1 clockwise, -1 anticlockwise) while the item is in edit.
void calibration_turn(int item, int direction);
// A short (EV_RIGHT_RELEASE) or long (EV_RIGHT_LONG) right press while the
// item is in edit.
void calibration_right(int item, InputEvent event);
// One frame of the item's screen: value, message lines, arrowheads, and the
// title where the procedure writes its own. `color` is the menu's value
// colour for the item this frame.
void calibration_draw(int item, int editing, Color color);
// The right soft-key label of the item in edit.
void calibration_right_softkey(Color* layer, int item);
// The left soft-key reads "CANCEL" (a measurement or compass rose running).
int calibration_left_cancel(int item, int editing);
// The gyro calibration state seen at the last frame (2 = calibrating).
int calibration_gyro_state();
// 1 once after a frame in which the pitot zero measured a new zero: the
// menu's airspeed-trim copy starts again from 0 (the stored trim stays).
int calibration_take_ias_trim_zeroed();

// Compass rose: the turn still needed to the next point, -180..179 degrees
// (negative: turn right), from the heading turned since the first point.
int rose_turn_needed(float heading, float start_heading, int next_heading);

// The link module's Wi-Fi settings-reset message (12 bytes, CRC included).
constexpr int WIFI_RESET_LENGTH = 12;
void wifi_reset_message(uint8_t out[WIFI_RESET_LENGTH]);

// Observation points for tests.
int calibration_install_step();
int calibration_interference_step();
int calibration_wifi_state();
int calibration_gtm_requested();
int calibration_gtm_counter();
