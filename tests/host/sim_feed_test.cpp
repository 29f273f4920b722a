// The live sensor feed: the pair parser, and datagrams over loopback moving
// the attitude picture exactly as --sim does.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hal/hal.h"
#include "host/host.h"
#include "host/sim_feed.h"
#include "host/sim_overrides.h"
#include "settings/settings.h"
#include "support/loopback.h"
#include "support/png_read.h"
#include "support/run_sim.h"
#include "support/temp_path.h"

namespace {

// Every name and value the parser applies, in order; parse clears it before each call.
std::vector<std::pair<std::string, double>> g_applied;
void record(const char* name, double value) { g_applied.emplace_back(name, value); }

// Runs sim_feed_parse with record as the apply callback. When skipped is given, it receives the
// first token the parser refused, as the cases below show.
SimFeedCounts parse(const std::string& text, std::string* skipped = nullptr) {
  g_applied.clear();
  return sim_feed_parse(text, record, skipped);
}

// Blanks, tabs, commas, CR and LF all separate pairs. Whole numbers such as "3" and "271" are
// applied as doubles.
TEST(SimFeedParse, PairsSeparatedByBlanksCommasAndLines) {
  const SimFeedCounts c =
      parse("roll_deg=12.5 pitch_deg=3,heading_deg=271\r\nias_kt=96\tbaro_alt_ft=4520\n");
  EXPECT_EQ(c.applied, 5);
  EXPECT_EQ(c.skipped, 0);
  const std::vector<std::pair<std::string, double>> expected = {{"roll_deg", 12.5},
                                                                {"pitch_deg", 3},
                                                                {"heading_deg", 271},
                                                                {"ias_kt", 96},
                                                                {"baro_alt_ft", 4520}};
  EXPECT_EQ(g_applied, expected);
}

TEST(SimFeedParse, SkipsWhatItCannotReadAndKeepsTheRest) {
  struct Case {
    std::string text;
    int applied, skipped;
    const char* first_skipped;
  };
  // first_skipped is the first refused token as reported. An embedded NUL shows as '?' and an
  // over-long token is cut short with "..." after it. "=5 roll_deg" counts two skips: a pair with
  // no name and a word with no '='. Trailing characters ("5x") refuse the whole pair. Empty or
  // separator-only text applies and skips nothing and leaves skipped empty.
  const Case cases[] = {
      {"no_such_value=1 roll_deg=5", 1, 1, "no_such_value=1"},
      {"roll_deg=abc roll_deg=5", 1, 1, "roll_deg=abc"},
      {"roll_deg= roll_deg=5", 1, 1, "roll_deg="},
      {"=5 roll_deg", 0, 2, "=5"},
      {"roll_deg=5x", 0, 1, "roll_deg=5x"},
      {"ahrs_valid=nan", 0, 1, "ahrs_valid=nan"},  // an integer quantity takes no NaN (as --sim)
      {"ahrs_valid=1e300", 0, 1, "ahrs_valid=1e300"},
      {std::string("roll_deg=1\0 pitch_deg=2", 23), 1, 1, "roll_deg=1?"},
      {std::string(200, 'x') + "=1 pitch_deg=2", 1, 1,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
      {"", 0, 0, ""},
      {" , \n", 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::string skipped;
    const SimFeedCounts got = parse(c.text, &skipped);
    EXPECT_EQ(got.applied, c.applied) << c.text;
    EXPECT_EQ(got.skipped, c.skipped) << c.text;
    EXPECT_EQ(skipped, c.first_skipped) << c.text;
  }
}

// The expected count comes from sim_accepts on the strtod value of the same text, not from fixed
// answers. This ties the feed to the command line for every pairing, including hex "0x10" (16),
// nan and inf.
TEST(SimFeedParse, AcceptsExactlyWhatTheCommandLineAccepts) {
  // A pair is applied only when --sim would take the same value.
  const char* values[] = {"0", "-45.5", "1e3", "nan", "inf", "0x10", "2"};
  for (const char* name : {"roll_deg", "ahrs_valid", "xpdr_squawk", "baro_alt_ft"}) {
    for (const char* value : values) {
      const SimFeedCounts c = parse(std::string(name) + "=" + value);
      const double v = std::strtod(value, nullptr);
      EXPECT_EQ(c.applied, sim_accepts(name, v) ? 1 : 0) << name << "=" << value;
    }
  }
}

// --- Over loopback ----------------------------------------------------------

// Polls the feed until a datagram has been taken (loopback delivery is quick
// but not instantaneous).
void poll_until_applied(int total) {
  // Up to 2000 one-millisecond waits. Stops once applied plus skipped reaches total, so a refused
  // token counts as taken just as an applied one does.
  for (int i = 0; i < 2000 && sim_feed_totals().applied + sim_feed_totals().skipped < total; ++i) {
    sim_feed_poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// create builds a host with the link off, DEMO_MODE 0 and any start-up overrides, then flies ten
// seconds. TearDown runs after every test, even a failed one; it closes the feed before destroying
// the host.
class SimFeedRun : public testing::Test {
 protected:
  // An instrument flying the simulated sensors, past its start-up screen.
  void create(const std::vector<std::pair<std::string, double>>& sims = {}) {
    HostConfig config;
    config.link_enabled = false;
    config.settings.emplace_back("DEMO_MODE", 0);
    config.sims = sims;
    host_create(config);
    for (int s = 0; s < 10; ++s) fly_second();
  }
  static void fly_second() {
    for (int t = 0; t < 50; ++t) host_on_frame_tick();
    host_on_second_tick();
  }
  static std::vector<Color> frame() {
    // Copies SCREEN_PIXELS colours out of the host's frame, so the picture can still be compared
    // after the host is destroyed.
    return std::vector<Color>(host_output_frame(), host_output_frame() + SCREEN_PIXELS);
  }
  void TearDown() override {
    sim_feed_close();
    host_destroy();
  }
};

// The expected frame comes from the same values given as start-up overrides. A fresh host fed them
// by datagram must then draw identical pixels. The level-frame check shows the values change the
// picture at all.
TEST_F(SimFeedRun, ADatagramMovesTheAttitudePictureAsSimDoes) {
  create({{"roll_deg", 30}, {"pitch_deg", 5}});
  fly_second();
  const std::vector<Color> expected = frame();
  host_destroy();

  create();
  const std::vector<Color> level = frame();
  ASSERT_NE(level, expected) << "the banked picture differs from the level one";
  const int port = free_port();
  std::string error;
  // An empty address is accepted, unlike the non-IPv4 text refused in
  // RefusesABadAddressOrABusyPort.
  ASSERT_TRUE(sim_feed_open("", port, &error)) << error;
  send_datagram(port, "roll_deg=30 pitch_deg=5\n");
  // Two pairs were sent, so the wait is for two tokens.
  poll_until_applied(2);
  EXPECT_EQ(sim_feed_totals().applied, 2);
  // One more second lets the new values reach the picture, matching the extra fly_second before
  // the expected frame was taken.
  fly_second();
  EXPECT_EQ(frame(), expected);
}

TEST_F(SimFeedRun, GarbageChangesNothingElse) {
  create({{"roll_deg", 10}});
  const int port = free_port();
  std::string error;
  ASSERT_TRUE(sim_feed_open("127.0.0.1", port, &error)) << error;
  // Values of the first three quantities before any garbage arrives; they must be unchanged
  // afterwards.
  const double before[] = {sim_current(0), sim_current(1), sim_current(2)};
  std::string random(1400, '\0');
  uint32_t x = 12345;
  // A fixed-seed linear congruential sequence, keeping the top byte of each state, so the garbage
  // is the same on every run.
  for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  send_datagram(port, random);
  send_datagram(port, "no_such=1 roll_deg=1e999x ahrs_valid=nan ,,, ===");
  send_datagram(port, std::string(3000, '7'));  // over 1500 bytes: cut, still one bad token
  // Waits for at least one token, then polls 50 more times to drain the remaining datagrams.
  poll_until_applied(1);
  for (int i = 0; i < 50; ++i) sim_feed_poll();
  EXPECT_EQ(sim_feed_totals().applied, 0);
  EXPECT_GT(sim_feed_totals().skipped, 0);
  // roll_deg keeps its override; nothing else was set.
  int set = 0;
  // Counts the quantities holding an override; only roll_deg from create should.
  for (int i = 0; i < sim_count(); ++i) set += sim_is_set(i);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(sim_current(0), before[0]);
  EXPECT_EQ(sim_current(1), before[1]);
  EXPECT_EQ(sim_current(2), before[2]);
  fly_second();  // and the instrument flies on
}

TEST(SimFeedOpen, RefusesABadAddressOrABusyPort) {
  std::string error;
  // Text that is not a dotted IPv4 address is refused with a message.
  EXPECT_FALSE(sim_feed_open("not-an-address", 4999, &error));
  EXPECT_NE(error.find("is not an IPv4 address"), std::string::npos) << error;
  const int port = free_port();
  ASSERT_TRUE(sim_feed_open("", port, &error)) << error;
  // A second feed on the same port (another simulator) cannot bind.
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  // While the feed holds the port, this second bind to it on loopback is expected to fail.
  EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
  sim_feed_close();
}

// The shipped sender script flies the real program: the frame it leaves is
// the one --sim gives for the same values, and not the level one.
TEST(SimFeedProgram, TheSenderScriptFliesTheSimulator) {
  const std::string script = temp_path("feed_skip.txt");
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0.5 click left\n", f);  // past the start-up screen
    std::fclose(f);
  }
  const std::string fed = temp_path("feed_fed.png"), direct = temp_path("feed_direct.png"),
                    level = temp_path("feed_level.png");
  // All three runs share these flags, so their frames differ only in how roll and pitch reach the
  // simulator.
  const std::string common =
      "--headless --no-link --set DEMO_MODE=0 --script " + script + " --seconds 3 ";
  std::string out;
  // The reference frame, with the values given on the command line.
  ASSERT_EQ(run_sim(common + "--sim roll_deg=30 --sim pitch_deg=5 --frame " + direct, &out), 0)
      << out;
  // The level frame, with no values given.
  ASSERT_EQ(run_sim(common + "--frame " + level, &out), 0) << out;

  const int port = free_port();
  const std::string sim = std::string(QD50_BIN_DIR) + "/qd50-sim";
  const std::string port_text = std::to_string(port);
  // The simulator runs in real time, listening on the port for 3 s, while the sender script runs
  // in the foreground for 2.5 s.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(sim.c_str(), sim.c_str(), "--headless", "--realtime", "--no-link", "--set",
            "DEMO_MODE=0", "--sim-port", port_text.c_str(), "--script", script.c_str(), "--seconds",
            "3", "--frame", fed.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string sender =
      std::string("python3 " QD50_SOURCE_DIR "/tools/sim-feed/send_sims.py --port ") + port_text +
      " --seconds 2.5 roll_deg=30 pitch_deg=5";
  // std::system returns the shell's status; 0 means the script ran and exited normally.
  EXPECT_EQ(std::system(sender.c_str()), 0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  PngPicture a, b, c;
  ASSERT_TRUE(png_read(fed, &a));
  ASSERT_TRUE(png_read(direct, &b));
  ASSERT_TRUE(png_read(level, &c));
  // Fed must equal direct pixel for pixel. Differing from level shows the datagrams actually moved
  // the picture.
  EXPECT_EQ(a.pixels, b.pixels) << "the fed frame is the --sim frame";
  EXPECT_NE(a.pixels, c.pixels);
  for (const std::string& p : {script, fed, direct, level}) std::remove(p.c_str());
}

}  // namespace
