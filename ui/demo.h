#pragma once
// Demonstration generator: a synthetic flight for DEMO_MODE.

void demo_step();
void demo_reset();
