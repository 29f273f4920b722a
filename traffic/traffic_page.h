#pragma once
// The traffic page (display mode 4).
#include "graphics/frame.h"

void traffic_page_init();
// The picture into base, texts and the select band into overlay.
void traffic_page_draw(Color* overlay, Color* base);
// Fills the knob label while the options menu is open.
void traffic_menu_draw();
// The page's soft-key captions; drawn last.
void traffic_softkeys_draw(Color* overlay);
// Knob and button events of display mode 4 and of the options menu; returns
// 0 when used, else the event unchanged.
int traffic_page_event(int event);
void traffic_menu_open();
void traffic_menu_close();
int traffic_menu_is_open();
