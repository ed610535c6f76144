// What reaches the screen is the canvas's persistent image with the lit
// markers over it: after start-up, after a clear (a pointer move, sent
// through the X server) and after an explicit refresh (the sprite's step).
// The probe program runs the real window on a fixed clock with its timers
// stopped, so the picture holds still between steps.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/desktop/desktop_fixture.h"

namespace {

using namespace test_support;

constexpr int kCanvasWidth = 1024, kCanvasHeight = 768;

struct Marker {
    QRectF rect;  // canvas pixels
    QRgb color;
};

struct Snapshot {
    QImage image;   // the persistent image
    QPoint origin;  // the canvas's inner top-left on the screen
    QPointF caseCentre;
    std::vector<Marker> markers;
};

class CanvasOnScreen : public DesktopTest {
protected:
    void SetUp() override {
        StartSession(Manager::kNone);
        if (!Ready()) return;
        // Off the canvas, so that only the test's own moves reach it.
        session->MovePointer(kScreenWidth - 5, kScreenHeight - 5);
        probe = Launch({DEMO_PROBE_PROGRAM, "frozen"});
        window = SettledWindow(*probe, kCaption);
        ASSERT_TRUE(window) << probe->Log();
    }

    Snapshot Dump() {
        const std::string path = (session->Folder() / "canvas.png").string();
        probe->Send("dump " + path);
        Snapshot s;
        for (const std::string& line : probe->ReadUntil("end", kStartTimeout)) {
            std::istringstream in(line);
            std::string kind;
            in >> kind;
            if (kind == "canvas") in >> s.origin.rx() >> s.origin.ry();
            if (kind == "case") in >> s.caseCentre.rx() >> s.caseCentre.ry();
            if (kind == "marker") {
                double x, y, w, h;
                unsigned bgr;
                in >> x >> y >> w >> h >> bgr;
                // Marker colours are 0x00BBGGRR.
                s.markers.push_back(
                    {QRectF(x, y, w, h), qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, bgr >> 16)});
            }
        }
        s.image.load(QString::fromStdString(path));
        return s;
    }

    void Command(const std::string& command) {
        probe->Send(command);
        ASSERT_EQ(probe->ReadLine(kStartTimeout), "ok") << probe->Log();
    }

    // Pixels of the screen's canvas that differ from the persistent image,
    // outside the markers (drawn over the image, not into it). The screen
    // may lag a moment behind the program, never more: nothing else paints.
    int StaleOnScreen(const Snapshot& s, QImage* shot) {
        int stale = 0;
        WaitUntil(
            [&] {
                *shot = session->Screenshot(QRect(s.origin, QSize(kCanvasWidth, kCanvasHeight)));
                stale = 0;
                for (int y = 0; y < kCanvasHeight; ++y)
                    for (int x = 0; x < kCanvasWidth; ++x) {
                        if (shot->pixel(x, y) == s.image.pixel(x, y)) continue;
                        bool underMarker = false;
                        for (const Marker& m : s.markers)
                            underMarker |= m.rect.adjusted(-2, -2, 2, 2).contains(x + 0.5, y + 0.5);
                        stale += !underMarker;
                    }
                return stale == 0;
            },
            Ms(5000));
        return stale;
    }

    // Every lit marker shows its colour at its centre.
    void ExpectMarkersShown(const Snapshot& s, const QImage& shot) {
        ASSERT_FALSE(s.markers.empty());
        for (const Marker& m : s.markers) {
            const QPoint c = m.rect.center().toPoint();
            EXPECT_EQ(shot.pixel(c), m.color) << "marker at " << c.x() << "," << c.y();
        }
    }

    std::unique_ptr<ChildProcess> probe;
    std::optional<XWindow> window;
};

TEST_F(CanvasOnScreen, ScreenShowsThePersistentImageAfterStartClearAndRefresh) {
    if (!probe) return;
    QImage shot;
    const Snapshot start = Dump();
    ASSERT_FALSE(start.image.isNull());
    EXPECT_EQ(StaleOnScreen(start, &shot), 0) << "after start-up";
    ExpectMarkersShown(start, shot);

    // A clear and a case composite, from a pointer move through the server.
    session->MovePointer(start.origin.x() + 600, start.origin.y() + 400);
    ASSERT_TRUE(WaitUntil([&] { return Dump().caseCentre == QPointF(600, 400); }, kStartTimeout));
    const Snapshot moved = Dump();
    EXPECT_EQ(StaleOnScreen(moved, &shot), 0) << "after a clear";
    ExpectMarkersShown(moved, shot);

    // The sprite's step draws without clearing and refreshes at once.
    Command("tick4");
    const Snapshot stepped = Dump();
    EXPECT_NE(stepped.image, moved.image);
    EXPECT_EQ(StaleOnScreen(stepped, &shot), 0) << "after a refresh";

    // The second tick: a clear, the case, then the sprite with a refresh.
    Command("tick1");
    const Snapshot ticked = Dump();
    EXPECT_EQ(StaleOnScreen(ticked, &shot), 0) << "after a second tick";
}

TEST_F(CanvasOnScreen, PointerMovesCarryTheCaseAndItsLitMarkers) {
    if (!probe) return;
    const Snapshot before = Dump();
    for (const QPoint to : {QPoint(500, 300), QPoint(250, 600)}) {
        const Snapshot from = Dump();
        session->MovePointer(before.origin.x() + to.x(), before.origin.y() + to.y());
        ASSERT_TRUE(WaitUntil([&] { return Dump().caseCentre == QPointF(to); }, kStartTimeout))
            << "the case did not follow the pointer to " << to.x() << "," << to.y();
        const Snapshot after = Dump();
        // The same markers stay lit, each moved as far as the case.
        const QPointF shift = after.caseCentre - from.caseCentre;
        ASSERT_EQ(after.markers.size(), from.markers.size());
        for (std::size_t i = 0; i < after.markers.size(); ++i) {
            EXPECT_NEAR(after.markers[i].rect.x(), from.markers[i].rect.x() + shift.x(), 0.01);
            EXPECT_NEAR(after.markers[i].rect.y(), from.markers[i].rect.y() + shift.y(), 0.01);
        }
        QImage shot;
        EXPECT_EQ(StaleOnScreen(after, &shot), 0);
        ExpectMarkersShown(after, shot);
    }
}

}  // namespace
