// The status strip: title choice, squawk, mode, IDT / PALT with the reply
// colour, the status cycle, NIC and NACp with their crossing-out, in both
// font families; each case compared pixel for pixel with the whole strip as
// it should look.
#include <cmath>
#include <functional>
#include <limits>

#include "strip_reference.h"
#include "xpdr_fixture.h"

namespace {

// Checks the strip the instrument draws against the reference drawing. actual_ and expected_ are
// full-screen layers that belong to the test object, so compare can redraw both of them for each
// check in a test.
class Strip : public TransponderLayout {
 protected:
  // The strip as it draws now, into a cleared layer.
  const Color* draw() {
    // The layer is cleared because strip_reference also starts from a cleared layer. That way only
    // what this call draws is compared.
    gfx_clear(actual_);
    xpdr_draw_status(actual_);
    return actual_;
  }
  std::string compare(const StripLook& look) {
    strip_reference(expected_, look);
    return layer_mismatch(draw(), expected_, 0, 0, SCREEN_W, SCREEN_H);
  }
  FrameLayer actual_;
  FrameLayer expected_;
};

// name becomes the instance name, and ui_font is set before arrange runs. arrange changes the
// simulated transponder, and only then is the strip drawn and compared with look.
struct LookCase {
  const char* name;
  int ui_font;
  std::function<void()> arrange;
  StripLook look;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

// Starts from StripLook's defaults, which are the plain AltitudeReporting strip, and applies only
// the changes a case lists.
StripLook look(std::function<void(StripLook&)> change) {
  StripLook l;
  change(l);
  return l;
}

// A transponder that stopped answering, in either font: dashes, "TMOUT".
StripLook not_connected_look() {
  return look([](StripLook& l) {
    l.squawk = "- - -";
    l.squawk_color = WHITE;
    l.mode = "- - -";
    l.mode_color = WHITE;
    l.reply = nullptr;
    l.palt_label = false;
    l.status = "TMOUT";
    l.quality = false;
  });
}

class StripLooks : public Strip, public testing::WithParamInterface<LookCase> {};

TEST_P(StripLooks, MatchTheWholeStrip) {
  // The font is set before arrange because some arrange steps already draw a frame.
  settings_set(UI_FONT, GetParam().ui_font);
  GetParam().arrange();
  EXPECT_EQ(compare(GetParam().look), "");
}

// A NaN pressure altitude must give the same white "---" as a cleared palt_valid.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

const LookCase LOOKS[] = {
    {"AltitudeReporting", 0, [] {}, StripLook{}},
    {"LcdFont", 1, [] {}, StripLook{}},
    {"SquawkWithLeadingZeros", 0,
     [] {
       // This first draw uses up the entry's one-time preload, which the Preload cases show
       // happens on the first answering frame. The squawk changes only after it, so the case tests
       // just how the strip shows the new code.
       xpdr_draw_status(layer_scratch);
       hal_xpdr_set_squawk(12);
     },
     look([](StripLook& l) { l.squawk = "0012"; })},
    {"NoSquawkCode", 0,
     [] {
       xpdr_draw_status(layer_scratch);
       // -1 means the transponder holds no code, and the strip shows white dashes for it.
       hal_xpdr_set_squawk(-1);
     },
     look([](StripLook& l) {
       l.squawk = "- - -";
       l.squawk_color = WHITE;
     })},
    {"NotConnected", 0, [] { sim_set("xpdr_status", 1); }, not_connected_look()},
    {"NotConnectedLcd", 1, [] { sim_set("xpdr_status", 1); }, not_connected_look()},
    {"Standby", 0, [] { hal_xpdr_set_mode(0); }, look([](StripLook& l) {
       l.mode = "STBY";
       l.reply = nullptr;
       l.palt_label = false;
       l.quality = false;
     })},
    {"On", 0, [] { hal_xpdr_set_mode(1); }, look([](StripLook& l) {
       l.mode = "ON";
       l.reply = nullptr;
       l.palt_label = false;
     })},
    {"UnknownModeShowsNoModeNorReply", 0, [] { hal_xpdr_set_mode(5); }, look([](StripLook& l) {
       l.mode = nullptr;
       l.reply = nullptr;
       l.palt_label = false;
     })},
    {"IdentReplying", 0, [] { hal_xpdr_ident(); }, look([](StripLook& l) {
       l.reply = "IDT";
       l.palt_label = false;
     })},
    {"IdentNotReplying", 0,
     [] {
       // Replies stop before the ident, so IDT is drawn white. The reply colour follows whether
       // the transponder has been replying, not whether it is identing.
       sim_set("xpdr_replying", 0);
       hal_xpdr_ident();
     },
     look([](StripLook& l) {
       l.reply = "IDT";
       l.reply_color = WHITE;
       l.palt_label = false;
     })},
    {"AltitudeNotReplying", 0, [] { sim_set("xpdr_replying", 0); },
     look([](StripLook& l) { l.reply_color = WHITE; })},
    {"AltitudeRoundsToTenFeet", 0, [] { sim_set("pressure_alt_ft", 8195.0); },
     look([](StripLook& l) { l.reply = "8200"; })},
    {"NegativeAltitude", 0, [] { sim_set("pressure_alt_ft", -1234.0); },
     look([](StripLook& l) { l.reply = "-1230"; })},
    {"AltitudeInvalid", 0, [] { sim_set("palt_valid", 0); }, look([](StripLook& l) {
       // When palt_valid is cleared the reply is "---" in white. The PALT label stays, because
       // palt_label keeps its default.
       l.reply = "---";
       l.reply_color = WHITE;
     })},
    {"AltitudeUnreadable", 0, [] { sim_set("pressure_alt_ft", NaN); }, look([](StripLook& l) {
       l.reply = "---";
       l.reply_color = WHITE;
     })},
    {"FlightIdTitle", 0, [] { sim_set_text("xpdr_flight_id", "QD50"); },
     look([](StripLook& l) { l.title = "QD50"; })},
    {"NoRegistrationTitle", 0, [] { sim_set_text("xpdr_registration", ""); },
     look([](StripLook& l) { l.title = "PULSAR T"; })},
    {"NoPosition", 0, [] { sim_set("xpdr_status", 4); }, look([](StripLook& l) {
       // With no position the NIC and NACp boxes are still drawn, and the red crossing lines go
       // over them.
       l.status = "NOPOS";
       l.crossed = true;
     })},
    {"NoPositionLcd", 1, [] { sim_set("xpdr_status", 4); }, look([](StripLook& l) {
       l.status = "NOPOS";
       l.crossed = true;
     })},
    {"NoPositionInStandbyHasNoBoxes", 0,
     [] {
       sim_set("xpdr_status", 4);
       hal_xpdr_set_mode(0);
     },
     look([](StripLook& l) {
       // In standby the quality boxes are not drawn at all, so there is nothing to cross out even
       // with no position.
       l.status = "NOPOS";
       l.mode = "STBY";
       l.reply = nullptr;
       l.palt_label = false;
       l.quality = false;
     })},
    {"StatusBitWithoutText", 0, [] { sim_set("xpdr_status", 32); },
     look([](StripLook& l) { l.status = ""; })},
    {"PositionQualityValues", 0,
     [] {
       // A two-digit NIC and a NACp of zero check the widest and the smallest value each box
       // shows.
       sim_set("xpdr_nic", 11);
       sim_set("xpdr_nacp", 0);
     },
     look([](StripLook& l) {
       l.nic = "11";
       l.nacp = "0";
     })},
};

// The fourth argument names each instance after its case, so a failure reads, for example,
// Cases/StripLooks.MatchTheWholeStrip/NoPosition.
INSTANTIATE_TEST_SUITE_P(Cases, StripLooks, testing::ValuesIn(LOOKS),
                         [](const testing::TestParamInfo<LookCase>& p) { return p.param.name; });

TEST_F(Strip, ReplyColourHoldsOneSecondAfterTheLastReply) {
  hal_xpdr_ident();
  draw();
  // Replies stop only after one frame has seen them. The first compare is then still green, and
  // one xpdr_second later the hold has run out and IDT turns white.
  sim_set("xpdr_replying", 0);
  StripLook ident = look([](StripLook& l) {
    l.reply = "IDT";
    l.palt_label = false;
  });
  EXPECT_EQ(compare(ident), "") << "still green within the second";
  xpdr_second();
  ident.reply_color = WHITE;
  EXPECT_EQ(compare(ident), "");
}

// shown lists the word expected in each second, in order, starting from the first frame after the
// status is set.
struct CycleCase {
  int status;
  std::vector<const char*> shown;  // frame after frame, one second apart
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << "status " << c.status; }

class StatusCycle : public Strip, public testing::WithParamInterface<CycleCase> {};

TEST_P(StatusCycle, ShowsEachSetBitInTurnOncePerSecond) {
  sim_set("xpdr_status", GetParam().status);
  for (size_t i = 0; i < GetParam().shown.size(); ++i) {
    draw();
    // Drawing twice with no xpdr_second in between must leave the shown word unchanged. The cycle
    // moves on only on the one-second tick, not on each frame.
    draw();  // a second frame within the same second changes nothing
    EXPECT_STREQ(xpdr_status_name(xpdr_status_shown()), GetParam().shown[i]) << "second " << i;
    xpdr_second();
  }
}

// Set bits are shown lowest first and then wrap around. For example, 0x4A sets 2, 8 and 64, which
// show FAIL, WAIT, XPRST and then FAIL again. 0x300 sets only 256 and 512, so it stays on OK.
INSTANTIATE_TEST_SUITE_P(
    Words, StatusCycle,
    testing::Values(CycleCase{0x14, {"NOPOS", "MAINT", "NOPOS", "MAINT"}},
                    CycleCase{0x81, {"TMOUT", "FAULT", "TMOUT"}},
                    CycleCase{0x4A, {"FAIL", "WAIT", "XPRST", "FAIL"}},
                    CycleCase{0x10, {"MAINT", "MAINT"}},
                    CycleCase{0x300, {"OK", "OK"}},  // only bits above 128: nothing to show
                    CycleCase{0, {"OK", "OK"}}));

// 0x14 alternates NOPOS and MAINT each second. The crossing lines stay in both frames, because the
// no-position bit is still set while MAINT is the word shown.
TEST_F(Strip, NoPositionAndMaintenanceAlternateWithTheBoxesCrossedOut) {
  sim_set("xpdr_status", 0x14);
  const StripLook nopos = look([](StripLook& l) {
    l.status = "NOPOS";
    l.crossed = true;
  });
  const StripLook maint = look([](StripLook& l) {
    l.status = "MAINT";
    l.crossed = true;
  });
  EXPECT_EQ(compare(nopos), "");
  xpdr_second();
  EXPECT_EQ(compare(maint), "");
  xpdr_second();
  EXPECT_EQ(compare(nopos), "");
}

TEST_F(Strip, StatusClearedShowsOkAndRestartsFromTheLowestBit) {
  // 0x18 sets bits 8 and 16, so the strip shows WAIT in the first second and MAINT in the next.
  // After a clear to OK, the same value starts again at WAIT instead of going on from MAINT.
  sim_set("xpdr_status", 0x18);
  draw();
  xpdr_second();
  draw();
  ASSERT_STREQ(xpdr_status_name(xpdr_status_shown()), "MAINT");
  sim_set("xpdr_status", 0);
  draw();
  EXPECT_STREQ(xpdr_status_name(xpdr_status_shown()), "OK");
  sim_set("xpdr_status", 0x18);
  draw();
  EXPECT_STREQ(xpdr_status_name(xpdr_status_shown()), "WAIT");
}

// digits is the four-character text the squawk entry should hold after the preload.
struct PreloadCase {
  int held;      // the code the transponder reports
  int vfr_code;  // its VFR code
  const char* digits;
};

class Preload : public Strip, public testing::WithParamInterface<PreloadCase> {};

// The first frame the transponder can answer gives the entry the code it
// holds (after a restart in flight, ATC's), the VFR code only when it holds
// none; the transponder is sent nothing.
TEST_P(Preload, FirstFrameTakesTheHeldCodeElseTheVfrCodeAndSendsNothing) {
  const PreloadCase& c = GetParam();
  sim_set("xpdr_vfr_code", c.vfr_code);
  // The code is set after the VFR code so that both are in place before any frame can answer.
  sim_set("xpdr_squawk", c.held);
  sim_set("xpdr_status", 0x08);  // WAIT: not yet
  draw();
  EXPECT_EQ(xpdr_squawk_loaded(), 0);
  sim_set("xpdr_status", 0x04);  // no position: it answers
  draw();
  EXPECT_EQ(xpdr_squawk_loaded(), 1);
  EXPECT_STREQ(xpdr_squawk_digits(), c.digits);
  EXPECT_EQ(hal_xpdr_squawk(), c.held) << "nothing sent";
  sim_set("xpdr_squawk", 2000);
  draw();
  EXPECT_STREQ(xpdr_squawk_digits(), c.digits) << "once only";
  EXPECT_EQ(hal_xpdr_squawk(), 2000);
}

// A held 0 is a real code and loads "0000". A held -1 or 8888 falls back to the VFR code. When the
// VFR code 9999 is not usable either, the entry takes 1200.
INSTANTIATE_TEST_SUITE_P(Codes, Preload,
                         testing::Values(PreloadCase{4721, 7000, "4721"},
                                         PreloadCase{0, 7000, "0000"},
                                         PreloadCase{-1, 7000, "7000"},    // no code
                                         PreloadCase{8888, 7000, "7000"},  // not a squawk
                                         PreloadCase{-1, 9999, "1200"}));

}  // namespace
