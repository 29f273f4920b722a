#include "display/fields/fields.h"

// The data fields arrive with their own issue.
void fields_load() {}
void fields_install_defaults() {}
