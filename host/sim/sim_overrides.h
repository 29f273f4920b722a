#pragma once
// Host-side overrides of the simulated hardware: every simulated sensor, flag,
// power and transponder value can be set by the name of its operation without
// the hal_ prefix (roll_deg, ahrs_valid, g_load, baro_alt_ft, xpdr_squawk ...).
// A sensor or flag override pins what the operation returns; for values the
// simulation keeps as state (heading_deg, baro_setting, xpdr_squawk,
// xpdr_mode, xpdr_ident_active) the override writes that state, so the firmware can still
// change it. With no override the layer behaves as the simulated hardware.

// The transponder's texts (xpdr_flight_id, xpdr_registration) take a text
// instead of a number: at most eight printable characters, held as the
// transponder holds them (trailing blanks dropped).
int sim_is_text(const char* name);
int sim_accepts_text(const char* name, const char* text);
int sim_set_text(const char* name, const char* text);
// The text entry i holds now, or null for a numeric entry.
const char* sim_text(int i);

// Sets a value; returns 0 and changes nothing when the name is unknown or the
// value is not finite where the operation cannot return such a value.
int sim_set(const char* name, double value);
// Returns the whole simulation (state, banks, overrides) to its start values,
// as a fresh run begins.
void sim_reset();
// 1 when a value of that name exists (whatever the value).
int sim_known(const char* name);
// 1 when sim_set(name, value) would accept the value.
int sim_accepts(const char* name, double value);
// hal_delay waits for real only while delays are enabled (the default); a
// host on a virtual clock turns them off.
void sim_set_delays(int enabled);
// Removes every override (state values keep what they were set to).
void sim_clear_all();
int sim_count();
const char* sim_name(int i);
// What the operation returns now, without advancing any simulation.
double sim_current(int i);
// 1 when entry i is an override in force.
int sim_is_set(int i);
// The alert outputs as the firmware last switched them: channel 0..6 reads
// 0 (off) or 2 (on), any other channel 0; and how often the alerts were
// silenced since the run began.
int sim_alert_output(int channel);
int sim_alert_silences();
// Writes into the layout bank since the run began (each one wears the
// instrument's storage).
int sim_layout_writes();
