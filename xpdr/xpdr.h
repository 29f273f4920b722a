#pragma once
// Transponder control page.
#include "graphics/frame.h"

void xpdr_init();
void xpdr_second();
// Opens the squawk entry (the enter step of the transponder focus sequence).
void xpdr_open();
// Closes the page, sending the squawk and flight identification.
void xpdr_close();
// 0 closed, 1 squawk entry, 2 flight-ID entry.
int xpdr_page_state();
// Returns 0 while the page is open, else the event unchanged.
int xpdr_handle_event(int event);
// Squawk := the transponder's VFR code.
void xpdr_vfr();
// Fills the knob label while the page is open.
void xpdr_draw_prompt();
void xpdr_draw_softkeys(Color* layer);
// The status strip of the transponder layout.
void xpdr_draw_status(Color* layer);
