#pragma once
// The bezel artwork built into the simulator: the instrument face (480 x 625,
// pure black where the screen shows through), the spare face silhouette
// (450 x 550, loaded and never drawn) and the round-glass screen mask
// (320 x 240, white inside the glass, black outside, grey at the edge).
#include <string>

#include "graphics/frame.h"

constexpr int BEZEL_FACE_W = 480, BEZEL_FACE_H = 625;
constexpr int BEZEL_SPARE_W = 450, BEZEL_SPARE_H = 550;

// Decodes the three pictures on first use. False with *error when the
// embedded files do not decode to the expected sizes.
bool bezel_load(std::string* error);
// 0xFFRRGGBB pixels, or nullptr before a successful bezel_load().
const Color* bezel_face();
const Color* bezel_spare();
const Color* bezel_mask();
