// A raw GDL90 recording replayed as the link's incoming bytes. The file is
// cut into shares that end with a heartbeat frame (GDL90 message 0, sent once
// a second by every link module): the first share arrives at start, each
// further one a second later, so a recording replays at its own pace.
#include "host/output/capture.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/io/link.h"
#include "traffic/gdl_crc.h"

namespace {

// A recording larger than this is not a link capture; refuse it rather
// than hold it all in memory.
constexpr long CAPTURE_MAX_BYTES = 256L * 1024 * 1024;

struct Capture {
  std::vector<uint8_t> bytes;
  std::vector<size_t> share_ends;  // end offset (exclusive) of each share
  size_t next_share = 0;
};
Capture g_capture;

// End offsets, just past the closing flag of every heartbeat frame with a
// good CRC; the last share runs to the end of the file.
std::vector<size_t> heartbeat_ends(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> ends;
  bool in_frame = false, escape = false;
  std::vector<uint8_t> frame;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (!in_frame) {
      if (b == 0x7E) {
        in_frame = true;
        frame.clear();
      }
      continue;
    }
    if (escape) {
      frame.push_back(b ^ 0x20);
      escape = false;
    } else if (b == 0x7D) {
      escape = true;
    } else if (b == 0x7E) {
      if (frame.empty()) continue;  // a repeated opening flag
      if (frame[0] == 0x00 && frame.size() <= 0xFFFF &&
          gdl_crc_ok(frame.data(), static_cast<uint16_t>(frame.size())))
        ends.push_back(i + 1);
      in_frame = false;
    } else if (frame.size() < 4096) {
      frame.push_back(b);
    }
  }
  if (ends.empty() || ends.back() != bytes.size()) ends.push_back(bytes.size());
  return ends;
}

void queue_next_share() {
  if (g_capture.next_share >= g_capture.share_ends.size()) return;
  const size_t begin =
      g_capture.next_share == 0 ? 0 : g_capture.share_ends[g_capture.next_share - 1];
  const size_t end = g_capture.share_ends[g_capture.next_share++];
  if (end > begin) link_inject(g_capture.bytes.data() + begin, end - begin);
}

}  // namespace

bool capture_load(const char* path, std::string* error) {
  g_capture = Capture{};
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!path || !*path) return fail("no capture file named");
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return fail(std::string("cannot open capture ") + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  bool too_big = false;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (static_cast<long>(bytes.size() + n) > CAPTURE_MAX_BYTES) {
      too_big = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  const bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  if (read_error) return fail(std::string("cannot read capture ") + path);
  if (too_big) return fail(std::string("capture ") + path + " is larger than 256 MiB");
  g_capture.bytes = std::move(bytes);
  g_capture.share_ends = heartbeat_ends(g_capture.bytes);
  queue_next_share();
  return true;
}

void capture_second(bool loop) {
  if (loop && !g_capture.share_ends.empty() && g_capture.next_share >= g_capture.share_ends.size())
    g_capture.next_share = 0;
  queue_next_share();
}

bool capture_pending() { return g_capture.next_share < g_capture.share_ends.size(); }
