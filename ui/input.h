#pragma once
// The dispatcher and the knob focus sequences.
#include "widgets/events.h"

// Seconds without input before every edit closes.
constexpr int INACTIVITY_SECONDS = 30;

// The 26 knob focus sequences.
enum FocusSequenceId : int {
  FS_NONE = -1,
  FS_BARO_DG_HDG,
  FS_BARO_HDG_DG,
  FS_HDG,
  FS_BARO_DG_HDG_ALT,
  FS_BARO_ALT,
  FS_AP_DG,
  FS_BARO_HDG_ALT_DG,
  FS_AP,
  FS_AP_AIDED,
  FS_CRS_HDG,
  FS_CRS_HDG_BARO,
  FS_CRS_HDG_BARO_ALT,
  FS_HDG_CRS,
  FS_HDG_BARO_CRS,
  FS_AP_CRS,
  FS_CRS_HDG_ALT,
  FS_HDG_BARO_ALT_CRS,
  FS_AP_CRS_AIDED,
  FS_AP_NO_HDG,
  FS_AP_HDG,
  FS_HDG_BARO_ALT,
  FS_HDG_ALT,
  FS_BARO_HDG,
  FS_HDG_BARO,
  FS_BARO,
  FS_XPDR,
  FOCUS_SEQUENCE_COUNT,
};

// Start of a run: the event generator's start (events_init), display mode
// from UNIT_FUNCTION, no focus sequence; registers the dispatcher's answers
// to ui_idle and leave_all_edits.
void input_init();
// Hands the pending event to its owner and clears it.
void input_dispatch();
void focus_reset();
void inactivity_restart();
// Once a second: counts the inactivity timer down; when it has run out,
// clears the knob label, leaves every edit and ends the focus sequence.
void inactivity_second();

// Observation points for tests and diagnostics.
FocusSequenceId focus_sequence_current();
int focus_position();
int focus_sticky();
int inactivity_remaining();
