// What reaches the screen is the canvas's persistent image with the lit
// markers over it: after start-up, after a clear (a pointer move, sent
// through the X server) and after an explicit refresh (the sprite's step).
// The probe program runs the real window on a fixed clock with its timers
// stopped, so the picture holds still between steps. So at every scale Qt
// runs at: at a whole one each canvas pixel is a block of n x n screen
// pixels, its own colour exactly; at a fractional one each screen pixel is
// one of the canvas pixels it covers (no gaps, no mask colour); and the
// case follows the pointer to within a canvas pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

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

class CanvasOnScreen : public DesktopTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        DeskOptions options;
        options.scale = GetParam();
        StartSession(options);
        if (!Ready()) return;
        // Off the canvas, so that only the test's own moves reach it.
        const QRect screen = session->Screen();
        session->MovePointer(screen.right() - 5, screen.bottom() - 5);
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

    // The screen pixel under canvas point `p` (Qt's pixels; the screen's
    // origin is at 0, 0 in both units).
    QPoint OnScreen(const Snapshot& s, QPointF p) const {
        const double k = GetParam();
        return QPoint(int(std::floor((s.origin.x() + p.x()) * k)),
                      int(std::floor((s.origin.y() + p.y()) * k)));
    }

    // Pixels of the screen's canvas that are not what the persistent image
    // puts there, outside the markers (drawn over the image, not into it).
    // The screen may lag a moment behind the program, never more: nothing
    // else paints. The canvas's first and last screen rows and columns may
    // be shared with its border at a fractional scale and are left out.
    int StaleOnScreen(const Snapshot& s, QImage* shot) {
        const double k = GetParam();
        const bool whole = k == std::floor(k);
        const QPoint from = OnScreen(s, {0, 0}) + QPoint(whole ? 0 : 1, whole ? 0 : 1);
        const QPoint to = OnScreen(s, {kCanvasWidth, kCanvasHeight}) - QPoint(1, 1) -
                          QPoint(whole ? 0 : 1, whole ? 0 : 1);
        const QRect area(from, to);
        auto image = [&](int x, int y) {
            return s.image.pixel(std::clamp(x, 0, kCanvasWidth - 1),
                                 std::clamp(y, 0, kCanvasHeight - 1));
        };
        int stale = 0;
        WaitUntil(
            [&] {
                *shot = session->Screenshot(area);
                stale = 0;
                for (int y = 0; y < area.height(); ++y)
                    for (int x = 0; x < area.width(); ++x) {
                        // The canvas point at the screen pixel's centre.
                        const QPointF p((area.x() + x + 0.5) / k - s.origin.x(),
                                        (area.y() + y + 0.5) / k - s.origin.y());
                        bool underMarker = false;
                        for (const Marker& m : s.markers)
                            underMarker |= m.rect.adjusted(-2, -2, 2, 2).contains(p);
                        if (underMarker) continue;
                        const QRgb shown = shot->pixel(x, y);
                        const int cx = int(std::floor(p.x())), cy = int(std::floor(p.y()));
                        bool right = shown == image(cx, cy);
                        for (int dy = -1; dy <= 1 && !whole && !right; ++dy)
                            for (int dx = -1; dx <= 1 && !right; ++dx)
                                right = shown == image(cx + dx, cy + dy);
                        stale += !right || (shown & 0xFFFFFF) == 0xFF00FF;
                    }
                return stale == 0;
            },
            Ms(5000));
        return stale;
    }

    // Every lit marker shows its colour at its centre.
    void ExpectMarkersShown(const Snapshot& s) {
        ASSERT_FALSE(s.markers.empty());
        for (const Marker& m : s.markers) {
            const QPoint c = OnScreen(s, m.rect.center());
            EXPECT_EQ(session->Screenshot(QRect(c, QSize(1, 1))).pixel(0, 0), m.color)
                << "marker at " << c.x() << "," << c.y();
        }
    }

    // Moves the pointer over canvas point `to` and waits until the case is
    // centred there, to within a canvas pixel.
    bool CaseFollowsPointerTo(const Snapshot& s, QPoint to) {
        const double k = GetParam();
        session->MovePointer(int(std::lround((s.origin.x() + to.x() + 0.5) * k)),
                             int(std::lround((s.origin.y() + to.y() + 0.5) * k)));
        return WaitUntil(
            [&] {
                const QPointF at = Dump().caseCentre;
                return std::abs(at.x() - to.x()) <= 1 && std::abs(at.y() - to.y()) <= 1;
            },
            kStartTimeout);
    }

    std::unique_ptr<ChildProcess> probe;
    std::optional<XWindow> window;
};

TEST_P(CanvasOnScreen, ScreenShowsThePersistentImageAfterStartClearAndRefresh) {
    if (!probe) return;
    QImage shot;
    const Snapshot start = Dump();
    ASSERT_FALSE(start.image.isNull());
    EXPECT_EQ(StaleOnScreen(start, &shot), 0) << "after start-up";
    ExpectMarkersShown(start);

    // A clear and a case composite, from a pointer move through the server.
    ASSERT_TRUE(CaseFollowsPointerTo(start, {600, 400}));
    const Snapshot moved = Dump();
    EXPECT_EQ(StaleOnScreen(moved, &shot), 0) << "after a clear";
    ExpectMarkersShown(moved);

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

TEST_P(CanvasOnScreen, PointerMovesCarryTheCaseAndItsLitMarkers) {
    if (!probe) return;
    const Snapshot before = Dump();
    for (const QPoint to : {QPoint(500, 300), QPoint(250, 600)}) {
        const Snapshot from = Dump();
        ASSERT_TRUE(CaseFollowsPointerTo(before, to))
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
        ExpectMarkersShown(after);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CanvasOnScreen, ::testing::Values(1.0, 2.0, 1.5),
                         [](const auto& info) { return "scale" + ScaleName(info.param); });

}  // namespace
