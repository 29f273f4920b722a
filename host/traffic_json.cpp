#include "host/traffic_json.h"

// The traffic dump arrives with the GDL90 link.
bool traffic_json_write(const char*, std::string* error) {
  if (error) *error = "the traffic dump is not available in this build";
  return false;
}
