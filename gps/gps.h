#pragma once
// Serial GPS input and navigation state.

// Once-a-second freshness countdowns.
void gps_second_tick();
// Selects the navigation source from GPS_NAV_SRC and the devices on serial
// ports 1 and 2 (arguments out of range change nothing).
void gps_select_source(int nav_source, int serial1, int serial2);
// 0 none, 1 aviation data format, 2 and 3 NMEA, 4 transponder.
int gps_source();
