#pragma once
// Reading a soft-key label back from a composed frame. The small soft-key
// font is anti-aliased over the translucent key bar (whose outline runs
// through the right key) and the layers are merged after it, so no glyph
// pixel keeps its exact colour. Instead the frame's strength of the label
// colour around the key is compared with the coverage of each candidate
// text drawn at the key's place, and the closest candidate is the label
// shown ("" for none).
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "graphics/text.h"

// How strongly a pixel shows `colour` (0..1), by projection on its RGB.
inline float colour_strength(Color pixel, Color colour) {
  float dot = 0, norm = 0;
  for (int shift : {0, 8, 16}) {
    const float p = static_cast<float>(pixel >> shift & 0xFF) / 255.0f;
    const float c = static_cast<float>(colour >> shift & 0xFF) / 255.0f;
    dot += p * c;
    norm += c * c;
  }
  const float s = norm > 0 ? dot / norm : 0;
  return s < 0 ? 0 : (s > 1 ? 1 : s);
}

// The candidate (or "") whose glyphs, centred at (x, y) in the soft-key font,
// best match the frame's `colour` within 30 pixels either side and 8 rows
// above and below.
inline std::string soft_key_read(const Color* frame, int x, int y, Color colour,
                                 const std::vector<std::string>& candidates) {
  static FrameLayer drawn;
  std::string best;
  float best_error = -1;
  std::vector<std::string> all = candidates;
  all.push_back("");
  for (const std::string& text : all) {
    gfx_clear(drawn);
    text_draw_centered(drawn, SCREEN_W, SCREEN_H, font_for_size(10), x, y, 0xFFFFFFFF,
                       text.c_str());
    float error = 0;
    for (int yy = y - 8; yy <= y + 8; ++yy)
      for (int xx = x - 30; xx <= x + 30; ++xx) {
        if (xx < 0 || xx >= SCREEN_W || yy < 0 || yy >= SCREEN_H) continue;
        const float want = static_cast<float>(drawn[yy * SCREEN_W + xx] >> 24) / 255.0f;
        const float d = want - colour_strength(frame[yy * SCREEN_W + xx], colour);
        error += d * d;
      }
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best = text;
    }
  }
  return best;
}

// Every text a soft key of the data fields can show, and the brightness
// menu's and the transponder page's left keys that take their place.
inline const std::vector<std::string>& soft_key_texts() {
  static const std::vector<std::string> texts = {"MENU", "NEXT", "DONE", "AI",   "1:3",  "2:3",
                                                 "3:3",  "4:3",  "1:1",  "MODE", "IDENT"};
  return texts;
}
