#pragma once
// Transponder control page: the status strip of the transponder layout, the
// squawk and flight-identification entry behind a knob push, the mode cycle
// on the right button and IDENT / VFR on the left, for the PulsarT on serial
// port 2. The transponder itself is reached only through the hal_xpdr_
// operations.
#include "graphics/frame.h"
#include "widgets/events.h"

constexpr int XPDR_SQUAWK_DIGITS = 4;
constexpr int XPDR_FLIGHT_ID_CHARS = 8;
// The squawk offered when the transponder's VFR code is not a valid octal
// code.
constexpr int XPDR_DEFAULT_VFR = 1200;

// Start of a run: page closed, entry state cleared; the entry takes the
// squawk and flight ID the transponder reports (a flight ID of eight blanks
// when it reports none), and the flight ID is sent back, compacted.
void xpdr_init();
// Once a second: lets the shown status advance, ages the reply indication.
void xpdr_second();
// Opens the squawk entry (the enter step of the transponder focus sequence):
// takes the squawk and flight ID the transponder reports, then sends the
// squawk (once loaded) and the compacted flight ID.
void xpdr_open();
// Closes the page, sending the squawk (once loaded) and the compacted flight ID.
void xpdr_close();
// 0 closed, 1 squawk entry, 2 flight-ID entry.
int xpdr_page_state();
// While the page is open every event is the page's: returns 0. A closed page
// returns the event unchanged.
InputEvent xpdr_handle_event(InputEvent event);
// Squawk := the transponder's VFR code (1200 when that code is not octal).
void xpdr_vfr();
// Fills the knob label while the page is open (every frame).
void xpdr_draw_prompt();
// The transponder's soft-key labels. The composer says whether the
// transponder layout is in use and whether the brightness menu holds the keys.
void xpdr_draw_softkeys(Color* layer, bool transponder_layout, bool brightness_open);
// The status strip of the transponder layout (every frame it is shown).
void xpdr_draw_status(Color* layer);

// Read access for tests and the host.
int xpdr_cursor_get();
int xpdr_char_edit_get();
const char* xpdr_squawk_digits();  // four digits and a terminator
int xpdr_squawk_code();
int xpdr_squawk_loaded();
const char* xpdr_flight_id();  // eight characters and a terminator
int xpdr_status_shown();
int xpdr_reply_timer();
// The name the strip shows for one status bit value ("" for 32 and others).
const char* xpdr_status_name(int bit);
