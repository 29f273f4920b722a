#pragma once
// Start-up and power screens, brightness menu.

void startup_set_state(int state);
void startup_second();
