#pragma once
// The simulated devices' own pseudo-random numbers: a 32-bit linear
// congruential generator (the multiplier and increment of Knuth and Lewis),
// so the desktop, the board and every C library draw the same sequence,
// which the C library's rand() does not. Each device keeps its own state
// and sets it again when it is reset.
#include <cstdint>

struct SimRandom {
  uint32_t state = 1;

  // The next number, 0 .. 65535: the upper half of the new state, since the
  // low bits of such a generator repeat with short periods.
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  }
};
