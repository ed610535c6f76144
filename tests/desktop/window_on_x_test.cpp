// The shipped program under the common desktops' X window managers and with
// none: maximised, its whole frame inside the work area of its monitor, the
// canvas whole in it, with its caption and icon; and so again after what
// users and desks do: title-bar double-clicks, full screen and back,
// restore requests one after another, a resize, a panel that comes and
// goes, two monitors with panels, a manager that comes late or is
// replaced, a screen that changes size. So also where Qt runs scaled (2
// and 1.5, and two monitors of different scale): every check is in the
// screen's pixels, as the user sees them.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <QImageReader>

#include "tests/desktop/desktop_fixture.h"

namespace {

using namespace test_support;

constexpr Manager kManagers[] = {Manager::kOpenbox, Manager::kMetacity, Manager::kMutter,
                                 Manager::kKwin, Manager::kXfwm4};
std::string ManagerTestName(const ::testing::TestParamInfo<Manager>& info) {
    return ManagerName(info.param);
}

// A manager (or none) on a desk where Qt runs at `scale`.
struct Desk {
    Manager manager;
    double scale;
};
void PrintTo(const Desk& d, std::ostream* os) { *os << ManagerName(d.manager) << " x" << d.scale; }
std::string DeskTestName(const ::testing::TestParamInfo<Desk>& info) {
    std::string name = ManagerName(info.param.manager);
    if (info.param.scale != 1.0) name += "_scale" + ScaleName(info.param.scale);
    return name;
}
// Every manager of kManagers (and bare X first, with `bare`) at each scale.
auto Desks(std::initializer_list<double> scales, bool bare) {
    std::vector<Desk> desks;
    for (const double scale : scales) {
        if (bare) desks.push_back({Manager::kNone, scale});
        for (const Manager m : kManagers) desks.push_back({m, scale});
    }
    return ::testing::ValuesIn(desks);
}
DeskOptions OptionsOf(const Desk& desk) {
    DeskOptions options;
    options.manager = desk.manager;
    options.scale = desk.scale;
    return options;
}

// The user's own pace between actions: part of what is tested, not a wait
// for a result.
void Pace(Ms ms) {
    struct timespec pause {
        ms.count() / 1000, (ms.count() % 1000) * 1'000'000
    };
    nanosleep(&pause, nullptr);
}

class WindowOnX : public DesktopTest, public ::testing::WithParamInterface<Desk> {};

TEST_P(WindowOnX, StartsMaximisedWholeOnScreenWithItsCaption) {
    StartSession(OptionsOf(GetParam()));
    if (!Ready()) return;
    session->WatchMaps();
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window) << "no window titled \"N ms\"; log:\n" << demo->Log();
    EXPECT_TRUE(Placed(*session, *window));
    EXPECT_TRUE(std::regex_match(session->Title(*window), kCaption));
    if (GetParam().manager != Manager::kNone) {
        EXPECT_GT(session->FrameExtents(*window).top(), 0) << "no title bar";
        EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1000)));
        return;
    }
    // Nobody answers a request there: the whole screen from the first map,
    // never the restored placement for a while, and fixed.
    const QRect screen = session->Screen();
    EXPECT_EQ(session->FirstMappedRect(*window), screen);
    const SizeHints hints = session->NormalHints(*window);
    EXPECT_EQ(hints.min, screen.size());
    EXPECT_EQ(hints.max, screen.size());
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnX, Desks({1.0, 2.0, 1.5}, true), DeskTestName);

class IconOnX : public DesktopTest, public ::testing::WithParamInterface<Manager> {};

TEST_P(IconOnX, ShowsTheIconAtEverySizeOfTheIconFile) {
    StartSession(GetParam());
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window) << demo->Log();

    const std::vector<QImage> shown = session->Icons(*window);
    auto shownAt = [&](QSize size) {
        return std::find_if(shown.begin(), shown.end(),
                            [&](const QImage& s) { return s.size() == size; });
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
        for (int x = 0; x < big.width(); ++x) differing += shownBig->pixel(x, y) != big.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the 48 px icon differ";
}

INSTANTIATE_TEST_SUITE_P(Managers, IconOnX,
                         ::testing::Values(Manager::kNone, Manager::kOpenbox, Manager::kMetacity,
                                           Manager::kMutter, Manager::kKwin, Manager::kXfwm4),
                         ManagerTestName);

// One display and manager through a user's session, case after case: each
// case starts from a placed window and must end placed.
class WindowOnADesk : public WindowOnX {
protected:
    // A diagnostic, on request (BLEND_DESK_PROBE): how a window that did
    // not settle stands, whether it mends by itself, and whether the
    // manager fits it again when the maximised state is dropped and asked
    // for again; written to probe.log in the session's folder.
    void ProbeStuckWindow(ChildProcess& demo, XWindow window) {
        if (!std::getenv("BLEND_DESK_PROBE")) return;
        std::ofstream log(session->Folder() / "probe.log");
        const auto started = std::chrono::steady_clock::now();
        auto note = [&](const std::string& what) {
            const auto ms = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() -
                                                           started).count();
            std::string states;
            for (const std::string& s : session->States(window)) states += " " + s;
            log << ms << " ms " << what << ": [" << states << " ] " << session->Describe(window)
                << (Placed(*session, window) ? " (placed)" : " (not placed)") << std::endl;
        };
        note("stuck");
        std::string last = session->Describe(window);
        WaitUntil(
            [&] {
                const std::string now = session->Describe(window);
                if (now != last) note("changed by itself");
                last = now;
                return false;
            },
            Ms(3000));
        note("after 3 s alone");
        // What a user's tool sends: the state dropped, then asked for.
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        const std::string display = session->DisplayName();
        for (const char* step : {"remove", "add"}) {
            ChildProcess tool({{"wmctrl", "-i", "-r", id, "-b",
                                std::string(step) + ",maximized_vert,maximized_horz"},
                               {{"DISPLAY", display}},
                               "/dev/null",
                               {},
                               -1});
            tool.WaitExit(Ms(5000));
            session->SyncWithManager(window);
            note(std::string("after wmctrl ") + step);
        }
        WaitUntil([&] { return Placed(*session, window); }, Ms(3000));
        note("3 s later");
        (void)demo;
    }

    // A user restoring again and again, as a held double-click or a
    // restore button clicked over and over: never given up, checked long
    // after the last.
    void RestoreAgainAndAgain(ChildProcess& demo, XWindow window) {
        constexpr int kRestores = 12;
        for (int i = 0; i < kRestores; ++i) {
            session->RequestUnmaximise(window);
            Pace(Ms(300));
        }
        EXPECT_TRUE(session->SyncWithManager(window));
        EXPECT_TRUE(BecomesPlaced(demo, window)) << "after " << kRestores << " restores";
        EXPECT_TRUE(StaysPlaced(demo, window, Ms(10000))) << "after " << kRestores << " restores";
    }
};

TEST_P(WindowOnADesk, StaysMaximisedThroughAUsersDay) {
    StartSession(OptionsOf(GetParam()));
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << demo->Log();

    // Real double-clicks on the title bar, a few seconds apart: each
    // restores the window, and the form asks again.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("after title-bar double-click " + std::to_string(i));
        const QRect frame = session->FrameRect(*window);
        session->DoubleClick(frame.center().x(),
                             frame.top() + session->FrameExtents(*window).top() / 2);
        // The restore is over by now, and may have been answered already.
        EXPECT_TRUE(session->SyncWithManager(*window));
        EXPECT_TRUE(BecomesPlaced(*demo, *window));
        EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1500)));
    }

    // The user's full screen is kept, and ends maximised.
    session->RequestFullScreen(*window, true);
    EXPECT_TRUE(BecomesPlaced(*demo, *window, Placement::kFullScreen));
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(3000), Placement::kFullScreen))
        << "full screen undone";
    session->RequestFullScreen(*window, false);
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after full screen";
    if (HasFailure()) ProbeStuckWindow(*demo, *window);

    RestoreAgainAndAgain(*demo, *window);

    session->RequestResize(*window, QSize(600, 400));
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after a resize request";

    // A panel appears along the bottom of the window's monitor, and goes.
    const QRect frameNow = session->FrameRect(*window);
    const XWindow panel =
        session->AddPanel(session->MonitorOf(frameNow), int(40 * session->ScaleOf(frameNow)));
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "with a panel";
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1000))) << "with a panel";
    session->RemovePanel(panel);
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after the panel went";

    // Another manager takes the screen over (the same one twice fails to
    // share the session bus with itself under some desktops) while the
    // user has the window full screen: it stays so, and is maximised
    // when the user ends it.
    session->RequestFullScreen(*window, true);
    EXPECT_TRUE(BecomesPlaced(*demo, *window, Placement::kFullScreen));
    const Manager next =
        GetParam().manager == Manager::kOpenbox ? Manager::kMetacity : Manager::kOpenbox;
    const XWindow frame = session->Parent(*window);
    ASSERT_TRUE(session->StartManager(next)) << session->Error();
    // metacity frames no full-screen window it takes in.
    EXPECT_TRUE(WaitUntil([&] { return session->Parent(*window) != frame; }, kStartTimeout))
        << "the old manager did not let the window go";
    // The new frame is the first step of taking the window in, not the
    // last: openbox then writes the state four times over, one of them
    // without full screen and with its title bar, before the full screen
    // holds again. It carries out the test's request only after all that
    // (a window another manager has only let go it has not taken in yet).
    EXPECT_TRUE(session->SyncWithManager(*window));
    EXPECT_TRUE(BecomesPlaced(*demo, *window, Placement::kFullScreen, kStartTimeout))
        << "after the manager was replaced";
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(2000), Placement::kFullScreen))
        << "full screen undone after the manager was replaced";
    session->RequestFullScreen(*window, false);
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after full screen, under the new manager";
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(2000))) << "after the manager was replaced";
    EXPECT_GT(session->FrameExtents(*window).top(), 0) << "no title bar";
}

// A panel comes while the user has the window full screen. When full
// screen ends some managers bring the window back maximised at its old
// size, behind the panel: it must end inside the work area of now, and the
// program must then rest, asking the manager nothing more.
TEST_P(WindowOnADesk, FitsUnderAPanelThatCameDuringFullScreen) {
    StartSession(OptionsOf(GetParam()));
    if (!Ready()) return;
    session->WatchMaps();
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << demo->Log();

    session->RequestFullScreen(*window, true);
    ASSERT_TRUE(BecomesPlaced(*demo, *window, Placement::kFullScreen));
    const QRect frame = session->FrameRect(*window);
    session->AddPanel(session->MonitorOf(frame), int(40 * session->ScaleOf(frame)));
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1000), Placement::kFullScreen))
        << "full screen undone by the panel";
    session->RequestFullScreen(*window, false);
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after full screen, with the panel";
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(2000))) << "after full screen, with the panel";
    const int before = session->StateRequestsAbout(*window);
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(3000))) << "after full screen, with the panel";
    EXPECT_EQ(session->StateRequestsAbout(*window), before)
        << "the program still asks the manager for a state the window has";
}

// Another program (a script, a hotkey daemon) un-maximises the window and
// asks for a full screen, in one write or as soon as the first is carried
// out. The program hears of the full screen before the manager has carried
// it out: it must not answer the un-maximise with a maximise that reaches
// the manager after the full screen (mutter then left the window flagged
// full screen at its restored size). Full screen it stays, whole on its
// monitor, until the user ends it.
TEST_P(WindowOnADesk, KeepsAFullScreenAskedWithAnUnmaximise) {
    StartSession(OptionsOf(GetParam()));
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << demo->Log();
    for (int trial = 1; trial <= 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        session->RequestUnmaximiseAndFullScreen(*window, trial % 2 == 1);
        EXPECT_TRUE(BecomesPlaced(*demo, *window, Placement::kFullScreen));
        EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1500), Placement::kFullScreen))
            << "full screen spoilt";
        session->RequestFullScreen(*window, false);
        EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after full screen";
        if (HasFailure()) break;
    }
}

TEST_P(WindowOnADesk, IsMaximisedByAManagerThatComesLater) {
    DeskOptions options = OptionsOf(GetParam());
    options.managerLater = true;
    StartSession(options);
    if (!Ready()) return;
    const auto started = std::chrono::steady_clock::now();
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << "on bare X first: " << demo->Log();
    Pace(std::chrono::duration_cast<Ms>(started + Ms(3000) - std::chrono::steady_clock::now()));
    ASSERT_TRUE(session->StartManager(GetParam().manager)) << session->Error();
    EXPECT_TRUE(WaitUntil([&] { return session->FrameExtents(*window).top() > 0; }, kStartTimeout))
        << "the manager did not take the window in";
    EXPECT_TRUE(BecomesPlaced(*demo, *window, Placement::kMaximised, kStartTimeout));
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(2000)));
    EXPECT_GT(session->FrameExtents(*window).top(), 0) << "no title bar";
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnADesk, Desks({1.0, 2.0}, false), DeskTestName);

// At a fractional scale Qt's pixels round to the screen's either way.
class WindowAtAFractionalScale : public WindowOnADesk {};

TEST_P(WindowAtAFractionalScale, StaysMaximisedThroughQuickRestores) {
    StartSession(OptionsOf(GetParam()));
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << demo->Log();
    RestoreAgainAndAgain(*demo, *window);
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowAtAFractionalScale, Desks({1.5}, false), DeskTestName);

// Two monitors side by side, of one density or (mixed) the second at
// twice the first's scale.
struct Monitors2 {
    Manager manager;
    bool mixed;
};
void PrintTo(const Monitors2& m, std::ostream* os) {
    *os << ManagerName(m.manager) << (m.mixed ? " mixed" : "");
}

class WindowOnTwoMonitors : public DesktopTest, public ::testing::WithParamInterface<Monitors2> {};

TEST_P(WindowOnTwoMonitors, StaysWholeOnTwoMonitorsWithPanels) {
    DeskOptions options;
    options.manager = GetParam().manager;
    options.twoMonitors = true;
    if (GetParam().mixed) options.monitorScales = {1.0, 2.0};
    StartSession(options);
    if (!Ready()) return;
    const std::vector<QRect> monitors = session->Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    // A panel on the monitor the window opens on, from the start.
    const XWindow first = session->AddPanel(monitors[0], 40);
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << demo->Log();
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1000))) << "with a panel on its monitor";

    // One on the other monitor too, then the window's own goes.
    const QRect own = session->MonitorOf(session->FrameRect(*window));
    const QRect other = own == monitors[0] ? monitors[1] : monitors[0];
    session->AddPanel(other, 40);
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "with a panel on the other monitor";
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1000))) << "with a panel on the other monitor";

    // The user takes it to the other monitor: restored, then moved there.
    session->RequestUnmaximiseAndMove(*window, other.topLeft() + QPoint(198, 49));
    EXPECT_TRUE(session->SyncWithManager(*window));
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "moved to the other monitor";
    EXPECT_TRUE(StaysPlaced(*demo, *window, Ms(1000))) << "moved to the other monitor";
    // xfwm4 leaves the window where it was: it ignores a pager's move here.
    if (GetParam().manager != Manager::kXfwm4) {
        EXPECT_EQ(session->MonitorOf(session->FrameRect(*window)), other) << "not moved";
    }
    session->RemovePanel(first);
    EXPECT_TRUE(BecomesPlaced(*demo, *window)) << "after the first panel went";
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnTwoMonitors, ::testing::ValuesIn([] {
                             std::vector<Monitors2> all;
                             for (const bool mixed : {false, true})
                                 for (const Manager m : kManagers) all.push_back({m, mixed});
                             return all;
                         }()),
                         [](const auto& info) {
                             return std::string(ManagerName(info.param.manager)) +
                                    (info.param.mixed ? "_mixed" : "");
                         });

// No manager: the window follows the screen's size.
class WindowOnBareX : public DesktopTest {};

TEST_F(WindowOnBareX, FillsTheScreenAgainWhenItChangesSize) {
    DeskOptions options;
    options.realOutputs = true;
    StartSession(options);
    if (!Ready()) return;
    auto demo = Launch({BLENDDEMO_PROGRAM});
    const auto window = SettledWindow(*demo, kCaption);
    ASSERT_TRUE(window && Placed(*session, *window)) << demo->Log();
    for (const QSize size : {QSize(1152, 864), QSize(1280, 1024)}) {
        SCOPED_TRACE(::testing::PrintToString(size));
        ASSERT_TRUE(session->SetScreenSize(size)) << session->Error();
        const QRect screen(QPoint(0, 0), size);
        EXPECT_TRUE(
            WaitUntil([&] { return session->FrameRect(*window) == screen; }, kAnswerTimeout))
            << ::testing::PrintToString(session->FrameRect(*window));
        EXPECT_TRUE(Placed(*session, *window));
    }
}

// A manager that never maximises anything, played by the test itself: it
// owns the screen and answers nothing. The form gives up asking and fits
// its whole frame into the work area, fixed; a click on it asks again; the
// end of that manager and the start of a real one make it choose again.
class WindowUnderAnIdleManager : public DesktopTest {};

TEST_F(WindowUnderAnIdleManager, FitsItselfThenAsksAgainAtAClickAndANewManager) {
    StartSession(Manager::kNone);
    if (!Ready()) return;
    ASSERT_TRUE(session->ClaimScreenAsIdleManager());
    auto demo = Launch({BLENDDEMO_PROGRAM});
    std::optional<XWindow> window;
    const QRect screen = session->Screen();
    auto fixed = [&] {
        const SizeHints hints = session->NormalHints(*window);
        const QSize size = session->ClientRect(*window).size();
        return hints.min == size && hints.max == size;
    };
    auto fitted = [&] {
        const QRect frame = session->FrameRect(*window);
        return fixed() && screen.contains(frame) && frame.width() >= kCanvasOuter.width() &&
               frame.height() >= kCanvasOuter.height();
    };
    // Ten unanswered requests half a second apart, then the fit.
    EXPECT_TRUE(WaitUntil(
        [&] { return !demo->Running() || ((window = session->FindWindow(kCaption)) && fitted()); },
        kStartTimeout))
        << demo->Log();
    ASSERT_TRUE(window && demo->Running()) << demo->Log();

    session->Click(screen.center().x(), screen.center().y());
    EXPECT_TRUE(WaitUntil([&] { return !fixed(); }, kAnswerTimeout))
        << "not asked again after a click";

    // No manager left: the whole screen, fixed. Then a real one maximises it.
    session->ReleaseIdleManager();
    EXPECT_TRUE(
        WaitUntil([&] { return session->FrameRect(*window) == screen && fixed(); }, kAnswerTimeout))
        << ::testing::PrintToString(session->FrameRect(*window));
    ASSERT_TRUE(session->StartManager(Manager::kOpenbox)) << session->Error();
    EXPECT_TRUE(WaitUntil([&] { return session->FrameExtents(*window).top() > 0; }, kStartTimeout));
    EXPECT_TRUE(BecomesPlaced(*demo, *window, Placement::kMaximised, kStartTimeout));
}

// The fit itself, where the manager decorates the window (it says so in
// _NET_FRAME_EXTENTS) and panels reserve two edges of the monitor, then
// where a shell publishes a work area of its own for its top bar: the
// whole frame, borders and title bar included, lies inside what is left,
// and fills it but for a rounding pixel of Qt's at a fractional scale.
// With two monitors of mixed density the window is taken to the second
// (scale 2) before the form gives up, and fits there.
struct FitDesk {
    double scale;
    bool mixed;
};
void PrintTo(const FitDesk& d, std::ostream* os) { *os << d.scale << (d.mixed ? " mixed" : ""); }

class FitUnderAnIdleManager : public DesktopTest, public ::testing::WithParamInterface<FitDesk> {};

TEST_P(FitUnderAnIdleManager, LiesClearOfThePanelsWithItsBorders) {
    DeskOptions options;
    options.scale = GetParam().scale;
    if (GetParam().mixed) {
        options.twoMonitors = true;
        options.monitorScales = {1.0, 2.0};
    }
    StartSession(options);
    if (!Ready()) return;
    ASSERT_TRUE(session->ClaimScreenAsIdleManager());
    const std::vector<QRect> monitors = session->Monitors();
    const QRect screen = monitors.back();
    session->AddPanel(screen, 40, Edge::kBottom);
    session->AddPanel(screen, 60, Edge::kLeft);
    auto demo = Launch({BLENDDEMO_PROGRAM});
    std::optional<XWindow> window;
    ASSERT_TRUE(WaitUntil(
        [&] { return !demo->Running() || (window = session->FindWindow(kCaption)).has_value(); },
        kStartTimeout))
        << demo->Log();
    ASSERT_TRUE(window && demo->Running()) << demo->Log();
    const QMargins extents(5, 28, 5, 5);
    session->SetFrameExtents(*window, extents);
    if (GetParam().mixed) session->MoveWindow(*window, screen.topLeft() + QPoint(100, 50));

    auto fitted = [&] {
        const SizeHints hints = session->NormalHints(*window);
        const QRect client = session->ClientRect(*window);
        const QRect frame = client.marginsAdded(extents), area = session->WorkAreaOf(frame);
        const int slack = int(2 * session->ScaleOf(frame)) + 1;
        return hints.min == client.size() && hints.max == client.size() && area.contains(frame) &&
               frame.width() >= area.width() - slack && frame.height() >= area.height() - slack;
    };
    auto where = [&] {
        const QRect frame = session->ClientRect(*window).marginsAdded(extents);
        return "frame " + ::testing::PrintToString(frame) + ", work area " +
               ::testing::PrintToString(session->WorkAreaOf(frame));
    };
    // Ten unanswered requests half a second apart, then the fit.
    EXPECT_TRUE(WaitUntil([&] { return !demo->Running() || fitted(); }, kStartTimeout)) << where();

    // A top bar the shell draws itself: no strut, only its work area.
    const QRect shell = screen.adjusted(60, 32, 0, -40);
    std::vector<QRect> areas = monitors;
    areas.back() = shell;
    session->SetShellWorkAreas(areas);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return !demo->Running() ||
                   (session->ClientRect(*window).top() - extents.top() >= shell.top() && fitted());
        },
        kStartTimeout))
        << "with the shell's work area: " << where();
    EXPECT_TRUE(demo->Running()) << demo->Log();
}

INSTANTIATE_TEST_SUITE_P(Scales, FitUnderAnIdleManager,
                         ::testing::Values(FitDesk{1.0, false}, FitDesk{2.0, false},
                                           FitDesk{1.5, false}, FitDesk{1.0, true}),
                         [](const auto& info) {
                             return info.param.mixed ? std::string("mixed")
                                                     : "scale" + ScaleName(info.param.scale);
                         });

}  // namespace
