#pragma once
// Starts the X server (and manager) for one test and the program under
// test on it; skips only when no X server can be started at all. Holds the
// one check of where the window belongs, which every desktop test uses.

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <ostream>
#include <regex>
#include <string>

#include "tests/support/x_display.h"

// Readable failures for Qt's geometry types.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace test_support {

// Generous: the machine may be busy and the programs built with sanitizers.
constexpr Ms kStartTimeout{30000};
// How long a manager and the program may take to answer a user's action
// or a change of the desk.
constexpr Ms kAnswerTimeout{10000};

// The canvas with its border: the least client that shows all of it.
constexpr QSize kCanvasOuter(1024 + 4, 768 + 4);

inline const std::regex kCaption("[0-9]+ ms");

// A scale as a test's name may hold it: "2", "1_5".
inline std::string ScaleName(double scale) {
    std::string text = ScaleText(scale);
    for (char& c : text)
        if (c == '.') c = '_';
    return text;
}

enum class Placement { kMaximised, kFullScreen };

// Where the window belongs at every settled moment: maximised (or full
// screen) as the manager says in _NET_WM_STATE, the whole frame, title bar
// included, inside the work area of its monitor (the monitor, for full
// screen), and the canvas whole in the client where the area has room. Never an exact geometry:
// managers differ by a border, and the test's account of the work area is
// its own (the monitors and the panels it made).
// A manager that runs gives a maximised window its title bar: until it
// has, it is still at work on the window (the end of a full screen is
// written to _NET_WM_STATE before the window gets its frame back, and the
// full-screen geometry meanwhile lies whole in the work area). Likewise a
// full-screen client covers its monitor: openbox writes the state first,
// while the maximised frame still lies whole on the monitor, then moves the
// client, and only then clears the title bar from _NET_FRAME_EXTENTS.
// All is read at one moment (ServerGrab).
inline ::testing::AssertionResult Placed(XSession& session, XWindow window,
                                         Placement want = Placement::kMaximised) {
    const ServerGrab still(session);
    const QRect frame = session.FrameRect(window), client = session.ClientRect(window);
    const bool full = session.HasState(window, "_NET_WM_STATE_FULLSCREEN");
    const bool maximised = session.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                           session.HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const QRect area =
        want == Placement::kFullScreen ? session.MonitorOf(frame) : session.WorkAreaOf(frame);
    const bool stated = want == Placement::kFullScreen ? full : maximised && !full;
    // The canvas in the screen's pixels, or as much of it as the area has
    // room for inside the frame (a 1280 x 800 desk at scale 2 with a panel),
    // less the pixel a manager may leave when Qt's size rounds.
    const double scale = session.ScaleOf(frame);
    const QMargins border = session.FrameExtents(window);
    const int rounding = int(std::ceil(scale)) - 1;
    const QSize room = area.size() - QSize(border.left() + border.right() + rounding,
                                           border.top() + border.bottom() + rounding);
    const QSize canvas = room.boundedTo(
        QSize(int(kCanvasOuter.width() * scale), int(kCanvasOuter.height() * scale)));
    const bool decorated = want == Placement::kFullScreen ||
                           session.CurrentManager() == Manager::kNone || border.top() > 0;
    const bool covers = want != Placement::kFullScreen || client == area;
    if (stated && decorated && covers && area.contains(frame) && client.width() >= canvas.width() &&
        client.height() >= canvas.height())
        return ::testing::AssertionSuccess();
    std::string states;
    for (const std::string& s : session.States(window)) states += " " + s;
    return ::testing::AssertionFailure()
           << (want == Placement::kFullScreen ? "not full screen and whole"
                                              : "not maximised and whole")
           << (decorated ? "" : " (no title bar yet)")
           << (covers ? "" : " (the monitor not covered yet)") << ": states [" << states
           << " ], frame " << ::testing::PrintToString(frame) << ", client "
           << ::testing::PrintToString(client) << ", work area " << ::testing::PrintToString(area)
           << " (" << session.Describe(window) << ")";
}

class DesktopTest : public ::testing::Test {
protected:
    // A diagnostic, on request: a failed test's session folder (the
    // managers' logs, the program's, the server's with each client that
    // connected, and the trace, the checks and the state at each deadline
    // that BLEND_KEEP_FAILED turns on) is copied into the folder
    // BLEND_KEEP_FAILED names before it goes; every test's, with
    // BLEND_KEEP_ALL set too.
    void TearDown() override {
        const char* keep = std::getenv("BLEND_KEEP_FAILED");
        if (!keep || !session || !(HasFailure() || std::getenv("BLEND_KEEP_ALL"))) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        const std::filesystem::path to =
            std::filesystem::path(keep) / (name + "-" + std::to_string(::getpid()));
        // File by file: one copy of the whole folder stops at its first
        // socket (the session bus's, a server's), and the rest is lost.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(session->Folder(), ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_regular_file(ignored)) continue;
            const auto target = to / std::filesystem::relative(it->path(), session->Folder());
            std::filesystem::create_directories(target.parent_path(), ignored);
            std::filesystem::copy_file(it->path(), target, ignored);
        }
    }

    // Skips the test when no X server can be started at all and fails it
    // when the rest of the session (the manager) cannot; callers return
    // when Ready() is false.
    void StartSession(const DeskOptions& options) {
        session = std::make_unique<XSession>(options);
        if (session->Started()) return;
        if (session->Error().rfind("no X server", 0) == 0) GTEST_SKIP() << session->Error();
        FAIL() << session->Error();
    }
    void StartSession(Manager manager) { StartSession(DeskOptions{manager}); }
    bool Ready() const { return session && session->Started(); }

    std::unique_ptr<ChildProcess> Launch(std::vector<std::string> argv) {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{std::move(argv),
                                  session->ProgramEnvironment(),
                                  (session->Folder() / "program.log").string(),
                                  {},
                                  -1});
    }

    // Waits until the window is placed (or the program ended); the
    // verdict of the check that ended the wait. Never a read after it: the
    // manager may be at work again by then (a user's action that follows).
    ::testing::AssertionResult BecomesPlaced(ChildProcess& program, XWindow window,
                                             Placement want = Placement::kMaximised,
                                             Ms timeout = kAnswerTimeout) {
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "never checked";
        const bool settled = WaitUntil(
            [&] {
                if (!program.Running()) return true;
                last = Placed(*session, window, want);
                NoteCheck("wait", last);
                return bool(last);
            },
            timeout);
        if (!program.Running())
            return ::testing::AssertionFailure() << "the program ended: " << program.Log();
        if (!settled) NoteDeadline("not placed in time: " + std::string(last.message()), program);
        return last;
    }

    // A diagnostic, on request (BLEND_KEEP_FAILED or BLEND_DESK_TRACE): how
    // the program, the manager and the server stood when a wait ran out (or
    // a placement was lost), in deadline.log, while they still stand so.
    void NoteDeadline(const std::string& why, ChildProcess& program) {
        if (!XSession::Diagnosing()) return;
        NoteCheck("deadline", ::testing::AssertionFailure() << why);
        session->NoteStateAt("deadline.log", why, {{"program", program.Pid()}});
    }

    // A diagnostic, on request (BLEND_DESK_TRACE or BLEND_KEEP_FAILED):
    // each placement check with the clock desk_trace logs by, in checks.log.
    void NoteCheck(const char* what, const ::testing::AssertionResult& verdict) {
        if (!XSession::Diagnosing()) return;
        if (!checks_.is_open()) checks_.open(session->Folder() / "checks.log");
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        checks_ << std::fixed << std::setprecision(1) << double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6
                << " " << what << " " << (verdict ? "placed" : verdict.message()) << std::endl;
    }
    std::ofstream checks_;

    // A fixed wait, on purpose: the window must stay placed all through
    // `period`, whatever the manager and the form do meanwhile.
    ::testing::AssertionResult StaysPlaced(ChildProcess& program, XWindow window, Ms period,
                                           Placement want = Placement::kMaximised) {
        ::testing::AssertionResult last = ::testing::AssertionSuccess();
        WaitUntil(
            [&] {
                last = program.Running() ? Placed(*session, window, want)
                                         : ::testing::AssertionFailure() << "the program ended";
                NoteCheck("stays", last);
                return !last;
            },
            period);
        if (!last) NoteDeadline("no longer placed: " + std::string(last.message()), program);
        return last;
    }

    // The program's main window once it is placed, or whatever was found
    // when `timeout` ran out (or the program ended).
    std::optional<XWindow> SettledWindow(ChildProcess& program, const std::regex& title,
                                         Ms timeout = kStartTimeout) {
        std::optional<XWindow> window;
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "no window";
        const bool settled = WaitUntil(
            [&] {
                if (!program.Running()) return true;
                window = session->FindWindow(title);
                if (window) last = Placed(*session, *window);
                return bool(last);
            },
            timeout);
        if (!settled) NoteDeadline("not settled in time: " + std::string(last.message()), program);
        return window;
    }

    std::unique_ptr<XSession> session;
};

}  // namespace test_support
