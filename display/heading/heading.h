#pragma once
// Directional gyro, heading tape and card, heading bug, autopilot strip.

void hdg_bug_init();
// Decodes the tape pictures; smoothing channels 1 and 2 (k 50 and 100).
void heading_tape_init();
// Restarts the track extrapolation (stabilisation offset 0): a new GPS fix
// or ownship report has arrived.
void stab_reset();
