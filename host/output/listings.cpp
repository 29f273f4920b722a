/*
 * Builds the plain-text dumps from the firmware's settings, calibration and layout banks and from
 * the simulated values, and writes such text to disk. Each listing walks its table once, formats
 * every entry with snprintf into a fixed line buffer and appends it to one string. text_file_write
 * then stores that string whole. tick_time turns frame ticks into seconds at 50 ticks a second.
 */
#include "host/output/listings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/fields/fields.h"
#include "hal/hal.h"
#include "host/sim/sim_overrides.h"
#include "settings/settings.h"

std::string tick_time(int64_t tick) {
  char text[32];
  // Each tick is two hundredths of a second. Tick 617 gives 617 / 50 = 12 and (617 % 50) * 2 = 34,
  // so "12.34".
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(tick / 50),
                static_cast<long long>((tick % 50) * 2));
  return text;
}

std::string settings_listing() {
  std::string out;
  char line[128];
  for (int i = 0; i < SETTINGS_TABLE_COUNT; ++i) {
    const SettingInfo& s = SETTINGS_TABLE[i];
    std::snprintf(line, sizeof line, "%d %s %d %d..%d\n", s.index, s.name,
                  static_cast<int>(setting_read(s)), static_cast<int>(s.min),
                  static_cast<int>(s.max));
    out += line;
  }
  // The calibration bank follows, each line marked so a reader of the
  // settings above cannot take it for one of them.
  for (int i = 0; i < CALIB_TABLE_COUNT; ++i) {
    const SettingInfo& s = CALIB_TABLE[i];
    // Byte-wide calibration entries are read with calib_get, all others as words.
    const int32_t v = s.width == SettingWidth::Byte ? calib_get(s.index) : calib_get_word(s.index);
    std::snprintf(line, sizeof line, "calib %d %s %d\n", s.index, s.name, static_cast<int>(v));
    out += line;
  }
  return out;
}

std::string layout_listing() {
  std::string out;
  char line[96];
  for (int entry = 0; entry < LAYOUT_COUNT; ++entry) {
    // Entries below LAYOUT_MODE1_BASE belong to mode 0. The offset inside a mode splits into
    // layout and position: with 6 positions a layout, offset 13 is layout 2, position 1.
    const bool mode0 = entry < LAYOUT_MODE1_BASE;
    const int positions = mode0 ? LAYOUT_MODE0_POSITIONS : LAYOUT_MODE1_POSITIONS;
    const int offset = entry - (mode0 ? LAYOUT_MODE0_BASE : LAYOUT_MODE1_BASE);
    const int32_t value = layout_get_word(entry);
    // A code outside the field types gets an empty name instead of a lookup.
    const char* name = value >= 0 && value < FIELD_TYPE_COUNT
                           ? field_type_name(static_cast<FieldType>(value))
                           : "";
    std::snprintf(line, sizeof line, "%d %d %d %d %ld \"%s\"\n", entry, mode0 ? 0 : 1,
                  offset / positions, offset % positions, static_cast<long>(value), name);
    out += line;
  }
  return out;
}

std::string sims_listing() {
  std::string out;
  char line[128];
  for (int i = 0; i < sim_count(); ++i) {
    // A non-null text marks a text value. Printable ASCII other than quote and backslash is copied
    // as is, and every other byte is written as \xNN, so a tab becomes \x09.
    if (const char* text = sim_text(i)) {
      // Texts in double quotes, so an empty one and blanks stay visible.
      out += sim_name(i);
      out += " \"";
      for (const char* c = text; *c; ++c) {
        if (*c >= 0x20 && *c < 0x7F && *c != '"' && *c != '\\') {
          out += *c;
        } else {
          std::snprintf(line, sizeof line, "\\x%02X", static_cast<unsigned char>(*c));
          out += line;
        }
      }
      out += "\"\n";
      continue;
    }
    std::snprintf(line, sizeof line, "%s %.9g%s\n", sim_name(i), sim_current(i),
                  sim_is_set(i) ? " (set)" : "");
    out += line;
  }
  return out;
}

bool text_file_write(const char* path, const std::string& text, std::string* error) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) {
    if (error) *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  // Success needs both the write and the close, because a failed close can mean buffered bytes
  // never reached the file.
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  if (error) *error = std::string("cannot write ") + path;
  return false;
}
