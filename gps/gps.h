#pragma once
// Serial GPS input and navigation state.

// Once-a-second freshness countdowns.
void gps_second_tick();
