/*
 * Keeps the settings, calibration and layout banks in a JSON file. store_read checks the file, and
 * store_parse validates it into a StoreImage. store_text renders the banks as they stand.
 * store_begin opens a session and records a snapshot. store_sync rewrites the file only when a
 * fresh snapshot differs from that recorded one, and store_end closes the session. Every write
 * goes through plat_write_file_atomic.
 */
#include "host/store.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hal/hal.h"
#include "host/platform/platform.h"
#include "settings/settings.h"

namespace {

using json = nlohmann::ordered_json;

// store_parse rejects any document whose format string or version differs from these exactly.
constexpr const char* FORMAT_NAME = "qd50-store";
constexpr int FORMAT_VERSION = 1;
// A store is a few kilobytes; anything far larger is not one of ours.
constexpr std::streamoff MAX_STORE_BYTES = 1 << 20;

// A word-by-word copy of all three banks; the defaulted == lets store_sync notice a change in any
// word.
struct Snapshot {
  std::array<int32_t, SETTINGS_COUNT> settings;
  std::array<int32_t, CALIB_COUNT> calib;
  std::array<int32_t, LAYOUT_COUNT> layout;
  bool operator==(const Snapshot&) const = default;
};

// Session state: active only between store_begin and store_end; written is the snapshot last put
// in the file; writes counts the file writes of the session.
struct Store {
  std::string path;
  bool active = false;
  Snapshot written{};
  int writes = 0;
};
Store g_store;

Snapshot snapshot() {
  Snapshot s;
  for (int i = 0; i < SETTINGS_COUNT; ++i) s.settings[i] = settings_get_word(i);
  for (int i = 0; i < CALIB_COUNT; ++i) s.calib[i] = calib_get_word(i);
  for (int i = 0; i < LAYOUT_COUNT; ++i) s.layout[i] = layout_get_word(i);
  return s;
}

// Accepts only JSON integers, never floats, strings or booleans. An unsigned value above INT64_MAX
// is clamped so that it fails the range test instead of wrapping. Example: 300 against 0..255 is
// refused.
bool int_in(const json& v, int64_t min, int64_t max, int32_t* out) {
  if (!v.is_number_integer()) return false;
  const int64_t n = v.is_number_unsigned()
                        ? (v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>())
                        : v.get<int64_t>();
  if (n < min || n > max) return false;
  *out = static_cast<int32_t>(n);
  return true;
}

// "12" -> 12 within 0..count-1; no sign, no leading zeros beyond "0".
bool bank_index(const std::string& key, int count, int* out) {
  // At most three digits, with no sign and no leading zero. Example: "007" and "-1" fail, and "12"
  // fails when count is 10.
  if (key.empty() || key.size() > 3) return false;
  if (key.size() > 1 && key[0] == '0') return false;
  int v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v >= count) return false;
  *out = v;
  return true;
}

// Reads the whole file as bytes; on an open failure or a bad stream, out is left untouched.
bool read_all(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  *out = text.str();
  return true;
}

// Used in error messages: at most 40 characters, anything non-printable shown as '?', "..." when
// longer.
std::string printable(const std::string& s) {
  std::string out;
  for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (s.size() > 40) out += "...";
  return out;
}

// A missing section is accepted and adds nothing. Otherwise each key must be a bank index and each
// value a 32-bit integer; the first failure stops with its message.
bool parse_bank(const json& doc, const char* section, int count,
                std::vector<std::pair<int, int32_t>>* out, std::string* error) {
  if (!doc.contains(section)) return true;
  const json& bank = doc[section];
  if (!bank.is_object()) {
    *error = std::string("\"") + section + "\" is not an object";
    return false;
  }
  for (const auto& [key, value] : bank.items()) {
    int index;
    if (!bank_index(key, count, &index)) {
      *error = std::string(section) + " index '" + printable(key) + "' is not 0.." +
               std::to_string(count - 1);
      return false;
    }
    int32_t v;
    if (!int_in(value, INT32_MIN, INT32_MAX, &v)) {
      *error = std::string(section) + " " + key + ": not a 32-bit integer";
      return false;
    }
    out->emplace_back(index, v);
  }
  return true;
}

}  // namespace

// out is cleared first and filled only on success, so a failed parse leaves an empty image.
bool store_parse(const std::string& text, StoreImage* out, std::string* error) {
  *out = StoreImage{};
  // Kept in file order: the settings are applied in the order the file
  // gives them.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  if (doc.is_discarded()) {
    *error = "not a JSON document";
    return false;
  }
  if (!doc.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  if (!doc.contains("format") || doc["format"] != FORMAT_NAME) {
    *error = std::string("not a settings store (no \"format\": \"") + FORMAT_NAME + "\")";
    return false;
  }
  if (!doc.contains("version") || doc["version"] != FORMAT_VERSION) {
    *error = "unsupported store version (this program reads version " +
             std::to_string(FORMAT_VERSION) + ")";
    return false;
  }
  // Any top-level key besides the five known ones is refused.
  for (const auto& [key, value] : doc.items()) {
    if (key != "format" && key != "version" && key != "settings" && key != "calibration" &&
        key != "layout") {
      *error = "unknown section '" + printable(key) + "'";
      return false;
    }
  }
  StoreImage image;
  if (doc.contains("settings")) {
    const json& settings = doc["settings"];
    if (!settings.is_object()) {
      *error = "\"settings\" is not an object";
      return false;
    }
    for (const auto& [name, value] : settings.items()) {
      const SettingInfo* info = setting_by_name(name.c_str());
      if (!info) {
        *error = "unknown setting '" + printable(name) + "'";
        return false;
      }
      // Byte-width settings take 0..255; all others take any 32-bit integer.
      const bool byte = info->width == SettingWidth::Byte;
      int32_t v;
      if (!int_in(value, byte ? 0 : INT32_MIN, byte ? 255 : INT32_MAX, &v)) {
        *error = std::string("bad value for ") + info->name +
                 (byte ? " (an integer 0..255)" : " (a 32-bit integer)");
        return false;
      }
      image.settings.emplace_back(info->name, v);
    }
  }
  if (!parse_bank(doc, "calibration", CALIB_COUNT, &image.calib, error)) return false;
  if (!parse_bank(doc, "layout", LAYOUT_COUNT, &image.layout, error)) return false;
  *out = std::move(image);
  return true;
}

bool store_read(const std::string& path, StoreImage* out, bool* exists, std::string* error) {
  *out = StoreImage{};
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // A missing path is tested first, so it counts as no store yet (exists false, empty image)
  // rather than as an error.
  if (st.type() == std::filesystem::file_type::not_found) {
    *exists = false;
    return true;
  }
  if (ec) {
    *error = path + ": " + ec.message();
    return false;
  }
  *exists = true;
  if (st.type() != std::filesystem::file_type::regular) {
    *error = path + ": not a regular file";
    return false;
  }
  // The size is checked before reading, so a file over 1 MiB is never loaded.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > static_cast<std::uintmax_t>(MAX_STORE_BYTES)) {
    *error = path + ": too large for a settings store";
    return false;
  }
  std::string text;
  if (!read_all(path, &text)) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string problem;
  if (!store_parse(text, out, &problem)) {
    *error = path + ": " + problem;
    return false;
  }
  return true;
}

// Settings are keyed by table name, and calibration and layout by decimal index, in the form
// store_parse reads back; dumped with two-space indent and a final newline.
std::string store_text() {
  // ordered_json keeps the settings in bank order, so a person reading the
  // file finds them as --list-settings prints them.
  nlohmann::ordered_json doc;
  doc["format"] = FORMAT_NAME;
  doc["version"] = FORMAT_VERSION;
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (int i = 0; i < SETTINGS_TABLE_COUNT; ++i)
    settings[SETTINGS_TABLE[i].name] = setting_read(SETTINGS_TABLE[i]);
  doc["settings"] = std::move(settings);
  nlohmann::ordered_json calib = nlohmann::ordered_json::object();
  for (int i = 0; i < CALIB_COUNT; ++i) calib[std::to_string(i)] = calib_get_word(i);
  doc["calibration"] = std::move(calib);
  nlohmann::ordered_json layout = nlohmann::ordered_json::object();
  for (int i = 0; i < LAYOUT_COUNT; ++i) layout[std::to_string(i)] = layout_get_word(i);
  doc["layout"] = std::move(layout);
  return doc.dump(2) + "\n";
}

bool store_write_atomic(const std::string& path, const std::string& text, std::string* error) {
  PlatError failure;
  if (plat_write_file_atomic(path, text, &failure)) return true;
  *error = failure.text;
  return false;
}

// Any earlier session is discarded; the snapshot is taken before the file is compared or written.
bool store_begin(const std::string& path, bool existed, std::string* error) {
  g_store = Store{};
  g_store.path = path;
  g_store.active = true;
  g_store.written = snapshot();
  // A file that already says what the banks hold is left alone; otherwise
  // (a new file, or --set changed something after the store was read) it is
  // written now.
  std::string current;
  // The comparison is byte-exact, so a file with equal values but other spacing or order is
  // rewritten.
  if (existed && read_all(path, &current) && current == store_text()) return true;
  if (!store_write_atomic(path, store_text(), error)) return false;
  ++g_store.writes;
  return true;
}

// Does nothing outside a session. written moves only after a successful write, so a failed write
// is tried again at the next call.
bool store_sync(std::string* error) {
  if (!g_store.active) return true;
  const Snapshot now = snapshot();
  if (now == g_store.written) return true;
  if (!store_write_atomic(g_store.path, store_text(), error)) return false;
  g_store.written = now;
  ++g_store.writes;
  return true;
}

// After this, store_sync does nothing and store_writes reads 0.
void store_end() { g_store = Store{}; }

int store_writes() { return g_store.writes; }
