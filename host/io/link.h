#pragma once
// The link module's byte stream, carried over UDP (POSIX sockets): datagrams
// from any sender to the local link port arrive byte by byte; each frame the
// firmware writes leaves as one datagram to the peer. Reached by the firmware
// only through hal_uart_read / hal_uart_write.
#include <cstddef>
#include <cstdint>

constexpr int LINK_DEFAULT_LOCAL_PORT = 4000;
constexpr int LINK_DEFAULT_PEER_PORT = 4001;
constexpr const char* LINK_DEFAULT_PEER = "127.0.0.1";
constexpr int LINK_DATAGRAM_MAX = 1600;

// Binds all local addresses on local_port (non-blocking) and sets the peer
// (dotted IPv4 or host name resolved once). Returns 1 on success; on failure
// returns 0 and link_error() holds the reason ("Failed to bind to socket with
// error %d", ...). The program runs on without a link.
int link_open(const char* peer_host, int peer_port, int local_port);
// Opens a serial port (8N1, raw, non-blocking) as the link instead of UDP.
// Returns 1 on success; on failure 0 and link_error() holds the reason.
int link_open_serial(const char* device, int baud);
const char* link_error();
void link_close();
int link_is_open();
// Next received byte (*got = 1), or *got = 0 when nothing is waiting. Bytes
// injected with link_inject() come first, then UDP datagrams.
uint8_t link_read_byte(int* got);
// Bytes received from the socket or the serial port since the program
// started (injected bytes not counted): how a host tells the link is busy.
uint64_t link_bytes_received();
// Sends the bytes as one datagram to the peer when the link is open.
int link_write(const uint8_t* data, int length);

// Queues bytes as if they had arrived on the link (capture replay); works
// with or without an open socket.
void link_inject(const uint8_t* data, std::size_t length);
