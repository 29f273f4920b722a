#pragma once
// Long-run checks for qd50-sim's debug options: the traffic list's
// invariants, whether the traffic page drew every composed frame, and the
// process's resident memory.
#include <cstdint>
#include <string>

// The first broken invariant of the traffic database, or "" when all hold:
// every pool record is in the list or on the free chain, never both; the
// list is doubly linked from head to tail; its length is the list count;
// every record knows its own index; the status is one of the four.
std::string traffic_invariants_problem();

// Watches the traffic page across second ticks: once the start-up screen is
// over, every frame composed in display mode 4 must have been drawn by it.
class PageWatch {
 public:
  // Call after each second tick; "" or what went wrong since the last call.
  std::string check();

 private:
  bool was_shown_ = false;  // the page was on screen at the last call
  int presented_ = 0;
  uint32_t page_frames_ = 0;
};

// Resident set now and its peak, in KiB (Linux /proc; 0 when unknown).
long resident_kib();
long peak_resident_kib();
