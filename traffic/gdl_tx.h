#pragma once
// The transmit side of the GDL90 link on link channel 0: what the
// once-a-second output and the installation procedures send to the link
// module goes out framed through here, and only while the output switch
// (gdl_output_enabled) is on.
#include <cstdint>

// Frames a message that already ends in its CRC and writes it to link
// channel 0, when the output switch is on. A null or empty message sends
// nothing.
void gdl_send(const uint8_t* message, uint16_t length);
