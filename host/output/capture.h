#pragma once
// A raw GDL90 capture file (0x7E-flagged byte stream) replayed as the link's
// incoming bytes: everything up to and including the first heartbeat arrives
// at start, each further heartbeat's share one instrument second later; a
// file without heartbeats arrives at start.
#include <string>

// Reads the file and queues its first share. False with *error on failure.
bool capture_load(const char* path, std::string* error);
// Queues the next second's share (host 1 s tick); with loop set, a capture
// that has run out starts again from its first share.
void capture_second(bool loop = false);
// True while part of the capture has not been queued yet.
bool capture_pending();
