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
// Decimal text; returns the length, or -1 (buffer untouched) when it won't fit.
int int_to_text(int32_t value, char* buffer, int size);
// Writes the decimal digits at *cursor and advances it (no terminator, except
// that 0 writes "0" and a terminator).
void int_append(int32_t value, char** cursor);
// Writes 2 x bytes upper-case hex digits at *cursor and advances it.
void hex_append(uint32_t value, int bytes, char** cursor);
void hex_write(uint32_t value, int bytes, char* buffer);
// Accumulates hex digits into *out; 0 at the first other character, else 1.
int parse_hex(const char* text, uint32_t* out);
// Bounded formatter (see the implementation for the conversions); returns 0,
// 1 when the output was cut, -1 for size 0.
int text_format(char* buffer, int size, const char* format, ...);
int text_vformat(char* buffer, int size, const char* format, va_list args);
// The build date as year + (month - 1) / 12.
float build_decimal_year();
