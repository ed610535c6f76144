// Days of a user's random actions on random desks (no manager, each kind
// of manager, one that never maximises; scale 1 or 2), played against the
// placement machine on a simulated desk. However the day went, the window
// must end placed (full screen if the user left it so, maximised and whole
// under a manager that works, filling the screen on bare X, fitted to the
// work area under a manager that never maximises) and the form must go
// quiet: it never asks forever.
//
// PLACEMENT_SEED=n plays the one day of seed n and prints its log;
// PLACEMENT_DAYS and PLACEMENT_BASE_SEED choose how many days and which.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/split_mix64.h"
#include "tests/placement/simulated_desk.h"

namespace placement_test {
namespace {

using Kind = UserAction::Kind;

constexpr qint64 kSettleMs = 30000;  // after the last action
constexpr qint64 kQuietMs = 10000;   // nothing asked in the last of it

// A day's draws: whole numbers in [0, n) from the seed's sequence.
struct Draws {
    runtime::SplitMix64 bits;
    std::uint64_t Next() { return bits.Next(); }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
};

struct Step {
    int pauseMs;  // before the action
    UserAction action;
};

struct Day {
    std::string name;
    DeskSetup setup;
    std::vector<Step> steps;
};

std::string DeskName(const DeskSetup& s) {
    return std::string(s.manager ? HabitsOf(*s.manager).name : "bare X") + " at scale " +
           std::to_string(s.scale);
}

// Everything about a day follows from its seed.
// `laterManagers` false plays the day as it was before the later managers
// came (the days an earlier version kept).
Day RandomDay(std::uint64_t seed, bool laterManagers = true) {
    Draws r{runtime::SplitMix64(seed)};
    Day day;
    day.name = "seed " + std::to_string(seed);
    DeskSetup& s = day.setup;
    constexpr int kKinds = int(std::size(kManagerKinds));
    const int desk = r.Below(kKinds + 1);
    if (desk < kKinds) s.manager = kManagerKinds[desk];
    s.scale = 1 + r.Below(2);
    s.screen = s.scale == 2 ? QSize(2560, 1600)
               : r.Below(2) ? QSize(1920, 1080)
                            : QSize(1280, 1024);
    const QSize dip = s.screen / s.scale;
    const int w = 320 + r.Below(dip.width() - 420), h = 240 + r.Below(dip.height() - 340);
    s.restored = QRect(r.Below(dip.width() - w), r.Below(dip.height() - h), w, h);
    s.bottomPanel = r.Below(3) == 0;
    s.leftPanel = r.Below(4) == 0;
    s.seed = r.Next();

    bool managed = s.manager.has_value();
    const int count = r.Below(15);
    for (int i = 0; i < count; ++i) {
        // Often at once, as fast as a person repeats a key; often a while later.
        const int pause = r.Below(10) < 4 ? r.Below(200) : r.Below(3000);
        // Weights: restores and full screens are what users do most.
        static constexpr Kind kinds[] = {
            Kind::kRestore,      Kind::kRestore,       Kind::kRestore,       Kind::kFullScreenOn,
            Kind::kFullScreenOn, Kind::kFullScreenOff, Kind::kFullScreenOff, Kind::kResize,
            Kind::kResize,       Kind::kInput,         Kind::kInput,         Kind::kBottomPanel,
            Kind::kLeftPanel,    Kind::kManagerStart,  Kind::kManagerStart};
        UserAction a{kinds[r.Below(int(std::size(kinds)))]};
        if (a.kind == Kind::kManagerStart) {
            a.manager = kManagerKinds[r.Below(kKinds)];
            if (managed) a.kind = r.Below(3) ? Kind::kManagerReplace : Kind::kManagerLeave;
            managed = a.kind != Kind::kManagerLeave;
        }
        if (a.kind == Kind::kResize)
            a.size = QSize(200 + r.Below(s.screen.width() - 200),
                           150 + r.Below(s.screen.height() - 150));
        day.steps.push_back({pause, a});
        // Now and then the same again and again, as a user who holds a key
        // or clicks the restore button until something happens.
        // Half the full screens come from another program's request, by the
        // pause's parity: the day's other draws stay as they were.
        a.byProgram = pause % 2 == 1;
        if (r.Below(8) == 0 && a.kind <= Kind::kInput)
            for (int n = 3 + r.Below(20); n > 0; --n) day.steps.push_back({30 + r.Below(270), a});
    }
    // Drawn last, so that a day that keeps its managers is the day it was
    // before they came: half the days have each of the first four managers
    // stand in for one that came later, and a tiler's day may end with a
    // float.
    if (r.Below(2) == 0 && laterManagers) {
        auto swap = [](ManagerKind& m) {
            const auto i = std::size_t(m);
            if (i < std::size(kMoreManagerKinds)) m = kMoreManagerKinds[i];
        };
        if (s.manager) swap(*s.manager);
        for (Step& step : day.steps) swap(step.action.manager);
        if (r.Below(2) == 0) day.steps.push_back({r.Below(3000), {Kind::kFloat}});
    }
    return day;
}

bool Inside(const QRect& frame, const QRect& area) {
    return !frame.isEmpty() && area.contains(frame);
}

// What the user sees of the window: the client and its title bar (a
// manager may put the borders off the screen).
QRect Seen(const SimulatedDesk& d) {
    const QMargins e = d.FrameExtents();
    return d.Client().adjusted(0, e.left() - e.top(), 0, 0);
}

// What is wrong with the window at the end of the day; empty when nothing.
std::string Judge(const SimulatedDesk& d) {
    const qint64 quietFor = d.NowMs() - d.LastChangingRequestMs();
    if (quietFor < kQuietMs)
        return "still asking " + std::to_string(quietFor) + " ms before the end";
    const placement::WindowState state = d.State();
    const QRect frame = d.Frame(), area = d.WorkArea(), screen = d.Screen().native;
    const std::optional<ManagerKind> manager = d.Manager();
    if (!manager) {
        if (d.Client() != screen) return "does not fill the screen on bare X";
        if (!d.SizeFixed()) return "its size is not fixed on bare X";
        return {};
    }
    const ManagerHabits& habits = HabitsOf(*manager);
    if (d.UserWantsFullScreen() && habits.maximises) {
        if (!state.fullScreen) return "the user's full screen was lost";
        if (frame != screen) return "full screen but not covering the screen";
        return {};
    }
    if (habits.tiles) {
        if (d.SizeFixed()) return "its size is fixed under a tiler";
        if (d.Floating())
            return Inside(d.Client(), area) ? std::string() : "floated out of the work area";
        if (d.Client() != area.marginsRemoved(habits.extents)) return "does not fill its tile";
        return {};
    }
    if (habits.maximises && habits.hearsPrograms) {
        if (state.fullScreen) return "full screen that the user ended";
        if (!state.maximised) return "not maximised under a manager that works";
        // Clear of every panel and bar.
        if (!Inside(Seen(d), area)) return "maximised but the window reaches out of the work area";
        if (frame.width() * 10 < area.width() * 9 || frame.height() * 10 < area.height() * 9)
            return "maximised but the frame does not fill the work area";
        return {};
    }
    // One that lets the form's requests pass: the form can only stop asking.
    if (HabitsOf(*manager).maximises) return {};
    // A manager that never maximises: the form fits itself once it gives up
    // (or a manager that came meanwhile put it where a maximised one goes).
    if (state.fullScreen && d.UserWantsFullScreen()) return {};
    if (!Inside(Seen(d), area)) return "not fitted: the window reaches out of the work area";
    const int slack = 2 * int(d.Screen().scale);  // rounding to device-independent pixels
    if (area.width() - frame.width() > slack || area.height() - frame.height() > slack)
        return "not fitted: the frame does not fill the work area";
    // Its size need not be fixed: a manager that takes the screen over and
    // finds the window filling the work area (the form's fit, or another
    // manager's maximise) looks like one that keeps it maximised, and the
    // user sees the same window.
    return {};
}

struct Played {
    std::string fault;  // empty: placed and quiet
    std::string desks;  // the manager at the start and at the end
    std::string log;
};

Played Play(const Day& day, bool keepLog) {
    DeskSetup setup = day.setup;
    setup.keepLog = keepLog;
    SimulatedDesk desk(setup);
    desk.Show();
    for (const Step& s : day.steps) {
        desk.RunFor(s.pauseMs);
        desk.Act(s.action);
    }
    desk.RunFor(kSettleMs);
    const std::optional<ManagerKind> last = desk.Manager();
    Played out{
        Judge(desk), DeskName(day.setup) + " to " + (last ? HabitsOf(*last).name : "bare X"), {}};
    if (keepLog) {
        out.log = day.name + ", " + DeskName(day.setup) + "\n" + desk.Log();
        out.log +=
            "  at the end: " + (out.fault.empty() ? std::string("placed and quiet") : out.fault) +
            "\n";
    }
    return out;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 0) : otherwise;
}

TEST(PlacementRandomDays, EveryDayEndsPlacedAndQuiet) {
    if (const char* one = std::getenv("PLACEMENT_SEED"); one && *one) {
        const Played p = Play(RandomDay(std::strtoull(one, nullptr, 0)), true);
        std::cout << p.log;
        EXPECT_EQ(p.fault, "");
        return;
    }
    const std::uint64_t days = FromEnvironment("PLACEMENT_DAYS", 4000);
    const std::uint64_t base = FromEnvironment("PLACEMENT_BASE_SEED", 20270115);
    std::cout << "  " << days << " days from base seed " << base << "\n";
    std::map<std::string, int> faults;  // fault and desk: how many days
    int shown = 0;
    for (std::uint64_t i = 0; i < days; ++i) {
        const std::uint64_t seed = runtime::SplitMix64(base + i).Next();
        const Day day = RandomDay(seed);
        if (Play(day, false).fault.empty()) continue;
        const Played p = Play(day, true);  // again, with its log: the day is the same
        ++faults[p.fault + " (" + p.desks + ")"];
        if (shown++ < 3)
            ADD_FAILURE() << p.fault << "\nPlay it again with PLACEMENT_SEED=" << seed << "\n"
                          << p.log;
        else
            ADD_FAILURE() << p.fault << ": PLACEMENT_SEED=" << seed;
    }
    for (const auto& [fault, count] : faults) std::cout << "  " << count << " x " << fault << "\n";
}

// Days a person plays often, each on a desk of its own: the random days
// meet them only now and then.
Day Scenario(const char* name, DeskSetup setup, std::vector<Step> steps) {
    setup.seed = 7;
    return {name, setup, std::move(steps)};
}

DeskSetup Under(std::optional<ManagerKind> manager, int scale = 1) {
    DeskSetup s;
    s.manager = manager;
    s.scale = scale;
    s.screen = scale == 2 ? QSize(2560, 1600) : QSize(1280, 1024);
    return s;
}

Step Do(int pauseMs, Kind kind, ManagerKind manager = ManagerKind::kOpenbox) {
    return {pauseMs, {kind, manager}};
}
Step ByProgram(Step step) {
    step.action.byProgram = true;
    return step;
}

void PrintTo(const Day& day, std::ostream* os) { *os << day.name; }

class PlacementScenarios : public ::testing::TestWithParam<Day> {};

TEST_P(PlacementScenarios, EndPlacedAndQuiet) {
    const Played p = Play(GetParam(), true);
    EXPECT_EQ(p.fault, "") << p.log;
}

using M = ManagerKind;
INSTANTIATE_TEST_SUITE_P(
    Days, PlacementScenarios,
    ::testing::Values(
        // The manager keeps the old maximised size after a full screen
        // during which a panel came: the form has it fitted anew.
        Scenario("PanelDuringFullScreenMutter", Under(M::kMutter),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kBottomPanel),
                  Do(1000, Kind::kFullScreenOff)}),
        Scenario("PanelDuringFullScreenKwinScale2", Under(M::kKwin, 2),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kLeftPanel),
                  Do(1000, Kind::kFullScreenOff)}),
        // Restores as fast as a key repeats, on a manager that works: each
        // one answered, none taken for a fight.
        Scenario("RestoresInARowXfwm4", Under(M::kXfwm4),
                 std::vector<Step>(2 * placement::Placement::kFightDrops, Do(150, Kind::kRestore))),
        Scenario("ResizesInARowMetacity", Under(M::kMetacity),
                 {Do(500, Kind::kResize), Do(100, Kind::kResize), Do(100, Kind::kResize),
                  Do(100, Kind::kRestore), Do(100, Kind::kResize)}),
        // A manager that never maximises: the form gives up and fits itself.
        Scenario("IdleManager", Under(M::kIdle), {}),
        Scenario("IdleManagerScale2WithPanel", Under(M::kIdle, 2), {Do(0, Kind::kBottomPanel)}),
        // Managers that come late, are replaced or leave.
        Scenario("OpenboxAfterBareX", Under(std::nullopt), {Do(2000, Kind::kManagerStart)}),
        Scenario("MutterAfterBareXScale2", Under(std::nullopt, 2),
                 {Do(2000, Kind::kManagerStart, M::kMutter)}),
        Scenario("KwinReplacesTheIdleOne", Under(M::kIdle),
                 {Do(8000, Kind::kManagerReplace, M::kKwin)}),
        Scenario("ManagerLeaves", Under(M::kMetacity), {Do(2000, Kind::kManagerLeave)}),
        // A manager that lets the form's requests pass: asked a few times,
        // then left alone.
        Scenario("DeafManagerRestore", Under(M::kDeaf), {Do(1000, Kind::kRestore)}),
        Scenario("DeafManagerPanelDuringFullScreen", Under(M::kDeaf),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kBottomPanel),
                  Do(1000, Kind::kFullScreenOff)}),
        // A full screen is the user's, whoever manages it meanwhile.
        Scenario("FullScreenThroughAReplace", Under(M::kKwin),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kManagerReplace, M::kMutter),
                  Do(1000, Kind::kInput)}),
        Scenario("FullScreenOpenbox", Under(M::kOpenbox),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kInput),
                  Do(500, Kind::kBottomPanel)}),
        // Another program un-maximises and asks for a full screen at once.
        Scenario("RestoreAndFullScreenAtOnceMutter", Under(M::kMutter),
                 {Do(1000, Kind::kRestore), ByProgram(Do(0, Kind::kFullScreenOn)),
                  Do(3000, Kind::kFullScreenOff)}),
        Scenario("RestoreAndFullScreenAtOnceAwesomeScale2", Under(M::kAwesome, 2),
                 {Do(1000, Kind::kRestore), ByProgram(Do(0, Kind::kFullScreenOn))}),
        // The desktops that reserve their bar in their own word, put borders
        // past the screen, or tile: a user's day on each.
        Scenario("FluxboxDay", Under(M::kFluxbox),
                 {Do(1000, Kind::kBottomPanel), Do(500, Kind::kRestore),
                  Do(500, Kind::kFullScreenOn), Do(1000, Kind::kFullScreenOff)}),
        Scenario("IcewmDayScale2", Under(M::kIcewm, 2),
                 {Do(1000, Kind::kRestore), Do(100, Kind::kRestore), Do(500, Kind::kBottomPanel),
                  Do(500, Kind::kFullScreenOn), Do(1000, Kind::kFullScreenOff)}),
        Scenario("AwesomeDay", Under(M::kAwesome),
                 {Do(1000, Kind::kRestore), Do(500, Kind::kFullScreenOn), Do(1000, Kind::kInput),
                  Do(1000, Kind::kFullScreenOff)}),
        Scenario("TilerDay", Under(M::kTiler),
                 {Do(1000, Kind::kBottomPanel), Do(500, Kind::kRestore),
                  Do(500, Kind::kFullScreenOn), Do(1000, Kind::kFullScreenOff),
                  Do(1000, Kind::kFloat)}),
        Scenario("TilerAfterBareXFloats", Under(std::nullopt),
                 {Do(2000, Kind::kManagerStart, M::kTiler), Do(2000, Kind::kFloat)})),
    [](const auto& info) { return info.param.name; });

// Days the random ones found that ended unplaced, each kept as the case
// of the mend it needed: a random day by its seed, or one written out.
Day KeptDay(std::uint64_t seed, bool laterManagers = true) {
    Day day = RandomDay(seed, laterManagers);
    day.name = "Seed" + std::to_string(seed) + (laterManagers ? "" : "AsFound");
    return day;
}

class PlacementFaults : public ::testing::TestWithParam<Day> {};

TEST_P(PlacementFaults, EndPlacedAndQuiet) {
    const Played p = Play(GetParam(), true);
    EXPECT_EQ(p.fault, "") << p.log;
}

INSTANTIATE_TEST_SUITE_P(
    Days, PlacementFaults,
    ::testing::Values(
        // The form's own fit under a manager that never maximises looks
        // maximised and whole once a click gave the manager a new chance:
        // the guard takes it for a manager that works, and a panel that
        // comes leaves the frame behind it.
        Scenario("IdleClickThenPanel", Under(M::kIdle),
                 {Do(6000, Kind::kInput), Do(2000, Kind::kBottomPanel)}),
        // A manager that comes and goes within the re-choice's delay moved
        // the window: the machine, still under the same identity, never
        // fills the screen again.
        Scenario("ManagerComesAndGoesOnBareX", Under(std::nullopt),
                 {Do(2000, Kind::kManagerStart, M::kKwin), Do(150, Kind::kManagerLeave)}),
        // A new manager, not yet seen keeping the window, brings it back
        // from full screen maximised at its old size behind a panel: asked
        // again for a state it has, it changes nothing, and the form gives
        // up and fits the window, un-maximising it under a manager that
        // works.
        Scenario("ReplacedDuringFullScreenThenPanel", Under(M::kKwin),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kManagerReplace, M::kXfwm4),
                  Do(1000, Kind::kBottomPanel), Do(1000, Kind::kFullScreenOff)}),
        // The bare-X row's recheck falls due after a new manager took the
        // full-screen window in and before the re-choice: its maximise
        // takes the window out of the user's full screen.
        Scenario("BareXRecheckUnderANewManager", Under(M::kKwin),
                 {Do(1000, Kind::kFullScreenOn), Do(1000, Kind::kManagerLeave),
                  Do(1000, Kind::kBottomPanel), Do(300, Kind::kManagerStart, M::kOpenbox)}),
        // Maximises undone by the user within milliseconds, faster than Qt
        // reads the state: the manager's writes say each request was heard.
        KeptDay(7986836385808131236u, false),   // metacity at scale 2: restores
        KeptDay(4549993365496543008u, false),   // bare X to mutter at scale 2: resizes
        KeptDay(6562537971937026866u, false),   // kwin at scale 2
        KeptDay(10055866433148942291u, false),  // bare X to openbox, then replaced
        // The user's full screen lost to a maximise asked just before it:
        // under mutter, and the same day under awesome, where Qt, not yet
        // aware that the full screen had ended, asked to leave it.
        KeptDay(12964632140190264693u, false), KeptDay(12964632140190264693u),
        // A new manager taking in a window the form had fitted, at the
        // user's full-screen key: the old fit, made again, ended it.
        KeptDay(4702433243887960799u), KeptDay(13177193666610067392u),
        KeptDay(14918272315606258512u), KeptDay(5014027789727664817u)),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace placement_test
