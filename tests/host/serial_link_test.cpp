// The link over a serial port, tested on a pseudo-terminal pair: the test
// holds the master side (the receiver's end of the cable), the instrument
// opens the slave as its serial device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hal/hal.h"
#include "host/host.h"
#include "host/link.h"
#include "host/platform/platform.h"
#include "settings/settings.h"
#include "support/temp_path.h"
#include "traffic/gdl_crc.h"
#include "traffic/gdl_frame.h"
#include "traffic/traffic_list.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, because
// the stream iterators reach the end at once.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pseudo-terminal pair. The master stays open here and the code under test opens the slave by
// its path. If any of the three setup calls fails, slave stays empty, and every test checks for
// that before going on.
struct Pty {
  int master = -1;
  std::string slave;
  Pty() {
    // O_NOCTTY keeps the master from becoming the test process's controlling terminal. O_NONBLOCK
    // lets write_all and read_for wait with poll instead of blocking in write or read.
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // grantpt and unlockpt must both succeed before the slave can be opened; ptsname then gives
    // its path.
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  // Writes everything, waiting while the terminal's buffer is full.
  void write_all(const Bytes& bytes) const {
    // done counts the bytes the terminal has taken so far. After a short write the loop carries on
    // from there with the rest.
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else {
        // A write that takes nothing waits up to 100 ms for room, then tries again; on a
        // non-blocking master this happens when the buffer is full.
        pollfd p{master, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
    }
  }
  // Everything that arrives within the time.
  Bytes read_for(std::chrono::milliseconds time) const {
    Bytes got;
    // The deadline is on the steady clock, so a change of wall-clock time neither stretches nor
    // cuts short the read.
    const auto until = std::chrono::steady_clock::now() + time;
    uint8_t buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{master, POLLIN, 0};
      // Polls in 20 ms slices so the deadline is rechecked. The full window is always spent, even
      // after the data stops, so output that trickles in late is still collected.
      if (::poll(&p, 1, 20) == 1) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) got.insert(got.end(), buffer, buffer + n);
      }
    }
    return got;
  }
};

// The frames in a byte stream whose CRC is good, and how many were bad.
struct Frames {
  std::vector<Bytes> good;
  int bad = 0;
};
Frames deframe(const Bytes& stream) {
  Frames f;
  GdlReceiver rx{};
  for (uint8_t b : stream) {
    if (!gdl_rx_byte(b, &rx)) continue;
    if (rx.length >= 3 && gdl_crc_ok(rx.buffer, rx.length))
      f.good.emplace_back(rx.buffer, rx.buffer + rx.length);
    else if (rx.length > 0)
      ++f.bad;
  }
  return f;
}

// The recorded capture, located through QD50_SOURCE_DIR, which is fixed when the tests are built.
const char* const CAPTURE = QD50_SOURCE_DIR "/tests/data/gdl90/stratux-ground-2018.bin";

// Checks three refusals, each with its own message: a path that cannot be opened, a file that
// opens but is not a terminal, and a real terminal at an unsupported rate. Then each listed rate
// must be reported as supported and must open on the terminal.
TEST(SerialPort, RefusesWhatCannotBeAPort) {
  PlatError error;
  EXPECT_EQ(plat_serial_open("/nonexistent/ttyUSB9", 115200, &error), PLAT_NO_SERIAL);
  EXPECT_NE(error.text.find("cannot open /nonexistent/ttyUSB9"), std::string::npos) << error.text;
  EXPECT_EQ(plat_serial_open("/dev/null", 115200, &error), PLAT_NO_SERIAL);
  EXPECT_NE(error.text.find("/dev/null is not a serial port"), std::string::npos) << error.text;
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  // The slave is a real terminal, so this failure comes from the rate alone.
  EXPECT_EQ(plat_serial_open(pty.slave.c_str(), 12345, &error), PLAT_NO_SERIAL);
  EXPECT_NE(error.text.find("unsupported baud rate 12345"), std::string::npos) << error.text;
  EXPECT_FALSE(plat_serial_baud_supported(12345));
  for (int baud : {9600, 38400, 57600, 115200, 230400}) {
    EXPECT_TRUE(plat_serial_baud_supported(baud)) << baud;
    const PlatSerial port = plat_serial_open(pty.slave.c_str(), baud, &error);
    EXPECT_NE(port, PLAT_NO_SERIAL) << baud << ": " << error.text;
    plat_serial_close(port);
  }
}

TEST(SerialLink, ACaptureInAndOutputFramesBack) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  HostConfig config;
  config.link_serial = pty.slave;
  config.link_baud = 115200;
  config.settings.emplace_back("SERIAL_3", 1);
  // host_create returns an empty string on success and a one-line reason otherwise (see
  // AMissingDeviceRunsOnWithoutALink).
  ASSERT_EQ(host_create(config), "");
  ASSERT_EQ(link_is_open(), 1);

  // The whole capture is written before any tick runs. The terminal holds it until
  // host_on_frame_tick reads from the port.
  pty.write_all(read_file(CAPTURE));
  // Give the terminal time to hand everything over, reading as it comes.
  for (int t = 0; t < 500 && traffic_count() < 2; ++t) {
    host_on_frame_tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Fifty more ticks handle any bytes still waiting, so a third target would show up here and fail
  // the exact count of two.
  for (int t = 0; t < 50; ++t) host_on_frame_tick();
  EXPECT_EQ(traffic_count(), 2);
  EXPECT_NE(traffic_find(0xA9704D), nullptr);
  EXPECT_NE(traffic_find(0xA8063E), nullptr);

  // The once-a-second messages leave through the port with good CRCs.
  for (int s = 0; s < 3; ++s) {
    for (int t = 0; t < 50; ++t) host_on_frame_tick();
    host_on_second_tick();
  }
  // Output is read only after the ticks. Until then it waits in the terminal, and read_for
  // collects it over 300 ms.
  const Frames out = deframe(pty.read_for(std::chrono::milliseconds(300)));
  EXPECT_EQ(out.bad, 0);
  EXPECT_GE(out.good.size(), 3u);
  host_destroy();
}

// An unopenable device: host_create reports the failure but still builds the host, and frame and
// second ticks run with the link closed.
TEST(SerialLink, AMissingDeviceRunsOnWithoutALink) {
  HostConfig config;
  config.link_serial = "/nonexistent/ttyACM7";
  const std::string failure = host_create(config);
  EXPECT_NE(failure.find("cannot open /nonexistent/ttyACM7"), std::string::npos) << failure;
  EXPECT_EQ(link_is_open(), 0);
  for (int t = 0; t < 100; ++t) host_on_frame_tick();
  host_on_second_tick();
  host_destroy();
}

// The real program: --link-serial on the slave, a capture written into the
// master while it runs, the traffic in --traffic-json at the end.
TEST(SerialLink, TheSimulatorReadsTheCaptureFromThePort) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  const std::string json_path = temp_path("serial_traffic.json");
  // Removes any file left by an earlier run, so the checks below read only what this run writes.
  std::remove(json_path.c_str());
  const std::string sim = std::string(QD50_BIN_DIR) + "/qd50-sim";
  // Device path and rate go to the program as one "path:rate" argument.
  const std::string device = pty.slave + ":57600";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // In the child, execl replaces the process with the simulator. _exit(127) runs only if exec
  // fails, and that nonzero status then fails the WEXITSTATUS check.
  if (pid == 0) {
    ::execl(sim.c_str(), sim.c_str(), "--headless", "--realtime", "--link-serial", device.c_str(),
            "--set", "SERIAL_3=1", "--seconds", "3", "--traffic-json", json_path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The program flushes the port when it opens it: write after that.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  pty.write_all(read_file(CAPTURE));
  // Reads for 1500 ms while the child is still inside its three seconds; every frame that arrives
  // in that window is checked.
  const Frames out = deframe(pty.read_for(std::chrono::milliseconds(1500)));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out.bad, 0);
  EXPECT_GE(out.good.size(), 1u) << "output messages came back out of the port";

  std::ifstream in(json_path);
  // With exceptions off, a missing or broken file yields a discarded value instead of throwing,
  // and the ASSERT reports it.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  std::vector<std::string> callsigns;
  // A target without a callsign adds an empty string, which then fails the comparison.
  for (const auto& t : doc["targets"]) callsigns.push_back(t.value("callsign", ""));
  // Sorted so that the order of targets in the file does not matter.
  std::sort(callsigns.begin(), callsigns.end());
  EXPECT_EQ(callsigns, (std::vector<std::string>{"DAL1253", "NKS562"}));
  std::remove(json_path.c_str());
}

}  // namespace
