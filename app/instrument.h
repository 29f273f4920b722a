#pragma once
// The instrument: its creation sequence and its two schedules, in one place.
// Every program that runs the firmware (the window, the headless runner, the
// test fixtures and the benchmarks) creates the instrument and ticks it
// through these calls only; the platform around it (clock, presentation,
// sockets, simulated devices) stays with the caller.
#include "graphics/frame.h"

// Where the caller may step into the creation sequence: right after the
// settings store is filled with its defaults and before any module reads it
// (a host applies settings given by name there). Either field may be null.
struct InstrumentStart {
  void (*settings_loaded)(void* context) = nullptr;
  void* context = nullptr;
  // A GPS navigator is wired to serial 1: the instrument starts its GPS
  // input and reads it every 20 ms. The instrument's own simulator runs
  // without (the default): the navigation state then keeps its start values.
  bool gps_input = false;
};

// Runs the creation sequence once: every module back to its start of
// program, the settings defaults, then each module's start-up step in the
// order later steps rely on, the simulated transponder last. The link is the
// caller's to open. Can be run again to start a fresh instrument.
void instrument_create(const InstrumentStart& start = {});

// The 20 ms tick: advances the tick clock, runs the paint step, drains the
// link into the receiver, reads the GPS navigator (when wired) and, every
// tenth tick (tick clock 20, 40, ...), the
// 200 ms sensor task. Returns true when the paint step composed a frame.
bool instrument_frame_tick();
// The paint step alone (as a paint message outside the tick runs it): steps
// the smoothing filters, turns the controls into at most one event and
// dispatches it; composes a frame on the first call after creation and then
// on every tenth. Returns true when it composed.
bool instrument_paint();
// The 1 s tick.
void instrument_second_tick();

// The 320 x 240 output frame as last composed (all 0 until the first frame).
const Color* instrument_output_frame();
// Frames composed since creation.
int instrument_frames_composed();
// Paint steps until the next one that composes (1: the next paint composes).
// With no paint outside the ticks, the frame tick that composes next is this
// many ticks away; a host that waits between ticks can sleep until then.
int instrument_paints_until_compose();
// Runs of the 200 ms sensor task since creation.
int instrument_sensor_task_runs();
