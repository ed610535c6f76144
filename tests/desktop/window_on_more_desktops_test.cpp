// The shipped program on more of the desktops people run, each as its
// users have it: fluxbox, icewm and awesome with the panels they draw
// themselves, awesome in its tiling layout, the tilers i3, bspwm and
// herbstluftwm, MATE's marco, Cinnamon's muffin, openbox under a
// compositor (picom), and kwin as a Wayland compositor with the program
// on its X server. On each the window settles maximised and whole (or
// filling its tile), then asks the manager nothing more; it stays so when
// a dock comes, when the user restores it, and through the user's full
// screen, which the program never undoes; on a tiler, the window the
// user floats fits inside the work area.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/desktop/desktop_fixture.h"

namespace {

using namespace test_support;

struct MoreDesk {
    Manager manager;
    // It never maximises: the window takes the tile it is given, and the
    // user may float it.
    bool tiles = false;
    // Its maximised frame has its borders past the screen's edges, and
    // over its own taskbar (icewm): whole when what the user sees of the
    // window, its title bar and client, lies inside the work area.
    bool bordersPastTheEdges = false;
    // A dock comes along the bottom. Not under i3, which stacks every dock
    // into its bar's area, above its own bar: its tile then leaves the
    // bar's height more free than the dock's strut asks.
    bool dock = true;
};
void PrintTo(const MoreDesk& d, std::ostream* os) { *os << ManagerName(d.manager); }

constexpr MoreDesk kDesks[] = {
    {Manager::kFluxbox},
    {Manager::kIcewm, false, true},
    {Manager::kAwesome},
    {Manager::kAwesomeTiling, true},
    {Manager::kI3, true, false, false},
    {Manager::kBspwm, true},
    {Manager::kHerbstluftwm, true},
    {Manager::kMarco},
    {Manager::kMuffin},
    {Manager::kOpenboxPicom},
    {Manager::kKwinWayland},
};

// A tiler's gap between tiles and the screen's edges (bspwm's 6 px,
// herbstluftwm's 7), and a little more.
constexpr int kTileGap = 8;

std::string Hex(XWindow w) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", w);
    return text;
}

std::string StatesOf(XSession& session, XWindow w) {
    std::string states;
    for (const std::string& s : session.States(w)) states += " " + s;
    return "[" + states + " ]";
}

bool FixedSize(XSession& session, XWindow w) {
    const SizeHints hints = session.NormalHints(w);
    return hints.min && hints.max && *hints.min == *hints.max;
}

// The canvas whole in `client`, where `area` has room for it.
bool CanvasWhole(const QRect& client, const QRect& area) {
    const QSize canvas = area.size().boundedTo(kCanvasOuter);
    return client.width() >= canvas.width() && client.height() >= canvas.height();
}

// A tile: the whole frame inside the work area and filling it but for a
// tiler's gap; not full screen, and the size not fixed, which would
// keep the window from another tile or from floating at a size of its own.
::testing::AssertionResult Tiled(XSession& session, XWindow w) {
    const ServerGrab still(session);
    const QRect outer = session.OuterFrameRect(w), client = session.ClientRect(w);
    const QRect area = session.WorkAreaOf(outer);
    const bool fills = area.contains(outer) && outer.left() - area.left() <= kTileGap &&
                       outer.top() - area.top() <= kTileGap &&
                       area.right() - outer.right() <= kTileGap &&
                       area.bottom() - outer.bottom() <= kTileGap;
    if (fills && !session.HasState(w, "_NET_WM_STATE_FULLSCREEN") && !FixedSize(session, w) &&
        CanvasWhole(client, area))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not filling its tile: states " << StatesOf(session, w) << ", frame "
           << ::testing::PrintToString(outer) << ", work area " << ::testing::PrintToString(area)
           << (FixedSize(session, w) ? ", its size fixed" : "") << " (" << session.Describe(w)
           << ")";
}

// Maximised where the manager draws its borders past the edges: the title
// bar (the top extent less a border as wide as the sides') and the client
// inside the work area, and nothing past it but the borders.
::testing::AssertionResult MaximisedWithBordersPast(XSession& session, XWindow w) {
    const ServerGrab still(session);
    const QRect client = session.ClientRect(w);
    const QMargins e = session.FrameExtents(w);
    const QRect seen = client.adjusted(0, -(e.top() - e.left()), 0, 0);
    const QRect frame = session.OuterFrameRect(w), area = session.WorkAreaOf(seen);
    const bool maximised = session.HasState(w, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                           session.HasState(w, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
                           !session.HasState(w, "_NET_WM_STATE_FULLSCREEN");
    if (maximised && e.top() > e.left() && area.contains(seen) &&
        area.marginsAdded(QMargins(e.left(), e.left(), e.right(), e.bottom())).contains(frame) &&
        CanvasWhole(client, area))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not maximised and whole: states " << StatesOf(session, w)
           << ", title bar and client " << ::testing::PrintToString(seen) << ", frame "
           << ::testing::PrintToString(frame) << ", work area " << ::testing::PrintToString(area)
           << " (" << session.Describe(w) << ")";
}

// Full screen as the user sees it: the manager's frame window (awesome
// keeps its title bar's extent in _NET_FRAME_EXTENTS through a full screen
// that hides it) inside the monitor, and the canvas whole.
::testing::AssertionResult FullScreenWhole(XSession& session, XWindow w) {
    const ServerGrab still(session);
    const QRect outer = session.OuterFrameRect(w), client = session.ClientRect(w);
    const QRect monitor = session.MonitorOf(outer);
    if (session.HasState(w, "_NET_WM_STATE_FULLSCREEN") && monitor.contains(outer) &&
        CanvasWhole(client, monitor))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not full screen and whole: states " << StatesOf(session, w) << ", frame "
           << ::testing::PrintToString(outer) << ", monitor " << ::testing::PrintToString(monitor)
           << " (" << session.Describe(w) << ")";
}

// The user's float on a tiler, and whether the manager has the window
// floating: each tiler's own command-line tool, as the user types it.
std::vector<std::string> FloatCommand(Manager manager, XWindow w) {
    switch (manager) {
        case Manager::kI3: return {"i3-msg", "[id=" + std::to_string(w) + "] floating enable"};
        case Manager::kBspwm: return {"bspc", "node", Hex(w), "-t", "floating"};
        case Manager::kHerbstluftwm:
            return {"herbstclient", "set_attr", "clients." + Hex(w) + ".floating", "on"};
        default:
            return {"awesome-client", "for _, c in ipairs(client.get()) do if c.window == " +
                                          std::to_string(w) + " then c.floating = true end end"};
    }
}

// i3's tree: the node holding `w`, floating ("user_on", "auto_on") or not.
std::optional<bool> FloatingInI3Tree(const QJsonObject& node, XWindow w) {
    if (node.value("window").toDouble() == double(w))
        return node.value("floating").toString().endsWith("_on");
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            if (const auto found = FloatingInI3Tree(child.toObject(), w)) return found;
    return std::nullopt;
}

class WindowOnMoreDesktops : public DesktopTest, public ::testing::WithParamInterface<MoreDesk> {
protected:
    // Where the window belongs on this desk at a settled moment.
    ::testing::AssertionResult Belongs(XWindow w, Placement want = Placement::kMaximised) {
        if (want == Placement::kFullScreen) return FullScreenWhole(*session, w);
        if (GetParam().tiles) return Tiled(*session, w);
        if (GetParam().bordersPastTheEdges) return MaximisedWithBordersPast(*session, w);
        return Placed(*session, w, want);
    }

    // The demo started on a desk whose every map is watched, and its window
    // once it belongs; nothing, with the failure recorded, when it never did.
    std::optional<XWindow> LaunchAndSettle(std::unique_ptr<ChildProcess>& demo) {
        session->WatchMaps();
        demo = Launch({BLENDDEMO_PROGRAM});
        ::testing::AssertionResult why = ::testing::AssertionFailure()
                                         << "no window titled \"N ms\"";
        const auto window = Settled(*demo, why);
        if (window && why) return window;
        ADD_FAILURE() << why.message() << "\nlog:\n" << demo->Log();
        return std::nullopt;
    }

    // The program's main window once it belongs, or whatever was found
    // when the start's time ran out; `why` says how it stood then.
    std::optional<XWindow> Settled(ChildProcess& program, ::testing::AssertionResult& why) {
        std::optional<XWindow> window;
        WaitUntil(
            [&] {
                if (!program.Running()) return true;
                window = session->FindWindow(kCaption);
                if (!window) return false;
                why = Belongs(*window);
                return bool(why);
            },
            kStartTimeout);
        if (!program.Running()) why = ::testing::AssertionFailure() << "the program ended";
        return window;
    }

    ::testing::AssertionResult Becomes(ChildProcess& program, XWindow w,
                                       Placement want = Placement::kMaximised) {
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "never checked";
        WaitUntil(
            [&] {
                if (!program.Running()) return true;
                last = Belongs(w, want);
                NoteCheck("wait", last);
                return bool(last);
            },
            kAnswerTimeout);
        if (!program.Running())
            return ::testing::AssertionFailure() << "the program ended: " << program.Log();
        return last;
    }

    // A fixed wait, on purpose: it must hold all through `period`.
    ::testing::AssertionResult Stays(ChildProcess& program, XWindow w, Ms period,
                                     Placement want = Placement::kMaximised) {
        ::testing::AssertionResult last = ::testing::AssertionSuccess();
        WaitUntil(
            [&] {
                last = program.Running() ? Belongs(w, want)
                                         : ::testing::AssertionFailure() << "the program ended";
                NoteCheck("stays", last);
                return !last;
            },
            period);
        return last;
    }

    // Runs one of the manager's own tools; its output, or nothing when it
    // failed.
    std::optional<std::string> Tool(const std::vector<std::string>& argv) {
        ChildProcess tool({argv,
                           session->ManagerEnvironment(),
                           (session->Folder() / "tool.log").string(),
                           {},
                           -1});
        std::string out = tool.ReadToEnd(kAnswerTimeout);
        if (tool.WaitExit(kAnswerTimeout) != 0) return std::nullopt;
        return out;
    }

    bool Floating(XWindow w) {
        switch (GetParam().manager) {
            case Manager::kI3: {
                const auto tree = Tool({"i3-msg", "-t", "get_tree"});
                if (!tree) return false;
                const auto floating = FloatingInI3Tree(
                    QJsonDocument::fromJson(QByteArray::fromStdString(*tree)).object(), w);
                return floating && *floating;
            }
            case Manager::kBspwm:
                return Tool({"bspc", "query", "-N", "-n", Hex(w) + ".floating"}).has_value();
            case Manager::kHerbstluftwm: {
                const auto attr =
                    Tool({"herbstclient", "get_attr", "clients." + Hex(w) + ".floating"});
                return attr && attr->find("true") != std::string::npos;
            }
            default: {
                const auto answer = Tool(
                    {"awesome-client", "for _, c in ipairs(client.get()) do if c.window == " +
                                           std::to_string(w) + " then return c.floating end end"});
                return answer && answer->find("true") != std::string::npos;
            }
        }
    }

    // Floated: the whole frame inside the work area, at a size the window
    // may change.
    ::testing::AssertionResult FloatsInside(XWindow w) {
        const ServerGrab still(*session);
        const QRect outer = session->OuterFrameRect(w), area = session->WorkAreaOf(outer);
        if (area.contains(outer) && !FixedSize(*session, w)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "floated outside the work area or fixed: frame "
               << ::testing::PrintToString(outer) << ", work area "
               << ::testing::PrintToString(area) << " (" << session->Describe(w) << ")";
    }
};

TEST_P(WindowOnMoreDesktops, SettlesWholeThenAsksTheManagerNothing) {
    StartSession(GetParam().manager);
    if (!Ready()) return;
    std::unique_ptr<ChildProcess> demo;
    const auto window = LaunchAndSettle(demo);
    if (!window) return;
    // Settled once it stays so a moment: a manager may place the window
    // before the program's first request reaches it (marco maximised the
    // window 24 ms before the program's one request in 1 of 10 runs).
    ASSERT_TRUE(Stays(*demo, *window, Ms(1000))) << "just after it was first placed";
    const int settled = session->StateRequestsAbout(*window);
    EXPECT_TRUE(Stays(*demo, *window, Ms(10000)));
    EXPECT_EQ(session->StateRequestsAbout(*window) - settled, 0)
        << "state requests to the manager in the 10 s after the window settled";
}

TEST_P(WindowOnMoreDesktops, StaysWholeThroughADockARestoreAndAFullScreen) {
    StartSession(GetParam().manager);
    if (!Ready()) return;
    std::unique_ptr<ChildProcess> demo;
    const auto window = LaunchAndSettle(demo);
    if (!window) return;

    if (GetParam().dock) {
        session->AddPanel(session->MonitorOf(session->FrameRect(*window)), 40);
        EXPECT_TRUE(Becomes(*demo, *window)) << "with a dock";
        EXPECT_TRUE(Stays(*demo, *window, Ms(1000))) << "with a dock";
    }

    // What a title bar's restore button sends (a tiler keeps its tile).
    session->RequestUnmaximise(*window);
    EXPECT_TRUE(session->SyncWithManager(*window));
    EXPECT_TRUE(Becomes(*demo, *window)) << "after a restore";
    EXPECT_TRUE(Stays(*demo, *window, Ms(1500))) << "after a restore";

    // The user's full screen is the program's to leave alone: no request
    // of its own meanwhile (a maximise would shrink it under some managers
    // and drop the maximised state under others).
    session->RequestFullScreen(*window, true);
    EXPECT_TRUE(Becomes(*demo, *window, Placement::kFullScreen));
    const int full = session->StateRequestsAbout(*window);
    EXPECT_TRUE(Stays(*demo, *window, Ms(3000), Placement::kFullScreen)) << "full screen undone";
    EXPECT_EQ(session->StateRequestsAbout(*window) - full, 0)
        << "state requests to the manager during the user's full screen";
    session->RequestFullScreen(*window, false);
    EXPECT_TRUE(Becomes(*demo, *window)) << "after full screen";
    EXPECT_TRUE(Stays(*demo, *window, Ms(1000))) << "after full screen";

    if (!GetParam().tiles) return;
    ASSERT_TRUE(Tool(FloatCommand(GetParam().manager, *window)))
        << "the float command failed: "
        << ::testing::PrintToString(FloatCommand(GetParam().manager, *window));
    EXPECT_TRUE(WaitUntil([&] { return Floating(*window); }, kAnswerTimeout))
        << "the manager did not float the window";
    ::testing::AssertionResult floated = ::testing::AssertionFailure() << "never checked";
    EXPECT_TRUE(WaitUntil([&] { return bool(floated = FloatsInside(*window)); }, kAnswerTimeout))
        << floated.message();
    WaitUntil([&] { return !(floated = FloatsInside(*window)); }, Ms(1500));
    EXPECT_TRUE(floated) << "1.5 s after floating";
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowOnMoreDesktops, ::testing::ValuesIn(kDesks),
                         [](const auto& info) {
                             return std::string(ManagerName(info.param.manager));
                         });

}  // namespace
