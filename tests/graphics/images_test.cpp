/*
 * Tests the embedded image set and the PNG decoder. It first checks each embedded file's raw IHDR
 * bytes against TABLE. After images_load() it checks decoded sizes, canvases, sample pixels,
 * repeated loading and out-of-range indices. The decoder tests build small PNGs in memory with
 * libpng (encode) and decode them through image_decode (decode), with an allocator that records
 * its blocks in Allocations; pixels are packed as 0xAARRGGBB. Damaged files must fail and leave an
 * empty canvas, and a placement test checks that image_copy and image_blend write nothing unless
 * the image fits the layer whole.
 */
#include "graphics/images.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/embedded.h"

// Makes qd50_images and qd50_images_count, used by the header test, available in this file.
QD50_EMBEDDED_TABLE(qd50_images);

namespace {

// ---------------------------------------------------------------------------
// The embedded files against the image table.

struct Format {
  // Pixel dimensions expected in the IHDR chunk; every file is also expected at 8 bits per sample.
  int w, h;
  bool rgb;         // colour type 2 (RGB) rather than 6 (RGBA)
  bool interlaced;  // Adam7
};

// Sizes and formats of images 0..67 as the firmware expects them.
const Format TABLE[IMAGE_COUNT] = {
    {320, 240, false, false}, {110, 30, false, true},  {110, 30, false, true},
    {22, 110, false, false},  {28, 7, false, false},   {33, 16, false, false},
    {28, 7, false, false},    {27, 12, false, false},  {28, 12, false, false},
    {26, 13, false, false},   {26, 13, false, false},  {26, 15, false, false},
    {29, 15, false, false},   {31, 16, false, false},  {20, 20, false, true},
    {20, 20, false, true},    {20, 20, false, true},   {20, 20, false, true},
    {39, 18, false, false},   {73, 33, false, false},  {73, 33, false, false},
    {55, 60, false, false},   {16, 16, false, false},  {8, 12, false, false},
    {16, 16, false, false},   {16, 16, false, false},  {16, 16, false, false},
    {320, 25, false, false},  {20, 10, false, false},  {44, 25, false, false},
    {100, 15, false, false},  {8, 13, true, false},    {19, 7, false, false},
    {45, 20, false, true},    {15, 15, false, true},   {15, 15, false, true},
    {15, 15, false, false},   {22, 7, false, false},   {25, 7, false, false},
    {30, 16, false, false},   {53, 33, false, false},  {78, 133, false, false},
    {27, 23, false, false},   {132, 40, false, true},  {22, 110, false, false},
    {22, 110, false, false},  {55, 45, false, true},   {69, 18, false, false},
    {134, 24, false, false},  {40, 40, false, true},   {40, 40, false, false},
    {69, 132, false, false},  {25, 22, false, false},  {100, 25, false, false},
    {16, 20, false, false},   {16, 20, false, false},  {2, 16, true, false},
    {184, 76, true, false},   {10, 15, false, false},  {22, 7, false, false},
    {15, 20, false, false},   {91, 9, false, true},    {91, 9, false, true},
    {20, 21, false, false},   {110, 17, false, false}, {20, 10, false, true},
    {22, 14, false, false},   {32, 32, false, false},
};

// PNG stores lengths and sizes big-endian, so bytes 00 00 01 40 read as 320.
uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST(EmbeddedImages, HeadersMatchTheTable) {
  ASSERT_EQ(qd50_images_count, IMAGE_COUNT);
  static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < IMAGE_COUNT; ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const EmbeddedFile& f = qd50_images[i];
    // Signature 8 + chunk length 4 + type 4 + IHDR data 13 + CRC 4 is 33 bytes, so every read
    // below (up to offset 28) stays inside the file.
    ASSERT_GT(f.size, 33u);
    ASSERT_EQ(std::memcmp(f.data, SIGNATURE, 8), 0);
    // The first chunk is IHDR: width, height, depth, colour type,
    // compression, filter, interlace.
    ASSERT_EQ(std::memcmp(f.data + 12, "IHDR", 4), 0);
    // Offsets follow the fixed layout: width at 16 and height at 20 (after signature, length and
    // type), then depth 24, colour type 25, compression 26, filter 27, interlace 28.
    EXPECT_EQ(be32(f.data + 16), static_cast<uint32_t>(TABLE[i].w));
    EXPECT_EQ(be32(f.data + 20), static_cast<uint32_t>(TABLE[i].h));
    EXPECT_EQ(f.data[24], 8);
    EXPECT_EQ(f.data[25], TABLE[i].rgb ? 2 : 6);
    EXPECT_EQ(f.data[28], TABLE[i].interlaced ? 1 : 0);
  }
}

// Loads once for the whole suite, so every test below shares the same decoded images.
class LoadedImages : public testing::Test {
 protected:
  static void SetUpTestSuite() { images_load(); }
};

TEST_F(LoadedImages, EveryImageDecodesToItsSize) {
  for (int i = 0; i < IMAGE_COUNT; ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    ASSERT_NE(image_pixels(i), nullptr);
    EXPECT_EQ(image_width(i), TABLE[i].w);
    EXPECT_EQ(image_height(i), TABLE[i].h);
    const Canvas* c = image_canvas(i);
    // The canvas must describe the very buffer image_pixels returns, not a copy.
    EXPECT_EQ(c->pixels, image_pixels(i));
    EXPECT_EQ(c->width, TABLE[i].w);
    EXPECT_EQ(c->height, TABLE[i].h);
  }
}

TEST_F(LoadedImages, SoftKeyBarAndOpaqueLogo) {
  EXPECT_EQ(image_width(27), 320);
  EXPECT_EQ(image_height(27), 25);
  // The logo is an RGB file: the filler makes every pixel opaque.
  const Color* logo = image_pixels(57);
  // 184 x 76 is image 57's size in TABLE; it and image 56 (2 x 16) are the two RGB files checked
  // here.
  for (int i = 0; i < 184 * 76; ++i) ASSERT_EQ(logo[i] >> 24, 0xFFu) << i;
  for (int i = 0; i < 2 * 16; ++i) ASSERT_EQ(image_pixels(56)[i] >> 24, 0xFFu) << i;
}

TEST_F(LoadedImages, ArtworkKeepsItsTransparentAndOpaqueAreas) {
  // Row-major index y * width + x with no bounds check, so every coordinate used must lie inside
  // the image's TABLE size; image 0 is 320 x 240, so (160, 120) is its centre.
  auto px = [](int i, int x, int y) { return image_pixels(i)[y * image_width(i) + x]; };
  // Screen shading: clear at the centre, black in the corners.
  EXPECT_EQ(px(0, 160, 120) >> 24, 0u);
  // Exact equality: black with full alpha, not merely opaque.
  EXPECT_EQ(px(0, 0, 0), 0xFF000000u);
  // Soft-key bar: open above the knob label plate, black at the sides.
  EXPECT_EQ(px(27, 160, 20) >> 24, 0u);
  EXPECT_EQ(px(27, 20, 20), 0xFF000000u);
  EXPECT_EQ(px(27, 300, 20), 0xFF000000u);
  // Knob label plate: opaque where the text goes.
  EXPECT_EQ(px(43, 66, 10) >> 24, 0xFFu);
  EXPECT_EQ(px(43, 66, 28) >> 24, 0xFFu);
  // Traffic symbols are white masks.
  for (int i : {22, 23, 24, 25, 26})
    for (int k = 0; k < image_width(i) * image_height(i); ++k)
      if (image_pixels(i)[k] >> 24) {
        // Only pixels with some alpha are checked, and their low 24 colour bits must all be set.
        ASSERT_EQ(image_pixels(i)[k] & 0xFFFFFF, 0xFFFFFFu) << i;
      }
  // Value boxes are translucent black in the middle.
  for (int i : {19, 20, 40}) {
    // Sampled 20 pixels in from the right edge at mid-height; image 19 (73 x 33) gives (53, 16).
    const Color c = px(i, image_width(i) - 20, image_height(i) / 2);
    EXPECT_EQ(c & 0xFFFFFF, 0u) << i;
    // Alpha strictly between 0x40 and 0xFF: neither clear nor opaque.
    EXPECT_GT(c >> 24, 0x40u) << i;
    EXPECT_LT(c >> 24, 0xFFu) << i;
  }
  // The narrow altitude box leaves room on the left; the wide one does not.
  EXPECT_EQ(px(20, 5, 16) >> 24, 0u);
  // Same point (5, 16) as the line above: clear in image 20, inked in image 19.
  EXPECT_GT(px(19, 5, 16) >> 24, 0u);
  // Warning flags are red; alert banners amber and red.
  for (int i : {3, 44, 45}) {
    const Color c = px(i, 3, 3);
    // Red is bits 16..23 and green bits 8..15 of the packed colour.
    EXPECT_GT((c >> 16) & 0xFF, 180u) << i;
    EXPECT_LT((c >> 8) & 0xFF, 40u) << i;
  }
  // Both banners are sampled at the same point (55, 14); amber needs green above 100, red green
  // below 60.
  const Color amber = px(1, 55, 14), red = px(2, 55, 14);
  EXPECT_GT((amber >> 16) & 0xFF, 200u);
  EXPECT_GT((amber >> 8) & 0xFF, 100u);
  EXPECT_GT((red >> 16) & 0xFF, 200u);
  EXPECT_LT((red >> 8) & 0xFF, 60u);
  // The yellow aircraft symbol at its centre dot (attitude centre 160, 140).
  const Color dot = px(48, 66, 5);
  EXPECT_EQ(dot >> 24, 0xFFu);
  EXPECT_GT((dot >> 16) & 0xFF, 150u);
  EXPECT_GT((dot >> 8) & 0xFF, 150u);
  EXPECT_LT(dot & 0xFF, 60u);
}

TEST_F(LoadedImages, SecondLoadKeepsTheImages) {
  const Color* before = image_pixels(10);
  // Loading again must keep image 10's existing buffer.
  images_load();
  EXPECT_EQ(image_pixels(10), before);
}

TEST_F(LoadedImages, IndexOutsideTheTableIsEmpty) {
  // Covers below zero, one past the last index and far beyond; image_canvas still returns a
  // canvas, only with null pixels.
  for (int i : {-1, IMAGE_COUNT, 1000}) {
    EXPECT_EQ(image_pixels(i), nullptr);
    EXPECT_EQ(image_width(i), 0);
    EXPECT_EQ(image_height(i), 0);
    EXPECT_EQ(image_canvas(i)->pixels, nullptr);
  }
}

// ---------------------------------------------------------------------------
// The decoder's transformations, on small files made here.

struct PngSpec {
  // Defaults describe a 2 x 2, 8-bit RGBA, non-interlaced file.
  int color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  int bit_depth = 8;
  int w = 2, h = 2;
  bool interlace = false;
  std::vector<png_color> palette;
  // Entries past the end of this list stay opaque, as the palette case shows for index 2.
  std::vector<png_byte> trns_alpha;  // palette alphas
  bool trns_grey = false;            // grey key
  png_uint_16 grey_key = 0;
  // Zero, the default, writes no gAMA chunk.
  double gamma = 0;           // gAMA chunk when > 0
  bool srgb = false;          // an sRGB chunk, inserted after gAMA
  // Split evenly into h rows (see encode), so its size must be h times the packed row size.
  std::vector<png_byte> raw;  // packed rows as libpng expects them
};

// libpng write callback: appends each block to the vector registered as the io pointer in encode.
void write_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Output goes to memory, so there is nothing to flush.
void flush_nothing(png_structp) {}

std::vector<unsigned char> encode(const PngSpec& s) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structs are freed, the test is marked failed
  // and an empty file is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "encoding failed";
    return {};
  }
  png_set_write_fn(png, &out, write_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.w), static_cast<png_uint_32>(s.h), s.bit_depth,
               s.color_type, s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.trns_alpha.empty())
    png_set_tRNS(png, info, s.trns_alpha.data(), static_cast<int>(s.trns_alpha.size()), nullptr);
  if (s.trns_grey) {
    png_color_16 key{};
    key.gray = s.grey_key;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  if (s.gamma > 0) png_set_gAMA(png, info, s.gamma);
  png_write_info(png, info);
  // Row stride from the even split: 64 bytes of a 4 x 4 RGBA image give 16 per row.
  const size_t row = s.raw.size() / static_cast<size_t>(s.h);
  std::vector<png_bytep> rows;
  for (int y = 0; y < s.h; ++y)
    rows.push_back(const_cast<png_bytep>(s.raw.data() + static_cast<size_t>(y) * row));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (s.srgb) {
    // libpng will not write an sRGB chunk beside a contradicting gAMA, so
    // it goes in by hand, before the image data.
    const unsigned char chunk[13] = {0, 0, 0, 1, 's', 'R', 'G', 'B', 0, 0, 0, 0, 0};
    std::vector<unsigned char> c(chunk, chunk + 13);
    // The CRC covers the type and data only: 5 bytes from offset 4.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, c.data() + 4, 5));
    c[9] = crc >> 24, c[10] = (crc >> 16) & 0xFF, c[11] = (crc >> 8) & 0xFF, c[12] = crc & 0xFF;
    // Chunks start after the 8-byte signature; each takes 12 bytes (length, type, CRC) plus its
    // data length, so IHDR at 8 with length 13 puts the next chunk at 33. The sRGB chunk goes in
    // before the first IDAT.
    for (size_t i = 8; i + 8 <= out.size(); i += 12 + be32(&out[i])) {
      if (std::memcmp(&out[i + 4], "IDAT", 4) == 0) {
        out.insert(out.begin() + static_cast<long>(i), c.begin(), c.end());
        break;
      }
    }
  }
  return out;
}

// Allocations of the decodes below, released at the end of each test.
struct Allocations {
  static std::vector<void*>& list() {
    static std::vector<void*> l;
    return l;
  }
  static void* take(std::size_t n) {
    void* p = std::malloc(n);
    list().push_back(p);
    return p;
  }
  ~Allocations() {
    for (void* p : list()) std::free(p);
    list().clear();
  }
};

// Copies the pixels out before the Allocations holder frees them; a failed decode gives an empty
// vector, which no expected result equals.
std::vector<Color> decode(const std::vector<unsigned char>& file) {
  Canvas c{};
  if (!image_decode(file.data(), file.size(), Allocations::take, &c)) return {};
  return std::vector<Color>(c.pixels, c.pixels + c.width * c.height);
}

TEST(Decode, RedStaysRed) {
  Allocations a;
  PngSpec s;
  s.w = 1;
  s.h = 1;
  s.raw = {255, 0, 0, 255};
  // Bytes R, G, B, A = 255, 0, 0, 255 become 0xFFFF0000: alpha moves to the top byte.
  EXPECT_EQ(decode(encode(s)), std::vector<Color>{0xFFFF0000});
}

struct DecodeCase {
  const char* name;
  PngSpec spec;
  std::vector<Color> expected;
};

PngSpec spec_of(int color_type, int depth, int w, int h, std::vector<png_byte> raw) {
  PngSpec s;
  s.color_type = color_type;
  s.bit_depth = depth;
  s.w = w;
  s.h = h;
  s.raw = std::move(raw);
  return s;
}

std::vector<DecodeCase> decode_cases() {
  std::vector<DecodeCase> c;
  c.push_back({"rgba",
               spec_of(PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, 1, {1, 2, 3, 4, 250, 128, 0, 0}),
               {0x04010203, 0x00FA8000}});
  // RGB gains alpha 0xFF: 10, 20, 30 gives 0xFF0A141E.
  c.push_back({"rgb gets an opaque filler",
               spec_of(PNG_COLOR_TYPE_RGB, 8, 2, 1, {10, 20, 30, 0, 0, 255}),
               {0xFF0A141E, 0xFF0000FF}});
  c.push_back(
      {"grey to rgb", spec_of(PNG_COLOR_TYPE_GRAY, 8, 2, 1, {0, 0x80}), {0xFF000000, 0xFF808080}});
  // 0xA0 is 1010 0000, so the three pixels are 1, 0, 1 (white, black, white) and the last five
  // bits are row padding.
  c.push_back({"one-bit grey expands",
               spec_of(PNG_COLOR_TYPE_GRAY, 1, 3, 1, {0xA0}),
               {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
  // Grey 0x40 with alpha 0x80 spreads the grey to all three channels: 0x80404040.
  c.push_back(
      {"grey with alpha", spec_of(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 1, {0x40, 0x80}), {0x80404040}});
  // Each 16-bit sample keeps its high byte: 0x12FF, 0xAB00, 0xFFFF give 0x12, 0xAB, 0xFF.
  c.push_back({"sixteen bits stripped",
               spec_of(PNG_COLOR_TYPE_RGB, 16, 1, 1, {0x12, 0xFF, 0xAB, 0x00, 0xFF, 0xFF}),
               {0xFF12ABFF}});
  PngSpec pal = spec_of(PNG_COLOR_TYPE_PALETTE, 8, 3, 1, {0, 1, 2});
  pal.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // Two alphas for three entries: red clear, green half, blue opaque.
  pal.trns_alpha = {0, 128};
  c.push_back({"palette with transparency", pal, {0x00FF0000, 0x8000FF00, 0xFF0000FF}});
  PngSpec key = spec_of(PNG_COLOR_TYPE_GRAY, 8, 2, 1, {7, 9});
  key.trns_grey = true;
  key.grey_key = 7;
  // The pixel equal to the key (7) gets alpha 0 but keeps its colour bits.
  c.push_back({"grey key becomes clear", key, {0x00070707, 0xFF090909}});
  PngSpec inter = spec_of(PNG_COLOR_TYPE_RGB_ALPHA, 8, 3, 3, {});
  for (int i = 0; i < 9; ++i)
    inter.raw.insert(inter.raw.end(), {static_cast<png_byte>(i), 0, 0, 255});
  inter.interlace = true;
  c.push_back({"adam7 gives every pass",
               inter,
               {0xFF000000, 0xFF010000, 0xFF020000, 0xFF030000, 0xFF040000, 0xFF050000, 0xFF060000,
                0xFF070000, 0xFF080000}});
  PngSpec srgb = spec_of(PNG_COLOR_TYPE_RGB, 8, 1, 1, {64, 128, 192});
  srgb.gamma = 1.0;
  srgb.srgb = true;  // sRGB wins over the stated gamma: no correction
  c.push_back({"srgb ignores gAMA", srgb, {0xFF4080C0}});
  return c;
}

TEST(Decode, Transformations) {
  for (const DecodeCase& c : decode_cases()) {
    // Declared per case, so each decode's blocks are freed before the next case.
    Allocations a;
    EXPECT_EQ(decode(encode(c.spec)), c.expected) << c.name;
  }
}

TEST(Decode, StatedGammaIsApplied) {
  // A file that is not sRGB and says its samples are linear (gamma 1.0) is
  // corrected for the 2.2 screen: mid grey comes out brighter.
  Allocations a;
  PngSpec s = spec_of(PNG_COLOR_TYPE_RGB, 8, 1, 1, {64, 128, 192});
  s.gamma = 1.0;
  const std::vector<Color> got = decode(encode(s));
  ASSERT_EQ(got.size(), 1u);
  // A plain 1/2.2 power would turn 64 into about 136, well over the bound of 104.
  EXPECT_GT((got[0] >> 16) & 0xFF, 64u + 40u);
  EXPECT_GT((got[0] >> 8) & 0xFF, 128u + 40u);
  EXPECT_EQ(got[0] >> 24, 0xFFu);
}

TEST(Decode, DamagedFilesLeaveAnEmptyImage) {
  PngSpec s = spec_of(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, 4, std::vector<png_byte>(64, 200));
  const std::vector<unsigned char> good = encode(s);
  std::vector<std::vector<unsigned char>> bad;
  bad.push_back({});
  bad.push_back(std::vector<unsigned char>(good.begin(), good.begin() + 8));   // signature only
  bad.push_back(std::vector<unsigned char>(good.begin(), good.begin() + 40));  // header only
  bad.push_back(std::vector<unsigned char>(good.begin(), good.end() - 20));    // truncated data
  std::vector<unsigned char> crc = good;
  // Byte 30 falls in IHDR's CRC (29..32), so the stored checksum no longer matches.
  crc[30] ^= 0xFF;  // inside IHDR: checksum fails
  bad.push_back(crc);
  std::vector<unsigned char> garbage(200, 0x5A);
  bad.push_back(garbage);
  // A header claiming 5000 x 5000 pixels (checksum fixed up).
  std::vector<unsigned char> huge = good;
  // 0x1388 is 5000, written big-endian as both width (16..19) and height (20..23).
  huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = 0x88;
  huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = 0x88;
  // The CRC over type plus 13 data bytes (17 from offset 12) is rewritten, so only the size itself
  // can make this file fail.
  const uint32_t c = static_cast<uint32_t>(crc32(0, huge.data() + 12, 17));
  huge[29] = c >> 24, huge[30] = (c >> 16) & 0xFF, huge[31] = (c >> 8) & 0xFF, huge[32] = c & 0xFF;
  bad.push_back(huge);
  for (size_t i = 0; i < bad.size(); ++i) {
    Allocations a;
    // Non-zero pointer and size, so the checks below show the decoder clearing the canvas on
    // failure.
    Canvas out{reinterpret_cast<Color*>(1), 7, 7};
    void* wasted = nullptr;
    EXPECT_FALSE(image_decode(bad[i].data(), bad[i].size(), Allocations::take, &out, &wasted)) << i;
    EXPECT_EQ(out.pixels, nullptr) << i;
    EXPECT_EQ(out.width, 0) << i;
    EXPECT_EQ(out.height, 0) << i;
  }
  // The undamaged file still decodes, so each failure above comes from its damage.
  Allocations a;
  Canvas ok{};
  EXPECT_TRUE(image_decode(good.data(), good.size(), Allocations::take, &ok));
  EXPECT_EQ(ok.width, 4);
}

}  // namespace

// Placing an image on a screen layer: drawn where it fits whole, skipped
// (nothing written) where any of it would leave the layer.
TEST(ImagePlacement, DrawnOnlyWhereItFitsWhole) {
  // Outside the fixture, so it loads the images itself.
  images_load();
  constexpr int kBall = 54;  // a small opaque-centred picture
  const int w = image_width(kBall), h = image_height(kBall);
  ASSERT_GT(w, 0);
  // The second case is the last position that fits; one more pixel right or down, or a negative
  // coordinate, must be refused, as must the largest int, where adding the width would overflow.
  const struct {
    int index, x, y;
    bool drawn;
  } cases[] = {
      {kBall, 0, 0, true},
      {kBall, SCREEN_W - w, SCREEN_H - h, true},
      {kBall, SCREEN_W - w + 1, 0, false},
      {kBall, 0, SCREEN_H - h + 1, false},
      {kBall, -1, 0, false},
      {kBall, 0, -1, false},
      {kBall, 2147483647, 0, false},
      {IMAGE_COUNT, 0, 0, false},
  };
  static Color layer[SCREEN_PIXELS];
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " at " << c.x << "," << c.y);
    // Pass 0 blends and pass 1 copies; the layer is cleared before each, so any non-zero pixel
    // means something was written.
    for (int copy = 0; copy < 2; ++copy) {
      std::fill(layer, layer + SCREEN_PIXELS, 0u);
      if (copy)
        image_copy(layer, c.index, c.x, c.y);
      else
        image_blend(layer, c.index, c.x, c.y);
      const bool any = std::any_of(layer, layer + SCREEN_PIXELS, [](Color p) { return p != 0; });
      EXPECT_EQ(any, c.drawn) << (copy ? "copy" : "blend");
      if (c.drawn && copy) {
        // A copy puts the image's first pixel unchanged at (x, y); blending is not checked this
        // way because it mixes.
        EXPECT_EQ(layer[c.y * SCREEN_W + c.x], image_pixels(c.index)[0]);
      }
    }
  }
}
