#include "host/contact_sheet.h"

// The sheet arrives with the graphics engine.
bool contact_sheet_write(const char*, std::string* error) {
  if (error) *error = "the contact sheet is not available in this build";
  return false;
}
