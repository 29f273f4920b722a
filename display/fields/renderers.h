#pragma once
// The renderers of the data-field types, one per catalogue code.
#include "display/fields/field_types.h"

// Draws a field of the given type at the context's point and raises the
// context's flags (heading field shown, heading bug in use, altitude field
// shown, ...). Codes without a renderer draw nothing.
void field_render(FieldType type, FieldContext& ctx);
// 1 when the PulsarT's port is set to an autopilot (SERIAL_2 3 or 4).
int autopilot_connected();
