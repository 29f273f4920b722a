// Load-factor, angle-of-attack and bank alerts: escalation, latches,
// acknowledgement, the alert outputs and the flashing banner.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "attitude_page.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "ui/compose.h"
#include "ui/input.h"
#include "widgets/demo.h"

namespace {

constexpr int AMBER_BANNER = 1, RED_BANNER = 2;

std::string active_set() {
  std::string s;
  for (int i = 0; i < 8; ++i) s += alert_active_get(i) ? char('0' + i) : '.';
  return s;
}

// The overlay as the banner of that image and text leaves it.
void expected_banner(int image, const char* text, Color* out) {
  gfx_clear(out);
  const int w = image_width(image);
  gfx_blend(out, image_pixels(image), out, SCREEN_W, SCREEN_H, 160 - w / 2, 80, w,
            image_height(image));
  text_draw_centered(out, SCREEN_W, SCREEN_H, 6, 160, 93, 0xFF000000, text);
}

bool same_layer(const Color* a, const Color* b) {
  return std::memcmp(a, b, sizeof(FrameLayer)) == 0;
}

bool blank(const Color* layer) {
  for (int i = 0; i < SCREEN_PIXELS; ++i)
    if (layer[i] != 0) return false;
  return true;
}

class Alerts : public AttitudePage {
 protected:
  void SetUp() override {
    AttitudePage::SetUp();
    settings_set(G_ALERT, 1);
    sim_set("g_load", 1.0);
  }
  void g(double value) { sim_set("g_load", value); }
};

// G rising (or falling) a tenth per frame: each level fires at its share of
// the limit, and the outputs come on from channel 2 to channel 0.
TEST_F(Alerts, LoadFactorEscalatesThroughItsThreeLevels) {
  struct Case {
    int pos_lim, neg_lim, sign;
    double fires[3];
  };
  const Case cases[] = {
      {2, -2, +1, {1.6, 1.8, 2.0}},
      {2, -2, -1, {-1.6, -1.8, -2.0}},
      {4, -1, +1, {3.2, 3.6, 4.0}},
      {4, -1, -1, {-0.8, -0.9, -1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "limits " << c.pos_lim << "/" << c.neg_lim << " sign " << c.sign);
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    settings_set(G_ALERT, 1);
    settings_set_word(G_POS_LIM, c.pos_lim);
    settings_set_word(G_NEG_LIM, c.neg_lim);
    double fired_at[3] = {0, 0, 0};
    std::vector<int> channels_on;
    for (int tenths = 0; tenths <= 50; ++tenths) {
      const double value = c.sign * tenths / 10.0;
      g(value);
      evaluate();
      for (int i = 0; i < 3; ++i)
        if (alert_active_get(i) && fired_at[i] == 0) {
          fired_at[i] = value;
          channels_on.push_back(2 - i);
        }
      for (int i = 0; i < 3; ++i) ASSERT_EQ(sim_alert_output(2 - i), alert_active_get(i) ? 2 : 0);
    }
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(fired_at[i], c.fires[i]) << "alert " << i;
    EXPECT_EQ(channels_on, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(active_set(), "012.....");
  }
}

// What the load-factor gauge colours by: the highest load-factor alert
// active, whichever others are on.
TEST_F(Alerts, LoadAlertLevelIsTheHighestActiveLoadFactorAlert) {
  settings_set_word(G_POS_LIM, 2);
  settings_set_word(G_NEG_LIM, -2);
  struct Case {
    double g;
    int level;
  };
  const Case rising[] = {{1.0, 0}, {1.6, 1}, {1.8, 2}, {2.0, 3}, {2.4, 3}};
  for (const Case& c : rising) {
    g(c.g);
    evaluate();
    EXPECT_EQ(load_alert_level(), c.level) << c.g;
  }
  // A bank alert alone is no load-factor alert.
  alerts_init();
  g(1.0);
  settings_set(ROLL_ALERT, 1);  // ROLL_LIM 35
  sim_set("roll_deg", 0);
  evaluate();
  sim_set("roll_deg", 50);
  evaluate();
  ASSERT_EQ(alert_active_get(ALERT_BANK_RIGHT), 1);
  EXPECT_EQ(load_alert_level(), 0);
}

TEST_F(Alerts, LoadFactorBannerTurnsFromAmberToRed) {
  FrameLayer amber, red;
  expected_banner(AMBER_BANNER, "G LIMIT", amber);
  expected_banner(RED_BANNER, "G LIMIT", red);
  evaluate();  // at rest: the counter waits at 20
  g(1.9);
  for (int i = 0; i < 12; ++i) evaluate();  // into the shown part of the cycle
  EXPECT_TRUE(same_layer(fg_, amber));
  g(2.0);
  evaluate();
  EXPECT_TRUE(same_layer(fg_, red));
}

TEST_F(Alerts, AcknowledgedGroupDoesNotEscalateUntilItsConditionClears) {
  g(1.7);
  evaluate();
  ASSERT_EQ(active_set(), "0.......");
  const int silences = sim_alert_silences();
  alert_acknowledge();
  EXPECT_EQ(sim_alert_silences(), silences + 1);
  EXPECT_EQ(active_set(), "........");
  EXPECT_EQ(alert_latched_get(0), 1);

  // Above every level now, but alert 1 needs alert 0 shown and alert 0 is
  // latched: nothing fires.
  for (double value : {1.7, 1.9, 2.5, 1.61}) {
    g(value);
    evaluate();
    EXPECT_EQ(active_set(), "........") << value;
    EXPECT_EQ(alert_any_get(), 0);
  }
  g(1.5);  // the excursion ends: latches clear
  evaluate();
  EXPECT_EQ(alert_latched_get(0), 0);
  EXPECT_EQ(sim_alert_output(2), 0);
  for (double value : {1.6, 1.8, 2.0}) {
    g(value);
    evaluate();
  }
  EXPECT_EQ(active_set(), "012.....");
}

TEST_F(Alerts, DisabledOrUnknownLoadFactorClearsTheGroup) {
  struct Case {
    const char* what;
    int g_alert;
    double g_after;
  };
  const Case cases[] = {
      {"G_ALERT off", 0, 2.5},
      {"NaN", 1, std::numeric_limits<double>::quiet_NaN()},
      {"infinite", 1, std::numeric_limits<double>::infinity()},
      {"minus infinite", 1, -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_set(G_ALERT, 1);
    for (double value : {1.0, 1.6, 1.8, 2.0}) {
      g(value);
      evaluate();
    }
    ASSERT_EQ(active_set(), "012.....");
    settings_set(G_ALERT, c.g_alert);
    g(c.g_after);
    EXPECT_TRUE(blank(evaluate()));
    EXPECT_EQ(active_set(), "........");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(alert_latched_get(i), 0);
      EXPECT_EQ(sim_alert_output(i), 0);
    }
    EXPECT_EQ(alert_any_get(), 0);
  }
}

// At rest the counter sits at 20; once an alert shows, the frames with the
// counter at 20 down to 10 show nothing and the next nine show the banner.
TEST_F(Alerts, BannerShowsNineFramesOfEveryTwenty) {
  FrameLayer amber;
  expected_banner(AMBER_BANNER, "G LIMIT", amber);
  evaluate();
  EXPECT_EQ(alert_flash_get(), 20);
  g(1.6);
  std::string pattern;
  for (int frame = 0; frame < 40; ++frame) {
    const Color* fg = evaluate();
    if (blank(fg))
      pattern += '.';
    else if (same_layer(fg, amber))
      pattern += 'B';
    else
      pattern += '?';
  }
  EXPECT_EQ(pattern, "...........BBBBBBBBB...........BBBBBBBBB");
  g(1.0);
  EXPECT_TRUE(blank(evaluate()));
  EXPECT_EQ(alert_flash_get(), 20);
}

TEST_F(Alerts, FirstAlertAfterStartUpShowsAtOnce) {
  // The counter starts at 0 until the first evaluation without an alert.
  EXPECT_EQ(alert_flash_get(), 0);
  g(1.6);
  EXPECT_FALSE(blank(evaluate()));
  EXPECT_EQ(alert_flash_get(), 20);
}

TEST_F(Alerts, BannerNamesTheMostUrgentAlert) {
  settings_set(AOA_ALERT, 1);
  settings_set(AOA_FUNC, 1);
  settings_set(ROLL_ALERT, 1);
  struct Case {
    double g, aoa, roll;
    int image;
    const char* text;
  };
  // AoA limits 5..15: 13 is 0.8 of the way, 15 the top.
  const Case cases[] = {
      {2.0, 15, 40, RED_BANNER, "G LIMIT"}, {1.6, 15, 40, AMBER_BANNER, "G LIMIT"},
      {1.0, 15, -40, RED_BANNER, "ANGLE"},  {1.0, 13, 40, AMBER_BANNER, "ANGLE"},
      {1.0, 0, -40, AMBER_BANNER, "ROLL"},  {1.0, 0, 40, AMBER_BANNER, "ROLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    instrument_ready();
    settings_set(DEMO_MODE, 0);
    settings_set(G_ALERT, 1);
    settings_set(AOA_ALERT, 1);
    settings_set(AOA_FUNC, 1);
    settings_set(ROLL_ALERT, 1);
    // Levels escalate one frame at a time, as a real excursion does.
    for (double f : {0.8, 0.9, 1.0}) {
      g(std::min(c.g, 2.0 * f));
      sim_set("aoa_deg", std::min(c.aoa, 5 + 10 * f));
      sim_set("roll_deg", c.roll);
      evaluate();
    }
    for (int i = 0; i < 9; ++i) evaluate();
    FrameLayer expected;
    expected_banner(c.image, c.text, expected);
    EXPECT_TRUE(same_layer(evaluate(), expected)) << active_set();
  }
}

TEST_F(Alerts, AngleOfAttackEscalatesAndNeedsBothSettingsAndAValidSensor) {
  settings_set(AOA_ALERT, 1);
  settings_set(AOA_FUNC, 1);
  struct Step {
    double aoa;
    const char* active;
  };
  const Step steps[] = {
      {12.9, "........"}, {13, "...3...."}, {14, "...34..."}, {15, "...345.."}, {30, "...345.."}};
  for (const Step& s : steps) {
    sim_set("aoa_deg", s.aoa);
    evaluate();
    EXPECT_EQ(active_set(), s.active) << s.aoa;
  }
  EXPECT_EQ(sim_alert_output(5), 2);
  EXPECT_EQ(sim_alert_output(4), 2);
  EXPECT_EQ(sim_alert_output(3), 2);

  struct Off {
    const char* what;
    const char* sim;
    double sim_value;
    int setting;
  };
  const Off offs[] = {
      {"AOA_ALERT off", nullptr, 0, AOA_ALERT},
      {"AOA_FUNC off", nullptr, 0, AOA_FUNC},
      {"AoA input invalid", "aoa_valid", 0, -1},
      {"attitude not ok", "attitude_ok", 0, -1},
      {"AHRS invalid", "ahrs_valid", 0, -1},
      {"AoA not a number", "aoa_deg", std::numeric_limits<double>::quiet_NaN(), -1},
      {"AoA infinite", "aoa_deg", std::numeric_limits<double>::infinity(), -1},
  };
  for (const Off& o : offs) {
    SCOPED_TRACE(o.what);
    sim_clear_all();
    settings_set(AOA_ALERT, 1);
    settings_set(AOA_FUNC, 1);
    for (double a : {13.0, 14.0, 15.0}) {
      sim_set("aoa_deg", a);
      evaluate();
    }
    ASSERT_EQ(active_set(), "...345..");
    if (o.setting >= 0) settings_set(o.setting, 0);
    if (o.sim) sim_set(o.sim, o.sim_value);
    evaluate();
    EXPECT_EQ(active_set(), "........");
    for (int i = 3; i < 6; ++i) EXPECT_EQ(alert_latched_get(i), 0);
    EXPECT_EQ(sim_alert_output(3) + sim_alert_output(4) + sim_alert_output(5), 0);
  }
}

TEST_F(Alerts, SecondDemonstrationModeUsesTheAngleOfAttackAndBankWithoutTheAttitudeReference) {
  settings_set(DEMO_MODE, 2);
  settings_set(AOA_ALERT, 1);
  settings_set(AOA_FUNC, 1);
  settings_set(ROLL_ALERT, 1);
  sim_set("ahrs_valid", 0);
  sim_set("aoa_valid", 0);
  sim_set("aoa_deg", 13);
  sim_set("roll_deg", 50);
  evaluate();
  EXPECT_EQ(active_set(), "...3...7");
  settings_set(DEMO_MODE, 0);
  evaluate();
  EXPECT_EQ(active_set(), "........");
}

TEST_F(Alerts, AngleOfAttackIndexBetweenItsLimits) {
  struct Case {
    int low, high;
    float alpha, index;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {5, 15, 5.0f, 0.0f},  {5, 15, 10.0f, 0.5f}, {5, 15, 15.0f, 1.0f},
      {5, 15, 20.0f, 1.0f}, {5, 15, -3.0f, 0.0f}, {8, 8, 12.0f, 0.0f},  // equal limits
      {8, 8, 8.0f, 0.0f},   {15, 5, 10.0f, 0.5f}, {5, 15, nan, 0.0f},
  };
  for (const Case& c : cases) {
    settings_set_word(AOA_LOW_LIM, c.low);
    settings_set_word(AOA_HIGH_LIM, c.high);
    EXPECT_FLOAT_EQ(aoa_index(c.alpha), c.index) << c.low << ".." << c.high << " at " << c.alpha;
  }
}

TEST_F(Alerts, BankAlertsBySide) {
  settings_set(ROLL_ALERT, 1);  // ROLL_LIM 35
  struct Case {
    double bank;
    const char* active;
    int channel;
  };
  const Case cases[] = {
      {0, "........", 0},   {34.9, "........", 0},  {35, ".......7", 2},  {80, ".......7", 2},
      {-35, "........", 0}, {-35.1, "......6.", 2}, {-90, "......6.", 2},
  };
  for (const Case& c : cases) {
    alerts_init();
    sim_set("roll_deg", 0);
    evaluate();
    sim_set("roll_deg", c.bank);
    evaluate();
    EXPECT_EQ(active_set(), c.active) << c.bank;
    // The output stays on while the bank does.
    evaluate();
    EXPECT_EQ(active_set(), c.active) << c.bank;
    EXPECT_EQ(sim_alert_output(6), c.channel) << c.bank;
  }
}

TEST_F(Alerts, BankAlertsClearWhenTheBankIsUnknown) {
  settings_set(ROLL_ALERT, 1);
  for (const char* sim : {"ahrs_valid", "attitude_ok", "roll_deg"}) {
    SCOPED_TRACE(sim);
    sim_clear_all();
    sim_set("roll_deg", 45);
    evaluate();
    ASSERT_EQ(active_set(), ".......7");
    sim_set(sim, std::strcmp(sim, "roll_deg") == 0 ? std::numeric_limits<double>::quiet_NaN() : 0);
    evaluate();
    EXPECT_EQ(active_set(), "........");
    EXPECT_EQ(alert_latched_get(7), 0);
    EXPECT_EQ(sim_alert_output(6), 0);
  }
}

TEST_F(Alerts, RollingFromRightToLeftHandsTheOutputOver) {
  settings_set(ROLL_ALERT, 1);
  sim_set("roll_deg", 45);
  evaluate();
  sim_set("roll_deg", -45);
  evaluate();
  EXPECT_EQ(active_set(), "......6.");
  EXPECT_EQ(alert_latched_get(7), 0);
  EXPECT_EQ(sim_alert_output(6), 2);
  // Back to the right while the left alert shows: it keeps its state.
  sim_set("roll_deg", 45);
  evaluate();
  EXPECT_EQ(active_set(), "......67");
  // And left again: the right-bank alert ends, the left one still shows and
  // keeps the shared output on.
  sim_set("roll_deg", -45);
  evaluate();
  EXPECT_EQ(active_set(), "......6.");
  EXPECT_EQ(sim_alert_output(6), 2);
}

TEST_F(Alerts, ZeroBankLimitSilencesTheBankAlertsEveryFrame) {
  settings_set(ROLL_ALERT, 1);
  settings_set(ROLL_LIM, 0);
  for (double bank : {0.0, 10.0, 20.0}) {
    sim_set("roll_deg", bank);
    EXPECT_TRUE(blank(evaluate())) << bank;
    EXPECT_EQ(active_set(), "........");
    EXPECT_EQ(sim_alert_output(6), 0);
  }
  // The latch of the alert that fired stays; the alert itself never shows.
  EXPECT_EQ(alert_latched_get(7), 1);
  EXPECT_EQ(alert_latched_get(6), 0);
  sim_set("roll_deg", -10);
  evaluate();
  EXPECT_EQ(alert_latched_get(6), 1);
  EXPECT_EQ(alert_any_get(), 0);
}

TEST_F(Alerts, AcknowledgementTakesTheLowestGroupOrOneBankAlert) {
  settings_set(AOA_ALERT, 1);
  settings_set(AOA_FUNC, 1);
  settings_set(ROLL_ALERT, 1);
  for (double f : {0.8, 0.9}) {
    g(2.0 * f);
    sim_set("aoa_deg", 5 + 10 * f);
    evaluate();
  }
  sim_set("roll_deg", -45);
  evaluate();
  sim_set("roll_deg", 45);
  evaluate();
  ASSERT_EQ(active_set(), "01.34.67");
  alert_acknowledge();
  EXPECT_EQ(active_set(), "...34.67");
  alert_acknowledge();
  EXPECT_EQ(active_set(), "......67");
  alert_acknowledge();
  EXPECT_EQ(active_set(), ".......7");
  alert_acknowledge();
  EXPECT_EQ(active_set(), "........");
  // Nothing returns while the conditions hold.
  evaluate();
  EXPECT_EQ(active_set(), "........");
  EXPECT_EQ(alert_any_get(), 0);
}

// The knob click on the attitude display goes to the alert and nowhere else.
TEST_F(Alerts, KnobClickAcknowledgesInsteadOfOpeningAStep) {
  g(1.7);
  compose();
  ASSERT_EQ(alert_any_get(), 1);
  const int silences = sim_alert_silences();
  dispatch_event(EV_KNOB_RELEASE);
  EXPECT_EQ(active_set(), "........");
  EXPECT_EQ(sim_alert_silences(), silences + 1);
  EXPECT_EQ(ui_idle(), 1);
  compose();
  EXPECT_EQ(alert_any_get(), 0);
  dispatch_event(EV_KNOB_RELEASE);  // now the focus sequence takes it
  EXPECT_EQ(set_baro_active(), 1);
}

TEST_F(Alerts, OnlyTheAttitudeDisplayEvaluates) {
  g(1.7);
  set_unit_function(1);
  compose();
  EXPECT_EQ(alert_any_get(), 0);
  set_unit_function(0);
  compose();
  EXPECT_EQ(active_set(), "0.......");
  g(1.0);
  set_unit_function(1);
  compose();
  EXPECT_EQ(active_set(), "0.......");  // kept while not evaluated
}

// ---------------------------------------------------------------------------
// Demonstration flights.

// What the eight alerts must show for one set of flight values, none of them
// acknowledged: each level of a group needs the level below it, and a right
// bank wins over a left one.
std::string expected_alerts(float g, float alpha, float bank, int roll_lim) {
  const double g_pos = settings_get_word(G_POS_LIM), g_neg = settings_get_word(G_NEG_LIM);
  const double gd = g;
  const bool a0 = gd >= double(0.8f) * g_pos || gd <= double(0.8f) * g_neg;
  const bool a1 = a0 && (gd >= double(0.9f) * g_pos || gd <= double(0.9f) * g_neg);
  const bool a2 = a1 && (gd >= g_pos || gd <= g_neg);
  const float low = static_cast<float>(settings_get_word(AOA_LOW_LIM));
  const float high = static_cast<float>(settings_get_word(AOA_HIGH_LIM));
  float index = (alpha - low) / (high - low);
  index = index < 0.0f ? 0.0f : (index > 1.0f ? 1.0f : index);
  const bool a3 = double(index) >= double(0.8f);
  const bool a4 = a3 && double(index) >= double(0.9f);
  const bool a5 = a4 && index >= 1.0f;
  const bool a7 = bank >= static_cast<float>(roll_lim);
  const bool a6 = !a7 && bank < -static_cast<float>(roll_lim);
  const bool on[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
  std::string s;
  for (int i = 0; i < 8; ++i) s += on[i] ? char('0' + i) : '.';
  return s;
}

// In the first demonstration mode the load factor, angle of attack and bank
// come from the synthetic flight: whatever the sensors say (wild values that
// would fire everything, or an attitude reference that has failed), the
// alerts follow the generator frame by frame through a whole pitch and bank
// cycle.
TEST_F(Alerts, FirstDemonstrationModeAlertsFollowTheSyntheticFlight) {
  struct Sensors {
    const char* what;
    double g, aoa, roll;
    int ahrs_valid, aoa_valid, attitude_ok;
  };
  const Sensors sensors[] = {
      {"sensors past every limit", 3.0, 20.0, 50.0, 1, 1, 1},
      {"sensors past every limit, left bank", -3.0, 20.0, -50.0, 1, 1, 1},
      {"attitude reference failed", 1.0, 0.0, 0.0, 0, 0, 0},
  };
  // The synthetic flight rocks only a few degrees; a bank limit within its
  // reach shows that the bank alerts read it.
  constexpr int ROLL_LIMIT = 4;
  for (const Sensors& s : sensors) {
    SCOPED_TRACE(s.what);
    instrument_ready();
    settings_set(DEMO_MODE, 1);
    set_unit_function(0);
    settings_set(G_ALERT, 1);  // limits +2 and -2
    settings_set(AOA_ALERT, 1);
    settings_set(AOA_FUNC, 1);
    settings_set_word(AOA_LOW_LIM, 0);
    settings_set_word(AOA_HIGH_LIM, 10);
    settings_set(ROLL_ALERT, 1);
    settings_set(ROLL_LIM, ROLL_LIMIT);
    sim_set("g_load", s.g);
    sim_set("aoa_deg", s.aoa);
    sim_set("roll_deg", s.roll);
    sim_set("ahrs_valid", s.ahrs_valid);
    sim_set("aoa_valid", s.aoa_valid);
    sim_set("attitude_ok", s.attitude_ok);
    demo_reset();

    bool fired[8] = {};
    for (int frame = 0; frame < 1200; ++frame) {
      evaluate();
      const std::string want =
          expected_alerts(demo_load_factor(), demo_pitch(), demo_bank(), ROLL_LIMIT);
      ASSERT_EQ(active_set(), want) << "frame " << frame << ": G " << demo_load_factor()
                                    << " pitch " << demo_pitch() << " bank " << demo_bank();
      EXPECT_EQ(sim_alert_output(2), want[0] == '0' ? 2 : 0) << "frame " << frame;
      EXPECT_EQ(sim_alert_output(5), want[3] == '3' ? 2 : 0) << "frame " << frame;
      for (int i = 0; i < 8; ++i) fired[i] = fired[i] || want[i] != '.';
      demo_step();
    }
    // The cycle reaches 1.6 g (not 1.8), the full angle-of-attack range and
    // the bank limit on both sides.
    for (int i : {0, 3, 4, 5, 6, 7}) EXPECT_TRUE(fired[i]) << "alert " << i << " never fired";
    EXPECT_FALSE(fired[1]);
    EXPECT_FALSE(fired[2]);
  }
}

// In the second demonstration mode the load factor, angle of attack and
// bank stay with the sensors (without needing the attitude reference), even
// while the synthetic flight is past the limits.
TEST_F(Alerts, SecondDemonstrationModeKeepsTheSensorsWhileTheSyntheticFlightExceeds) {
  settings_set(DEMO_MODE, 2);
  settings_set(AOA_ALERT, 1);
  settings_set(AOA_FUNC, 1);
  settings_set_word(AOA_LOW_LIM, 0);
  settings_set_word(AOA_HIGH_LIM, 10);
  settings_set(ROLL_ALERT, 1);
  settings_set(ROLL_LIM, 4);
  sim_set("ahrs_valid", 0);
  sim_set("aoa_valid", 0);
  sim_set("aoa_deg", 0);
  sim_set("roll_deg", 0);
  g(1.0);
  demo_reset();
  float max_g = 0, max_pitch = 0, max_bank = 0;
  for (int frame = 0; frame < 1200; ++frame) {
    evaluate();
    ASSERT_EQ(active_set(), "........") << "frame " << frame;
    max_g = std::max(max_g, demo_load_factor());
    max_pitch = std::max(max_pitch, demo_pitch());
    max_bank = std::max(max_bank, std::fabs(demo_bank()));
    demo_step();
  }
  ASSERT_GE(max_g, 1.61f) << "the synthetic flight passed the first load-factor level";
  ASSERT_GE(max_pitch, 10.0f);
  ASSERT_GE(max_bank, 4.5f);

  g(1.7);
  sim_set("aoa_deg", 9.5);
  sim_set("roll_deg", -4.5);
  evaluate();
  EXPECT_EQ(active_set(), "0..34.6.");
}

}  // namespace
