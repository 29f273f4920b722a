#include "xpdr/xpdr.h"

// The transponder page arrives with its own issue.
void xpdr_init() {}
void xpdr_second() {}
