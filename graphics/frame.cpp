#include "graphics/frame.h"

#include <cmath>
#include <cstring>

#include "graphics/kernels/kernels.h"

FrameLayer layer_overlay;
FrameLayer layer_base;
FrameLayer layer_scratch;

void gfx_clear(Color* layer) { std::memset(layer, 0, sizeof(FrameLayer)); }

// Four pixels of one colour, stored at once (GCC and Clang vector
// extensions: one SSE2 store on the desktop, plain words on the board).
using Pixels4 = Color __attribute__((vector_size(16)));

void gfx_fill_row(Color* row, int count, Color color) {
  const Pixels4 four = {color, color, color, color};
  int i = 0;
  for (; i + 4 <= count; i += 4) std::memcpy(row + i, &four, sizeof four);
  for (; i < count; ++i) row[i] = color;
}

void gfx_fill_rect(Color* layer, int x, int y, int width, int height, Color color) {
  if (width <= 0 || height <= 0) return;
  // The attitude display's sky and ground fill the whole screen every frame.
  for (int j = 0; j < height; ++j) gfx_fill_row(layer + (y + j) * SCREEN_W + x, width, color);
}

void gfx_copy(Color* dest, const Color* src, int stride, int /*height*/, int x, int y, int width,
              int height_src) {
  if (width <= 0) return;
  for (int j = 0; j < height_src; ++j)
    std::memcpy(dest + (y + j) * stride + x, src + j * width, sizeof(Color) * width);
}

// The channel arithmetic of the mix, without shortcuts: the four channels
// side by side in one vector of floats (GCC and Clang vector extensions, so
// the same lanes on any processor). Each lane does exactly what one channel
// did alone: two products, their sum, the cap and the truncation. The bytes
// of a colour are its channels in memory order, and they go back in the same
// order, so the lanes need no particular byte order.
using Bytes = uint8_t __attribute__((vector_size(4)));
using Lanes = float __attribute__((vector_size(16)));
using Words = int __attribute__((vector_size(16)));

static inline Lanes channels(Color c) {
  Bytes b;
  std::memcpy(&b, &c, sizeof b);
  return __builtin_convertvector(b, Lanes);
}

static inline Color mix_channels(Color under, Color over, float keep, float t) {
  const Lanes a = channels(under) * keep;
  const Lanes b = channels(over) * t;
  Lanes sum = a + b;
  // A NaN or negative t is a caller's fault; keep the channel in 0..255
  // rather than converting an out-of-range float.
  const Lanes top = Lanes{255.0f, 255.0f, 255.0f, 255.0f};
  const Lanes none = Lanes{0.0f, 0.0f, 0.0f, 0.0f};
  sum = sum >= top ? top : sum;
  sum = sum > none ? sum : none;
  const Bytes out = __builtin_convertvector(__builtin_convertvector(sum, Words), Bytes);
  Color c;
  std::memcpy(&c, &out, sizeof c);
  return c;
}

// The mixing fraction of every alpha byte, a / 255 rounded to single
// precision, and its complement 1 - t, exactly as the mix computes them.
struct AlphaFractions {
  float t[256];
  float keep[256];
  AlphaFractions() {
    for (int a = 0; a < 256; ++a) {
      t[a] = static_cast<float>(a) / 255.0f;
      keep[a] = 1.0f - t[a];
    }
  }
};
static const AlphaFractions ALPHA;

// One channel of a mix, with the same two products, sum and truncation as
// mix_channels, for fractions that are neither NaN nor negative (the blend's
// table, a colour mix strictly between 0 and 1): the sum is then never
// negative and passes 255 only by rounding, so the cap is a minimum and the
// floor test can go.
static inline Color mix_byte(Color under, Color over, int shift, float keep, float t) {
  const float sum = static_cast<float>((under >> shift) & 0xFF) * keep +
                    static_cast<float>((over >> shift) & 0xFF) * t;
  return static_cast<Color>(std::fmin(sum, 255.0f)) << shift;
}

// The blend's mix. Its fraction comes from the table: never NaN, and within
// 0 .. 1 for the alphas that reach it.
static inline Color blend_mix(Color under, Color over, Color a) {
  const float keep = ALPHA.keep[a], t = ALPHA.t[a];
  Color mixed;
  if (kernel_mix(under, over, keep, t, &mixed)) return mixed;
  return mix_byte(under, over, 0, keep, t) | mix_byte(under, over, 8, keep, t) |
         mix_byte(under, over, 16, keep, t) | mix_byte(under, over, 24, keep, t);
}

// Whether none of the eight pixels from p (and from q, when given) has any
// alpha: the long clear stretches of an overlay are passed eight at a time.
static inline bool clear8(const Color* p, const Color* q) {
  Color m = 0;
  for (int k = 0; k < 8; ++k) m |= p[k] | (q ? q[k] : 0);
  return (m >> 24) == 0;
}

// The first pixel at or after i whose alpha is not 0.
static inline int clear_run_end(const Color* s, int i, int width) {
  while (i + 8 <= width && clear8(s + i, nullptr)) i += 8;
  while (i < width && (s[i] >> 24) == 0) ++i;
  return i;
}

// One pixel of a blend: the underlay, the source, or their mix. Alpha 0 and
// 255 give the underlay and the source exactly (t = 0 or 1), so these
// shortcuts are bit-identical to the mix.
static inline Color blend_one(Color under, Color over) {
  const Color a = over >> 24;
  if (a == 0) return under;
  if (a == 255) return over;
  return blend_mix(under, over, a);
}

// Recent blends of one pixel over another, `passes` times, each result a
// function of its inputs alone. The shading ring under the glass and the
// pictures in it repeat a few hundred pairs of pixels over and over, so a
// small table keyed by both pixels spares most of the mixing. Every entry
// starts as 0 over 0, which is 0 for any number of passes; the number of
// passes is part of the key.
struct BlendCache {
  static constexpr int SIZE = 256;
  Color under[SIZE];
  Color over[SIZE];
  Color result[SIZE];
  int passes[SIZE];

  Color get(Color u, Color o, int n) {
    const uint32_t h = (u ^ (o * 0x9E3779B1u) ^ (o >> 15) ^ (u >> 13)) * 0x85EBCA6Bu;
    const int i = static_cast<int>(h >> 24);
    if (under[i] == u && over[i] == o && passes[i] == n) return result[i];
    Color r = u;
    for (int k = 0; k < n; ++k) r = blend_one(r, o);
    under[i] = u;
    over[i] = o;
    passes[i] = n;
    result[i] = r;
    return r;
  }
};
// The shading of overlay pixels, and the mix over the base or underlay
// (4 KiB each).
static BlendCache SHADED;
static BlendCache MIXED;

// One pixel of a blend through the cache, where only a mix costs anything.
static inline Color blend_cached(Color under, Color over) {
  const Color a = over >> 24;
  if (a == 0) return under;
  if (a == 255) return over;
  return MIXED.get(under, over, 1);
}

void gfx_blend(Color* dest, const Color* src, const Color* underlay, int stride, int /*height*/,
               int x, int y, int width, int height_src) {
  for (int j = 0; j < height_src; ++j) {
    const Color* s = src + j * width;
    const Color* u = underlay + (y + j) * stride + x;
    Color* d = dest + (y + j) * stride + x;
    const bool in_place = d == u;
    // Overlays are mostly clear: a run of clear pixels is the underlay,
    // copied at once, or left as it is when blending in place.
    for (int i = kernel_blend_row(d, u, s, width); i < width; ++i) {
      if ((s[i] >> 24) == 0) {
        const int end = clear_run_end(s, i + 1, width);
        if (!in_place) std::memmove(d + i, u + i, sizeof(Color) * static_cast<size_t>(end - i));
        i = end - 1;
      } else {
        d[i] = blend_cached(u[i], s[i]);
      }
    }
  }
}

// Zeroes eight pixels of a layer unless they already are: a clear stretch
// of the overlay is only read, never written back.
static inline void clear_group8(Color* p) {
  Color any = 0;
  for (int k = 0; k < 8; ++k) any |= p[k];
  if (any != 0)
    for (int k = 0; k < 8; ++k) p[k] = 0;
}

void gfx_merge_shaded(Color* base, Color* overlay, const Color* shade, int passes) {
  if (passes < 0 || !shade) passes = 0;
  if (passes > MERGE_SHADE_PASSES_MAX) passes = MERGE_SHADE_PASSES_MAX;
  int p = kernel_merge_shaded(base, overlay, shade, passes, SCREEN_PIXELS);
  while (p < SCREEN_PIXELS) {
    // Where neither the overlay nor the shade has alpha, every step leaves
    // the base as it is: eight such pixels are passed at once, and a group
    // that is not wholly clear is done pixel by pixel without asking again.
    if (p + 8 <= SCREEN_PIXELS && clear8(overlay + p, shade ? shade + p : nullptr)) {
      clear_group8(overlay + p);
      p += 8;
      continue;
    }
    const int end = p + 8 <= SCREEN_PIXELS ? p + 8 : SCREEN_PIXELS;
    for (; p < end; ++p) {
      Color over = overlay[p];
      overlay[p] = 0;
      const Color shade_pixel = passes > 0 ? shade[p] : 0;
      if ((shade_pixel >> 24) == 0) {
        // No shade here: the passes leave the overlay pixel as it is, so a
        // clear one leaves the base and an opaque one replaces it.
        const Color a = over >> 24;
        if (a == 0) continue;
        if (a == 255) {
          base[p] = over;
          continue;
        }
      }
      const Color b = blend_one(base[p], over);
      if (passes > 0) over = SHADED.get(over, shade_pixel, passes);
      base[p] = blend_cached(b, over);
    }
  }
}

void gfx_wait() {}

// Rotated pictures are sampled mostly over transparent black or at whole
// pixel positions. Mixing two transparent blacks gives 0 for any t, and
// t = 0 or 1 gives the underlay or the colour exactly, so these shortcuts
// are bit-identical to the channel arithmetic.
Color color_mix(Color under, Color over, float t) {
  if ((under | over) == 0) return 0;
  if (t == 0.0f) return under;
  if (t == 1.0f) return over;
  // Strictly between 0 and 1 both fractions are positive and the sum stays
  // within what the blend's mix handles (a kernel's register cap is then the
  // same as the lane-wise one); NaN and the like keep the careful path.
  if (t > 0.0f && t < 1.0f) {
    const float keep = 1.0f - t;
    Color mixed;
    if (kernel_mix(under, over, keep, t, &mixed)) return mixed;
    return mix_byte(under, over, 0, keep, t) | mix_byte(under, over, 8, keep, t) |
           mix_byte(under, over, 16, keep, t) | mix_byte(under, over, 24, keep, t);
  }
  return mix_channels(under, over, 1.0f - t, t);
}

Color color_scale(Color color, float k) {
  Color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float v = static_cast<float>((color >> shift) & 0xFF) * k;
    unsigned c = (v >= 255.0f) ? 255u : (v > 0.0f ? static_cast<unsigned>(v) : 0u);
    out |= c << shift;
  }
  return out;
}

Color color_add(Color a, Color b) {
  Color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    unsigned v = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
    out |= (v > 255 ? 255u : v) << shift;
  }
  return out;
}
