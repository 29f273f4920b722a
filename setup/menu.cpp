#include "setup/menu.h"

// The setup menu arrives with its own issue.
void menu_load() {}
