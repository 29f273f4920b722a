/*
 * Decodes the three embedded PNG pictures into 0xAARRGGBB pixel vectors held in one file-level
 * state, and hands out pointers to them. The first bezel_load does the work. Later calls only
 * report the remembered result. When decoding fails, the pictures are replaced by opaque black
 * faces and an all-white mask, so callers can still draw the screen.
 */
#include "host/core/bezel.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "graphics/embedded.h"

QD50_EMBEDDED_TABLE(bezel_art);  // bezel_111.png, bezel_112.png, mask_113.png

namespace {

struct Bezel {
  bool loaded = false;  // tried once; the pictures below are always usable after that
  bool ok = false;      // the embedded files decoded
  std::vector<Color> face, spare, mask;
};
Bezel g_bezel;

// Reads a PNG from memory into width * height pixels. A size mismatch or a failed read returns
// false, and on a failed read out has already been resized.
bool decode(const EmbeddedFile& file, int width, int height, std::vector<Color>* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data, file.size)) return false;
  if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
    png_image_free(&image);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian host.
  image.format = PNG_FORMAT_BGRA;
  // A row stride of 0 lets libpng use the packed row width, which matches this width * height
  // buffer.
  out->assign(static_cast<size_t>(width) * height, 0);
  if (!png_image_finish_read(&image, nullptr, out->data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

bool bezel_load(std::string* error) {
  if (g_bezel.loaded) {
    if (!g_bezel.ok && error) *error = "the built-in bezel artwork does not decode";
    return g_bezel.ok;
  }
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA decoding assumes little-endian");
  // Decoding stops at the first failure. A picture count other than three also takes the fallback,
  // and all three vectors are then reassigned.
  if (bezel_art_count != 3 || !decode(bezel_art[0], BEZEL_FACE_W, BEZEL_FACE_H, &g_bezel.face) ||
      !decode(bezel_art[1], BEZEL_SPARE_W, BEZEL_SPARE_H, &g_bezel.spare) ||
      !decode(bezel_art[2], SCREEN_W, SCREEN_H, &g_bezel.mask)) {
    // A broken build still shows the screen: no face, an all-open mask.
    g_bezel.face.assign(static_cast<size_t>(BEZEL_FACE_W) * BEZEL_FACE_H, 0xFF000000u);
    g_bezel.spare.assign(static_cast<size_t>(BEZEL_SPARE_W) * BEZEL_SPARE_H, 0xFF000000u);
    g_bezel.mask.assign(static_cast<size_t>(SCREEN_PIXELS), 0xFFFFFFFFu);
    g_bezel.loaded = true;
    if (error) *error = "the built-in bezel artwork does not decode";
    return false;
  }
  g_bezel.loaded = g_bezel.ok = true;
  return true;
}

// These return null only before the first bezel_load. After a failed load they point at the
// fallback pictures.
const Color* bezel_face() { return g_bezel.loaded ? g_bezel.face.data() : nullptr; }
const Color* bezel_spare() { return g_bezel.loaded ? g_bezel.spare.data() : nullptr; }
const Color* bezel_mask() { return g_bezel.loaded ? g_bezel.mask.data() : nullptr; }
