// The second tick's opacity pulse and the pointer tracking.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QMouseEvent>

#include "tests/window/window_fixture.h"

namespace {

using window_test::WindowTest;

struct Expected {
    int value;    // HScroll2.Value at the end of the tick
    int changes;  // Change events (sprite composites) within the tick
};

// From 128 with LastAlpha 0: up in 15s to 255, held a second tick, down to
// 15, through 0 back to 15 in one tick, then a 34-second cycle.
std::vector<Expected> PulseSequence(int ticks) {
    std::vector<Expected> seq;
    for (int v = 143; v <= 248; v += 15) seq.push_back({v, 1});
    seq.push_back({255, 1});
    seq.push_back({255, 0});
    for (int v = 240; v >= 30; v -= 15) seq.push_back({v, 1});
    seq.push_back({15, 1});
    seq.push_back({15, 2});
    while (static_cast<int>(seq.size()) < ticks) {
        for (int v = 30; v <= 255; v += 15) seq.push_back({v, 1});
        seq.push_back({255, 0});
        for (int v = 240; v >= 30; v -= 15) seq.push_back({v, 1});
        seq.push_back({15, 1});
        seq.push_back({15, 2});
    }
    seq.resize(static_cast<std::size_t>(ticks));
    return seq;
}

TEST_F(WindowTest, OpacityPulsesWithOneSpriteCompositePerChange) {
    controls().Form_Load();
    int changes = 0;
    auto blend = controls().HScroll2.Change;
    controls().HScroll2.Change = [&] {
        ++changes;
        blend();
    };
    const std::vector<Expected> seq = PulseSequence(70);
    ASSERT_EQ(seq[26].value, 15);
    ASSERT_EQ(seq[60].changes, 2);
    for (std::size_t t = 0; t < seq.size(); ++t) {
        changes = 0;
        controls().Timer1_Timer();
        ASSERT_EQ(controls().HScroll2.Value(), seq[t].value) << "tick " << t + 1;
        ASSERT_EQ(changes, seq[t].changes) << "tick " << t + 1;
    }
}

// The tick through 0 blends the sprite at opacity 0 (no change to the
// canvas, but a caption) and then at 15.
TEST_F(WindowTest, PulseThroughZeroBlendsTheSpriteTwice) {
    controls().Form_Load();
    for (int t = 0; t < 26; ++t) controls().Timer1_Timer();
    ASSERT_EQ(controls().HScroll2.Value(), 15);
    std::vector<std::pair<int, QImage>> seen;
    auto blend = controls().HScroll2.Change;
    controls().HScroll2.Change = [&] {
        const QImage before = Canvas();
        blend();
        seen.emplace_back(controls().HScroll2.Value(), before);
    };
    controls().Timer1_Timer();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 0);
    EXPECT_EQ(seen[1].first, 15);
    EXPECT_IMAGE_EQ(seen[1].second, seen[0].second) << "opacity 0 changed the canvas";
}

TEST_F(WindowTest, PointerMoveCentresTheCaseOnThePointer) {
    controls().Form_Load();
    controls().picBlend_MouseMove(0, 0, 500, 400);
    EXPECT_EQ(state().CaseX, 500.0f);
    EXPECT_EQ(state().CaseY, 400.0f);
    const QImage want =
        Composite(controls().Back1.GetPicture(), controls().WatchCase.GetPicture(), 316, 175, 128);
    EXPECT_IMAGE_EQ(Canvas(), want);
    EXPECT_EQ(controls().HScroll2.Value(), 128);  // the pointer leaves the opacity alone
}

// A tick without pointer movement redraws the case in place and leaves the
// markers where they are.
TEST_F(WindowTest, TickWithoutPointerMovementKeepsCaseAndMarkers) {
    controls().Form_Load();
    controls().picBlend_MouseMove(0, 0, 420, 330);
    const float left = controls().markers.M[7]->Left(), top = controls().markers.M[7]->Top();
    controls().Timer4_Timer();
    controls().HScroll2.Change = [] {};  // keep the sprite out of this picture
    controls().Timer1_Timer();
    EXPECT_IMAGE_EQ(Canvas(), Composite(controls().Back1.GetPicture(),
                                        controls().WatchCase.GetPicture(), 236, 105, 128));
    EXPECT_EQ(controls().markers.M[7]->Left(), left);
    EXPECT_EQ(controls().markers.M[7]->Top(), top);
}

// Real pointer events reach the handler with the buttons and keys held and
// canvas coordinates, negative ones too (a drag that left the canvas).
TEST_F(WindowTest, PointerEventsOverTheCanvasMoveTheCase) {
    w().Start();
    QApplication::processEvents();
    struct Event {
        QPointF at;  // in the canvas widget, border included
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers keys;
        int button, shift;  // what the handler receives
        float x, y;
    };
    const Event events[] = {
        {{302, 152}, Qt::NoButton, Qt::NoModifier, 0, 0, 300, 150},  // inside the border
        {{-20, -10}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, 1, 3, -22, -12},
        {{40, 900}, Qt::RightButton | Qt::MiddleButton, Qt::AltModifier, 6, 4, 38, 898},
    };
    auto handler = controls().picBlend.MouseMove;
    int button = -1, shift = -1;
    controls().picBlend.MouseMove = [&](std::int16_t b, std::int16_t s, float x, float y) {
        button = b;
        shift = s;
        handler(b, s, x, y);
    };
    for (const Event& e : events) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        QMouseEvent move(QEvent::MouseMove, e.at, e.at, Qt::NoButton, e.buttons, e.keys);
        QApplication::sendEvent(&controls().picBlend, &move);
        EXPECT_EQ(button, e.button);
        EXPECT_EQ(shift, e.shift);
        EXPECT_EQ(state().CaseX, e.x);
        EXPECT_EQ(state().CaseY, e.y);
    }
}

}  // namespace
