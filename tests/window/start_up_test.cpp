// The window's start: Load's scene state, the first case composite and the
// caption, and the rules of the case composite that Load exercises.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "picture/picture.h"
#include "runtime/run_time_error.h"
#include "tests/window/window_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/fatal_error.h"
#include "window/scene_state.h"

namespace {

using window_test::WindowTest;

TEST_F(WindowTest, LoadSetsTheStartState) {
    controls().Form_Load();
    EXPECT_EQ(state().CaseX, 184.0f);
    EXPECT_EQ(state().CaseY, 225.0f);
    EXPECT_EQ(state().PrevCaseX, 184.0f);
    EXPECT_EQ(state().PrevCaseY, 225);
    EXPECT_EQ(state().ModelX, 464);
    EXPECT_EQ(state().ModelY, 583);
    EXPECT_EQ(state().ModelStep, 10);
    EXPECT_EQ(state().LastAlpha, 0);
    EXPECT_EQ(state().ModelDir, 2);
    EXPECT_EQ(state().CurSecond, 30);  // lit during the first composite
    EXPECT_EQ(state().CurHour, 0);     // not before the first second tick
    EXPECT_EQ(controls().HScroll2.Value(), 128);
    // Two tick readings 7 ms apart frame the blend.
    EXPECT_EQ(w().Caption(), QStringLiteral("7 ms"));
    EXPECT_TRUE(controls().markers.S[30]->Visible());
}

TEST_F(WindowTest, FirstCompositeIsTheCaseAtTheOriginOverTheFirstBackground) {
    controls().Form_Load();
    const QImage want =
        Composite(controls().Back1.GetPicture(), controls().WatchCase.GetPicture(), 0, 0, 128);
    const QImage got = Canvas();
    ASSERT_EQ(got.size(), QSize(1024, 768));
    EXPECT_IMAGE_EQ(got, want);
    long magenta = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) magenta += (got.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
    EXPECT_EQ(magenta, 0);
    // The canvas keeps its picture's size inside its border.
    EXPECT_EQ(controls().picBlend.OuterWidth(), 1028.0f);
    EXPECT_EQ(controls().picBlend.OuterHeight(), 772.0f);
}

TEST_F(WindowTest, CaptionIsTheElapsedMillisecondsEvenAcrossTheTickCountersSignChange) {
    struct Case {
        std::int32_t start, step;
        const char* caption;
    };
    const Case cases[] = {
        {5000, 0, "0 ms"},
        {5000, 47, "47 ms"},
        {2147483647 - 3, 10, "10 ms"},  // straddles the change of sign
        {-1 - 4, 9, "9 ms"},            // straddles the wrap to zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        world.tick = c.start;
        world.tickStep = c.step;
        controls().picBlend_MouseMove(0, 0, 300, 300);
        EXPECT_EQ(w().Caption(), QString::fromUtf8(c.caption));
    }
}

TEST(ModelDirFromDraw, FoldsTenthsOntoFourDirections) {
    // floor(10 r): 0, 4, 8 -> 1; 1, 5, 9 -> 2; 2, 6 -> 3; 3, 7 -> 4.
    const int want[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(window::ModelDirFromDraw(k / 10.0f + 0.05f), want[k]) << k;
    }
    EXPECT_EQ(window::ModelDirFromDraw(0.99999994f), 2);
}

TEST(ModelDirFromDraw, RealGeneratorGivesThreeThreeTwoTwo) {
    window::Services s = window::Services::System();
    s.randomize();
    int count[5] = {};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) ++count[window::ModelDirFromDraw(s.rnd())];
    EXPECT_NEAR(count[1] / double(kDraws), 0.3, 0.01);
    EXPECT_NEAR(count[2] / double(kDraws), 0.3, 0.01);
    EXPECT_NEAR(count[3] / double(kDraws), 0.2, 0.01);
    EXPECT_NEAR(count[4] / double(kDraws), 0.2, 0.01);
}

// An odd-sized case: halves truncate, centres at .5 round to even.
TEST_F(WindowTest, OddSizedCaseRoundsItsPlacementHalfToEven) {
    QImage odd(367, 451, QImage::Format_RGB32);
    odd.fill(0xFFFFFFFF);
    controls().WatchCase.SetPicture(odd);
    controls().Form_Load();
    EXPECT_EQ(state().CaseX, 183.5f);
    EXPECT_EQ(state().CaseY, 225.5f);
    EXPECT_EQ(state().PrevCaseY, 226);
    // DstX = round(183.5 - 183) = 0, DstY = round(225.5 - 225) = 0: the
    // blend covers columns 0..366 and rows 0..450 exactly.
    const QImage want = Composite(controls().Back1.GetPicture(), odd, 0, 0, 128);
    EXPECT_IMAGE_EQ(Canvas(), want);
}

// Pointer positions at and beyond the canvas's edges are taken as they
// come: the case hangs off the canvas and the markers go with it.
TEST_F(WindowTest, CaseFollowsThePointerPastTheCanvasEdges) {
    struct Pointer {
        float x, y;
    };
    for (const Pointer p :
         {Pointer{0, 225}, Pointer{-50, -30}, Pointer{-400, 300}, Pointer{1100, 800}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        SetUp();
        controls().Form_Load();
        controls().picBlend_MouseMove(0, 0, p.x, p.y);
        EXPECT_EQ(state().CaseX, p.x);
        EXPECT_EQ(state().CaseY, p.y);
        const QImage want =
            Composite(controls().Back1.GetPicture(), controls().WatchCase.GetPicture(),
                      static_cast<int>(p.x) - 184, static_cast<int>(p.y) - 225, 128);
        EXPECT_IMAGE_EQ(Canvas(), want);
        EXPECT_NEAR(controls().markers.S[0]->Left(), 2740 / 15.f + p.x - 184, 1e-3);
        EXPECT_NEAR(controls().markers.S[0]->Top(), 2355 / 15.f + p.y - 225, 1e-3);
    }
}

TEST(LoadPicture, DataThatIsNoPictureRaisesInvalidPicture) {
    try {
        picture::LoadPicture(QStringLiteral(":/no/such/picture.bmp"));
        FAIL() << "no error";
    } catch (const runtime::RunTimeError& e) {
        EXPECT_EQ(e.number(), runtime::kInvalidPicture);
        EXPECT_STREQ(e.what(), "Invalid picture: :/no/such/picture.bmp");
    }
}

TEST_F(WindowTest, ConsecutiveCaseCompositesLeaveOnlyTheLast) {
    controls().Form_Load();
    controls().Timer4_Timer();  // a sprite copy
    controls().picBlend_MouseMove(0, 0, 600, 400);
    controls().picBlend_MouseMove(0, 0, 500, 300);
    const QImage want =
        Composite(controls().Back1.GetPicture(), controls().WatchCase.GetPicture(), 316, 75, 128);
    EXPECT_IMAGE_EQ(Canvas(), want);
}

TEST_F(WindowTest, OpacityOutsideTheScrollBarsRangeIsRefused) {
    EXPECT_THROW(controls().HScroll2.SetValue(256), runtime::RunTimeError);
    EXPECT_THROW(controls().HScroll2.SetValue(-1), runtime::RunTimeError);
    EXPECT_EQ(controls().HScroll2.Value(), 128);
}

// An error escaping a handler ends the program with its message.
TEST_F(WindowTest, RunTimeErrorInAHandlerEndsTheProgramWithTheMessage) {
    EXPECT_EXIT(
        {
            world.tickStep = 0;
            controls().Form_Load();
            controls().state.ModelX = 2147483647 - 5;
            controls().state.ModelDir = 3;
            controls().Timer4.Fire();  // the step overflows ModelX
        },
        ::testing::ExitedWithCode(toolkit::kRunTimeErrorExitCode), "Run-time error '6': Overflow");
}

}  // namespace
