#include "display/heading/heading.h"

// The heading displays arrive with their own issue.
void hdg_bug_init() {}
void heading_tape_init() {}
void stab_reset() {}
