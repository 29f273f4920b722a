#pragma once
// Data-field layouts, catalogue and menu.

void fields_load();
void fields_install_defaults();
