// The shipped program under each X window manager and with none: maximised
// by the manager, its whole frame on the screen, not resizable, with its
// caption and icon.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImageReader>

#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

struct Case {
    Manager manager;
    // Whether the maximum size must equal the minimum. A manager that drops
    // the maximised state once the size is fixed (openbox always, metacity
    // in about one start of four) is asked again, and the form then holds
    // only the minimum: still maximised, and it cannot shrink.
    bool maximumFixed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << ManagerName(c.manager); }

class WindowOnX : public DesktopTest, public ::testing::WithParamInterface<Case> {};

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_P(WindowOnX, IsMaximisedWholeOnScreenAndNotResizable) {
    StartSession(GetParam().manager);
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window) << "no settled window titled \"N ms\"; log:\n" << demo->Log();
    // Give a manager that changes its mind the time to do it.
    usleep(500'000);
    ASSERT_TRUE(demo->Running()) << demo->Log();

    const auto states = session->States(*window);
    EXPECT_TRUE(Has(states, "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_TRUE(Has(states, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    EXPECT_FALSE(Has(states, "_NET_WM_STATE_FULLSCREEN"));

    // The frame, title bar included, is the work area: nothing hangs off.
    const QRect client = session->ClientRect(*window);
    EXPECT_EQ(session->FrameRect(*window), session->WorkArea())
        << "client " << client.x() << "," << client.y() << " " << client.width() << "x"
        << client.height();
    if (GetParam().manager != Manager::kNone) {
        EXPECT_GT(session->FrameExtents(*window).top(), 0) << "no title bar";
    }

    const SizeHints hints = session->NormalHints(*window);
    EXPECT_EQ(hints.min, client.size());
    if (GetParam().maximumFixed || hints.max) {
        EXPECT_EQ(hints.max, client.size());
    }

    EXPECT_TRUE(std::regex_match(session->Title(*window), kCaption));
}

TEST_P(WindowOnX, ShowsTheIconAtEverySizeOfTheIconFile) {
    StartSession(GetParam().manager);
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

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnX,
                         ::testing::Values(Case{Manager::kNone, true}, Case{Manager::kOpenbox, false},
                                           Case{Manager::kMetacity, false}),
                         [](const auto& info) { return std::string(ManagerName(info.param.manager)); });

}  // namespace
}  // namespace desktop_test
