#include "graphics/text.h"

namespace {

// The mixing weight of each coverage nibble: 16n / 255, so a full nibble
// covers 240/255 and white text over a clear layer stays slightly see-through.
struct NibbleWeights {
  float w[16];
  constexpr NibbleWeights() : w() {
    for (int n = 0; n < 16; ++n) w[n] = static_cast<float>(16 * n) / 255.0f;
  }
};
constexpr NibbleWeights NIBBLE_WEIGHT;

const Font* font_at(int font) {
  return (font >= 0 && font < FONT_COUNT) ? &FONT_TABLE[font] : nullptr;
}

// Position of ch in the font's character list (first match), or -1; and
// each glyph's inked box, the stored rows and strip columns holding a
// non-empty nibble (outside it a glyph leaves every pixel as it is). Both
// are found once per font, on first use.
constexpr int GLYPHS_MAX = 128;
struct InkBox {
  int16_t first_row, end_row;  // stored rows, bottom first
  int16_t first_col, end_col;  // strip columns
};
struct GlyphTables {
  int16_t at[FONT_COUNT][256];
  InkBox ink[FONT_COUNT][GLYPHS_MAX];
  bool ready[FONT_COUNT];
};
GlyphTables g_glyphs;

inline int nibble(const Font& f, int k, int c) {
  const uint8_t b = f.bitmap[k * (f.strip_width / 2) + c / 2];
  return (c & 1) ? (b & 0x0F) : (b >> 4);
}

void prepare_glyphs(int font, const Font& f) {
  int16_t* at = g_glyphs.at[font];
  for (int c = 0; c < 256; ++c) at[c] = -1;
  for (int i = 0; f.characters[i] != '\0' && i < GLYPHS_MAX; ++i) {
    int16_t& slot = at[static_cast<unsigned char>(f.characters[i])];
    if (slot < 0) slot = static_cast<int16_t>(i);
    InkBox box{0, 0, 0, 0};
    bool any = false;
    for (int k = 0; k < f.height; ++k)
      for (int c = f.bounds[i]; c < f.bounds[i + 1]; ++c) {
        if (nibble(f, k, c) == 0) continue;
        if (!any || k < box.first_row) box.first_row = static_cast<int16_t>(k);
        if (!any || k >= box.end_row) box.end_row = static_cast<int16_t>(k + 1);
        if (!any || c < box.first_col) box.first_col = static_cast<int16_t>(c);
        if (!any || c >= box.end_col) box.end_col = static_cast<int16_t>(c + 1);
        any = true;
      }
    g_glyphs.ink[font][i] = box;
  }
  g_glyphs.ready[font] = true;
}

int glyph_index(int font, const Font& f, char ch) {
  if (ch == '\0') return -1;
  if (!g_glyphs.ready[font]) prepare_glyphs(font, f);
  return g_glyphs.at[font][static_cast<unsigned char>(ch)];
}

// Which family the size classes pick, asked of the settings above
// (registered at creation; none: the sans-serif family).
struct FontFamily {
  int (*segment)();
};
FontFamily g_family;

}  // namespace

int char_width(int font, char ch) {
  const Font* f = font_at(font);
  if (!f) return MISSING_GLYPH_ADVANCE;
  const int i = glyph_index(font, *f, ch);
  return i < 0 ? MISSING_GLYPH_ADVANCE : f->bounds[i + 1] - f->bounds[i];
}

int text_width(int font, const char* text) {
  if (!text) return 0;
  int w = 0;
  for (; *text; ++text) w += char_width(font, *text);
  return w;
}

namespace {

// A text's colour with its mix, for every coverage nibble, over the two
// pixels texts mostly land on: a clear one (the overlay) and opaque black
// (the traffic picture, the dark pages). Exactly what color_mix gives there.
struct Ink {
  Color color;
  Color over_clear[16];
  Color over_black[16];
};

constexpr Color OPAQUE_BLACK = 0xFF000000;

// The inks of the last few colours: a page draws its texts in a handful of
// colours, and the mixes depend on nothing else.
constexpr int INK_SLOTS = 8;
struct InkCache {
  Ink inks[INK_SLOTS];
  bool used[INK_SLOTS];
  int next;  // the slot a new colour takes
};
InkCache g_inks;

const Ink& ink_for(Color color) {
  for (int i = 0; i < INK_SLOTS; ++i)
    if (g_inks.used[i] && g_inks.inks[i].color == color) return g_inks.inks[i];
  const int slot = g_inks.next;
  g_inks.next = (slot + 1) % INK_SLOTS;
  Ink& ink = g_inks.inks[slot];
  ink.color = color;
  ink.over_clear[0] = 0;
  ink.over_black[0] = OPAQUE_BLACK;
  for (int n = 1; n < 16; ++n) {
    ink.over_clear[n] = color_mix(0, color, NIBBLE_WEIGHT.w[n]);
    ink.over_black[n] = color_mix(OPAQUE_BLACK, color, NIBBLE_WEIGHT.w[n]);
  }
  g_inks.used[slot] = true;
  return ink;
}

int draw_glyph(Color* pixels, int width, int height, int font, int x, int y, const Ink& ink,
               char ch) {
  const Font* f = font_at(font);
  if (!f) return MISSING_GLYPH_ADVANCE;
  const int i = glyph_index(font, *f, ch);
  if (i < 0) return MISSING_GLYPH_ADVANCE;
  const int c0 = f->bounds[i], c1 = f->bounds[i + 1];
  const InkBox& box = g_glyphs.ink[font][i];
  // The inked columns that land on the surface: column c at x + c - c0.
  int first = box.first_col, end = box.end_col;
  if (x < 0 && c0 - x > first) first = c0 - x;
  if (x + (end - c0) > width) end = c0 + width - x;
  for (int k = box.first_row; k < box.end_row; ++k) {
    // Stored row 0 is the glyph's lowest row.
    const int ty = y + f->height - k;
    if (ty < 0 || ty >= height) continue;
    const uint8_t* row = f->bitmap + k * (f->strip_width / 2);
    Color* line = pixels + ty * width;
    for (int c = first; c < end; ++c) {
      const uint8_t b = row[c / 2];
      const int n = (c & 1) ? (b & 0x0F) : (b >> 4);
      Color& p = line[x + c - c0];
      // An empty nibble mixes with weight 0 and leaves the pixel as it is
      // (so do the first entries of the ready mixes).
      if (p == 0)
        p = ink.over_clear[n];
      else if (p == OPAQUE_BLACK)
        p = ink.over_black[n];
      else if (n != 0)
        p = color_mix(p, ink.color, NIBBLE_WEIGHT.w[n]);
    }
  }
  return c1 - c0;
}

}  // namespace

int glyph_draw(Color* pixels, int width, int height, int font, int x, int y, Color color, char ch) {
  return draw_glyph(pixels, width, height, font, x, y, ink_for(color), ch);
}

void text_draw(Color* pixels, int width, int height, int font, int x, int y, Color color,
               const char* text) {
  if (!text) return;
  const Ink& ink = ink_for(color);
  for (; *text; ++text) x += draw_glyph(pixels, width, height, font, x, y, ink, *text);
}

void text_draw_centered(Color* pixels, int width, int height, int font, int x, int y, Color color,
                        const char* text) {
  const Font* f = font_at(font);
  const int h = f ? f->height : 0;
  text_draw(pixels, width, height, font, x - text_width(font, text) / 2, y - h / 2, color, text);
}

void text_draw_right(Color* pixels, int width, int height, int font, int x, int y, Color color,
                     const char* text) {
  text_draw(pixels, width, height, font, x - text_width(font, text), y, color, text);
}

int font_for_size(int size) {
  const bool lcd = g_family.segment && g_family.segment();
  switch (size) {
    case 10: return lcd ? 0 : 5;
    case 14: return lcd ? 2 : 6;
    case 17: return lcd ? 2 : 7;
    case 20: return lcd ? 3 : 8;
    case 25: return lcd ? 4 : 9;
    default: return 0;
  }
}

void font_set_family_source(int (*segment)()) { g_family.segment = segment; }
