#pragma once
// Transponder control page.

void xpdr_init();
void xpdr_second();
