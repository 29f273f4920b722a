// Colour scaling as the presentation and the pages rely on it.
#include <gtest/gtest.h>

#include "graphics/frame.h"

namespace {

TEST(ColorScale, CapsEachChannelInsteadOfWrapping) {
  struct Case {
    Color in;
    float k;
    Color expected;
  };
  // A factor above 1 would overflow a channel into its neighbour; each
  // channel stops at 255 instead.
  const Case cases[] = {{0xFF808080, 2.0f, 0xFFFFFFFF},
                        {0x10204080, 2.0f, 0x204080FF},
                        {0xFF102030, 0.5f, 0x7F081018},
                        {0xFF102030, -1.0f, 0x00000000}};
  for (const Case& c : cases) EXPECT_EQ(color_scale(c.in, c.k), c.expected) << std::hex << c.in;
}

}  // namespace
