#include "graphics/frame.h"

#include <cstring>

FrameLayer layer_overlay;
FrameLayer layer_base;
FrameLayer layer_scratch;

void gfx_clear(Color* layer) { std::memset(layer, 0, sizeof(FrameLayer)); }

void gfx_fill_rect(Color* layer, int x, int y, int width, int height, Color color) {
  if (width <= 0 || height <= 0) return;
  for (int j = 0; j < height; ++j) {
    Color* row = layer + (y + j) * SCREEN_W + x;
    for (int i = 0; i < width; ++i) row[i] = color;
  }
}

void gfx_copy(Color* dest, const Color* src, int stride, int /*height*/, int x, int y, int width,
              int height_src) {
  if (width <= 0) return;
  for (int j = 0; j < height_src; ++j)
    std::memcpy(dest + (y + j) * stride + x, src + j * width, sizeof(Color) * width);
}

// The mixing fraction of a source alpha byte, as the blend computes it.
static inline float alpha_fraction(Color c) { return static_cast<float>(c >> 24) / 255.0f; }

void gfx_blend(Color* dest, const Color* src, const Color* underlay, int stride, int /*height*/,
               int x, int y, int width, int height_src) {
  for (int j = 0; j < height_src; ++j) {
    const Color* s = src + j * width;
    const Color* u = underlay + (y + j) * stride + x;
    Color* d = dest + (y + j) * stride + x;
    const bool in_place = d == u;
    for (int i = 0; i < width; ++i) {
      // Alpha 0 and 255 give the underlay and the source exactly (t = 0 or 1),
      // so these shortcuts are bit-identical to the mix. Overlays are mostly
      // clear: a run of clear pixels is the underlay, copied at once, or
      // left as it is when blending in place.
      Color a = s[i] >> 24;
      if (a == 0) {
        int end = i + 1;
        while (end < width && (s[end] >> 24) == 0) ++end;
        if (!in_place) std::memmove(d + i, u + i, sizeof(Color) * static_cast<size_t>(end - i));
        i = end - 1;
      } else if (a == 255) {
        d[i] = s[i];
      } else {
        d[i] = color_mix(u[i], s[i], alpha_fraction(s[i]));
      }
    }
  }
}

void gfx_wait() {}

// The channel arithmetic of the mix, without shortcuts: the four channels
// side by side in one vector of floats (GCC and Clang vector extensions, so
// the same lanes on any processor). Each lane does exactly what one channel
// did alone: two products, their sum, the cap and the truncation.
using Lanes = float __attribute__((vector_size(16)));
using Words = int __attribute__((vector_size(16)));

static inline Lanes channels(Color c) {
  return Lanes{static_cast<float>(c & 0xFF), static_cast<float>((c >> 8) & 0xFF),
               static_cast<float>((c >> 16) & 0xFF), static_cast<float>(c >> 24)};
}

static Color mix_channels(Color under, Color over, float t) {
  const float keep = 1.0f - t;
  const Lanes a = channels(under) * keep;
  const Lanes b = channels(over) * t;
  Lanes sum = a + b;
  // A NaN or negative t is a caller's fault; keep the channel in 0..255
  // rather than converting an out-of-range float.
  const Lanes top = Lanes{255.0f, 255.0f, 255.0f, 255.0f};
  const Lanes none = Lanes{0.0f, 0.0f, 0.0f, 0.0f};
  sum = sum >= top ? top : sum;
  sum = sum > none ? sum : none;
  const Words v = __builtin_convertvector(sum, Words);
  return static_cast<Color>(v[0]) | static_cast<Color>(v[1]) << 8 | static_cast<Color>(v[2]) << 16 |
         static_cast<Color>(v[3]) << 24;
}

// Rotated pictures are sampled mostly over transparent black or at whole
// pixel positions. Mixing two transparent blacks gives 0 for any t, and
// t = 0 or 1 gives the underlay or the colour exactly, so these shortcuts
// are bit-identical to the channel arithmetic.
Color color_mix(Color under, Color over, float t) {
  if ((under | over) == 0) return 0;
  if (t == 0.0f) return under;
  if (t == 1.0f) return over;
  return mix_channels(under, over, t);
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
