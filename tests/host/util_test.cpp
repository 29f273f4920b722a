// Smoothing bank, angle and vector helpers, decimal/hex text and the bounded
// formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "widgets/filter.h"
#include "widgets/util.h"

namespace {

// ---------------------------------------------------------------------------
// Smoothing filters.

class Filter : public testing::Test {
 protected:
  // Each test starts from a freshly initialised filter bank.
  void SetUp() override { filter_init(); }
};

// With a constant of 1, a fed value appears only on the second step after the feed; the first step
// still shows the old output, as 10 and then -3 show.
TEST_F(Filter, UnitConstantFollowsWithOneStepDelay) {
  filter_configure(5, 1.0f);
  EXPECT_EQ(filter_feed(5, 10.0f), 0.0f);  // returns the output of the last step
  filter_step();
  EXPECT_EQ(filter_output(5), 0.0f);  // output = accumulator (still 0) / 1
  filter_step();
  EXPECT_EQ(filter_output(5), 10.0f);
  filter_feed(5, -3.0f);
  filter_step();
  EXPECT_EQ(filter_output(5), 10.0f);
  filter_step();
  EXPECT_EQ(filter_output(5), -3.0f);
}

// With a constant of 50 and input 100, 51 steps bring the output to about 63, roughly 1 − 1/e of
// the jump. After 2000 more steps it sits on the input.
TEST_F(Filter, StepReachesAboutTwoThirdsAfterKSteps) {
  filter_configure(1, 50.0f);
  filter_feed(1, 100.0f);
  for (int i = 0; i < 51; ++i) filter_step();
  EXPECT_NEAR(filter_output(1), 63.0f, 1.5f);
  for (int i = 0; i < 2000; ++i) filter_step();
  EXPECT_NEAR(filter_output(1), 100.0f, 0.01f);  // steady state equals the input
}

TEST_F(Filter, ZeroConstantPassesInputThrough) {
  // A channel nobody configured (the AoA gauge's) must not divide by zero.
  filter_feed(13, 0.75f);
  // An unconfigured channel has a constant of 0, and its output follows the input after a single
  // step, with no second step of lag.
  filter_step();
  EXPECT_EQ(filter_output(13), 0.75f);
  EXPECT_FALSE(std::isnan(filter_output(13)));
  filter_feed(13, 0.25f);
  filter_step();
  EXPECT_EQ(filter_output(13), 0.25f);
}

// filter_reset zeroes the accumulator, so the next step gives 0. filter_configure clears the
// channel as well, so both the output and the feed's returned value read 0 afterwards.
TEST_F(Filter, ConfigureClearsAndResetDropsAccumulator) {
  filter_configure(2, 4.0f);
  filter_feed(2, 8.0f);
  for (int i = 0; i < 5; ++i) filter_step();
  EXPECT_GT(filter_output(2), 0.0f);
  filter_reset(2);
  filter_step();
  EXPECT_EQ(filter_output(2), 0.0f);  // accumulator 0 -> output 0
  filter_configure(2, 4.0f);
  EXPECT_EQ(filter_output(2), 0.0f);
  EXPECT_EQ(filter_feed(2, 1.0f), 0.0f);
}

// Negative channels, FILTER_CHANNELS and beyond are ignored: configure and reset do nothing, and
// feed and output return 0.
TEST_F(Filter, ChannelsOutsideTheBankAreIgnored) {
  filter_configure(-1, 3.0f);
  filter_configure(FILTER_CHANNELS, 3.0f);
  EXPECT_EQ(filter_feed(FILTER_CHANNELS, 5.0f), 0.0f);
  EXPECT_EQ(filter_output(-7), 0.0f);
  filter_reset(1000);
}

// ---------------------------------------------------------------------------
// Angles.

struct AngleCase {
  float a, b, expected;
};

// angle_diff(a, b) is a − b brought into −180..180, with 180 itself excluded. 10 − 350 = −340
// becomes 20, and a difference of exactly ±180 always comes out as −180.
TEST(Angles, AngleDiff) {
  const AngleCase cases[] = {
      {10, 350, 20}, {350, 10, -20}, {190, 10, -180}, {10, 190, -180},
      {0, 0, 0},     {720, 0, 0},    {-540, 0, -180}, {179.5f, 0, 179.5f},
  };
  for (const AngleCase& c : cases) EXPECT_EQ(angle_diff(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// wrap_angle(a, period) returns values already in 0..period unchanged, both ends included, so 360
// stays 360 and 0 stays 0. Other values are reduced by whole periods: −10 gives 350, 720.5 gives
// 0.5, and 25 with period 10 gives 5.
TEST(Angles, WrapAngle) {
  const AngleCase cases[] = {
      {360, 360, 360}, {-10, 360, 350}, {720.5f, 360, 0.5f}, {0, 360, 0},
      {359, 360, 359}, {-360, 360, 0},  {25, 10, 5},         {10, 10, 10},
  };
  for (const AngleCase& c : cases) EXPECT_EQ(wrap_angle(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// Values already within ±180 are kept as they are, ends included. Others move by whole turns: 190
// becomes −170 and 540 becomes 180.
TEST(Angles, Wrap180) {
  const std::pair<float, float> cases[] = {{190, -170}, {-190, 170}, {180, 180}, {-180, -180},
                                           {540, 180},  {0, 0},      {359, -1}};
  for (auto [x, expected] : cases) EXPECT_EQ(wrap_180(x), expected) << x;
}

// The integer versions follow the same rules: 361 gives 1, −721 gives −1, 360 stays 360, and 720
// and −360 give 0.
TEST(Angles, IntegerWraps) {
  const std::pair<int, int> w180[] = {{190, -170}, {-190, 170}, {180, 180}, {-180, -180},
                                      {540, 180},  {361, 1},    {-721, -1}};
  for (auto [a, expected] : w180) EXPECT_EQ(wrap_180_int(a), expected) << a;
  const std::pair<int, int> w360[] = {{-1, 359}, {360, 360}, {720, 0}, {0, 0}, {-360, 0}, {365, 5}};
  for (auto [a, expected] : w360) EXPECT_EQ(wrap_360_int(a), expected) << a;
}

TEST(Vectors, LengthAndMatrix) {
  // The square root of 9 + 16 + 144 = 169 is 13.
  EXPECT_EQ(vector_length(3, 4, 12), 13.0f);
  const float m[9] = {1, 2, 3, 0, 1, 0, -1, 0, 2};
  float v[3] = {1, 2, 3};
  float out[3];
  // Row-major: row 0 gives 1·1 + 2·2 + 3·3 = 14, row 1 gives 2, row 2 gives −1 + 6 = 5. The
  // in-place call must give the same results.
  matrix_apply(m, v, out);
  EXPECT_EQ(out[0], 14.0f);
  EXPECT_EQ(out[1], 2.0f);
  EXPECT_EQ(out[2], 5.0f);
  matrix_apply(m, v, v);  // in place
  EXPECT_EQ(v[0], 14.0f);
  EXPECT_EQ(v[2], 5.0f);
}

// ---------------------------------------------------------------------------
// Decimal and hexadecimal text.

TEST(Text, Length) {
  EXPECT_EQ(text_length(nullptr), 0);
  EXPECT_EQ(text_length(""), 0);
  EXPECT_EQ(text_length("N123"), 4);
}

// A size of 6 is refused for "-1234" (5 characters) but 7 is accepted, so the size must be at
// least the length plus 2. On success int_to_text returns the length. A refusal, a zero size or a
// null buffer gives −1 and writes nothing.
TEST(Text, IntToTextNeedsASpareByte) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(int_to_text(-1234, buffer, 6), -1);
  EXPECT_EQ(buffer[0], 'x');  // untouched
  EXPECT_EQ(int_to_text(-1234, buffer, 7), 5);
  EXPECT_STREQ(buffer, "-1234");
  EXPECT_EQ(int_to_text(0, buffer, 3), 1);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(int_to_text(INT32_MIN, buffer, 16), 11);
  EXPECT_STREQ(buffer, "-2147483648");
  EXPECT_EQ(int_to_text(7, buffer, 0), -1);
  EXPECT_EQ(int_to_text(7, nullptr, 10), -1);
}

// int_append advances the cursor past its digits and writes no terminator, except for zero: zero
// writes "0" and a terminator, and the cursor stops after the "0".
TEST(Text, IntAppend) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  char* cursor = buffer;
  int_append(1200, &cursor);
  EXPECT_EQ(cursor, buffer + 4);
  EXPECT_EQ(std::string(buffer, 5), "1200x");  // no terminator
  int_append(-45, &cursor);
  EXPECT_EQ(std::string(buffer, 7), "1200-45");
  int_append(0, &cursor);
  EXPECT_EQ(cursor, buffer + 8);
  EXPECT_STREQ(buffer, "1200-450");  // zero writes its terminator
}

// hex_append writes two upper-case digits per byte, most significant first, with leading zeros:
// 0x1F over 2 bytes is "001F". A null cursor pointer, or a cursor that is null, leaves everything
// alone. hex_write also writes a terminator.
TEST(Text, HexAppendAndWrite) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  char* cursor = buffer;
  hex_append(0x1F, 2, &cursor);
  EXPECT_EQ(cursor, buffer + 4);
  EXPECT_EQ(std::string(buffer, 5), "001Fx");
  hex_append(0xABABABABu, 4, &cursor);
  EXPECT_EQ(std::string(buffer, 12), "001FABABABAB");
  hex_append(0x12, 1, nullptr);  // absent cursor: nothing
  char* none = nullptr;
  hex_append(0x12, 1, &none);
  EXPECT_EQ(none, nullptr);
  hex_write(0xC0FFEE, 3, buffer);
  EXPECT_STREQ(buffer, "C0FFEE");
  hex_write(0x1, 5, buffer);  // beyond 32 bits the digits are zero
  EXPECT_STREQ(buffer, "0000000001");
}

TEST(Text, ParseHex) {
  uint32_t v = 99;
  // Either letter case is read, and the previous value (99) is replaced, not added to.
  EXPECT_EQ(parse_hex("a1B2", &v), 1);
  EXPECT_EQ(v, 0xA1B2u);
  // An empty string succeeds and gives 0.
  EXPECT_EQ(parse_hex("", &v), 1);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(parse_hex("4G", &v), 0);
  EXPECT_EQ(v, 0x47u);  // the bad character's low nibble ('G' = 0x47) is shifted in
  // A null string returns 0.
  EXPECT_EQ(parse_hex(nullptr, &v), 0);
}

// ---------------------------------------------------------------------------
// text_format.

struct FormatCase {
  const char* expected;
  int size;
  int result;
};

// Formats into a 256-byte local buffer with size as the limit, returning the text and storing
// text_vformat's result: 0 when the text fitted and 1 when it was cut.
std::string fmt(int size, int* result, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  *result = text_vformat(buffer, size, format, args);
  va_end(args);
  return buffer;
}

TEST(TextFormat, Conversions) {
  int r;
  // Width, '-' for left, '0' for zero padding and '+' for a sign all work like printf.
  EXPECT_EQ(fmt(64, &r, "%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 7), "42|   42|42   |-0042|+7");
  EXPECT_EQ(r, 0);
  // %= centres the value, putting the odd space on the right: "ab" in width 7 gets 2 spaces before
  // and 3 after.
  EXPECT_EQ(fmt(64, &r, "%=6d|%=7s|", 12, "ab"), "  12  |  ab   |");
  // Plain %u of −1 gives 65535 while %lu gives 4294967295, so unadorned integers are 16 bits and
  // 'l' makes them 32; %x of −2 gives fffe for the same reason. %b prints binary.
  EXPECT_EQ(fmt(64, &r, "%u %lu %x %X %o %b", -1, -1, 255, 0xBEEF, 8, 5),
            "65535 4294967295 ff BEEF 10 101");
  EXPECT_EQ(fmt(64, &r, "%x %lx", -2, -2), "fffe fffffffe");
  EXPECT_EQ(fmt(64, &r, "%c%c%s", 'O', 'K', "!"), "OK!");
  EXPECT_EQ(fmt(64, &r, "%.2s|%*d|%.*f", "TRAFFIC", 4, 7, 1, 2.25), "TR|   7|2.2");
  EXPECT_EQ(fmt(64, &r, "%f %.1f %+.0f %08.2f", 1.5, -0.25, 3.0, -2.5),
            "1.500000 -0.2 +3 -0002.50");
  EXPECT_EQ(fmt(64, &r, "%e %g", 1234.5, 0.0001), "1.234500e+03 0.0001");
  // The F and N length letters are accepted and change nothing.
  EXPECT_EQ(fmt(64, &r, "%ld %Fd %Nd", 5, 6, 7), "5 6 7");
  EXPECT_EQ(fmt(64, &r, "100%%"), "100%");
  EXPECT_EQ(fmt(64, &r, "[%3 ]"), "[   ]");  // a blank conversion prints a blank
  EXPECT_EQ(fmt(64, &r, "%s", static_cast<const char*>(nullptr)), "(null)");
  EXPECT_EQ(fmt(64, &r, "%d", INT32_MIN), "-2147483648");
}

TEST(TextFormat, NewlineBecomesCrLf) {
  int r;
  // Every newline written into the buffer becomes CR then LF.
  EXPECT_EQ(fmt(64, &r, "A\nB"), "A\r\nB");
}

TEST(TextFormat, CutsAtTheBufferEnd) {
  int r;
  // A 6-byte buffer holds 5 characters plus the terminator. Cutting returns 1, and an exact fit
  // returns 0.
  EXPECT_EQ(fmt(6, &r, "%s", "ALTITUDE"), "ALTIT");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(fmt(6, &r, "%s", "ALTIT"), "ALTIT");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(fmt(4, &r, "%10d", 5), "   ");
  EXPECT_EQ(r, 1);
  // A 1-byte buffer holds only the terminator.
  EXPECT_EQ(fmt(1, &r, "x"), "");
  EXPECT_EQ(r, 1);
  char buffer[4] = {'z', 'z', 'z', 'z'};
  // Size 0 returns −1 and leaves the buffer untouched.
  EXPECT_EQ(text_format(buffer, 0, "abc"), -1);
  EXPECT_EQ(buffer[0], 'z');
}

TEST(TextFormat, HostileWidthsStayBounded) {
  int r;
  // A huge "*" width is cut at the buffer end like any other text and returns 1.
  EXPECT_EQ(fmt(8, &r, "%*d", 2000000000, 1), "       ");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(fmt(64, &r, "%-*d|", -3, 1), "1  |");  // a negative "*" width left-justifies
  // A huge precision still stops at the 16-byte buffer.
  EXPECT_EQ(fmt(16, &r, "%.999999999f", 1.0).substr(0, 2), "1.");
  EXPECT_EQ(fmt(64, &r, "%"), "");  // a lone "%" at the end ends the text
  EXPECT_EQ(r, 0);
}

// ---------------------------------------------------------------------------
// Build date.

TEST(BuildDate, DecimalYear) {
  // Expects the build's year plus (month − 1)/12.
  EXPECT_FLOAT_EQ(build_decimal_year(), 2023.0f + 1.0f / 12.0f);
  const std::pair<const char*, int> months[] = {
      {"Jan  1 2020", 1}, {"Feb 23 2020", 2},  {"Mar  1 2020", 3},  {"Apr  1 2020", 4},
      {"May  1 2020", 5}, {"Jun  1 2020", 6},  {"Jul  1 2020", 7},  {"Aug  1 2020", 8},
      {"Sep  1 2020", 9}, {"Oct  1 2020", 10}, {"Nov  1 2020", 11}, {"Dec  1 2020", 12},
      {"Xyz  1 2020", 0}};
  // The day is ignored, so the Feb 23 case gives the same value as the first of February. An
  // unknown month name counts as month 0, one twelfth below the year.
  for (auto [text, month] : months)
    EXPECT_FLOAT_EQ(decimal_year(text), 2020.0f + static_cast<float>(month - 1) / 12.0f) << text;
  // Text too short to hold a year, or a null pointer, gives 0.
  EXPECT_EQ(decimal_year("Feb"), 0.0f);
  EXPECT_EQ(decimal_year(nullptr), 0.0f);
}

}  // namespace
