#pragma once
// The traffic page (display mode 4).

void traffic_page_init();
