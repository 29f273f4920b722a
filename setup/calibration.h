#pragma once
// The installation menu's guided procedures (pitot zero, QD-Mag
// installation, compass rose, monitors, gyro calibration, link reset,
// transponder ground test).

// Returns every procedure to its first step (the menu closing).
void calibration_reset();
