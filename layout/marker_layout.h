#pragma once
// The 132 clock markers as stored in the window's layout: positions and
// sizes in twips, shape, styles and colour. Second ring S(0..59) inside,
// minute ring M(0..59) in the middle, hour ring H(0..11) outside; index 0
// at 12 o'clock, indexes running clockwise. Plain data (of the toolkit,
// only its plain layout values), so the window and the picture generator
// read the same numbers.

#include <array>
#include <cstddef>
#include <cstdint>

#include "layout/shape_kind.h"
#include "layout/twips.h"

namespace layout {

constexpr int kSecondMarkerCount = 60;
constexpr int kMinuteMarkerCount = 60;
constexpr int kHourMarkerCount = 12;

// Toolkit colour values, 0x00BBGGRR.
constexpr std::uint32_t kMarkerRed = 0x000000FF;
constexpr std::uint32_t kMarkerGreen = 0x0000FF00;
constexpr std::uint32_t kMarkerYellow = 0x0000FFFF;

// Every marker is filled solid (FillStyle 0); BackColor, BorderColor and
// FillColor all equal `color`.
constexpr int kMarkerFillStyle = 0;

// One marker as its row of the layout gives it, in twips.
struct MarkerRow {
    float leftTwips, topTwips, widthTwips, heightTwips;
    ShapeKind shape;  // kOval or kCircle
    int backStyle;    // 0 transparent, 1 opaque (looks the same: fill = back colour)
    int borderStyle;  // 0 none, 1 solid line in the marker's colour
    std::uint32_t color;
};

// The layout's table of positions and its lists of exceptions, which the
// marker functions below read.
namespace table {

// An empty cell: the hour columns hold indexes 0 to 11 only.
constexpr int kNone = -1;

struct Row {
    int i;
    int sLeft, sTop;
    int mLeft, mTop;
    int hLeft = kNone, hTop = kNone;
};

// Left and Top in twips, one row per index, as the layout stores them.
constexpr std::array<Row, 60> kRows{{
    //  i  S Left S Top  M Left M Top  H Left H Top
    {0, 2740, 2355, 2710, 1860, 2620, 1385},
    {1, 2835, 2440, 2875, 1745, 3520, 1620},
    {2, 2920, 2460, 3040, 1765, 4190, 2290},
    {3, 3010, 2485, 3200, 1800, 4420, 3190},
    {4, 3105, 2520, 3350, 1865, 4180, 4100},
    {5, 3205, 2500, 3405, 2055, 3520, 4760},
    {6, 3250, 2610, 3630, 2030, 2620, 5010},
    {7, 3325, 2670, 3766, 2130, 1705, 4770},
    {8, 3385, 2725, 3875, 2240, 1045, 4110},
    {9, 3455, 2800, 3970, 2370, 805, 3190},
    {10, 3540, 2850, 3955, 2585, 1045, 2290},
    {11, 3525, 2960, 4145, 2650, 1710, 1620},
    {12, 3570, 3040, 4205, 2810},
    {13, 3585, 3130, 4240, 2955},
    {14, 3600, 3230, 4280, 3120},
    {15, 3670, 3320, 4155, 3270},
    {16, 3600, 3410, 4260, 3455},
    {17, 3590, 3500, 4240, 3620},
    {18, 3570, 3590, 4195, 3770},
    {19, 3540, 3660, 4135, 3930},
    {20, 3540, 3780, 3960, 4020},
    {21, 3445, 3820, 3970, 4200},
    {22, 3385, 3895, 3870, 4330},
    {23, 3330, 3965, 3755, 4455},
    {24, 3255, 4025, 3625, 4560},
    {25, 3205, 4120, 3420, 4515},
    {26, 3095, 4115, 3350, 4715},
    {27, 3020, 4145, 3190, 4775},
    {28, 2920, 4165, 3040, 4820},
    {29, 2840, 4190, 2885, 4830},
    {30, 2740, 4195, 2700, 4710},
    {31, 2640, 4190, 2550, 4830},
    {32, 2550, 4165, 2390, 4820},
    {33, 2460, 4140, 2230, 4770},
    {34, 2370, 4105, 2080, 4710},
    {35, 2270, 4140, 1980, 4530},
    {36, 2235, 4015, 1795, 4550},
    {37, 2155, 3965, 1680, 4450},
    {38, 2080, 3895, 1560, 4330},
    {39, 2030, 3820, 1450, 4200},
    {40, 1920, 3780, 1470, 3990},
    {41, 1950, 3680, 1285, 3930},
    {42, 1920, 3580, 1225, 3780},
    {43, 1890, 3500, 1190, 3620},
    {44, 1875, 3400, 1165, 3455},
    {45, 1785, 3310, 1260, 3280},
    {46, 1875, 3220, 1160, 3135},
    {47, 1890, 3130, 1190, 2970},
    {48, 1900, 3040, 1225, 2800},
    {49, 1940, 2960, 1295, 2650},
    {50, 1920, 2850, 1470, 2580},
    {51, 2030, 2800, 1450, 2375},
    {52, 2090, 2730, 1560, 2255},
    {53, 2155, 2670, 1670, 2135},
    {54, 2235, 2610, 1805, 2030},
    {55, 2250, 2490, 1980, 2040},
    {56, 2370, 2520, 2080, 1865},
    {57, 2460, 2490, 2230, 1805},
    {58, 2550, 2455, 2390, 1760},
    {59, 2640, 2440, 2545, 1735},
}};

constexpr bool RowsInOrder() {
    for (int i = 0; i < 60; ++i) {
        const Row& r = kRows[static_cast<std::size_t>(i)];
        if (r.i != i) return false;
        if ((i < kHourMarkerCount) != (r.hLeft != kNone && r.hTop != kNone)) return false;
    }
    return true;
}
static_assert(RowsInOrder(), "one row per index, hour cells filled for 0..11 only");

// The exceptions to the size, shape and style rules, as the layout has them.
constexpr std::array kTallSeconds{0, 30};                                      // 75 x 135
constexpr std::array kLargeMinutes{0, 5, 15, 20, 25, 30, 35, 40, 45, 50, 55};  // 135 x 135
constexpr int kWideMinute = 10;                                                // 135 x 120
constexpr std::array kOvalSeconds{0, 5, 10, 15, 20, 25, 30, 36};
constexpr std::array kOpaqueSeconds{0,  1,  5,  10, 11, 15, 20, 25, 36, 38, 39, 41, 42,
                                    43, 44, 46, 47, 48, 49, 51, 52, 53, 54, 56, 57, 58};

template <std::size_t N>
constexpr bool Contains(const std::array<int, N>& set, int i) {
    for (int v : set)
        if (v == i) return true;
    return false;
}

// S and M share one colour rule: i mod 5 = 0 red, 1 or 3 green, 2 or 4 yellow.
constexpr std::uint32_t RingColor(int i) {
    switch (i % 5) {
        case 0: return kMarkerRed;
        case 1:
        case 3: return kMarkerGreen;
        default: return kMarkerYellow;
    }
}

}  // namespace table

// S(i), 0 <= i < 60. An index outside its ring throws std::out_of_range
// (and so does not compile in a constant expression). 75 x 75 twips, except the
// tall S(0) and S(30); bordered; transparent back except the listed ones.
constexpr MarkerRow SecondMarker(int i) {
    const table::Row& r = table::kRows.at(static_cast<std::size_t>(i));
    return MarkerRow{
        static_cast<float>(r.sLeft),
        static_cast<float>(r.sTop),
        75.0f,
        table::Contains(table::kTallSeconds, i) ? 135.0f : 75.0f,
        table::Contains(table::kOvalSeconds, i) ? ShapeKind::kOval : ShapeKind::kCircle,
        table::Contains(table::kOpaqueSeconds, i) ? 1 : 0,
        1,
        table::RingColor(i),
    };
}

// M(i), 0 <= i < 60. 120 x 120 twips, except eleven at 135 x 135 and M(10)
// at 135 x 120; all circles, opaque and bordered.
constexpr MarkerRow MinuteMarker(int i) {
    const table::Row& r = table::kRows.at(static_cast<std::size_t>(i));
    const bool large = table::Contains(table::kLargeMinutes, i);
    const bool wide = i == table::kWideMinute;
    return MarkerRow{
        static_cast<float>(r.mLeft),
        static_cast<float>(r.mTop),
        large || wide ? 135.0f : 120.0f,
        large ? 135.0f : 120.0f,
        ShapeKind::kCircle,
        1,
        1,
        table::RingColor(i),
    };
}

// H(i), 0 <= i < 12. 330 x 330 twips, red circles, opaque, no border.
constexpr MarkerRow HourMarker(int i) {
    const table::Row& r = table::kRows.at(static_cast<std::size_t>(i < kHourMarkerCount ? i : -1));
    return MarkerRow{
        static_cast<float>(r.hLeft),
        static_cast<float>(r.hTop),
        330.0f,
        330.0f,
        ShapeKind::kCircle,
        1,
        0,
        kMarkerRed,
    };
}

// Where a marker's box is centred, in pixels: on the watch-case picture
// drawn at the canvas origin this is its dot.
struct MarkerCentre {
    float x, y;
};
constexpr MarkerCentre CentrePixels(const MarkerRow& m) {
    return MarkerCentre{TwipsToPixels(m.leftTwips + m.widthTwips / 2),
                        TwipsToPixels(m.topTwips + m.heightTwips / 2)};
}

}  // namespace layout
