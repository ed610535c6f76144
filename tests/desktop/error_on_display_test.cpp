// A run-time error on a real display: from the moment it escapes a handler
// nothing of the window runs again (no timer, no pointer move), one message
// box shows it, and the program exits with code 3 once the box is closed.
// The probe reports every clock or tick reading and every event that
// reaches the window after the error.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/desktop/desktop_fixture.h"
#include "toolkit/fatal_error.h"

namespace desktop_test {
namespace {

class ErrorOnDisplay : public DesktopTest {};

TEST_F(ErrorOnDisplay, FreezesTheWindowShowsOneBoxAndExitsWithCode3) {
    StartSession(Manager::kNone);
    if (!Ready()) return;
    auto probe = Launch({DEMO_PROBE_PROGRAM});
    ASSERT_TRUE(SettledWindow(*probe, kCaption)) << probe->Log();

    // The next clock or tick reading raises: the sprite's 200 ms step comes
    // first.
    probe->Send("fail");
    ASSERT_EQ(probe->ReadLine(kStartTimeout), "ok");
    ASSERT_EQ(probe->ReadLine(kStartTimeout), "raise") << probe->Log();

    const std::regex boxTitle("demo_probe");
    std::optional<XWindow> box;
    ASSERT_TRUE(WaitUntil([&] { return (box = session->FindWindow(boxTitle)).has_value(); },
                          kStartTimeout))
        << probe->Log();

    // Seconds of timer periods and pointer moves over the canvas, each of
    // which would read the tick count if a handler ran.
    for (int i = 0; i < 20; ++i) {
        session->MovePointer(100 + 20 * i, 100 + 10 * i);
        usleep(100'000);
    }
    usleep(1'200'000);  // past the next second tick
    EXPECT_TRUE(probe->Running()) << "ended before the box was closed";
    EXPECT_EQ(probe->ReadLine(Ms(200)), std::nullopt) << "something reached the window after the error";

    const std::string log = probe->Log();
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Run-time error '6': Overflow"), 1u) << log;

    // The box has the focus: Return presses its button.
    const QRect boxRect = session->ClientRect(*box);
    session->MovePointer(boxRect.center().x(), boxRect.center().y());
    session->PressKey("Return");
    EXPECT_EQ(probe->WaitExit(kStartTimeout), toolkit::kRunTimeErrorExitCode) << log;
}

}  // namespace
}  // namespace desktop_test
