#pragma once
// Starts the X server (and manager) for one test and the program under
// test on it; skips only when no X server can be started at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <regex>
#include <string>

#include "tests/desktop/x_display.h"

namespace desktop_test {

// Generous: the machine may be busy and the programs built with sanitizers.
constexpr Ms kStartTimeout{30000};

inline const std::regex kCaption("[0-9]+ ms");

class DesktopTest : public ::testing::Test {
protected:
    // Skips the test when no X server can be started at all and fails it
    // when the rest of the session (the manager) cannot; callers return
    // when Ready() is false.
    void StartSession(Manager manager) {
        session = std::make_unique<XSession>(manager);
        if (session->Started()) return;
        if (session->Error().rfind("Xvfb", 0) == 0)
            GTEST_SKIP() << "no X server for this test: " << session->Error();
        FAIL() << session->Error();
    }
    bool Ready() const { return session && session->Started(); }

    std::unique_ptr<ChildProcess> Launch(std::vector<std::string> argv) {
        return std::make_unique<ChildProcess>(ChildProcess::Options{
            std::move(argv), session->QtEnvironment(), (session->Folder() / "program.log").string(), {}, -1});
    }

    // Maximised, and the whole frame is the work area (the screen with no
    // manager): where the window belongs at every settled moment.
    bool Placed(XWindow window) {
        const auto states = session->States(window);
        auto has = [&](const char* state) {
            return std::find(states.begin(), states.end(), state) != states.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ") &&
               session->FrameRect(window) == session->WorkArea();
    }

    // The program's main window once it is placed, or whatever was found
    // when `timeout` ran out (or the program ended).
    std::optional<XWindow> SettledWindow(ChildProcess& program, const std::regex& title,
                                         Ms timeout = kStartTimeout) {
        std::optional<XWindow> window;
        WaitUntil(
            [&] {
                if (!program.Running()) return true;
                window = session->FindWindow(title);
                return window && Placed(*window);
            },
            timeout);
        return window;
    }

    std::unique_ptr<XSession> session;
};

}  // namespace desktop_test

// Readable failures for Qt's geometry types.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
