// A run-time error on a real display: from the moment it escapes a handler
// nothing of the window runs again (no timer, no pointer move), one message
// box shows it, and the program exits with code 3 once the box is closed.
// The probe reports every clock or tick reading and every event that
// reaches the window after the error.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "tests/desktop/desktop_fixture.h"
#include "toolkit/fatal_error.h"

namespace {

using namespace test_support;

// The share of `image` taken by its commonest colour, and that colour.
std::pair<double, QRgb> CommonestColour(const QImage& image) {
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    const auto top = std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    });
    if (top == count.end()) return {0.0, 0};
    return {static_cast<double>(top->second) / (image.width() * image.height()), top->first};
}

// When the error comes: while the window still waits for the window
// manager's answer, before its size is settled, or once it runs settled.
struct Moment {
    const char* name;
    bool settledFirst;
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

class ErrorOnDisplay : public DesktopTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(ErrorOnDisplay, FreezesTheWindowShowsOneBoxAndExitsWithCode3) {
    StartSession(Manager::kNone);
    if (!Ready()) return;
    auto probe = Launch({DEMO_PROBE_PROGRAM});
    if (GetParam().settledFirst) {
        ASSERT_TRUE(SettledWindow(*probe, kCaption)) << probe->Log();
    }

    // The next clock or tick reading raises: the sprite's 200 ms step comes
    // first.
    probe->Send("fail");
    ASSERT_EQ(probe->ReadLine(kStartTimeout), "ok");
    ASSERT_EQ(probe->ReadLine(kStartTimeout), "raise") << probe->Log();

    const std::regex boxTitle("demo_probe");
    std::optional<XWindow> box;
    ASSERT_TRUE(
        WaitUntil([&] { return (box = session->FindWindow(boxTitle)).has_value(); }, kStartTimeout))
        << probe->Log();

    // Seconds of timer periods and pointer moves over the canvas, each of
    // which would read the tick count if a handler ran. Fixed waits on
    // purpose: nothing may happen all through them.
    for (int i = 0; i < 20; ++i) {
        session->MovePointer(100 + 20 * i, 100 + 10 * i);
        usleep(100'000);  // a user's pace between moves
    }
    usleep(1'200'000);  // past the next second tick
    EXPECT_TRUE(probe->Running()) << "ended before the box was closed";
    EXPECT_EQ(probe->ReadLine(Ms(200)), std::nullopt)
        << "something reached the window after the error";

    const std::string log = probe->Log();
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Run-time error '6': Overflow"), 1u) << log;

    // The box is drawn on the screen, not just mapped: a dialog is mostly
    // its flat background with its icon, text and button on it. An undrawn
    // one is black or bare, and the scene behind has no such flat area.
    const QRect boxRect = session->ClientRect(*box);
    const auto [share, colour] = CommonestColour(session->Screenshot(boxRect));
    EXPECT_GT(share, 0.5) << "the box's place on the screen shows no dialog";
    EXPECT_LT(share, 0.99) << "the box on the screen is bare: no icon, text or button";
    EXPECT_NE(colour & 0xFFFFFFu, 0u) << "the box's place on the screen is black";

    // The box has the focus: Return presses its button.
    session->MovePointer(boxRect.center().x(), boxRect.center().y());
    session->PressKey("Return");
    EXPECT_EQ(probe->WaitExit(kStartTimeout), toolkit::kRunTimeErrorExitCode) << log;
}

INSTANTIATE_TEST_SUITE_P(Moments, ErrorOnDisplay,
                         ::testing::Values(Moment{"BeforeTheWindowSettles", false},
                                           Moment{"OnceTheWindowRunsSettled", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
