#pragma once
// Angle, vector and text helpers shared by every page.
#include <cstdarg>
#include <cstdint>

// Angles (single precision).
float angle_diff(float a, float b);  // -180 <= d < 180
float wrap_angle(float x, float n);  // 0 <= r < n, except x == n stays n
float wrap_180(float x);
int wrap_180_int(int a);
int wrap_360_int(int a);  // 360 stays 360

float vector_length(float x, float y, float z);
// out = m * v, m 3 x 3 row-major.
void matrix_apply(const float m[9], const float v[3], float out[3]);

// Text.
int text_length(const char* text);  // 0 for nullptr
// Decimal text; returns the length, or -1 (buffer untouched) when digits,
// sign and terminator would not fit with a byte to spare (-1234 needs 7).
int int_to_text(int32_t value, char* buffer, int size);
// Writes the decimal digits (with "-" for negatives) at *cursor and advances
// it (no terminator, except that 0 writes "0" and a terminator).
void int_append(int32_t value, char** cursor);
// Writes 2 x bytes upper-case hex digits at *cursor and advances it; nothing
// when the cursor is absent.
void hex_append(uint32_t value, int bytes, char** cursor);
// The same into buffer, followed by a terminator (2 x bytes + 1 chars).
void hex_write(uint32_t value, int bytes, char* buffer);
// Accumulates hex digits into *out (starting from 0); at the first other
// character returns 0 with that character's low nibble shifted in, else 1.
int parse_hex(const char* text, uint32_t* out);
// Three-digit heading ("005", "360" for north) or "---" when not valid (or
// no number); a buffer of 4 bytes or less gets an empty text (or as much of
// "---" as it holds).
void heading_text(int valid, float heading, char* out, int size);

// Bounded formatter. Conversions: %[flags][width][.precision][l][F|N]conv
// with flags "-" left, "=" centre, "+" sign, "0" zero pad; width and
// precision as digits or "*" (an int argument); conv one of d u o x X b c s
// p P e f g or a blank (prints a blank); any other character prints itself
// ("%%" gives "%"). Integer arguments are 32-bit int (the instrument's int
// and long are the same size); without "l" a negative argument of an
// unsigned conversion prints as 16-bit (value + 65536). e f g take a double
// (default precision 6). A newline in the format is written as CR LF. Never
// writes more than size - 1 characters and always terminates. Returns 0, 1
// when the output was cut, -1 for size 0.
int text_format(char* buffer, int size, const char* format, ...);
int text_vformat(char* buffer, int size, const char* format, va_list args);

// The firmware's build date text ("Feb 23 2023") as year + (month - 1) / 12.
float build_decimal_year();
// The same for any date text of the form "Mmm dd yyyy" (month 0 when the
// abbreviation is not recognised).
float decimal_year(const char* date_text);
