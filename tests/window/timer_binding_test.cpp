// The four timers as the toolkit raises them: each ticks at its own
// interval and, fired through its own signal, runs its own handler.
#include <gtest/gtest.h>

#include <string>

#include "tests/window/window_fixture.h"

namespace {

using test_support::WindowTest;

// What one tick changed, told apart so that a handler bound to the wrong
// timer shows.
struct Effects {
    bool pulsed = false;       // Timer1: the opacity stepped
    bool photograph = false;   // Timer2: NewModel took this minute's photograph
    bool background = false;   // Timer3: the canvas took this minute's background
    bool spriteMoved = false;  // Timer4: the sprite stepped
    friend bool operator==(const Effects&, const Effects&) = default;
};

void PrintTo(const Effects& e, std::ostream* os) {
    *os << "{pulsed " << e.pulsed << ", photograph " << e.photograph << ", background "
        << e.background << ", sprite moved " << e.spriteMoved << "}";
}

struct TimerCase {
    const char* name;
    toolkit::Timer window::frmDemo::*timer;
    int intervalMs;
    Effects effects;
};

const TimerCase kTimers[] = {
    {"Timer1", &window::frmDemo::Timer1, 1000, {.pulsed = true}},
    {"Timer2", &window::frmDemo::Timer2, 10000, {.photograph = true}},
    {"Timer3", &window::frmDemo::Timer3, 20000, {.background = true}},
    {"Timer4", &window::frmDemo::Timer4, 200, {.spriteMoved = true}},
};

TEST_F(WindowTest, EachTimerTicksAtItsIntervalAndRunsItsOwnHandler) {
    for (const TimerCase& c : kTimers) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ((w().*c.timer).Interval(), c.intervalMs);

        // Minute 31: photograph C and background 5, neither there yet.
        world.time = {10, 31, 0};
        w().Form_Load();
        w().MutableState().CurMinute = 31;
        w().MutableState().ModelDir = 3;
        (w().*c.timer).Fire();

        Effects got;
        got.pulsed = w().HScroll2.Value() != 128;
        got.photograph = w().NewModel.GetPicture() == w().ModelC.GetPicture();
        got.background = w().picBlend.GetPicture() == w().Back5.GetPicture();
        got.spriteMoved = state().ModelX != 464;
        EXPECT_EQ(got, c.effects);
    }
}

}  // namespace
