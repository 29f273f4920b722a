#pragma once
// Coverage pictures of the heading displays (4 bits a pixel, rows bottom
// first; drawn with gfx_draw_coverage_grey/_tinted). Made by tools/maskgen.
#include <cstdint>

constexpr int TAPE_MASK_W = 360, TAPE_MASK_H = 20;
constexpr int OUTLINE_MASK_W = 128, OUTLINE_MASK_H = 153;
constexpr int CDI_DOT_SIZE = 16;
constexpr int COURSE_ARROW_SIZE = 24;

// Heading h lies about column (178.5 + h) mod 360; mask B is mask A half a
// pixel to the left, for placement between whole pixels.
extern const uint8_t HEADING_TAPE_MASK_A[TAPE_MASK_W / 2 * TAPE_MASK_H];
extern const uint8_t HEADING_TAPE_MASK_B[TAPE_MASK_W / 2 * TAPE_MASK_H];
extern const uint8_t AIRCRAFT_OUTLINE_MASK[OUTLINE_MASK_W / 2 * OUTLINE_MASK_H];
extern const uint8_t CDI_DOT_MASK[CDI_DOT_SIZE / 2 * CDI_DOT_SIZE];
extern const uint8_t COURSE_ARROW_MASK[COURSE_ARROW_SIZE / 2 * COURSE_ARROW_SIZE];
