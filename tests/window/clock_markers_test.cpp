// The clock markers: their layout, which ones the time lights, and how they
// follow the case.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "layout/marker_layout.h"
#include "tests/window/window_fixture.h"

namespace {

using toolkit::Shape;
using window_test::WindowTest;
using Kind = layout::ShapeKind;

struct LayoutCase {
    char ring;
    int i;
    float left, top, width, height;
    Kind kind;
    std::uint32_t color;
    int borderStyle;
};

// Rows read straight off the layout, at 15 twips a pixel.
const LayoutCase kLayout[] = {
    {'S', 0, 2740 / 15.f, 2355 / 15.f, 5, 9, Kind::kOval, 0x0000FF, 1},
    {'S', 1, 2835 / 15.f, 2440 / 15.f, 5, 5, Kind::kCircle, 0x00FF00, 1},
    {'S', 30, 2740 / 15.f, 4195 / 15.f, 5, 9, Kind::kOval, 0x0000FF, 1},
    {'S', 36, 2235 / 15.f, 4015 / 15.f, 5, 5, Kind::kOval, 0x00FF00, 1},
    {'S', 37, 2155 / 15.f, 3965 / 15.f, 5, 5, Kind::kCircle, 0x00FFFF, 1},
    {'M', 7, 3766 / 15.f, 2130 / 15.f, 8, 8, Kind::kCircle, 0x00FFFF, 1},
    {'M', 10, 3955 / 15.f, 2585 / 15.f, 9, 8, Kind::kCircle, 0x0000FF, 1},
    {'M', 55, 1980 / 15.f, 2040 / 15.f, 9, 9, Kind::kCircle, 0x0000FF, 1},
    {'M', 59, 2545 / 15.f, 1735 / 15.f, 8, 8, Kind::kCircle, 0x00FFFF, 1},
    {'H', 3, 4420 / 15.f, 3190 / 15.f, 22, 22, Kind::kCircle, 0x0000FF, 0},
    {'H', 11, 1710 / 15.f, 1620 / 15.f, 22, 22, Kind::kCircle, 0x0000FF, 0},
};

TEST_F(WindowTest, MarkersStartHiddenAtTheirLayoutPlaces) {
    for (const LayoutCase& c : kLayout) {
        SCOPED_TRACE(std::string(1, c.ring) + "(" + std::to_string(c.i) + ")");
        const Shape& s = c.ring == 'S'   ? *controls().markers.S[c.i]
                         : c.ring == 'M' ? *controls().markers.M[c.i]
                                         : *controls().markers.H[c.i];
        EXPECT_FLOAT_EQ(s.Left(), c.left);
        EXPECT_FLOAT_EQ(s.Top(), c.top);
        EXPECT_FLOAT_EQ(s.Width(), c.width);
        EXPECT_FLOAT_EQ(s.Height(), c.height);
        EXPECT_EQ(s.style().kind, c.kind);
        EXPECT_EQ(s.style().fillColor, c.color);
        EXPECT_EQ(s.style().borderColor, c.color);
        EXPECT_EQ(s.style().borderStyle, c.borderStyle);
        EXPECT_EQ(s.style().fillStyle, 0);
        EXPECT_FALSE(s.Visible());
    }
}

// The names of the markers lit now, e.g. {"H0", "M0", "S0"}.
std::set<std::string> Lit(test_support::frmDemoControls& w) {
    std::set<std::string> lit;
    for (int i = 0; i < 60; ++i) {
        if (w.markers.S[i]->Visible()) lit.insert("S" + std::to_string(i));
        if (w.markers.M[i]->Visible()) lit.insert("M" + std::to_string(i));
    }
    for (int i = 0; i < 12; ++i)
        if (w.markers.H[i]->Visible()) lit.insert("H" + std::to_string(i));
    return lit;
}

struct TimeCase {
    const char* name;
    // Second ticks, each with the clock readings it sees: the first three
    // are hour, minute, second; later ones (the blend's rows) see the last.
    std::vector<std::vector<window::LocalTime>> ticks;
    std::set<std::string> lit;
};

const TimeCase kTimes[] = {
    {"midnight after 23:59:59", {{{23, 59, 59}}, {{0, 0, 0}}}, {"H0", "M0", "S0"}},
    // H(11) lit first, so that its hiding shows.
    {"12:30 after 11:30:59", {{{11, 30, 59}}, {{12, 30, 0}}}, {"H0", "M30", "S0"}},
    {"00:30 after 23:30:59", {{{23, 30, 59}}, {{0, 30, 0}}}, {"H0", "M30", "S0"}},
    {"13:05 after 12:59:59", {{{12, 59, 59}}, {{13, 5, 0}}}, {"H1", "M5", "M59", "S0"}},
    {"01:05 after 00:05:59", {{{0, 5, 59}}, {{1, 5, 0}}}, {"H1", "M5", "S0"}},
    // The hour turns between the first and second reading: H(10) with M(0).
    {"hour turns between readings", {{{10, 59, 59}, {11, 0, 0}, {11, 0, 0}}}, {"H10", "M0", "S0"}},
    // Seconds 10 then 12: S(11) was already dark, so S(10) stays lit.
    {"skipped second", {{{10, 20, 10}}, {{10, 20, 12}}}, {"H10", "M20", "S10", "S12"}},
};

TEST_F(WindowTest, TimeLightsTheCurrentMarkersAndDarksTheOnesBefore) {
    for (const TimeCase& c : kTimes) {
        SCOPED_TRACE(c.name);
        SetUp();                               // a fresh window, every marker dark
        world.time = c.ticks.front().front();  // Load's blend lights this second
        controls().Form_Load();
        for (const auto& readings : c.ticks) {
            world.script.assign(readings.begin(), readings.end());
            world.time = readings.back();
            controls().Timer1_Timer();
        }
        std::set<std::string> want = c.lit;
        EXPECT_EQ(Lit(controls()), want);
    }
}

TEST_F(WindowTest, ClockIsReadOncePerBlendedRowDuringACaseComposite) {
    controls().Form_Load();
    world.timeReads = 0;
    controls().picBlend_MouseMove(0, 0, 400, 300);
    EXPECT_EQ(world.timeReads, 450);
}

struct ShiftCase {
    float x, y;  // the pointer
};

TEST_F(WindowTest, MarkersFollowTheCaseCentreByTheSameDistance) {
    for (const ShiftCase c : {ShiftCase{194, 230}, ShiftCase{150, 200}, ShiftCase{900, 700}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        SetUp();
        controls().Form_Load();
        std::vector<QPointF> before;
        for (int i = 0; i < 60; ++i)
            before.emplace_back(controls().markers.M[i]->Left(), controls().markers.M[i]->Top());
        controls().picBlend_MouseMove(0, 0, c.x, c.y);
        const float dx = c.x - 184, dy = c.y - 225;
        EXPECT_NEAR(controls().markers.S[0]->Left(), 2740 / 15.f + dx, 1e-3);
        EXPECT_NEAR(controls().markers.S[0]->Top(), 157 + dy, 1e-3);
        EXPECT_NEAR(controls().markers.H[6]->Left(), 2620 / 15.f + dx, 1e-3);
        for (int i = 0; i < 60; ++i) {
            EXPECT_NEAR(controls().markers.M[i]->Left(), before[i].x() + dx, 1e-3);
            EXPECT_NEAR(controls().markers.M[i]->Top(), before[i].y() + dy, 1e-3);
        }
        EXPECT_EQ(state().PrevCaseX, c.x);
        EXPECT_EQ(state().PrevCaseY, static_cast<int>(c.y));
    }
}

// Wherever the case goes, a lit marker sits on its dot: the picture under
// the marker's centre is a grey dot of the case, and the marker itself is
// painted over the canvas in full colour.
TEST_F(WindowTest, LitMarkerCoversItsGreyDotAfterAPointerMove) {
    controls().Form_Load();
    controls().picBlend_MouseMove(0, 0, 500, 400);  // case corner at (316, 175)
    controls().Timer1_Timer();                      // lights H10, M20, S30
    const QImage caseImage = controls().WatchCase.GetPicture();
    const QImage screen = controls().picBlend.grab().toImage();
    struct Lit {
        const Shape* s;
        QRgb color;
    };
    for (Lit m : {Lit{controls().markers.S[30].get(), qRgb(255, 0, 0)},
                  Lit{controls().markers.M[20].get(), qRgb(255, 0, 0)},
                  Lit{controls().markers.H[10].get(), qRgb(255, 0, 0)}}) {
        const QPointF centre = m.s->Bounds().center();
        const QPoint onCase = (centre - QPointF(316, 175)).toPoint();
        const QColor dot = caseImage.pixelColor(onCase);
        EXPECT_LE(std::abs(dot.red() - dot.green()), 12)
            << "not grey at " << onCase.x() << "," << onCase.y();
        EXPECT_LE(std::abs(dot.red() - dot.blue()), 12);
        EXPECT_GE(dot.red(), 60) << "too dark for a dot";
        const QPoint onScreen =
            centre.toPoint() + QPoint(toolkit::PictureBox::kBorder, toolkit::PictureBox::kBorder);
        EXPECT_EQ(screen.pixel(onScreen), m.color) << "marker not painted over the canvas";
    }
}

}  // namespace
