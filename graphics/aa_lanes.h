#pragma once
// Where a box row of a rotated sprite samples its prepared plane, four
// columns at a time: shared by the plain sampler (graphics/aa.cpp) and the
// processor kernels, so that both find the same cells and weights.
#include <cstdint>
#include <cstring>

#include "graphics/aa.h"

// Four lanes of single-precision floats and of 32-bit integers (GCC and
// Clang vector extensions, the same lanes on any processor): each lane
// computes exactly what the same scalar operation would.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

inline F4 load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The columns i..i+3 of a box row sample the point (hu[i] - spy,
// hv[i] + cpy): its cell as an index into the plane and its 16.16 weights,
// as aa_sample_alpha finds them. Points beyond (-1, size) sample 0 by the
// rule; clamped to within the plane's clear border they still do, and no
// read leaves the plane.
struct Group {
  I4 at;
  I4 wx, wy;
};

// The clamp of the sample points, per plane.
struct Limits {
  float low, high_u, high_v;
};

inline Limits limits(const AaSprite& plane) {
  return Limits{-2.5f, static_cast<float>(plane.width) + 1.5f,
                static_cast<float>(plane.height) + 1.5f};
}

inline F4 clamp4(F4 v, float low, float high) {
  // The points are never NaN.
  const F4 lo = F4{} + low, hi = F4{} + high;
  v = v < lo ? lo : v;
  return v > hi ? hi : v;
}

inline Group locate(const Limits& lim, const float* hu, const float* hv, int i, float spy,
                    float cpy) {
  const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  constexpr int ORIGIN = AA_PLANE_BORDER * AA_PLANE_STRIDE + AA_PLANE_BORDER;
  const F4 u = clamp4(load4(hu + i) - spy, lim.low, lim.high_u);
  const F4 v = clamp4(load4(hv + i) + cpy, lim.low, lim.high_v);
  // The cell below the point: trunc, one less for negative coordinates
  // (a true comparison is -1 in its lane).
  const I4 fx = __builtin_convertvector(u, I4) + (u < zero);
  const I4 fy = __builtin_convertvector(v, I4) + (v < zero);
  Group g;
  g.wx = __builtin_convertvector((u - __builtin_convertvector(fx, F4)) * 65536.0f, I4);
  g.wy = __builtin_convertvector((v - __builtin_convertvector(fy, F4)) * 65536.0f, I4);
  g.at = fy * AA_PLANE_STRIDE + fx + ORIGIN;
  return g;
}
