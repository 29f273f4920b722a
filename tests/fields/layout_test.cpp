// Data-field layouts: the catalogue, positions and allowed types, the default
// layouts in the layout bank, saving, the altimeter pairing rule, what every
// renderer is handed and the selection markers.
#include <gtest/gtest.h>

#include <vector>

#include "display/fields/fields.h"
#include "display/heading/heading.h"
#include "graphics/images.h"
#include "graphics/text.h"
#include "hal/hal.h"
#include "host/sim_overrides.h"
#include "instrument.h"
#include "settings/settings.h"
#include "ui/compose.h"
#include "ui/input.h"

namespace {

// Each test starts from instrument_ready, so the default layouts are in the bank and in memory.
class Layouts : public testing::Test {
 protected:
  void SetUp() override { instrument_ready(); }
  // One frame of fields into the test's own cleared layers.
  void draw() {
    // Clearing both layers first leaves only this frame's drawing in them.
    gfx_clear(fg_);
    gfx_clear(bg_);
    fields_draw(fg_, bg_);
  }
  FrameLayer fg_, bg_;
};

// The codes whose bits are set, in ascending order. Only bits 0 to 63 exist, so mask 0b1011 gives
// {0, 1, 3}.
std::vector<int> codes(uint64_t mask) {
  std::vector<int> out;
  for (int c = 0; c < 64; ++c)
    if (mask >> c & 1) out.push_back(c);
  return out;
}

// Appends first to last inclusive, then tail. For example, range({0}, 15, 30, {63}) gives 0, 15 to
// 30, then 63: 18 codes.
std::vector<int> range(std::vector<int> head, int first, int last, std::vector<int> tail = {}) {
  for (int c = first; c <= last; ++c) head.push_back(c);
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// --- Catalogue ---------------------------------------------------------------

TEST(Catalogue, NamesOfEveryCode) {
  // Codes with no type, including values past 63, must name "". Codes 1 and 27 share a name, as do
  // 13 and 14.
  const struct {
    FieldType code;
    const char* name;
  } table[] = {
      {0, "-NONE-"},    {1, "GPS TRK"},    {2, "DG HDG"},   {3, ""},          {4, "HDG ROSE"},
      {5, "GPS HSI"},   {6, "GPS ARC"},    {7, ""},         {8, ""},          {9, "IAS"},
      {10, "BARO ALT"}, {11, "AOA"},       {12, "V TREND"}, {13, "G LOAD"},   {14, "G LOAD"},
      {15, "HDG"},      {16, "BUS VOLTS"}, {17, "SET ALT"}, {18, "VERT SPD"}, {19, "GLOAD"},
      {20, "MAG HDG"},  {21, "OAT"},       {22, "TAS"},     {23, "DALT"},     {24, "GPS WPT"},
      {25, "GPS DIST"}, {26, "GPS GS"},    {27, "GPS TRK"}, {28, "GPS XTE"},  {29, "GPS DTRK"},
      {30, "GPS BRG"},  {31, ""},          {62, ""},        {63, "BARO"},     {64, ""},
      {65535, ""},
  };
  for (const auto& row : table) EXPECT_STREQ(field_type_name(row.code), row.name) << row.code;
}

// --- Positions and allowed types --------------------------------------------

struct PositionCase {
  int mode, position;
  int x, y;
  std::vector<int> allowed;
};

class PositionTable : public testing::TestWithParam<PositionCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(PositionTable, PointAndUnnarrowedTypes) {
  // The position tables are checked with this mode's unit function in effect.
  const PositionCase& c = GetParam();
  set_unit_function(c.mode);
  // Starting at -1 shows when field_position_point leaves an output unset.
  int x = -1, y = -1;
  field_position_point(c.mode, c.position, &x, &y);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
  EXPECT_EQ(codes(field_allowed_mask(c.mode, c.position, false)), c.allowed);
  // In a demonstration the menu offers the whole list.
  EXPECT_EQ(codes(field_allowed_mask(c.mode, c.position, true)), c.allowed);
}

// -NONE- plus the sixteen numeric readouts 15 to 30.
const std::vector<int> NUMERIC = range({0}, 15, 30);

// Nine mode-0 positions and seven mode-1 positions. Mode 1 position 3, the main field, is the only
// one without 0, so it can never be empty.
INSTANTIATE_TEST_SUITE_P(
    Sixteen, PositionTable,
    testing::Values(PositionCase{0, 0, 90, 190, {0, 11, 13}}, PositionCase{0, 1, 35, 180, NUMERIC},
                    PositionCase{0, 2, 30, 119, {0, 9}}, PositionCase{0, 3, 40, 70, NUMERIC},
                    PositionCase{0, 4, 157, 46, {0, 1, 2}}, PositionCase{0, 5, 280, 70, NUMERIC},
                    PositionCase{0, 6, 288, 118, {0, 10}},
                    PositionCase{0, 7, 280, 180, range({0}, 15, 30, {63})},
                    PositionCase{0, 8, 230, 190, {0, 12, 14}}, PositionCase{1, 0, 35, 180, NUMERIC},
                    PositionCase{1, 1, 25, 140, NUMERIC}, PositionCase{1, 2, 115, 70, NUMERIC},
                    PositionCase{1, 3, 158, 30, {4, 5, 6}}, PositionCase{1, 4, 210, 70, NUMERIC},
                    PositionCase{1, 5, 290, 140, range({0, 10}, 15, 30)},
                    PositionCase{1, 6, 280, 180, range({0}, 15, 30, {63})}));

TEST_F(Layouts, NoPositionsOutsideTheTwoFieldDisplays) {
  // Position 9 in mode 0 and positions 7 and -1 in mode 1 are past the tables, and mode 4 takes no
  // position at all.
  EXPECT_EQ(field_allowed_mask(0, 9, false), 0u);
  EXPECT_EQ(field_allowed_mask(1, 7, false), 0u);
  EXPECT_EQ(field_allowed_mask(1, -1, false), 0u);
  EXPECT_EQ(field_allowed_mask(4, 0, false), 0u);
}

struct NarrowCase {
  int demo_mode;
  int oat_installed;
  int aoa_func;
  int mode, position;
  std::vector<int> offered;
};

class Narrowing : public testing::TestWithParam<NarrowCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(Narrowing, WhatTheMenuOffers) {
  // The menu's list is asked for with narrowing on, after demonstration, AoA function and probe
  // are set for each case.
  const NarrowCase& c = GetParam();
  settings_set(DEMO_MODE, c.demo_mode);
  settings_set(AOA_FUNC, c.aoa_func);
  sim_set("oat_installed", c.oat_installed);
  EXPECT_EQ(codes(field_allowed_mask(c.mode, c.position, true)), c.offered);
}

// The desktop build has no GPS navigation source unless a GPS input selects
// one: the GPS types are gone outside a demonstration.
INSTANTIATE_TEST_SUITE_P(Equipment, Narrowing,
                         testing::Values(
                             // No GPS, no probe: BARO ALT and 15..19 only.
                             NarrowCase{0, 0, 0, 1, 5, {0, 10, 15, 16, 17, 18, 19}},
                             // The main field keeps only the gyro rose.
                             NarrowCase{0, 0, 0, 1, 3, {4}},
                             // With the probe: OAT, TAS, DALT come back; MAG HDG never.
                             NarrowCase{0, 1, 0, 0, 1, {0, 15, 16, 17, 18, 19, 21, 22, 23}},
                             NarrowCase{0, 1, 0, 0, 7, {0, 15, 16, 17, 18, 19, 21, 22, 23, 63}},
                             // The heading tape keeps only the gyro source.
                             NarrowCase{0, 1, 0, 0, 4, {0, 2}},
                             // AoA needs the AoA function.
                             NarrowCase{0, 1, 0, 0, 0, {0, 13}},
                             NarrowCase{0, 1, 1, 0, 0, {0, 11, 13}},
                             // Demonstration: everything, MAG HDG included.
                             NarrowCase{1, 0, 0, 0, 1, range({0}, 15, 30)},
                             NarrowCase{2, 0, 0, 1, 3, {4, 5, 6}},
                             NarrowCase{2, 0, 0, 0, 0, {0, 11, 13}}));

// --- Default layouts and the layout bank ------------------------------------

TEST_F(Layouts, EveryStartWritesTheDefaultLayoutsToTheBank) {
  // Bank entry l*9 + p holds mode 0 and entry 36 + l*7 + p holds mode 1. Layout 3 of each mode is
  // empty.
  const int mode0[4][9] = {
      {0, 16, 9, 0, 2, 0, 10, 63, 0},
      {11, 16, 9, 0, 1, 0, 10, 63, 12},
      {11, 24, 9, 25, 1, 17, 10, 63, 12},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  const int mode1[4][7] = {
      {16, 0, 15, 4, 0, 0, 19},
      {26, 27, 24, 5, 25, 30, 28},
      {26, 27, 24, 6, 25, 30, 28},
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (int l = 0; l < 4; ++l) {
    for (int p = 0; p < 9; ++p) {
      // Each default must be both in the bank word and in the in-memory layout.
      EXPECT_EQ(layout_get_word(l * 9 + p), mode0[l][p]) << "mode 0 layout " << l << " pos " << p;
      EXPECT_EQ(field_type_at(0, l, p), mode0[l][p]);
    }
    for (int p = 0; p < 7; ++p) {
      EXPECT_EQ(layout_get_word(36 + l * 7 + p), mode1[l][p])
          << "mode 1 layout " << l << " pos " << p;
      EXPECT_EQ(field_type_at(1, l, p), mode1[l][p]);
    }
  }
}

TEST_F(Layouts, SavingWritesOnlyTheEntriesThatDiffer) {
  // sim_layout_writes counts bank writes, so only differences are compared.
  const int before = sim_layout_writes();
  fields_save();
  EXPECT_EQ(sim_layout_writes(), before) << "nothing changed, nothing written";
  // One stale bank entry: exactly that one is rewritten.
  layout_set_word(38, 99);
  const int stale = sim_layout_writes();
  fields_save();
  EXPECT_EQ(sim_layout_writes(), stale + 1);
  EXPECT_EQ(layout_get_word(38), FT_HDG);
  // A second start with the defaults already stored writes nothing either.
  fields_install_defaults();
  EXPECT_EQ(sim_layout_writes(), stale + 1);
}

TEST_F(Layouts, LoadReadsTheBankAndTheCurrentModesLayoutNumber) {
  // Entry 14 is mode 0, layout 1, position 5, and entry 50 is mode 1, layout 2, position 0.
  layout_set_word(9 + 5, FT_OAT);
  layout_set_word(36 + 2 * 7 + 0, FT_TAS);
  settings_set(FIELD_LAYOUT, 2);
  set_unit_function(1);
  fields_load();
  EXPECT_EQ(field_type_at(0, 1, 5), FT_OAT);
  EXPECT_EQ(field_type_at(1, 2, 0), FT_TAS);
  EXPECT_EQ(field_layout_current(), 2);
  // FIELD_LAYOUT follows the mode in use, so switching to mode 0 reads its layout 0.
  set_unit_function(0);
  EXPECT_EQ(field_layout_current(), 0) << "the other modes start at their first layout";
}

struct StoredLayoutCase {
  int mode, stored, expected;
};

class StoredLayoutNumber : public testing::TestWithParam<StoredLayoutCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

// A layout number no layout cycle writes reads as the first layout instead
// of indexing past the tables.
TEST_P(StoredLayoutNumber, OutOfRangeReadsAsTheFirst) {
  set_unit_function(GetParam().mode);
  settings_set(FIELD_LAYOUT, GetParam().stored);
  fields_load();
  EXPECT_EQ(field_layout_current(), GetParam().expected);
}

// Mode 0 accepts 0 to 3 and mode 4 only 0 and 1. Any larger number, such as 255 in mode 1, reads
// as 0.
INSTANTIATE_TEST_SUITE_P(Numbers, StoredLayoutNumber,
                         testing::Values(StoredLayoutCase{0, 3, 3}, StoredLayoutCase{0, 4, 0},
                                         StoredLayoutCase{1, 255, 0}, StoredLayoutCase{4, 1, 1},
                                         StoredLayoutCase{4, 2, 0}));

TEST_F(Layouts, ABankWordBeyondTheCodesDrawsNothingAndHasNoName) {
  // Low bits would read as the airspeed tape and the altitude box.
  use_layout(0, 0, {{2, 65536 + FT_IAS}, {6, -65536 + FT_BARO_ALT}});
  // The type is not cut to its low bits, so it stays at or beyond the catalogue's end.
  EXPECT_GE(field_type_at(0, 0, 2), FIELD_TYPE_COUNT);
  EXPECT_GE(field_type_at(0, 0, 6), FIELD_TYPE_COUNT);
  EXPECT_STREQ(field_type_name(field_type_at(0, 0, 2)), "");
  draw();
  for (int i = 0; i < SCREEN_PIXELS; ++i) {
    ASSERT_EQ(fg_[i], 0u) << "nothing drawn at " << i;
    ASSERT_EQ(bg_[i], 0u) << "nothing drawn at " << i;
  }
  // Position 6 does not count as the altitude box, so the pairing rule is not triggered.
  EXPECT_FALSE(altitude_field_shown());
}

// --- Installation: field_position_set ---------------------------------------

struct PositionSetCase {
  int layout, position, type;
  int accepted;
};

class PositionSet : public testing::TestWithParam<PositionSetCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(PositionSet, AcceptsOnlyWhatThePositionTakes) {
  const PositionSetCase& c = GetParam();
  // The bank has entries only for mode 0's four layouts of nine positions. Out-of-range cases read
  // entry 0 just so that the read stays inside the bank.
  const bool in_range = c.layout >= 0 && c.layout < 4 && c.position >= 0 && c.position < 9;
  const int entry = in_range ? c.layout * 9 + c.position : 0;
  const int before = layout_get_word(entry);
  // A return of 1 means accepted and 0 means refused.
  EXPECT_EQ(field_position_set(c.layout, c.position, c.type), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(field_type_at(0, c.layout, c.position), c.type);
    EXPECT_EQ(layout_get_word(entry), c.type) << "written at once";
  } else if (in_range) {
    EXPECT_EQ(field_type_at(0, c.layout, c.position), before);
    EXPECT_EQ(layout_get_word(entry), before);
  }
}

// Acceptance follows each position's list. Types past the catalogue are refused even when their
// low bits name an allowed type, for example 15 + 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionSet,
    testing::Values(PositionSetCase{0, 0, FT_G_LOAD_LEFT, 1},
                    PositionSetCase{2, 8, FT_G_LOAD_RIGHT, 1}, PositionSetCase{1, 7, FT_BARO, 1},
                    PositionSetCase{1, 3, FT_MAG_HDG, 1},
                    PositionSetCase{0, 0, FT_G_LOAD_RIGHT, 0},  // the right arc's gauge
                    PositionSetCase{0, 2, FT_BARO_ALT, 0}, PositionSetCase{0, 1, FT_BARO, 0},
                    PositionSetCase{3, 1, FT_HDG, 0},  // the transponder layout
                    PositionSetCase{-1, 1, FT_HDG, 0}, PositionSetCase{0, 9, FT_HDG, 0},
                    PositionSetCase{0, -1, FT_HDG, 0}, PositionSetCase{0, 1, 64, 0},
                    PositionSetCase{0, 1, -1, 0}, PositionSetCase{0, 1, 65536 + FT_HDG, 0},
                    PositionSetCase{0, 1, 15 + 64, 0}));

// --- Drawing: the context each renderer receives -----------------------------

struct StyleCase {
  int style;
  Color value, label;
};

class StyleColours : public testing::TestWithParam<StyleCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

TEST_P(StyleColours, ValueAndLabelColours) {
  settings_set(UI_STYLE, GetParam().style);
  FrameLayer fg, bg;
  fields_draw(fg, bg);
  // The context handed to position 1's renderer in the frame just drawn.
  const FieldContext c = field_context_drawn(1);
  EXPECT_EQ(c.value_color, GetParam().value);
  EXPECT_EQ(c.label_color, GetParam().label);
  // With the menu closed, the field colour is the style's value colour.
  EXPECT_EQ(c.field_color, GetParam().value);
  // The highlight colour is the same in every style.
  EXPECT_EQ(c.highlight_color, 0xFFFF00FFu);
  // The contexts point the renderers at the layers given to fields_draw.
  EXPECT_EQ(c.fg, fg);
  EXPECT_EQ(c.bg, bg);
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleColours,
                         testing::Values(StyleCase{0, 0xFF00FF00, 0xFFFFFFFF},
                                         StyleCase{1, 0xFFFFFFFF, 0xFFB0B0B0},
                                         StyleCase{2, 0xFFD0B04E, 0xFFC0A03E}));

TEST_F(Layouts, PointsAndFontsPerPositionInBothDisplays) {
  draw();
  // Every mode-0 position is drawn at its table point in size 20.
  for (int p = 0; p < 9; ++p) {
    int x, y;
    field_position_point(0, p, &x, &y);
    const FieldContext c = field_context_drawn(p);
    EXPECT_EQ(c.x, x) << p;
    EXPECT_EQ(c.y, y) << p;
    EXPECT_EQ(c.font, font_for_size(20)) << p;
    EXPECT_EQ(c.display_mode, 0);
  }
  set_unit_function(1);
  draw();
  // Every mode-1 position uses size 14.
  for (int p = 0; p < 7; ++p) {
    const FieldContext c = field_context_drawn(p);
    EXPECT_EQ(c.font, font_for_size(14)) << p;
    EXPECT_EQ(c.display_mode, 1);
  }
  EXPECT_EQ(field_context_drawn(2).x, 115);
  EXPECT_EQ(field_context_drawn(2).y, 70);
  // Asking for a position past mode 1's seventh reads a zero font.
  EXPECT_EQ(field_context_drawn(7).font, 0) << "mode 1 has seven positions";
}

TEST_F(Layouts, WaypointFieldFontFollowsTheFontFamily) {
  set_unit_function(1);
  settings_set(FIELD_LAYOUT, 1);
  fields_load();  // layout 1: "GPS WPT" at position 2
  draw();
  // The waypoint readout at position 2 starts in size 14.
  EXPECT_EQ(field_context_drawn(2).font, font_for_size(14));
  settings_set(UI_FONT, 1);
  draw();
  // Font family 1 moves only the waypoint readout to size 10.
  EXPECT_EQ(field_context_drawn(2).font, font_for_size(10));
  EXPECT_EQ(field_context_drawn(0).font, font_for_size(14)) << "other readouts keep theirs";
}

// The arc picture pushes the two upper readouts down and outwards.
TEST_F(Layouts, ArcMainFieldMovesPositionsTwoAndFour) {
  set_unit_function(1);
  for (const auto& [layout, x2, y2, x4, y4] : std::vector<std::tuple<int, int, int, int, int>>{
           {1, 115, 70, 210, 70}, {2, 75, 100, 250, 100}}) {
    settings_set(FIELD_LAYOUT, layout);
    fields_load();
    draw();
    EXPECT_EQ(field_context_drawn(2).x, x2) << layout;
    EXPECT_EQ(field_context_drawn(2).y, y2) << layout;
    EXPECT_EQ(field_context_drawn(4).x, x4) << layout;
    EXPECT_EQ(field_context_drawn(4).y, y4) << layout;
    EXPECT_EQ(field_context_drawn(5).x, 290) << "the others stay";
  }
}

TEST_F(Layouts, SetAltitudeFlagsFollowTheLayoutAndTheAutopilot) {
  draw();
  EXPECT_FALSE(set_alt_shown()) << "layout 0 has no SET ALT";
  // Layout 2 holds SET ALT (17) at position 5.
  settings_set(FIELD_LAYOUT, 2);
  fields_load();
  draw();
  EXPECT_TRUE(set_alt_shown());
  EXPECT_FALSE(set_alt_ap()) << "no autopilot connected";
  // An autopilot on serial port 2, engaged in heading mode.
  settings_set(SERIAL_2, 3);
  settings_set(AUTOPILOT_MODE, 1);
  // ap_mode_init lets the new autopilot settings take effect before the next frame.
  ap_mode_init();
  draw();
  EXPECT_TRUE(set_alt_ap());
}

TEST_F(Layouts, AnEmptyHeadingTapePositionTakesTheHeadingBugAway) {
  hdg_bug_in_use_set(1);
  // Only IAS is set, so position 4, the heading tape, is empty.
  use_layout(0, 0, {{2, FT_IAS}});
  draw();
  // Drawing the frame clears the heading bug flag, and position 8's renderer receives the cleared
  // value.
  EXPECT_FALSE(hdg_bug_in_use());
  EXPECT_FALSE(field_context_drawn(8).hdg_bug_in_use);
}

// "BARO ALT" at position 6 holds "BARO" at position 7, every frame.
TEST_F(Layouts, PairingRuleReassertsBaroEveryFrame) {
  use_layout(0, 1, {{6, FT_BARO_ALT}, {7, FT_OAT}});
  // Setting the layout does not apply the rule; only drawing does.
  EXPECT_EQ(field_type_at(0, 1, 7), FT_OAT);
  draw();
  EXPECT_EQ(field_type_at(0, 1, 7), FT_BARO);
  // Without the altitude box position 7 is free.
  use_layout(0, 1, {{7, FT_OAT}});
  draw();
  EXPECT_EQ(field_type_at(0, 1, 7), FT_OAT);
}

// --- Selection markers --------------------------------------------------------

struct MarkerCase {
  int mode, position;
  int image, x, y;  // top-left of the marker, which may lie off screen
};

class Markers : public testing::TestWithParam<MarkerCase> {
 protected:
  void SetUp() override { instrument_ready(); }
};

// With an empty layout nothing but the marker reaches the base layer: it
// must be exactly the image blended at its place, cut at the screen edge.
TEST_P(Markers, ImageAtItsPlaceAndNothingElse) {
  const MarkerCase& c = GetParam();
  // An empty layout means every pixel in the base layer comes from the marker.
  use_layout(c.mode, 0, {});
  field_menu_enter();
  // The menu opens at position 4 in mode 0 and at position 3 in mode 1; the knob steps from there
  // to the case's position.
  const int start = c.mode == 0 ? 4 : 3;
  for (int i = start; i < c.position; ++i) field_menu_handle(EV_KNOB_CW);
  for (int i = start; i > c.position; --i) field_menu_handle(EV_KNOB_CCW);
  ASSERT_EQ(field_menu_pos(), c.position);
  static FrameLayer fg, bg;
  gfx_clear(fg);
  gfx_clear(bg);
  fields_draw(fg, bg);
  const Color* img = image_pixels(c.image);
  const int w = image_width(c.image), h = image_height(c.image);
  ASSERT_GT(w, 0);
  int marked = 0;
  // Pixels are compared over the screen only, so image columns or rows lying off screen are never
  // drawn and never expected.
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      const int ix = x - c.x, iy = y - c.y;
      Color want = 0;
      if (ix >= 0 && ix < w && iy >= 0 && iy < h) {
        const Color s = img[iy * w + ix];
        // Each image pixel is mixed over black by its own alpha, taken from the top byte.
        want = color_mix(0, s, static_cast<float>(s >> 24) / 255.0f);
      }
      ASSERT_EQ(bg[y * SCREEN_W + x], want) << "at " << x << "," << y;
      marked += want != 0;
    }
  // More than 100 marked pixels rules out a nearly blank image passing.
  EXPECT_GT(marked, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Markers,
    testing::Values(MarkerCase{0, 0, 41, 53, 75}, MarkerCase{0, 1, 46, 8, 168},
                    MarkerCase{0, 2, 21, -2, 107},  // cut at the left edge, not wrapped
                    MarkerCase{0, 4, 46, 130, 34}, MarkerCase{0, 6, 21, 263, 106},
                    MarkerCase{0, 7, 46, 253, 168}, MarkerCase{0, 8, 51, 196, 75},
                    MarkerCase{1, 1, 46, -2, 128}, MarkerCase{1, 3, 46, 131, 18},
                    MarkerCase{1, 6, 46, 253, 168}));

TEST_F(Layouts, NoMarkerWithTheMenuClosed) {
  use_layout(0, 0, {});
  draw();
  // With no menu and no fields, the base layer stays all zero.
  for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(bg_[i], 0u) << i;
}

TEST_F(Layouts, HighlightOnlyAtTheSelectedPositionOfTheChangeLevel) {
  field_menu_enter();
  // From the opening position 4, one clockwise step selects position 5.
  field_menu_handle(EV_KNOB_CW);  // position 5
  draw();
  EXPECT_EQ(field_context_drawn(5).field_color, 0xFF00FF00u) << "selection level: no highlight";
  EXPECT_EQ(field_context_drawn(5).menu_open, 1);
  EXPECT_EQ(field_context_drawn(5).menu_pos, 5);
  // The knob release enters the change level for the selected position.
  field_menu_handle(EV_KNOB_RELEASE);
  draw();
  // Only there does the field colour become the highlight colour.
  EXPECT_EQ(field_context_drawn(5).field_color, 0xFFFF00FFu);
  EXPECT_EQ(field_context_drawn(5).menu_change, 1);
  for (int p : {0, 1, 2, 3, 4, 6, 7, 8})
    EXPECT_EQ(field_context_drawn(p).field_color, 0xFF00FF00u) << p;
}

}  // namespace

namespace {

// The autopilot mode choosing the heading field rewrites the layout in use.
TEST_F(Layouts, TypeSetRewritesTheLayoutInUseAndItsBankEntry) {
  settings_set(FIELD_LAYOUT, 1);
  fields_load();
  // Layout 1 of mode 0 is in use, so its position 4 (entry 13) is rewritten.
  field_type_set(0, 4, FT_DG_HDG);
  EXPECT_EQ(field_type_at(0, 1, 4), FT_DG_HDG);
  EXPECT_EQ(layout_get_word(1 * 9 + 4), FT_DG_HDG);
  EXPECT_EQ(field_type_at(0, 0, 4), FT_DG_HDG) << "layout 0 had it already";
  set_unit_function(1);
  // Mode 1 reads layout 0 even with FIELD_LAYOUT at 1, so entry 36 + 3 = 39 is rewritten.
  field_type_set(1, 3, FT_GPS_HSI);
  EXPECT_EQ(field_type_at(1, 0, 3), FT_GPS_HSI) << "mode 1 is on its first layout";
  EXPECT_EQ(layout_get_word(36 + 3), FT_GPS_HSI);
  field_type_set(1, 7, FT_HDG);  // no such position: nothing
  field_type_set(4, 0, FT_HDG);
  // Entry 43 (mode 1, layout 1, position 0) keeps its default GPS GS, so neither invalid call
  // wrote past mode 1's positions.
  EXPECT_EQ(layout_get_word(36 + 7), FT_GPS_GS);
}

}  // namespace
