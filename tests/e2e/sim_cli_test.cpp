// qd50-sim as a user runs it: the real binary, its exit statuses, messages
// and files.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/core/bezel.h"
#include "host/core/host.h"
#include "host/core/present.h"
#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

namespace {

// QD50_BIN_DIR is a macro that must expand to a string literal naming the build's output
// directory, so every test here runs the same built simulator binary.
const std::string SIM = std::string(QD50_BIN_DIR) + "/qd50-sim";

// status holds whatever run_sim returns, which the tests compare against the exit statuses 0 and
// 2.
struct Result {
  int status;
  std::string out;  // stdout and stderr together
};

// The whole argument line goes to run_sim as one string, and run_sim fills out with everything the
// simulator printed.
Result run(const std::string& args) {
  Result r;
  r.status = run_sim(args, &r.out);
  return r;
}

// The e2e_ prefix keeps these files apart from the names other test files pass to temp_path.
std::string temp(const std::string& name) { return temp_path("e2e_" + name); }

// A two-second headless run with no link must exit 0 and print nothing, and it must write two
// pictures of different sizes: the screenshot and the bare frame.
TEST(SimCli, HeadlessWritesScreenshotAndFrame) {
  const std::string s = temp("s.png"), f = temp("f.png");
  const Result r = run("--headless --no-link --seconds 2 --screenshot " + s + " --frame " + f);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");  // quiet
  PngPicture screenshot, frame;
  ASSERT_TRUE(png_read(s, &screenshot));
  ASSERT_TRUE(png_read(f, &frame));
  EXPECT_EQ(screenshot.width, 480);
  EXPECT_EQ(screenshot.height, 625);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);

  // Outside the round glass the screen is black, so the bezel shows exactly
  // as drawn; around the screen the picture is the bezel too.
  ASSERT_TRUE(bezel_load(nullptr));
  const Color* mask = bezel_mask();
  const Color* face = bezel_face();
  int checked = 0;
  // Each picture pixel is mapped to a screen row and column; only rows 1..SCREEN_SHOWN_ROWS, after
  // offsetting by SCREEN_FIRST_ROW, count as on the screen.
  for (int y = 0; y < CLIENT_H; ++y)
    for (int x = 0; x < CLIENT_W; ++x) {
      const int row = y - SCREEN_CLIENT_Y + SCREEN_FIRST_ROW, col = x - SCREEN_CLIENT_X;
      const bool on_screen = row >= 1 && row <= SCREEN_SHOWN_ROWS && col >= 0 && col < SCREEN_W;
      // Where the mask's colour bits are non-zero the simulated screen shows through, so those
      // pixels are skipped and only the bezel is compared.
      if (on_screen && (mask[row * SCREEN_W + col] & 0xFFFFFF) != 0) continue;
      bool outline = false;
      // A control's outline is the one-pixel ring just outside its box; for example, with x0=10
      // and x1=20 it covers columns 9 and 21 over rows y0-1..y1+1.
      for (const BezelControl& c : BEZEL_CONTROLS)
        outline |= x >= c.x0 - 1 && x <= c.x1 + 1 && y >= c.y0 - 1 && y <= c.y1 + 1 &&
                   (x == c.x0 - 1 || x == c.x1 + 1 || y == c.y0 - 1 || y == c.y1 + 1);
      // Everywhere else the screenshot must equal the bezel face with its alpha forced opaque.
      ASSERT_EQ(screenshot.at(x, y),
                outline ? OUTLINE_COLOR : (face[y * CLIENT_W + x] | 0xFF000000))
          << x << "," << y;
      ++checked;
    }
  // Checks that the skips did not swallow nearly the whole picture.
  EXPECT_GT(checked, 200000);
}

// Each bad argument must exit with status 2 and print exactly one line, and the screenshot asked
// for in the first case must never appear, so nothing runs before all the input has been checked.
TEST(SimCli, BadInputStopsBeforeAnythingRuns) {
  const std::string script = temp("bad.txt");
  std::ofstream(script) << "1 click left\n2 dance\n";
  const std::string shot = temp("never.png");
  // A file left over from an earlier run would make the final check pass for the wrong reason.
  std::remove(shot.c_str());
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"--headless --script " + script + " --screenshot " + shot,
       "qd50-sim: --script: " + script + ":2: unknown action 'dance'\n"},
      {"--headless --seconds soon",
       "qd50-sim: --seconds: 'soon' is not a number of seconds (e.g. 2 or 2.5)\n"},
      {"--headless --sim pitch=3",
       "qd50-sim: --sim: unknown simulated value 'pitch' (see --list-sims)\n"},
      {"--headless --frobnicate",
       "qd50-sim: The following argument was not expected: --frobnicate\n"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.message);
  }
  EXPECT_FALSE(std::ifstream(shot).good());
}

// Each settings line reads index, name, value and range, and values given with --set show there.
// In the sim list, values given with --sim carry "(set)" and the others appear without it.
TEST(SimCli, ListsSettingsAndSims) {
  Result r = run("--set DEMO_MODE=2 --set SERIAL_3=1 --list-settings --no-link");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("6 DEMO_MODE 2 0..2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("56 SERIAL_3 1 0..1\n"), std::string::npos);
  EXPECT_NE(r.out.find("37 G_NEG_LIM -2 -8..-1\n"), std::string::npos);
  r = run("--sim baro_alt_ft=7320 --sim ahrs_valid=0 --list-sims --no-link");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("baro_alt_ft 7320 (set)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ahrs_valid 0 (set)\n"), std::string::npos);
  EXPECT_NE(r.out.find("pitch_deg 2\n"), std::string::npos);
}

TEST(SimCli, HelpAndVersion) {
  Result r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--headless"), std::string::npos);
  r = run("--version");
  EXPECT_EQ(r.status, 0);
  // rfind at position 0 is a prefix test: the output must begin with "qd50-sim ".
  EXPECT_EQ(r.out.rfind("qd50-sim ", 0), 0u);
}

TEST(SimCli, BusyLinkPortIsReportedOnOneLineAndTheRunGoesOn) {
  // The test holds a port; the simulator asked to use it cannot bind and says why.
  const int busy = ::socket(AF_INET, SOCK_DGRAM, 0);
  // Binding port 0, which the value-initialised address holds, makes the system pick a free port;
  // getsockname then reads that port back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(busy, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string port = std::to_string(ntohs(a.sin_port));
  const std::string shot = temp("busy.png");
  // The test keeps its socket open until the run ends, so the simulator's bind has to fail. The
  // run still exits 0 and writes its screenshot.
  const Result r = run("--headless --seconds 1 --link-port " + port + " --screenshot " + shot);
  ::close(busy);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "qd50-sim: Failed to bind to socket with error 98 (link port " + port +
                       "); running without a link\n");
  EXPECT_TRUE(std::ifstream(shot).good());
}

TEST(SimCli, InterruptEndsAnOpenEndedRunWithItsOutputs) {
  // Without --seconds a headless run goes on until interrupted; Ctrl-C still
  // writes the end-of-run files and exits normally.
  const std::string shot = temp("interrupted.png");
  std::remove(shot.c_str());
  // The link port tells when the run has started: the simulator binds it
  // after it has taken over Ctrl-C.
  int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(probe);
  const std::string port = std::to_string(ntohs(a.sin_port));
  // The binary is spawned directly rather than through run_sim, so the test has its pid to signal.
  const char* argv[] = {SIM.c_str(),    "--headless", "--link-port", port.c_str(),
                        "--screenshot", shot.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, SIM.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // Watch the system's socket table rather than probing the port, which
  // could take it away from the simulator.
  char local[16];
  // /proc/net/udp lists each local port as four uppercase hex digits after a colon; for example,
  // port 5000 becomes ":1388 ".
  std::snprintf(local, sizeof local, ":%04X ", ntohs(a.sin_port));
  bool bound = false;
  // The table is polled up to 500 times at 10 ms each, about five seconds in all.
  for (int i = 0; i < 500 && !bound; ++i) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line) && !bound) bound = line.find(local) != std::string::npos;
    if (!bound) usleep(10000);
  }
  ASSERT_TRUE(bound) << "the simulator never bound its link port";
  ASSERT_EQ(kill(pid, SIGINT), 0);
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  // WIFEXITED holds only if the simulator handled SIGINT and exited by itself rather than being
  // killed by the signal.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  PngPicture picture;
  ASSERT_TRUE(png_read(shot, &picture));
  EXPECT_EQ(picture.width, 480);
}

}  // namespace
