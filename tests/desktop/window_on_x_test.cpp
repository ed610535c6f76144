// The shipped program under the common desktops' X window managers and with
// none: maximised, its whole frame inside the work area, the canvas whole
// in it, with its caption and icon; and so again after what users do to
// windows: un-maximise them (a title-bar button, the keyboard, a pager all
// send the same request) and resize them.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImageReader>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

// The canvas with its border: the least client that shows all of it.
constexpr QSize kCanvasOuter(1024 + 4, 768 + 4);

// How long a manager and the program may take to answer a user's action.
constexpr Ms kAnswerTimeout{10000};
constexpr int kUnmaximiseRequests = 5;

class WindowOnX : public DesktopTest, public ::testing::WithParamInterface<Manager> {
protected:
    void ExpectPlaced(XWindow window, const std::string& when) {
        SCOPED_TRACE(when);
        const auto states = session->States(window);
        auto has = [&](const char* state) {
            return std::find(states.begin(), states.end(), state) != states.end();
        };
        EXPECT_TRUE(has("_NET_WM_STATE_MAXIMIZED_VERT"));
        EXPECT_TRUE(has("_NET_WM_STATE_MAXIMIZED_HORZ"));
        EXPECT_FALSE(has("_NET_WM_STATE_FULLSCREEN"));
        // The frame, title bar included, is the work area: nothing hangs off.
        const QRect client = session->ClientRect(window);
        EXPECT_EQ(session->FrameRect(window), session->WorkArea()) << "client " << ::testing::PrintToString(client);
        EXPECT_GE(client.width(), kCanvasOuter.width());
        EXPECT_GE(client.height(), kCanvasOuter.height());
        if (GetParam() != Manager::kNone) {
            EXPECT_GT(session->FrameExtents(window).top(), 0) << "no title bar";
        }
    }
};

TEST_P(WindowOnX, IsMaximisedWholeOnScreenAndStaysSoThroughUserActions) {
    StartSession(GetParam());
    if (!Ready()) return;
    session->WatchMaps();
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window) << "no window titled \"N ms\"; log:\n" << demo->Log();
    // Give a manager that changes its mind the time to do it.
    usleep(500'000);
    ASSERT_TRUE(demo->Running()) << demo->Log();
    ExpectPlaced(*window, "left alone");
    EXPECT_TRUE(std::regex_match(session->Title(*window), kCaption));

    if (GetParam() == Manager::kNone) {
        // Nobody answers a request there: the whole screen from the first
        // map, never the restored placement for a while, and fixed.
        const QRect screen(0, 0, kScreenWidth, kScreenHeight);
        EXPECT_EQ(session->FirstMappedRect(*window), screen);
        const SizeHints hints = session->NormalHints(*window);
        EXPECT_EQ(hints.min, screen.size());
        EXPECT_EQ(hints.max, screen.size());
        return;
    }

    const QSize maximised = session->ClientRect(*window).size();
    auto answered = [&](const std::string& action) {
        usleep(300'000);  // let the manager act on the request first
        EXPECT_TRUE(WaitUntil([&] { return !demo->Running() || Placed(*window); }, kAnswerTimeout))
            << "not maximised and whole within " << kAnswerTimeout.count() << " ms " << action;
        ASSERT_TRUE(demo->Running()) << demo->Log();
        ExpectPlaced(*window, action);
        EXPECT_EQ(session->ClientRect(*window).size(), maximised) << action;
    };
    for (int i = 1; i <= kUnmaximiseRequests; ++i) {
        session->RequestUnmaximise(*window);
        answered("after un-maximise request " + std::to_string(i));
    }
    session->RequestResize(*window, QSize(600, 400));
    answered("after a resize request");
}

TEST_P(WindowOnX, ShowsTheIconAtEverySizeOfTheIconFile) {
    StartSession(GetParam());
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window) << demo->Log();

    const std::vector<QImage> shown = session->Icons(*window);
    auto shownAt = [&](QSize size) {
        return std::find_if(shown.begin(), shown.end(), [&](const QImage& s) { return s.size() == size; });
    };
    QImageReader file(ICON_FILE);
    ASSERT_EQ(file.imageCount(), 4);
    QImage big;
    for (int i = 0; i < file.imageCount(); ++i) {
        file.jumpToImage(i);
        const QImage wanted = file.read().convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(shownAt(wanted.size()), shown.end()) << "no " << wanted.width() << " px icon";
        if (wanted.width() == 48) big = wanted;
    }
    // The 48-pixel image is the only one of its size: it must arrive as drawn.
    const auto shownBig = shownAt(big.size());
    ASSERT_FALSE(big.isNull());
    ASSERT_NE(shownBig, shown.end());
    int differing = 0;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            differing += shownBig->pixel(x, y) != big.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the 48 px icon differ";
}

// A manager that keeps dropping the maximised state on its own, played by
// the test sending the restore request far faster than anyone clicks: the
// form stops asking and fits its whole frame into the work area, fixed.
class WindowOnXUnderFight : public WindowOnX {};

TEST_P(WindowOnXUnderFight, StopsAskingAndStaysWholeOnScreen) {
    StartSession(GetParam());
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window) << demo->Log();
    for (int i = 0; i < 150; ++i) {
        session->RequestUnmaximise(*window);
        usleep(20'000);
    }
    auto fitted = [&] {
        const QRect frame = session->FrameRect(*window), client = session->ClientRect(*window);
        const SizeHints hints = session->NormalHints(*window);
        return session->WorkArea().contains(frame) && hints.min == client.size() &&
               hints.max == client.size();
    };
    EXPECT_TRUE(WaitUntil([&] { return !demo->Running() || fitted(); }, kAnswerTimeout))
        << "frame " << ::testing::PrintToString(session->FrameRect(*window)) << " in work area "
        << ::testing::PrintToString(session->WorkArea());
    usleep(1'000'000);  // and it stays there
    ASSERT_TRUE(demo->Running()) << demo->Log();
    EXPECT_TRUE(fitted());
    const QRect client = session->ClientRect(*window);
    EXPECT_GE(client.width(), kCanvasOuter.width());
    EXPECT_GE(client.height(), kCanvasOuter.height());
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnXUnderFight,
                         ::testing::Values(Manager::kOpenbox, Manager::kMetacity, Manager::kMutter,
                                           Manager::kKwin, Manager::kXfwm4),
                         [](const auto& info) { return std::string(ManagerName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnX,
                         ::testing::Values(Manager::kNone, Manager::kOpenbox, Manager::kMetacity,
                                           Manager::kMutter, Manager::kKwin, Manager::kXfwm4),
                         [](const auto& info) { return std::string(ManagerName(info.param)); });

}  // namespace
}  // namespace desktop_test
