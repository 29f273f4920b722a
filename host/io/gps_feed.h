#pragma once
// The GPS navigator on serial channel 1, for the desktop: bytes from a file
// (--gps-input) or from UDP datagrams (--gps-port) reach the firmware's
// hal_uart_read(1, ...) no faster than the configured serial line carries
// them. While no feed is open, channel 1 reads the link stream as channel 0
// does (the instrument's simulator shares one stream between both).
#include <cstddef>
#include <cstdint>
#include <string>

// Line rate of a serial 1 device in bytes per second: 10 bits a byte, so
// "NMEA 4800" (device 2) carries 480 and the 9600 baud devices 960.
int gps_feed_line_rate(int serial1_device);

// Closes any feed and forgets every byte; channel 1 reads the link again.
void gps_feed_reset();
// The whole file becomes the navigator's output, played once. Returns false
// with a one-line reason when it cannot be read (or is larger than 64 MiB).
bool gps_feed_open_file(const std::string& path, std::string* error);
// Binds a UDP port (address "" means 127.0.0.1) and takes datagrams from any
// sender. Returns false with a one-line reason when the port cannot be bound.
bool gps_feed_open_port(const std::string& address, int port, std::string* error);
// The port actually bound (useful with port 0), or 0.
int gps_feed_bound_port();
// Queues bytes as the navigator's output (tests, fuzzers); opens the feed.
void gps_feed_inject(const uint8_t* data, std::size_t length);
// 1 while a feed is open.
int gps_feed_active();

// One 20 ms tick of the serial line (hal_tick_advance runs it): takes
// waiting datagrams and lets a fiftieth of a second's worth of bytes at
// bytes_per_second become readable.
// A datagram that would make more than two seconds' worth wait is dropped
// whole, as an overrun receiver loses what it cannot store.
void gps_feed_tick(int bytes_per_second);
// Without a line limit: every queued byte is readable at once (unit tests).
void gps_feed_unlimited(int on);

// Next readable byte (*got = 1), or *got = 0.
uint8_t gps_feed_read_byte(int* got);
// Bytes taken by the firmware and datagrams dropped since the feed opened.
std::size_t gps_feed_bytes_read();
std::size_t gps_feed_datagrams_dropped();
