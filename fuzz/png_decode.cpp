// Arbitrary bytes through the image decoder. A damaged file must end in an
// empty image (false, no pixels) without touching memory it does not own;
// a file that decodes must give exactly width x height pixels of a size the
// decoder accepts.
//
// Chunk checksums are mended before decoding (while the chunk lengths still
// fit the input), so that mutations reach the decoder's transformations and
// the image data instead of stopping at the first checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/images.h"

namespace {

// One allocation per decode, exactly the size asked for, so that the
// sanitizers see any access past it; released after the checks.
std::size_t g_requested = 0;

void* take(std::size_t n) {
  g_requested = n;
  return std::malloc(n);
}

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "image decoder: %s\n", what);
  std::abort();
}

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void mend_checksums(std::vector<uint8_t>& f) {
  std::size_t i = 8;
  while (i + 12 <= f.size()) {
    const uint32_t len = be32(&f[i]);
    if (len > f.size() - i - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &f[i + 4], len + 4));
    uint8_t* c = &f[i + 8 + len];
    c[0] = crc >> 24, c[1] = (crc >> 16) & 0xFF, c[2] = (crc >> 8) & 0xFF, c[3] = crc & 0xFF;
    i += 12 + len;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, std::size_t size) {
  std::vector<uint8_t> file(raw, raw + size);
  mend_checksums(file);
  const uint8_t* data = file.data();
  Canvas out{};
  void* wasted = nullptr;
  g_requested = 0;
  const bool ok = image_decode(data, size, take, &out, &wasted);
  if (!ok) {
    if (out.pixels || out.width || out.height) broken("failed decode left an image");
    std::free(wasted);
    return 0;
  }
  if (out.width <= 0 || out.height <= 0 || out.width > IMAGE_MAX_SIDE ||
      out.height > IMAGE_MAX_SIDE)
    broken("size out of range");
  if (g_requested != static_cast<std::size_t>(out.width) * out.height * 4)
    broken("allocation does not match the image");
  // Touch every pixel: the sanitizers see any short allocation.
  uint32_t sum = 0;
  for (int i = 0; i < out.width * out.height; ++i) sum += out.pixels[i];
  (void)sum;
  std::free(out.pixels);
  return 0;
}
