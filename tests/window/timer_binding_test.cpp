// The four timers as the toolkit raises them: each ticks at its own
// interval and, fired through its own signal, runs its own handler.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/window/window_fixture.h"

namespace {

using window_test::WindowTest;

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
    toolkit::Timer& (*timer)(test_support::frmDemoControls&);
    int intervalMs;
    Effects effects;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

const TimerCase kTimers[] = {
    {"Timer1",
     [](test_support::frmDemoControls& c) -> toolkit::Timer& { return c.Timer1; },
     1000,
     {.pulsed = true}},
    {"Timer2",
     [](test_support::frmDemoControls& c) -> toolkit::Timer& { return c.Timer2; },
     10000,
     {.photograph = true}},
    {"Timer3",
     [](test_support::frmDemoControls& c) -> toolkit::Timer& { return c.Timer3; },
     20000,
     {.background = true}},
    {"Timer4",
     [](test_support::frmDemoControls& c) -> toolkit::Timer& { return c.Timer4; },
     200,
     {.spriteMoved = true}},
};

class TimerBinding : public WindowTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerBinding, TicksAtItsIntervalAndRunsItsOwnHandler) {
    const TimerCase& timer = GetParam();
    EXPECT_EQ(timer.timer(controls()).Interval(), timer.intervalMs);

    // Minute 31: photograph C and background 5, neither there yet.
    world.time = {10, 31, 0};
    controls().Form_Load();
    controls().state.CurMinute = 31;
    controls().state.ModelDir = 3;
    timer.timer(controls()).Fire();

    Effects got;
    got.pulsed = controls().HScroll2.Value() != 128;
    got.photograph = controls().NewModel.GetPicture() == controls().ModelC.GetPicture();
    got.background = controls().picBlend.GetPicture() == controls().Back5.GetPicture();
    got.spriteMoved = state().ModelX != 464;
    EXPECT_EQ(got, timer.effects);
}

INSTANTIATE_TEST_SUITE_P(EachTimer, TimerBinding, testing::ValuesIn(kTimers),
                         [](const testing::TestParamInfo<TimerCase>& info) {
                             return info.param.name;
                         });

}  // namespace
