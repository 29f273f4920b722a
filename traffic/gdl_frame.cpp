#include "traffic/gdl_frame.h"

namespace {

struct GdlFraming {
  bool output_enabled = true;
};
GdlFraming s;

// Keeps c when there is room; a frame that outgrows the buffer is abandoned
// whole and the bytes up to the next flag are ignored.
void store(GdlReceiver* rx, uint8_t c) {
  if (rx->length < GDL_RX_MAX_LENGTH) {
    rx->buffer[rx->length++] = c;
  } else {
    rx->flags |= RX_OVERFLOW;
    rx->state = RX_IDLE;
  }
}

}  // namespace

bool gdl_output_enabled() { return s.output_enabled; }
void gdl_output_enable(bool on) { s.output_enabled = on; }

bool gdl_rx_byte_step(uint8_t c, GdlReceiver* rx) {
  if (!rx) return false;
  switch (rx->state) {
    case RX_IDLE:
      rx->length = 0;
      rx->flags = 0;
      if (c == GDL_FLAG) {
        rx->state = RX_IN_FRAME;
      } else if (c == '$') {
        // A text line on the link: the module (or a GPS) is not listening
        // for GDL90, so the instrument keeps quiet until GDL90 comes back.
        s.output_enabled = false;
        rx->state = RX_TEXT_LINE;
        rx->buffer[0] = '$';
        rx->length = 1;
      }
      return false;
    case RX_IN_FRAME:
      if (c == GDL_ESCAPE) {
        rx->state = RX_ESCAPE;
      } else if (c == GDL_FLAG) {
        if (rx->length > 0) {
          // The closing flag is consumed here; it does not open the next frame.
          rx->flags |= RX_COMPLETE;
          rx->state = RX_IDLE;
          return true;
        }
        rx->flags |= RX_EMPTY_FRAME;  // a repeated opening flag
      } else {
        store(rx, c);
      }
      return false;
    case RX_ESCAPE:
      rx->state = RX_IN_FRAME;
      store(rx, static_cast<uint8_t>(c ^ 0x20));
      return false;
    case RX_TEXT_LINE: {
      if (rx->length > GDL_RX_MAX_LENGTH) {
        // No step leaves a longer line: a damaged record, restarted like a
        // damaged state rather than read or written past the buffer.
        rx->state = RX_IDLE;
        rx->length = 0;
        return false;
      }
      const uint8_t last = rx->length > 0 ? rx->buffer[rx->length - 1] : 0;
      if ((c == '\r' && last == '\n') || (c == '\n' && last == '\r')) {
        rx->buffer[rx->length] = 0;
        rx->flags |= RX_COMPLETE;
        rx->length = 0;
        rx->state = RX_IDLE;
      }
      store(rx, c);
      return false;
    }
    default:
      // RX_FRAME_END never persists; anything else is a damaged state.
      rx->state = RX_IDLE;
      rx->length = 0;
      return false;
  }
}

bool gdl_rx_bytes(const uint8_t** cursor, const uint8_t* end, GdlReceiver* rx) {
  if (!cursor || !*cursor || !end || end < *cursor) return false;
  const uint8_t* p = *cursor;
  if (!rx) {
    *cursor = end;
    return false;
  }
  while (p != end) {
    if (rx->state == RX_IN_FRAME && rx->length < GDL_RX_MAX_LENGTH) {
      // The run of plain payload bytes up to the next flag or escape, or up
      // to the end of the room, copied with the length held in a register
      // (in memory, every byte's store would wait for the previous one).
      uint8_t* const buffer = rx->buffer;
      unsigned length = rx->length;
      const std::size_t room = static_cast<std::size_t>(GDL_RX_MAX_LENGTH) - length;
      const uint8_t* const stop = static_cast<std::size_t>(end - p) < room ? end : p + room;
      while (p != stop) {
        const uint8_t c = *p;
        if (c == GDL_FLAG || c == GDL_ESCAPE) break;
        buffer[length++] = c;
        ++p;
      }
      rx->length = static_cast<uint16_t>(length);
      if (p == end) break;
    }
    // A flag, an escape, a byte with no room left, or any byte outside a
    // frame: the full step.
    if (gdl_rx_byte_step(*p++, rx)) {
      *cursor = p;
      return true;
    }
  }
  *cursor = end;
  return false;
}

int gdl_frame_encode(const uint8_t* message, std::size_t length, uint8_t* out) {
  if (!message || !out || length == 0) return 0;
  int p = 0;
  out[p++] = GDL_FLAG;
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t b = message[i];
    if (b == GDL_FLAG || b == GDL_ESCAPE) {
      if (p > GDL_TX_FRAME_SIZE - 4) break;
      out[p++] = GDL_ESCAPE;
      out[p++] = static_cast<uint8_t>(b ^ 0x20);
    } else {
      if (p > GDL_TX_FRAME_SIZE - 2) break;
      out[p++] = b;
    }
  }
  out[p++] = GDL_FLAG;
  return p;
}
