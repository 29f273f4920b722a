#include "graphics/images.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "graphics/embedded.h"
#include "hal/hal.h"

QD50_EMBEDDED_TABLE(qd50_images);

namespace {

struct ImageState {
  Canvas records[IMAGE_COUNT];
  bool loaded;
};
ImageState g_images;

// The embedded file being read: libpng pulls bytes through read_bytes.
struct Source {
  const unsigned char* data;
  std::size_t size;
  std::size_t cursor;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
  Source* src = static_cast<Source*>(png_get_io_ptr(png));
  // A truncated file ends the decode instead of reading past the table.
  if (count > src->size - src->cursor) png_error(png, "truncated");
  std::memcpy(out, src->data + src->cursor, count);
  src->cursor += count;
}

// Errors leave through the reader's jump buffer (see image_decode); warnings
// are of no use without a screen to show them on.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// Row pointers for the image being decoded; static so that nothing needs
// releasing when libpng jumps out of a damaged file.
png_bytep g_rows[IMAGE_MAX_SIDE];

}  // namespace

bool image_decode(const unsigned char* data, std::size_t size, void* (*alloc)(std::size_t),
                  Canvas* out, void** wasted) {
  *out = Canvas{nullptr, 0, 0};
  if (wasted) *wasted = nullptr;
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

  Source src{data, size, 0};
  // The version we were compiled against, as libpng expects: it refuses a
  // reader created for another major.minor, and any 1.6 release decodes the
  // instrument's pictures the same way.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // State that must survive a longjmp back here lives in volatile storage.
  void* volatile pixels = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (wasted) *wasted = pixels;
    return false;
  }
  png_set_read_fn(png, &src, read_bytes);
  png_set_user_limits(png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, nullptr, nullptr, nullptr);

  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (bit_depth == 16) png_set_strip_16(png);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (has_trns) png_set_tRNS_to_alpha(png);
  // Screen gamma 2.2 against the usual file gamma 0.45455, unless a file
  // that is not sRGB states its own.
  double file_gamma = 0.45455;
  int intent = 0;
  double stated = 0.0;
  if (!png_get_sRGB(png, info, &intent) && png_get_gAMA(png, info, &stated)) file_gamma = stated;
  png_set_gamma(png, 2.2, file_gamma);
  if (!(color_type & PNG_COLOR_MASK_ALPHA) && !has_trns)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  // Every transformation above ends in four bytes a pixel; anything else is
  // a file this decoder does not understand.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "layout");

  pixels = alloc(static_cast<std::size_t>(width) * height * 4);
  if (!pixels) png_error(png, "memory");
  for (png_uint_32 y = 0; y < height; ++y)
    g_rows[y] = static_cast<png_bytep>(pixels) + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, g_rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  *out = Canvas{static_cast<Color*>(pixels), static_cast<int>(width), static_cast<int>(height)};
  return true;
}

void images_load() {
  // The decoded images live for the whole run; a second creation of the
  // instrument finds them ready.
  if (g_images.loaded) return;
  for (int i = 0; i < IMAGE_COUNT; ++i) {
    g_images.records[i] = Canvas{nullptr, 0, 0};
    if (i < qd50_images_count)
      image_decode(qd50_images[i].data, qd50_images[i].size, hal_alloc, &g_images.records[i]);
  }
  g_images.loaded = true;
}

static const Canvas* record(int index) {
  static const Canvas EMPTY{nullptr, 0, 0};
  return (index >= 0 && index < IMAGE_COUNT) ? &g_images.records[index] : &EMPTY;
}

const Color* image_pixels(int index) { return record(index)->pixels; }
int image_width(int index) { return record(index)->width; }
int image_height(int index) { return record(index)->height; }
const Canvas* image_canvas(int index) { return record(index); }

namespace {
bool image_fits(int index, int x, int y) {
  const int w = image_width(index), h = image_height(index);
  if (!image_pixels(index) || w <= 0 || h <= 0) return false;
  return x >= 0 && y >= 0 && x <= SCREEN_W - w && y <= SCREEN_H - h;
}
}  // namespace

void image_blend(Color* layer, int index, int x, int y) {
  if (!image_fits(index, x, y)) return;
  gfx_blend(layer, image_pixels(index), layer, SCREEN_W, SCREEN_H, x, y, image_width(index),
            image_height(index));
}

void image_copy(Color* layer, int index, int x, int y) {
  if (!image_fits(index, x, y)) return;
  gfx_copy(layer, image_pixels(index), SCREEN_W, SCREEN_H, x, y, image_width(index),
           image_height(index));
}
