#pragma once
// GDL90 byte framing (the GDL 90 interface document, section 2.2.1):
// frames open and close with the flag 0x7E; 0x7E and 0x7D inside a frame are
// sent as 0x7D followed by the byte XOR 0x20. The receiving side also
// recognises text lines beginning with "$" on the same stream, only to drop
// them and to switch the instrument's own output off.
#include <cstddef>
#include <cstdint>

constexpr uint8_t GDL_FLAG = 0x7E;
constexpr uint8_t GDL_ESCAPE = 0x7D;

// Receive states.
constexpr uint32_t RX_IDLE = 0;       // between frames: all but 0x7E and "$" ignored
constexpr uint32_t RX_IN_FRAME = 1;   // collecting a frame
constexpr uint32_t RX_ESCAPE = 2;     // the previous byte was 0x7D
constexpr uint32_t RX_FRAME_END = 3;  // transient: closing flag seen
constexpr uint32_t RX_TEXT_LINE = 4;  // collecting a "$" text line

// Receive flags.
constexpr uint8_t RX_COMPLETE = 0x01;     // a frame or text line was completed
constexpr uint8_t RX_OVERFLOW = 0x04;     // too long: the frame was dropped
constexpr uint8_t RX_EMPTY_FRAME = 0x08;  // a flag arrived while the frame was empty

constexpr int GDL_RX_BUFFER_SIZE = 564;
constexpr int GDL_RX_MAX_LENGTH = 561;  // longest unstuffed frame kept
constexpr int GDL_TX_FRAME_SIZE = 843;  // flags plus a stuffed message

struct GdlReceiver {
  uint32_t state;
  uint8_t flags;
  uint16_t length;  // unstuffed bytes in buffer
  uint8_t buffer[GDL_RX_BUFFER_SIZE];
};

// One receive step for byte c. True when a frame has just been completed:
// rx->buffer then holds rx->length unstuffed bytes (identifier, payload,
// CRC). A null receiver returns false. A "$" in RX_IDLE switches the link
// output off (gdl_output_enabled).
bool gdl_rx_byte_step(uint8_t c, GdlReceiver* rx);
// Most bytes on the link are payload inside a frame: those are kept here,
// inline in the caller's byte loop; every other byte takes the full step.
inline bool gdl_rx_byte(uint8_t c, GdlReceiver* rx) {
  if (rx && rx->state == RX_IN_FRAME && c != GDL_FLAG && c != GDL_ESCAPE &&
      rx->length < GDL_RX_MAX_LENGTH) {
    rx->buffer[rx->length++] = c;
    return false;
  }
  return gdl_rx_byte_step(c, rx);
}

// The same receiver over a run of bytes, for callers that hold many at once
// (a datagram, a capture file): feeds the bytes from *cursor towards end as
// gdl_rx_byte would one by one and stops just after a byte that completes a
// frame. True then, with rx->buffer holding the frame and *cursor past its
// closing flag; false once the bytes have run out (*cursor == end). Every
// state, flag and output-switch change is the byte-wise one. A null receiver
// consumes the bytes; a null cursor or an end before it does nothing.
bool gdl_rx_bytes(const uint8_t** cursor, const uint8_t* end, GdlReceiver* rx);

// The transmit switch: output goes out only while it is set. Starts at 1.
bool gdl_output_enabled();
void gdl_output_enable(bool on);

// Frames a message (which already ends in its CRC) into out, which must hold
// GDL_TX_FRAME_SIZE bytes: opening flag, stuffed bytes, closing flag.
// Returns the frame length; 0 for an empty or null message.
int gdl_frame_encode(const uint8_t* message, std::size_t length, uint8_t* out);
