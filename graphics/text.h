#pragma once
// The ten anti-aliased bitmap fonts and proportional text drawing.
#include <cstdint>

#include "graphics/frame.h"

constexpr int FONT_COUNT = 10;
constexpr int MISSING_GLYPH_ADVANCE = 7;

struct Font {
  const uint8_t* bitmap;  // 4 bits per pixel, rows of strip_width / 2 bytes, bottom row first
  int strip_width;
  int height;
  int reserved;
  const char* characters;  // in strip order
  const int* bounds;       // n + 1 column boundaries
};
extern const Font FONT_TABLE[FONT_COUNT];

// Draws one glyph; returns its width, or 7 when the font lacks it.
int glyph_draw(Color* pixels, int width, int height, int font, int x, int y, Color color, char ch);
// Glyphs occupy rows y + 1 .. y + font height.
void text_draw(Color* pixels, int width, int height, int font, int x, int y, Color color,
               const char* text);
void text_draw_centered(Color* pixels, int width, int height, int font, int x, int y, Color color,
                        const char* text);
void text_draw_right(Color* pixels, int width, int height, int font, int x, int y, Color color,
                     const char* text);
int text_width(int font, const char* text);
int char_width(int font, char ch);
// Font for a size class (10, 14, 17, 20, 25) in the chosen family.
int font_for_size(int size);
// Asked on every font_for_size: 1 for the segment-display family, else the
// sans-serif one (null: always sans-serif). The instrument's creation sets it
// to follow UI_FONT.
void font_set_family_source(int (*segment)());
