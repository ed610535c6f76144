// The marker table against the layout's own figures: spot rows of the
// position table, and every exception to the size, shape, style and colour
// rules, checked over all 132 markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "layout/marker_layout.h"

namespace {

using layout::HourMarker;
using layout::MarkerRow;
using layout::MinuteMarker;
using layout::SecondMarker;

// Each marker is addressed by a Ring and an index, which Get turns into a call to the matching
// lookup of the layout. Positions are compared only for the twelve rows in kPositions, while size,
// shape, styles and colour are compared for every index with what Rule works out. The last two
// tests call the lookups directly, for the conversion to pixels and for the index limits. The
// tests share only constants, so they can run in any order.
enum class Ring { S, M, H };

// The index is passed on unchecked, so one outside the ring throws from the lookup itself.
MarkerRow Get(Ring ring, int i) {
    switch (ring) {
        case Ring::S: return SecondMarker(i);
        case Ring::M: return MinuteMarker(i);
        default: return HourMarker(i);
    }
}

const char* Name(Ring ring) { return ring == Ring::S ? "S" : (ring == Ring::M ? "M" : "H"); }

// Coordinates are in twips and whole numbers, which a float holds exactly, so the test can compare
// them with EXPECT_EQ.
struct Position {
    Ring ring;
    int i;
    float left, top;
};

// Rows read off the layout by hand, including the odd one out (M(7) at
// 3766) and the last row of each column.
constexpr Position kPositions[] = {
    {Ring::S, 0, 2740, 2355},  {Ring::S, 15, 3670, 3320}, {Ring::S, 36, 2235, 4015},
    {Ring::S, 59, 2640, 2440}, {Ring::M, 0, 2710, 1860},  {Ring::M, 7, 3766, 2130},
    {Ring::M, 30, 2700, 4710}, {Ring::M, 59, 2545, 1735}, {Ring::H, 0, 2620, 1385},
    {Ring::H, 3, 4420, 3190},  {Ring::H, 9, 805, 3190},   {Ring::H, 11, 1710, 1620},
};

TEST(MarkerLayout, PositionsMatchTheLayoutRows) {
    for (const Position& p : kPositions) {
        SCOPED_TRACE(testing::Message() << Name(p.ring) << "(" << p.i << ")");
        const MarkerRow m = Get(p.ring, p.i);
        EXPECT_EQ(m.leftTwips, p.left);
        EXPECT_EQ(m.topTwips, p.top);
    }
}

struct Expected {
    float width, height;
    int shape, backStyle, borderStyle;
    std::uint32_t color;
};

// The rules restated independently, exceptions spelt out as the layout
// lists them.
Expected Rule(Ring ring, int i) {
    // Indexed by i % 5: marker 37 gives 2, yellow, and marker 36 gives 1, green.
    const std::uint32_t byFive[] = {layout::kMarkerRed, layout::kMarkerGreen, layout::kMarkerYellow,
                                    layout::kMarkerGreen, layout::kMarkerYellow};
    auto in = [i](std::initializer_list<int> set) {
        return std::find(set.begin(), set.end(), i) != set.end();
    };
    switch (ring) {
        case Ring::S: {
            // The ranges leave gaps on purpose: from 40 up, markers 40, 45, 50, 55 and 59 get back
            // style 0.
            const bool opaque = in({0, 1, 5, 10, 11, 15, 20, 25, 36, 38, 39}) ||
                                (i >= 41 && i <= 44) || (i >= 46 && i <= 49) ||
                                (i >= 51 && i <= 54) || (i >= 56 && i <= 58);
            // Values follow the field order of Expected. S(30) comes out 75 x 135, shape 2, back
            // style 0, red; S(36) has shape 2 too but stays 75 x 75.
            return {75,
                    in({0, 30}) ? 135.0f : 75.0f,
                    in({0, 5, 10, 15, 20, 25, 30, 36}) ? 2 : 3,
                    opaque ? 1 : 0,
                    1,
                    byFive[i % 5]};
        }
        case Ring::M: {
            // 10 is left out because M(10) is widened only: 135 wide but 120 high.
            const bool large = in({0, 5, 15, 20, 25, 30, 35, 40, 45, 50, 55});
            return {large || i == 10 ? 135.0f : 120.0f,
                    large ? 135.0f : 120.0f,
                    3,
                    1,
                    1,
                    byFive[i % 5]};
        }
        default: return {330, 330, 3, 1, 0, layout::kMarkerRed};
    }
}

TEST(MarkerLayout, EveryMarkerFollowsTheRulesAndTheirExceptions) {
    for (Ring ring : {Ring::S, Ring::M, Ring::H}) {
        const int count = ring == Ring::H ? layout::kHourMarkerCount : 60;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << Name(ring) << "(" << i << ")");
            const MarkerRow m = Get(ring, i);
            const Expected e = Rule(ring, i);
            EXPECT_EQ(m.widthTwips, e.width);
            EXPECT_EQ(m.heightTwips, e.height);
            EXPECT_EQ(static_cast<int>(m.shape), e.shape);
            EXPECT_EQ(m.backStyle, e.backStyle);
            EXPECT_EQ(m.borderStyle, e.borderStyle);
            EXPECT_EQ(m.color, e.color);
        }
    }
}

TEST(MarkerLayout, PixelCentresAtFifteenTwipsPerPixel) {
    // S(0) sits at (182.67, 157) and measures 5 x 9 pixels.
    const MarkerRow s0 = SecondMarker(0);
    // 2740 / 15 has no exact float value, hence the tolerance; 2355 / 15 is exactly 157.
    EXPECT_NEAR(s0.leftTwips / layout::kTwipsPerPixel, 182.67, 0.01);
    EXPECT_EQ(s0.topTwips / layout::kTwipsPerPixel, 157.0f);
    const auto c = layout::CentrePixels(s0);
    EXPECT_NEAR(c.x, 182.67 + 2.5, 0.01);
    EXPECT_NEAR(c.y, 157 + 4.5, 0.01);
    const auto h6 = layout::CentrePixels(HourMarker(6));
    // Half of the 330 twip size, 165, is added before dividing: 2785 / 15 is about 185.67.
    EXPECT_NEAR(h6.x, (2620 + 165) / 15.0, 1e-3);
    EXPECT_NEAR(h6.y, (5010 + 165) / 15.0, 1e-3);
}

TEST(MarkerLayout, IndexesOutsideARingAreRejected) {
    // 60 and 12 are the first indexes past the end of their rings, and -1 tests the lower limit.
    EXPECT_THROW(SecondMarker(60), std::out_of_range);
    EXPECT_THROW(MinuteMarker(-1), std::out_of_range);
    EXPECT_THROW(HourMarker(12), std::out_of_range);
}

}  // namespace
