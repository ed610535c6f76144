// The floor yardstick shows the demo's pixels: its canvas on the screen,
// markers included, against the demo window's after the same events, from
// the first frame on. A floor that skipped or changed any of the scene's
// work (a background left unrestored, a blend at another place or
// opacity, a marker missing or moved, an area not repainted) would
// measure less than the scene costs. Both ways of compositing, in place
// and through the blit's arrays, are held to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTime>

#include "bench/startup/floor_window.h"
#include "layout/picture_sizes.h"
#include "tests/support/demo_controls.h"
#include "tests/support/image_compare.h"
#include "toolkit/controls.h"
#include "window/demo_window.h"
#include "window/services.h"

namespace {

using bench::startup::FloorWindow;
using test_support::frmDemoControls;

constexpr int kInset = layout::kPictureBoxBorder;
constexpr int kDirection = 2;  // up and to the right: the demo's for a draw of 0.55

enum class Kind { kSecondTick, kSpriteStep, kPointer };

struct Event {
    Kind kind;
    int x = 0, y = 0;  // the pointer, canvas pixels
    int times = 1;
};

// Both scenes on one clock, which a second tick moves on by a second.
class FloorAgainstDemo : public ::testing::TestWithParam<FloorWindow::Composite> {
protected:
    void SetUp() override {
        window::Services services;
        services.now = [this] {
            return window::LocalTime{clock.hour(), clock.minute(), clock.second()};
        };
        services.tickCount = [this] { return tick += 3; };
        services.randomize = [] {};
        services.rnd = [] { return 0.55f; };
        demo = std::make_unique<window::frmDemo>(services);
        controls = std::make_unique<frmDemoControls>(*demo);
        // The scenes move by the test's events alone.
        for (toolkit::Timer* t :
             {&controls->Timer1, &controls->Timer2, &controls->Timer3, &controls->Timer4})
            t->OnTimer = nullptr;
        demo->Start();
        floor = std::make_unique<FloorWindow>([this] { return clock; }, kDirection, GetParam());
        floor->showMaximized();
        Flush();
    }

    // Every repaint asked for reaches the screen.
    static void Flush() { QApplication::processEvents(); }

    void Apply(const Event& e) {
        switch (e.kind) {
            case Kind::kSecondTick:
                clock = clock.addSecs(1);
                controls->Timer1_Timer();
                floor->SecondTick();
                break;
            case Kind::kSpriteStep:
                controls->Timer4_Timer();
                floor->SpriteStep();
                break;
            case Kind::kPointer: {
                // Each window's own pointer handling, from where its canvas starts.
                const QPointF at(e.x + kInset, e.y + kInset);
                QMouseEvent demoMove(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                     Qt::NoModifier);
                QApplication::sendEvent(&controls->picBlend, &demoMove);
                QMouseEvent floorMove(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                      Qt::NoModifier);
                QApplication::sendEvent(floor.get(), &floorMove);
                break;
            }
        }
        Flush();
    }

    // What the screen shows of a window's canvas, which starts at `canvas`
    // in the window.
    static QImage Screen(QWidget& window, QPoint canvas) {
        return window.screen()
            ->grabWindow(window.winId(), canvas.x(), canvas.y(), layout::kBackgroundSize.width,
                         layout::kBackgroundSize.height)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage DemoScreen() {
        return Screen(*demo, controls->picBlend.mapTo(demo.get(), QPoint(kInset, kInset)));
    }
    QImage FloorScreen() { return Screen(*floor, QPoint(kInset, kInset)); }

    QTime clock{9, 10, 55};  // seconds through 0 and a new minute
    std::int32_t tick = 1000;
    std::unique_ptr<window::frmDemo> demo;
    std::unique_ptr<frmDemoControls> controls;
    std::unique_ptr<FloorWindow> floor;
};

TEST_P(FloorAgainstDemo, FirstFrameIsTheDemos) {
    const QImage want = DemoScreen();
    ASSERT_EQ(want.size(), QSize(1024, 768));
    EXPECT_IMAGE_EQ(FloorScreen(), want);
}

// The second tick's three markers and its pulse (up to 255, held, down,
// through 0), the sprite's trail and its bounces off the top and right
// edges, the case following the pointer and hanging off either corner.
TEST_P(FloorAgainstDemo, EveryLaterFrameIsTheDemosToo) {
    const std::vector<Event> script = {
        {Kind::kSecondTick},          {Kind::kSpriteStep, 0, 0, 3},  {Kind::kPointer, 500, 400},
        {Kind::kSecondTick},          {Kind::kSpriteStep},           {Kind::kPointer, -50, -30},
        {Kind::kSecondTick},          {Kind::kPointer, 1000, 740},   {Kind::kSpriteStep, 0, 0, 50},
        {Kind::kPointer, 700, 260},   {Kind::kSecondTick, 0, 0, 26}, {Kind::kPointer, 300, 300},
        {Kind::kSecondTick, 0, 0, 2},
    };
    int n = 0;
    for (const Event& e : script)
        for (int i = 0; i < e.times; ++i) {
            Apply(e);
            ++n;
            SCOPED_TRACE("event " + std::to_string(n));
            ASSERT_IMAGE_EQ(FloorScreen(), DemoScreen());
        }
}

INSTANTIATE_TEST_SUITE_P(Composites, FloorAgainstDemo,
                         ::testing::Values(FloorWindow::Composite::kInPlace,
                                           FloorWindow::Composite::kThroughArrays),
                         [](const auto& info) {
                             return info.param == FloorWindow::Composite::kInPlace
                                        ? "InPlace"
                                        : "ThroughArrays";
                         });

}  // namespace
