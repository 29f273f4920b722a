#pragma once
// Serial GPS input and navigation state.

// Once-a-second freshness countdowns.
void gps_second_tick();
// The configured navigation source: 0 none, 1 aviation data format, 2 and 3
// NMEA, 4 PulsarT transponder.
int gps_source();
