// The sprite's motion and its composites, and the picture schedule.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <QApplication>
#include <QScreen>

#include "tests/window/window_fixture.h"
#include "window/model_sprite.h"
#include "window/picture_schedule.h"

namespace {

using window::SceneState;
using window::SpriteLimits;
using window_test::WindowTest;

// ModelB (184 x 258, outer 188 x 262) on the 1028 x 772 canvas: limits
// 94 and 934 across, 131 and 641 down.
constexpr SpriteLimits kModelB{188, 262, 1028, 772};

struct Path {
    const char* name;
    int x, y, dir;
    int steps;  // steps to take
    int endX, endY, endDir;
    int turnsAtStep;  // the direction first changes at this step
};

const Path kPaths[] = {
    {"heading 3 reaches the bottom", 464, 583, 3, 6, 524, 643, 2, 6},
    {"heading 4 reaches the bottom", 464, 583, 4, 6, 404, 643, 1, 6},
    {"heading 1 lands on the left limit", 464, 583, 1, 37, 94, 213, 2, 37},
    {"heading 2 passes the top first", 464, 583, 2, 46, 924, 123, 3, 46},
    {"reflects where it stands", 100, 300, 1, 1, 90, 290, 2, 1},
    {"then travels back", 100, 300, 1, 2, 100, 280, 2, 1},
    {"corner: x turns first", 100, 140, 1, 1, 90, 130, 2, 1},
    {"corner: then y", 100, 140, 1, 2, 100, 120, 3, 1},
    {"corner: then away", 100, 140, 1, 3, 110, 130, 3, 1},
    {"direction 0 moves nothing", 300, 300, 0, 5, 300, 300, 0, 0},
    {"direction 5 moves nothing", 300, 300, 5, 5, 300, 300, 5, 0},
};

TEST(StepModel, FollowsItsPathAndReflectsOffTheEdgeAhead) {
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        SceneState s;
        s.ModelX = p.x;
        s.ModelY = p.y;
        s.ModelDir = p.dir;
        s.ModelStep = 10;
        int firstTurn = 0;
        for (int i = 1; i <= p.steps; ++i) {
            const int before = s.ModelDir;
            window::StepModel(s, kModelB);
            if (s.ModelDir != before && firstTurn == 0) firstTurn = i;
        }
        EXPECT_EQ(s.ModelX, p.endX);
        EXPECT_EQ(s.ModelY, p.endY);
        EXPECT_EQ(s.ModelDir, p.endDir);
        EXPECT_EQ(firstTurn, p.turnsAtStep);
    }
}

struct Limit {
    const char* name;
    int x, y, dir;  // before the step
    int dirAfter;
};

// The window's own sizes: ModelB's outer 188 x 262 on the canvas's outer
// 1028 x 772, limits 94 and 934 across, 131 and 641 down. Each limit is
// met exactly (the sprite turns) and missed by a pixel (it goes on).
const Limit kLimits[] = {
    {"left, on", 104, 400, 1, 2},   {"left, a pixel short", 105, 400, 1, 1},
    {"right, on", 924, 400, 2, 1},  {"right, a pixel short", 923, 400, 2, 2},
    {"top, on", 500, 141, 1, 4},    {"top, a pixel short", 500, 142, 1, 1},
    {"bottom, on", 500, 631, 3, 2}, {"bottom, a pixel short", 500, 630, 3, 3},
};

TEST_F(WindowTest, SpriteTurnsExactlyAtEachLimitOfItsOuterSizeOnTheCanvas) {
    controls().Form_Load();
    for (const Limit& l : kLimits) {
        SCOPED_TRACE(l.name);
        controls().state.ModelX = l.x;
        controls().state.ModelY = l.y;
        controls().state.ModelDir = l.dir;
        controls().Timer4.Fire();
        EXPECT_EQ(state().ModelDir, l.dirAfter);
    }
}

// DrawModel repaints the canvas before it returns: the new copy of the
// sprite is on the screen with no event processed in between.
TEST_F(WindowTest, SpriteCopyIsOnTheScreenWhenItsHandlerReturns) {
    w().Start();
    QApplication::processEvents();
    controls().state.ModelDir = 3;
    controls().Timer4.Fire();  // the sprite, centred at (474, 593)
    const QRect sprite(474 - 92, 593 - 129, 184, 258);
    const QPoint inner = controls().picBlend.mapTo(&w(), QPoint(0, 0)) +
                         QPoint(toolkit::PictureBox::kBorder, toolkit::PictureBox::kBorder);
    const QImage screen = w().screen()
                              ->grabWindow(w().winId(), inner.x() + sprite.x(),
                                           inner.y() + sprite.y(), sprite.width(), sprite.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    EXPECT_IMAGE_EQ(screen, Canvas().copy(sprite));
}

TEST_F(WindowTest, SpriteBlendsCentredAtItsPlaceAndAnOddWidthExtendsRight) {
    controls().Form_Load();
    QImage odd(185, 100, QImage::Format_RGB32);
    odd.fill(qRgb(20, 200, 90));
    controls().NewModel.SetPicture(odd);
    controls().state.ModelX = 500;
    controls().state.ModelY = 400;
    const QImage before = Canvas();
    controls().HScroll2_Change();
    EXPECT_IMAGE_EQ(Canvas(), Composite(before, odd, 408, 350, 128));
}

TEST_F(WindowTest, SpriteAtOpacityZeroLeavesTheCanvasButWritesTheCaption) {
    controls().Form_Load();
    controls().HScroll2.Change = [] {};
    controls().HScroll2.SetValue(0);
    const QImage before = Canvas();
    world.tickStep = 3;
    controls().HScroll2_Change();
    EXPECT_IMAGE_EQ(Canvas(), before);
    EXPECT_EQ(w().Caption(), QStringLiteral("3 ms"));
}

// Between two clears the sprite leaves a copy per step; the case composite
// wipes them all.
TEST_F(WindowTest, SpriteLeavesATrailUntilTheNextClear) {
    controls().Form_Load();
    controls().state.ModelDir = 3;
    QImage want = Canvas();
    const QImage model = controls().ModelB.GetPicture();
    for (int i = 1; i <= 5; ++i) {
        controls().Timer4_Timer();
        want = Composite(want, model, 464 + 10 * i - 92, 583 + 10 * i - 129, 128);
    }
    EXPECT_IMAGE_EQ(Canvas(), want);
    controls().picBlend_MouseMove(0, 0, 184, 225);
    EXPECT_IMAGE_EQ(Canvas(), Composite(controls().Back1.GetPicture(),
                                        controls().WatchCase.GetPicture(), 0, 0, 128));
}

TEST_F(WindowTest, NewPhotographChangesTheSpritesLimitsButNotItsPlace) {
    controls().Form_Load();
    controls().state.CurMinute = 31;
    controls().Timer2_Timer();
    EXPECT_EQ(controls().NewModel.ScaleWidth(), 170.0f);
    EXPECT_EQ(controls().NewModel.ScaleHeight(), 328.0f);
    EXPECT_EQ(controls().NewModel.OuterHeight(), 332.0f);
    controls().state.ModelX = 500;
    controls().state.ModelY = 630;
    controls().state.ModelDir = 3;
    controls().Timer4_Timer();  // bottom limit 772 - 166 = 606
    EXPECT_EQ(state().ModelX, 510);
    EXPECT_EQ(state().ModelY, 640);
    EXPECT_EQ(state().ModelDir, 2);
}

// Minute by minute; '-' is a boundary minute that matches no row.
constexpr char kModels[] = "DDDDDDDDDD-AAAAAAAAA-BBBBBBBBB-CCCCCCCCC-DDDDDDDDD-BBBBBBBBB";
constexpr char kBackgrounds[] = "22222-3333-4444-5555-3333-2222-5555-1111-2222-4444-3333-1111";

TEST(PictureSchedule, EveryMinuteOfTheHour) {
    static_assert(sizeof kModels == 61 && sizeof kBackgrounds == 61);
    for (int m = 0; m < 60; ++m) {
        SCOPED_TRACE(m);
        const auto model = window::ModelForMinute(m);
        EXPECT_EQ(model ? static_cast<char>('A' + static_cast<int>(*model)) : '-', kModels[m]);
        const auto back = window::BackgroundForMinute(m);
        EXPECT_EQ(back ? static_cast<char>('1' + static_cast<int>(*back)) : '-', kBackgrounds[m]);
    }
}

// Each tick of the real timers, minute by minute, starting from a picture
// that is none of the stores: a boundary minute leaves it ('-'), every
// other minute assigns its store, even one already shown. The letters and
// digits name the stores, so all ten are told apart.
TEST_F(WindowTest, ScheduleTimersAssignTheirStoreEveryMinuteAndNothingOnABoundary) {
    controls().Form_Load();
    QImage none(64, 48, QImage::Format_RGB32);
    none.fill(qRgb(1, 2, 3));
    const toolkit::PictureBox* models[] = {&controls().ModelA, &controls().ModelB,
                                           &controls().ModelC, &controls().ModelD};
    const toolkit::PictureBox* backs[] = {&controls().Back1, &controls().Back2, &controls().Back3,
                                          &controls().back4, &controls().Back5};
    auto Name = [&](const QImage& shown, auto& stores, char first) {
        for (std::size_t i = 0; i < std::size(stores); ++i)
            if (shown == stores[i]->GetPicture()) return static_cast<char>(first + i);
        return shown == none ? '-' : '?';
    };
    std::string photographs, backgrounds;
    for (int m = 0; m < 60; ++m) {
        controls().state.CurMinute = static_cast<std::int16_t>(m);
        controls().NewModel.SetPicture(none);
        controls().picBlend.SetPicture(none);
        controls().Timer2.Fire();
        controls().Timer3.Fire();
        photographs += Name(controls().NewModel.GetPicture(), models, 'A');
        backgrounds += Name(controls().picBlend.GetPicture(), backs, '1');
    }
    EXPECT_EQ(photographs, kModels);
    EXPECT_EQ(backgrounds, kBackgrounds);
}

// Assigning the background that is already shown is still an assignment:
// the canvas is reset to it at once, wiping the sprite's trail.
TEST_F(WindowTest, BackgroundAssignedAgainResetsTheCanvasAtOnce) {
    controls().Form_Load();
    controls().state.CurMinute = 7;
    controls().Timer3.Fire();
    controls().Timer4.Fire();  // a copy of the sprite
    ASSERT_NE(Canvas(), controls().Back3.GetPicture());
    controls().Timer3.Fire();
    EXPECT_IMAGE_EQ(Canvas(), controls().Back3.GetPicture());
}

}  // namespace
