#pragma once
// Presentation of a composed frame into the client picture: the screen mask
// ANDed in, firmware rows 1..234 placed at (69, 92), the bezel ORed over the
// whole picture and the outlines of the five controls drawn on top.
#include "graphics/frame.h"

constexpr int SCREEN_CLIENT_X = 69;
constexpr int SCREEN_CLIENT_Y = 92;
constexpr int SCREEN_FIRST_ROW = 1;  // row 0 and rows 235..239 are not shown
constexpr int SCREEN_SHOWN_ROWS = 234;
constexpr Color OUTLINE_COLOR = 0xFF808080;

// A rectangle of the client picture, in pixels.
struct PixelRect {
  int x, y, w, h;
};
// Where the glass lies in the client picture: all that changes after the
// first presentation.
constexpr PixelRect SCREEN_CLIENT_RECT{SCREEN_CLIENT_X, SCREEN_CLIENT_Y, SCREEN_W,
                                       SCREEN_SHOWN_ROWS};

// now, was: 480 x 625 client pictures. The bounding box of the pixels within
// area that differ between them; false (*changed untouched) when none do.
bool picture_changes(const Color* now, const Color* was, PixelRect area, PixelRect* changed);

// A control on the bezel: its click rectangle (bounds inclusive) and the
// outline drawn one pixel outside it.
struct BezelControl {
  int x0, y0, x1, y1;
};
enum ControlId : int { CTRL_KNOB, CTRL_CCW, CTRL_CW, CTRL_LEFT, CTRL_RIGHT, CTRL_COUNT };
extern const BezelControl BEZEL_CONTROLS[CTRL_COUNT];
// True when (x, y) lies in the control's click rectangle.
bool control_hit(ControlId id, int x, int y);
// The centre of the control's click rectangle: where scripts, keys and the
// wheel "click".
void control_centre(ControlId id, int* x, int* y);
// The left button going down (or up) at client (x, y): presses (or
// releases) the control under it; a rotation arrow steps the knob on the
// press only. Every rectangle is tested; they do not overlap. A release
// outside a control leaves that control held, as on the instrument's
// simulator.
void control_mouse(bool down, int x, int y);

// frame: 320 x 240 as composed (row 0 at the top); mask: 320 x 240 screen
// mask; face: 480 x 625 bezel picture; client: 480 x 625 result, 0xFFRRGGBB.
// The frame's alpha byte has no effect.
void present_frame(const Color* frame, const Color* mask, const Color* face, Color* client);
// The same for the screen rectangle only, for a client picture that already
// holds a presentation over the same face: the bezel and the outlines around
// the glass never change, so each composed frame rewrites just the 320 x 234
// pixels behind the glass. The result equals present_frame's.
void present_screen(const Color* frame, const Color* mask, const Color* face, Color* client);
