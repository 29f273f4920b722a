#pragma once
// The instrument's own single-precision trigonometry, the same to the bit on
// every processor and run-time library.
//
// The C library's sinf, asinf, atan2f ... are not: glibc, the Windows
// run-time and newlib each round their own way, and one value a unit in the
// last place apart moves a pixel or a decoded track. These are computed in
// double with only IEEE operations that round exactly (+ - * / sqrt) in a
// fixed order, and rounded to float once, which gives the correctly rounded
// result for all but a vanishing few arguments. The bound the tests hold
// them to against the C library is 1 ulp.
//
// Special values follow C99 Annex F: a NaN argument gives NaN, an infinite
// one NaN for sine and cosine, |x| > 1 NaN for the arc sine; the sign of
// zero is kept where the function is odd.

float num_sinf(float x);
float num_cosf(float x);
float num_asinf(float x);
float num_atanf(float x);
// The angle of (x, y) from the positive x axis, -pi .. pi, with every
// signed-zero and infinite case of atan2f.
float num_atan2f(float y, float x);
