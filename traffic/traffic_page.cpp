#include "traffic/traffic_page.h"

// The traffic picture arrives with its own issue.
void traffic_page_init() {}
