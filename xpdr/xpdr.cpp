#include "xpdr/xpdr.h"

#include "hal/hal.h"

// The transponder page arrives with its own issue. Until then it keeps only
// whether the page is open, and the VFR key sets the VFR code.
namespace {
struct Xpdr {
  int page;
};
Xpdr g_xpdr;
}  // namespace

void xpdr_init() { g_xpdr = {}; }
void xpdr_second() {}
void xpdr_open() { g_xpdr.page = 1; }
void xpdr_close() { g_xpdr.page = 0; }
int xpdr_page_state() { return g_xpdr.page; }
int xpdr_handle_event(int event) { return g_xpdr.page ? 0 : event; }
void xpdr_vfr() { hal_xpdr_set_squawk(hal_xpdr_vfr_code()); }
void xpdr_draw_prompt() {}
void xpdr_draw_softkeys(Color*) {}
void xpdr_draw_status(Color*) {}
