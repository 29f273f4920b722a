#include "traffic/traffic_page.h"

// The traffic picture arrives with its own issue; until then the page keeps
// only whether its options menu is open, which the input dispatcher asks.
namespace {
struct TrafficPage {
  int options_open;
};
TrafficPage g_page;
}  // namespace

void traffic_page_init() { g_page = {}; }
void traffic_page_draw(Color*, Color*) {}
void traffic_menu_draw() {}
void traffic_softkeys_draw(Color*) {}
int traffic_page_event(int event) { return event; }
void traffic_menu_open() { g_page.options_open = 1; }
void traffic_menu_close() { g_page.options_open = 0; }
int traffic_menu_is_open() { return g_page.options_open; }
