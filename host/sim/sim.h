#pragma once
// What the simulated devices share among themselves (the host's view of
// them is host/sim/sim_overrides.h). Each device keeps its own state in its
// own file and starts it again in its *_reset, which sim_reset calls.
#include <cstdint>

#include "host/sim/sim_values.h"

enum SimId : int {
#define SIM_ID(id, name, kind, current) S_##id,
  SIM_VALUES(SIM_ID)
#undef SIM_ID
      S_COUNT
};

// ---------------------------------------------------------------------------
// The override registry (registry.cpp).

// What an operation returns: the override when one is in force, else the
// simulated value.
float pinned_f(SimId id, float simulated);
int pinned_i(SimId id, int simulated);
bool sim_pinned(SimId id);
double sim_pinned_value(SimId id);
// Changes an override's value when one is in force (a request the firmware
// lowers); does nothing otherwise.
void sim_repin(SimId id, double value);

// ---------------------------------------------------------------------------
// The persistent store (storage.cpp).

void sim_storage_reset();
// A byte setting the simulated hardware follows (the altimeter's unit, what
// sits on a serial port), read from the store as the firmware wrote it.
int sim_setting_byte(int index);

// ---------------------------------------------------------------------------
// Each device's start state, and the State values the registry writes.

void sim_clock_reset();                  // clock.cpp
void sim_air_data_reset();               // air_data.cpp
float sim_air_data_sweep_peek();         // the next airspeed of the sweep, not taken
void sim_air_data_set_baro(double value);  // in the unit BARO_UNITS selects
void sim_attitude_reset();               // attitude.cpp
void sim_attitude_set_heading(double value);
void sim_transponder_reset();            // transponder.cpp
void sim_transponder_set_state(SimId id, double value);  // squawk, mode, ident
bool sim_transponder_set_text(SimId id, const char* text);
void sim_calibration_reset();            // calibration.cpp
void sim_power_reset();                  // power.cpp
// Serial channels (serial.cpp): one 20 ms tick of the lines.
void sim_serial_tick();
