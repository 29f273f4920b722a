#include "traffic/gdl_output.h"

void gdl_output_second() {}
