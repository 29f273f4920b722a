#pragma once
// The once-a-second GDL90 output messages.

void gdl_output_second();
