#include "traffic/traffic_list.h"

void ownship_refresh_baro() {}
void traffic_request_aging() {}
