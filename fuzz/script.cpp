// Fuzzes the script parser with arbitrary text: it must accept or refuse
// with a one-line message, never crash or read out of bounds, and whatever
// it accepts must be in time order, with any transponder text it takes at
// most eight printable characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/run/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Script script;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (script_parse(text, &script, &error)) {
    for (size_t i = 1; i < script.actions.size(); ++i)
      if (script.actions[i].tick < script.actions[i - 1].tick) std::abort();
    for (const ScriptAction& a : script.actions) {
      if (!a.is_text) continue;
      if (a.text.size() > 8) std::abort();
      for (char c : a.text)
        if (c < 0x20 || c > 0x7E) std::abort();
    }
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    std::abort();
  }
  return 0;
}
