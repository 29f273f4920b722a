#pragma once
// Shared helpers of the GDL90 link tests: message and frame builders, a
// loopback peer that catches what the instrument sends, and a fixture that
// starts every test from a powered-on link.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/io/link.h"
#include "host/sim/sim_overrides.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_decode.h"
#include "traffic/gdl_frame.h"
#include "traffic/gdl_rx.h"
#include "traffic/gdl_tx.h"
#include "traffic/traffic_list.h"

using Bytes = std::vector<uint8_t>;

// Appends the two CRC bytes to a message body (identifier and payload).
Bytes with_crc(Bytes body);
// Opening flag, stuffed message, closing flag.
Bytes framed(const Bytes& message);
// Reads a whole file (tests/data/...), relative to the source tree.
Bytes read_test_file(const std::string& relative);
// Splits a byte stream into its unstuffed frames, as the interface document
// frames them (an independent reference for the instrument's framer).
std::vector<Bytes> reference_deframe(const Bytes& stream);

// The fields of a GDL90 traffic/ownship report before the CRC.
struct ReportFields {
  uint8_t id = 20;
  uint8_t alert = 0, address_type = 0;
  uint32_t address = 0xABCDEF;
  uint32_t raw_lat = 0, raw_lon = 0;  // 24-bit semicircle units
  uint16_t altitude_code = 0x0FFF;
  uint8_t misc = 0x9;  // airborne, true track
  uint8_t nic_nacp = 0;
  uint16_t speed = 0x0FFF;
  uint16_t vvel = 0x800;
  uint8_t track = 0;
  uint8_t emitter = 1;
  std::string callsign = "        ";
  uint8_t last = 0;  // emergency code (high nibble) and the altitude-kind bit
};
Bytes report_message(const ReportFields& f);  // with CRC
// 24-bit semicircle value for a latitude or longitude in degrees.
uint32_t to_semicircle24(double degrees);

// An EXT_GPS message (module maker's little-endian layout), with CRC.
Bytes ext_gps_message(uint8_t fix, int32_t lat_e7, int32_t lon_e7, int32_t v_north_mm,
                      int32_t v_east_mm, int32_t altitude_mm);

// Feeds bytes to the instrument as link input and runs one 20 ms poll.
void feed(const Bytes& bytes);
// One once-a-second aging step, as the host's 1 s tick requests it.
void age_one_second();

// A UDP socket on 127.0.0.1 that stands for the link module: the
// instrument's link is opened towards it, and it collects the datagrams.
class LoopbackPeer {
 public:
  // open_link false: only the socket, for a qd50-sim run told to send here.
  explicit LoopbackPeer(bool open_link = true);
  ~LoopbackPeer();
  // Every datagram waiting now (waits briefly for stragglers).
  std::vector<Bytes> take();
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
  bool link_opened_ = false;
};

// Runs qd50-sim headless with OPTIONS, its link sending to a loopback peer,
// and returns every message it sent (unframed, in order); what it printed
// goes to *printed.
std::vector<Bytes> sim_link_output(const std::string& options, std::string* printed);

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
