#include "host/capture.h"

// Capture replay arrives with the GDL90 link.
bool capture_load(const char*, std::string* error) {
  if (error) *error = "capture replay is not available in this build";
  return false;
}
void capture_second() {}
bool capture_pending() { return false; }
