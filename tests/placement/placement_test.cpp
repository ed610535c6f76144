// The placement policy's decisions, row by row and through the scenarios
// the desktop tests play on real managers: each case is a desk as the
// machine reads it and a sequence of events, each with the requests it must
// give back, to the letter.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "placement/placement.h"

namespace {

using placement::Event;
using placement::Placement;
using placement::Request;
using placement::Requests;
using Kind = Request::Kind;

constexpr QRect kScreen(0, 0, 1280, 1024);
constexpr QMargins kTitleBar(0, 37, 0, 0);
// A maximised frame on a 1280 x 1024 monitor, and a panel's 40 rows less.
constexpr QRect kMaximised(0, 0, 1280, 1024);
constexpr QRect kWithPanel(0, 0, 1280, 984);
constexpr QRect kRestored(100, 100, 1040, 820);

// The desk as a test sets it; the machine reads it at each event.
struct FakeDesk : placement::DeskView {
    placement::Platform platform = placement::Platform::kX;
    unsigned long manager = 7;
    bool shown = false;
    bool exposed = true;
    placement::WindowState state{};
    QRect frame = kRestored;
    QMargins extents = kTitleBar;
    QRect workArea = kScreen;
    QRect workAreaAtMost;  // empty: the same as the work area
    bool maximises = true;
    double scale = 1.0;
    qint64 now = 0;

    placement::Platform Kind() const override { return platform; }
    unsigned long ManagerIdentity() const override { return manager; }
    bool Shown() const override { return shown; }
    bool Exposed() const override { return exposed; }
    placement::WindowState State() const override { return state; }
    QRect Frame() const override { return frame; }
    QMargins FrameExtents() const override { return extents; }
    QRect WorkArea() const override { return workArea; }
    QRect WorkAreaAtMost() const override {
        return workAreaAtMost.isEmpty() ? workArea : workAreaAtMost;
    }
    bool ManagerMaximises() const override { return maximises; }
    placement::Monitor MonitorOf(const QRect&) const override { return {kScreen, {0, 0}, scale}; }
    QRect ScreenGeometry() const override {
        return QRect(0, 0, int(kScreen.width() / scale), int(kScreen.height() / scale));
    }
    qint64 NowMs() const override { return now; }
};

// The desk's changes a step makes before its event.
using Change = std::function<void(FakeDesk&)>;
void Maximised(FakeDesk& d) {
    d.shown = true;
    d.state = {true, false, false};
    d.frame = d.workArea;
}
void Restored(FakeDesk& d) {
    d.state = {};
    d.frame = kRestored;
}
void FullScreen(FakeDesk& d) {
    d.state = {true, true, false};
    d.frame = kScreen;
}
void PanelComes(FakeDesk& d) { d.workArea = kWithPanel; }
// Full screen ended under a manager that brings the window back at its
// old maximised size, behind a panel that came meanwhile.
void BackBehindThePanel(FakeDesk& d) {
    d.state = {true, false, false};
    d.frame = kMaximised;
}
Change ManagerIs(unsigned long id) {
    return [id](FakeDesk& d) { d.manager = id; };
}

const Request kShow{Kind::kShowMaximised};
const Request kAsk{Kind::kAskManager};
const Request kDrop{Kind::kDropMaximised};
const Request kUnfix{Kind::kUnfix};
const Request kRecheck{Kind::kStartRecheck, {}, Placement::kRecheckMs};
const Request kRechoose{Kind::kStartRechoose, {}, Placement::kRechooseMs};
const Request kSoon{Kind::kStartAnswer, {}, Placement::kAnswerMs};
Request Hold(QRect place) { return {Kind::kHold, place}; }
// The fit after giving up: the work area less the title bar, in Qt's pixels.
const Request kFit = Hold(QRect(0, 37, 1280, 987));
const Request kFitWithPanel = Hold(QRect(0, 37, 1280, 947));
const Requests kAnswer = {kShow, kAsk, kRecheck};

struct Step {
    Event event;
    Requests want;
    Change change = nullptr;
    int afterMs = 100;                       // since the step before
    std::optional<placement::State> then{};  // the state after it, where a case says
};

struct Case {
    const char* name;
    placement::Platform platform;
    unsigned long manager;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Text(const Requests& rs) { return placement::Describe(rs); }

// `n` steps of the same kind, or `n` times the same steps.
std::vector<Step> Times(int n, const Step& step) { return std::vector<Step>(std::size_t(n), step); }
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<Step> Times(int n, const std::vector<Step>& steps) {
    std::vector<Step> out;
    for (int i = 0; i < n; ++i) out = Then(out, steps);
    return out;
}

// A user's restore, answered a moment later.
const std::vector<Step> kRestoreAnswered = {
    {Event::kStateNormal, {kSoon}, Restored, 5},
    {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}};

// Two looks half a second apart at a window maximised in name only: the
// first only looks again, the second gives `want`.
std::vector<Step> InNameOnly(Requests want, Change change = nullptr) {
    return {{Event::kRecheckDue, {kRecheck}, std::move(change), 500},
            {Event::kRecheckDue, std::move(want), nullptr, 500}};
}
const std::vector<Step> kRefit = InNameOnly({kDrop, kRecheck});

// Shown under a manager that maximised the window at once and was seen
// to keep it: the start of most scenarios.
const std::vector<Step> kPlaced = {
    {Event::kShow, {kUnfix, kShow, kRecheck}},
    {Event::kStateMaximised, {}, Maximised},
    {Event::kRecheckDue, {}, nullptr, Placement::kRecheckMs},
};

// A manager that drops every request at once: rechecks that each find the
// window not maximised, half a second apart.
const std::vector<Step> kFights =
    Then({{Event::kShow, {kUnfix, kShow, kRecheck}, [](FakeDesk& d) { d.shown = true; }}},
         Times(Placement::kFightDrops - 1, {Event::kRecheckDue, kAnswer, nullptr, 500}));

class PlacementTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlacementTest, GivesBackTheRequestsOfEachStep) {
    FakeDesk desk;
    desk.platform = GetParam().platform;
    desk.manager = GetParam().manager;
    Placement placement;
    int i = 0;
    for (const Step& step : GetParam().steps) {
        ++i;
        desk.now += step.afterMs;
        if (step.change) step.change(desk);
        const placement::State before = placement.Now();
        const Requests got = placement.Handle(step.event, desk);
        EXPECT_EQ(Text(got), Text(step.want))
            << "step " << i << ": " << placement::Name(before) << " hears "
            << placement::Name(step.event) << " -> " << placement::Name(placement.Now());
        if (step.then) {
            EXPECT_STREQ(placement::Name(placement.Now()), placement::Name(*step.then))
                << "step " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementTest,
    ::testing::Values(
        // Bare X and anything else: the screen, fixed, before the first map.
        Case{"BareXFillsTheScreen", placement::Platform::kX, 0,
             {{Event::kShow, {Hold(kScreen), kShow}},
              // Nobody un-maximises there: the window's own events change nothing.
              {Event::kStateNormal, {}},
              {Event::kMovedOrResized, {}},
              {Event::kUserInput, {}}}},
        Case{"OffscreenFillsTheScreen", placement::Platform::kOther, 0,
             {{Event::kShow, {Hold(kScreen), kShow}}}},
        Case{"BareXFillsTheScreenAgainWhenItChangesSize", placement::Platform::kX, 0,
             {{Event::kShow, {Hold(kScreen), kShow}},
              {Event::kWorkAreaChanged, {kRecheck}},
              {Event::kRecheckDue, {Hold(kScreen), kShow}}}},
        // Wayland: asks, and asks again at every un-maximise; the
        // compositor configures the size, so there is nothing to look at.
        Case{"WaylandAsksAndAsksAgain", placement::Platform::kWayland, 0,
             {{Event::kShow, {kShow}},
              {Event::kStateNormal, {kShow}},
              {Event::kStateMaximised, {}},
              {Event::kMovedOrResized, {}},
              {Event::kStateFullScreen, {}},
              {Event::kStateNormal, {kShow}},
              {Event::kWorkAreaChanged, {}}}},
        // An X manager: asked, and looked at half a second later.
        Case{"ManagerMaximisesAtOnce", placement::Platform::kX, 7, kPlaced},
        Case{"ManagerSlowToTakeTheWindowIn", placement::Platform::kX, 7,
             {{Event::kShow, {kUnfix, kShow, kRecheck}},
              {Event::kRecheckDue, {kRecheck}, [](FakeDesk& d) { d.exposed = false; }, 500},
              {Event::kRecheckDue, {},
               [](FakeDesk& d) {
                   d.exposed = true;
                   Maximised(d);
               },
               500}}},
        Case{"RestoresAnsweredHoweverFast", placement::Platform::kX, 7,
             Then(kPlaced, Then(Times(20, {Event::kStateNormal, {kSoon}, Restored, 5}),
                                {{Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs},
                                 {Event::kStateMaximised, {}, Maximised},
                                 {Event::kRecheckDue, {}, nullptr, 500}}))},
        // A move or resize looks again, once: a recheck already due is not
        // started afresh.
        Case{"MovesLookAgainOnce", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kMovedOrResized, {kRecheck}, PanelComes},
                            {Event::kMovedOrResized, {}},
                            {Event::kRecheckDue, kAnswer, Restored, 400},
                            {Event::kStateMaximised, {}, Maximised},
                            {Event::kRecheckDue, {}, nullptr, 400}})},
        // A drop Qt never reports is found by the recheck.
        Case{"DropQtMissedFoundByTheRecheck", placement::Platform::kX, 7,
             {{Event::kShow, {kUnfix, kShow, kRecheck}},
              {Event::kRecheckDue, kAnswer, [](FakeDesk& d) { d.shown = true; }, 500},
              {Event::kRecheckDue, {}, Maximised, 500}}},
        // The user's full screen is left alone, and maximised again when
        // it ends (openbox takes the maximised state off meanwhile).
        Case{"FullScreenLeftAlone", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kStateFullScreen, {}, FullScreen},
                            {Event::kRecheckDue, {}, nullptr, 500},
                            {Event::kWorkAreaChanged, {kRecheck}},
                            {Event::kRecheckDue, {}, nullptr, 500},
                            {Event::kStateNormal, {kSoon}, Restored},
                             {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs},
                            {Event::kStateMaximised, {}, Maximised}})},
        Case{"MinimisedLeftAlone", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kStateMinimised, {},
                             [](FakeDesk& d) {
                                 d.state = {false, false, true};
                                 d.exposed = false;
                             }},
                            {Event::kRecheckDue, {}, nullptr, 500}})},
        // A manager that keeps the state on a frame that does not fit
        // (full screen ended behind a panel that came meanwhile): dropped
        // and taken again, at most kRefits times, then the form fits
        // itself and asks again when the desk changes.
        Case{"KeptOnAFrameThatDoesNotFitIsTakenAgain", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kStateFullScreen, {}, FullScreen},
                            {Event::kWorkAreaChanged, {kRecheck}, PanelComes},
                            {Event::kRecheckDue, {}, nullptr, 500},
                            {Event::kStateMaximised, {}, BackBehindThePanel},
                            {Event::kMovedOrResized, {kRecheck}},
                            {Event::kRecheckDue, {kRecheck}, nullptr, 500},
                            {Event::kRecheckDue, {kDrop, kRecheck}, nullptr, 500},
                            {Event::kStateNormal, {kSoon}, Restored},
                             {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs},
                            {Event::kStateMaximised, {}, Maximised},
                            {Event::kRecheckDue, {}, nullptr, 500}})},
        Case{"RefitBoundedThenTheFormFitsItself", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then({{Event::kWorkAreaChanged, {kRecheck}, PanelComes}},
                       Then(Times(Placement::kRefits, kRefit),
                            Then(InNameOnly({kFitWithPanel}),
                                 Then({{Event::kMovedOrResized, {kFitWithPanel}},
                                       // A new work area is a new chance.
                                       {Event::kWorkAreaChanged, {kUnfix, kShow, kRecheck}}},
                                      kRefit)))))},
        // A manager that works but lets requests pass unseen: asked at
        // most kUnanswered times in a row, then quiet; any sign from the
        // window system starts the count again.
        Case{"UnansweredRequestsBounded", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then({{Event::kStateNormal, {kSoon}, Restored},
                             {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}},
                       Then(Times(Placement::kUnanswered, {Event::kRecheckDue, kAnswer, nullptr, 500}),
                            {{Event::kRecheckDue, {}, nullptr, 500, placement::State::kQuiet},
                             // A new work area is a new chance.
                             {Event::kWorkAreaChanged, {kRecheck}, nullptr, 100,
                              placement::State::kKept},
                             {Event::kRecheckDue, kAnswer, nullptr, 500},
                             {Event::kRecheckDue, kAnswer, nullptr, 500},
                             {Event::kRecheckDue, kAnswer, nullptr, 500},
                             {Event::kRecheckDue, {}, nullptr, 500},
                             {Event::kStateNormal, {kSoon}},
                             {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs},
                             {Event::kRecheckDue, kAnswer, nullptr, 500}})))},
        // A manager that never keeps the window maximised: given up after
        // kFightDrops drops in a row, the frame fitted into the work area
        // and fitted again after each of the manager's moves; asked again
        // at a click, a new work area or a new manager.
        Case{"FightingManagerGivenUpAndFitted", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFit}, nullptr, 500},
                            {Event::kRecheckDue, {}, nullptr, 500},
                            {Event::kStateNormal, {}},
                            {Event::kMovedOrResized, {kFit}},
                            {Event::kUserInput, {kUnfix, kShow, kRecheck}},
                            {Event::kRecheckDue, kAnswer, nullptr, 500}})},
        Case{"GivenUpAskedAgainAtANewWorkArea", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFit}, nullptr, 500},
                            {Event::kWorkAreaChanged, {kUnfix, kShow, kRecheck}, PanelComes},
                            {Event::kRecheckDue, kAnswer, nullptr, 500}})},
        Case{"GivenUpAskedAgainLeavesAFullScreenAlone", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFit}, nullptr, 500},
                            {Event::kStateFullScreen, {}, FullScreen},
                            {Event::kWorkAreaChanged, {kUnfix, kRecheck}, PanelComes},
                            {Event::kRecheckDue, {}, nullptr, 500}})},
        Case{"GivenUpFitsTheWorkAreaOfNow", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFitWithPanel}, PanelComes, 500}})},
        // An idle manager keeps the state Qt wrote before the map on the
        // restored frame: maximised in name only is a drop too.
        Case{"IdleManagerKeepsTheStateInNameOnly", placement::Platform::kX, 7,
             Then({{Event::kShow, {kUnfix, kShow, kRecheck},
                    [](FakeDesk& d) {
                        d.shown = true;
                        d.state = {true, false, false};
                    }}},
                  Then(Times(Placement::kRefits, kRefit), InNameOnly({kFit})))},
        Case{"PauseInTheFightStartsTheCountAgain", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, kAnswer, nullptr, Placement::kFightGapMs + 1}})},
        // A manager that comes, changes or goes: the row is chosen again a
        // moment later, with a guard of its own.
        Case{"ManagerComesLater", placement::Platform::kX, 0,
             {{Event::kShow, {Hold(kScreen), kShow}},
              {Event::kManagerChanged, {kRechoose}, [](FakeDesk& d) { d.shown = true; }},
              {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, ManagerIs(9), 300},
              {Event::kRecheckDue, {}, Maximised, 500}}},
        // A manager that has just come is heard of a moment after its first
        // moves: a look or a move meanwhile leaves its window alone.
        Case{"BareXLeavesANewManagersWindowAlone", placement::Platform::kX, 0,
             {{Event::kShow, {Hold(kScreen), kShow}},
              {Event::kWorkAreaChanged, {kRecheck}},
              {Event::kRecheckDue, {}, ManagerIs(9), 500},
              {Event::kManagerChanged, {kRechoose}, [](FakeDesk& d) { d.shown = true; }},
              {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, nullptr, 300}}},
        Case{"GivenUpLeavesANewManagersMoveAlone", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFit}, nullptr, 500},
                            {Event::kMovedOrResized, {}, ManagerIs(9)},
                            {Event::kManagerChanged, {kRechoose}},
                            {Event::kMovedOrResized, {}},
                            {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, nullptr, 300}})},
        Case{"ManagerChangeThatIsNone", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kManagerChanged, {kRechoose}},
                            {Event::kRechooseDue, {}, nullptr, 300}})},
        Case{"ManagerReplacedDuringFullScreen", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kStateFullScreen, {}, FullScreen},
                            {Event::kManagerChanged, {kRechoose}},
                            {Event::kRechooseDue, {kUnfix, kRecheck}, ManagerIs(8), 300},
                            {Event::kRecheckDue, {}, nullptr, 500},
                            {Event::kStateNormal, {kSoon}, Restored},
                             {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}})},
        Case{"ManagerGoes", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kManagerChanged, {kRechoose}},
                            {Event::kRechooseDue, {Hold(kScreen), kShow}, ManagerIs(0), 300},
                            {Event::kStateNormal, {}}})},
        Case{"NewManagerAfterGivingUpAsksAgain", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFit}, nullptr, 500},
                            {Event::kManagerChanged, {kRechoose}},
                            {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, ManagerIs(9), 300},
                            {Event::kRecheckDue, kAnswer, nullptr, 500}})},
        // A new manager's guard counts from nothing: the old one's keeping
        // does not vouch for it.
        Case{"NewManagerHasAGuardOfItsOwn", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then({{Event::kManagerChanged, {kRechoose}},
                        {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, ManagerIs(9), 300}},
                       Then(Times(Placement::kFightDrops - 1,
                                  {Event::kRecheckDue, kAnswer, Restored, 500}),
                            {{Event::kRecheckDue, {kFit}, nullptr, 500}})))}),
    [](const auto& info) { return std::string(info.param.name); });

// A manager seen keeping the window maximised and whole, wherever the form
// first sees it, works: a user's restores that follow faster than any
// recheck are never given up on. A full screen is no such proof.
INSTANTIATE_TEST_SUITE_P(
    Kept, PlacementTest,
    ::testing::Values(
        Case{"AtTheStateChange", placement::Platform::kX, 7,
             Then({{Event::kShow, {kUnfix, kShow, kRecheck}},
                   {Event::kStateMaximised, {}, Maximised}},
                  Times(2 * Placement::kFightDrops, kRestoreAnswered))},
        Case{"AtAMove", placement::Platform::kX, 7,
             Then({{Event::kShow, {kUnfix, kShow, kRecheck}},
                   {Event::kMovedOrResized, {}, Maximised}},
                  Times(2 * Placement::kFightDrops, kRestoreAnswered))},
        Case{"AtTheRecheck", placement::Platform::kX, 7,
             Then({{Event::kShow, {kUnfix, kShow, kRecheck}},
                   {Event::kRecheckDue, {}, Maximised, 500}},
                  Times(2 * Placement::kFightDrops, kRestoreAnswered))},
        Case{"NotByAFullScreen", placement::Platform::kX, 7,
             Then({{Event::kShow, {kUnfix, kShow, kRecheck}},
                   {Event::kStateFullScreen, {}, FullScreen},
                   {Event::kMovedOrResized, {}},
                   {Event::kRecheckDue, {}, nullptr, 500},
                   {Event::kStateNormal, {kSoon}, Restored},
                   {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}},
                  Then(Times(Placement::kFightDrops - 2,
                             {Event::kRecheckDue, kAnswer, nullptr, 500}),
                       {{Event::kRecheckDue, {kFit}, nullptr, 500}}))},
        // Maximised in name, on a frame that spans only part of the area
        // one way: not whole.
        Case{"NotOnAPartOfTheArea", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then(InNameOnly({kDrop, kRecheck},
                                  [](FakeDesk& d) { d.frame = QRect(0, 0, 640, 1024); }),
                       InNameOnly({kDrop, kRecheck},
                                  [](FakeDesk& d) { d.frame = QRect(0, 0, 1280, 512); })))}),
    [](const auto& info) { return std::string(info.param.name); });

// What a manager left behind does not silence the next: its refits and
// unanswered requests count afresh, from its own keeping.
INSTANTIATE_TEST_SUITE_P(
    NewManager, PlacementTest,
    ::testing::Values(
        Case{"MayRefitAgain", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then({{Event::kWorkAreaChanged, {kRecheck}, PanelComes}},
                       Then(Times(Placement::kRefits, kRefit),
                            Then(InNameOnly({kFitWithPanel}),
                                 std::vector<Step>{
                                     {Event::kManagerChanged, {kRechoose}},
                                     {Event::kRechooseDue,
                                      {kUnfix, kShow, kRecheck},
                                      ManagerIs(9),
                                      300},
                                     {Event::kRecheckDue, {}, Maximised, 500},
                                     // Its frame extents go stale: maximised in name only.
                                     {Event::kMovedOrResized,
                                      {kRecheck},
                                      [](FakeDesk& d) { d.extents = QMargins(0, 37, 0, 37); }},
                                     {Event::kRecheckDue,
                                      {kRecheck},
                                      [](FakeDesk& d) { d.frame = QRect(0, 0, 1280, 1061); },
                                      500},
                                     {Event::kRecheckDue, {kDrop, kRecheck}, nullptr, 500}}))))},
        Case{"MayBeAskedAgain", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then({{Event::kStateNormal, {kSoon}, Restored},
                        {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}},
                       Then(Times(Placement::kUnanswered,
                                  {Event::kRecheckDue, kAnswer, nullptr, 500}),
                            {{Event::kRecheckDue, {}, nullptr, 500},
                             {Event::kManagerChanged, {kRechoose}},
                             {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, ManagerIs(9), 300},
                             {Event::kRecheckDue, {}, Maximised, 500},
                             // A drop Qt never reports, seen after a move.
                             {Event::kMovedOrResized, {kRecheck}, Restored},
                             {Event::kRecheckDue, kAnswer, nullptr, 500}})))}),
    [](const auto& info) { return std::string(info.param.name); });

// A bar the manager draws itself is reserved in its _NET_WORKAREA alone
// (fluxbox, icewm): the least area it keeps free; a manager may put a
// maximised frame's borders past the screen (icewm). Judged by what the
// user sees: the client and its title bar.
void ToolbarBelow(FakeDesk& d) {
    d.workAreaAtMost = kScreen;
    d.workArea = QRect(0, 0, 1280, 1004);
}
Change MaximisedAt(QRect frame, QMargins extents) {
    return [frame, extents](FakeDesk& d) {
        d.shown = true;
        d.state = {true, false, false};
        d.frame = frame;
        d.extents = extents;
    };
}
INSTANTIATE_TEST_SUITE_P(
    WorkAreas, PlacementTest,
    ::testing::Values(
        Case{"ToolbarInTheManagersWordOnly",
             placement::Platform::kX,
             7,
             {{Event::kShow, {kUnfix, kShow, kRecheck}, ToolbarBelow},
              {Event::kRecheckDue, {}, MaximisedAt(QRect(0, 0, 1280, 1004), {0, 19, 0, 3}), 500},
              // Maximised over its own bar (fluxbox's fullMaximization): the
              // manager's choice, which struts do not forbid.
              {Event::kMovedOrResized, {kRecheck}, MaximisedAt(kScreen, {0, 19, 0, 0})},
              {Event::kRecheckDue, {}, nullptr, 500},
              // Short of the bar: not whole.
              {Event::kMovedOrResized,
               {kRecheck},
               MaximisedAt(QRect(0, 0, 1280, 990), {0, 19, 0, 3})},
              {Event::kRecheckDue, {kRecheck}, nullptr, 500},
              {Event::kRecheckDue, {kDrop, kRecheck}, nullptr, 500}}},
        Case{"BordersPastTheScreensEdges",
             placement::Platform::kX,
             7,
             {{Event::kShow, {kUnfix, kShow, kRecheck}, ToolbarBelow},
              {Event::kRecheckDue, {}, MaximisedAt(QRect(-5, -5, 1290, 1014), {5, 24, 5, 5}), 500},
              // Its title bar off the top: not what a maximised window is.
              {Event::kMovedOrResized,
               {kRecheck},
               MaximisedAt(QRect(0, -21, 1280, 1025), {2, 21, 2, 2})},
              {Event::kRecheckDue, {kRecheck}, nullptr, 500}}},
        // One _NET_WORKAREA spans every monitor: on the monitor without the
        // panel it cuts what the manager rightly gives.
        Case{"AWorkAreaThatCutsTooMuch",
             placement::Platform::kX,
             7,
             {{Event::kShow,
               {kUnfix, kShow, kRecheck},
               [](FakeDesk& d) {
                   d.workAreaAtMost = kScreen;
                   d.workArea = kWithPanel;
               }},
              {Event::kRecheckDue, {}, MaximisedAt(kScreen, kTitleBar), 500}}}),
    [](const auto& info) { return std::string(info.param.name); });

void NoMaximising(FakeDesk& d) { d.maximises = false; }
void Tiled(FakeDesk& d) {
    d.shown = true;
    d.state = {};
    d.frame = QRect(7, 7, 1266, 1010);
    d.extents = {};
}

// A restore that a manager which works lets pass unseen, asked again
// kUnanswered times: then quiet.
const std::vector<Step> kQuietAfterARestore = Then(
    kPlaced, Then(kRestoreAnswered,
                  Then(Times(Placement::kUnanswered, {Event::kRecheckDue, kAnswer, nullptr, 500}),
                       {{Event::kRecheckDue, {}, nullptr, 500, placement::State::kQuiet}})));

// Full screens that another program asks for, tilers, and the quiet that
// a sign of the desk ends.
INSTANTIATE_TEST_SUITE_P(
    Desks, PlacementTest,
    ::testing::Values(
        // A tiler lists no maximised state: asked once, never again, its
        // size never fixed, whatever it does with the window.
        Case{"TilerAskedOnce",
             placement::Platform::kX,
             7,
             {{Event::kShow, {kUnfix, kShow}, NoMaximising},
              {Event::kMovedOrResized, {}, Tiled},
              {Event::kStateNormal, {}},
              {Event::kUserInput, {}},
              {Event::kWorkAreaChanged, {}, PanelComes},
              {Event::kStateFullScreen, {}, FullScreen},
              {Event::kStateNormal, {}, Tiled},
              // A manager that maximises takes its place: asked as usual.
              {Event::kManagerChanged, {kRechoose}},
              {Event::kRechooseDue,
               {kUnfix, kShow, kRecheck},
               [](FakeDesk& d) {
                   d.manager = 9;
                   d.maximises = true;
               },
               300}}},
        // An un-maximise and a full screen sent at once by another program:
        // the full screen is heard first, and no maximise spoils it.
        Case{"UnmaximiseOnTheWayToAFullScreen", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kFullScreenAsked, {}},
                            {Event::kStateNormal, {kSoon}, Restored, 5},
                            {Event::kAnswerDue, {kRecheck}, nullptr, Placement::kAnswerMs},
                            {Event::kStateFullScreen, {}, FullScreen, 20},
                            {Event::kRecheckDue, {}, nullptr, 430},
                            {Event::kStateNormal, {kSoon}, Restored},
                            {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}})},
        // What the answer finds: a full screen already held, or the window
        // maximised again meanwhile, needs no maximise.
        Case{"AnAnswerFindsAFullScreen", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kStateNormal, {kSoon}, Restored},
                            // openbox puts full screen in place of the maximised state
                            {Event::kAnswerDue,
                             {},
                             [](FakeDesk& d) {
                                 d.state = {false, true, false};
                                 d.frame = kScreen;
                             },
                             Placement::kAnswerMs},
                            {Event::kStateNormal, {kSoon}, Restored, 1000},
                            {Event::kAnswerDue, {}, Maximised, Placement::kAnswerMs}})},
        // Once held, a full screen is no longer one asked for: its end is
        // answered at once.
        Case{"AFullScreenHeldIsNoLongerAsked", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kFullScreenAsked, {}},
                            {Event::kStateFullScreen, {}, FullScreen, 20},
                            {Event::kStateNormal, {kSoon}, Restored, 100},
                            {Event::kAnswerDue, kAnswer, nullptr, Placement::kAnswerMs}})},
        // A look that falls due during a re-choice decides nothing: the
        // new manager is chosen in a moment.
        Case{"ALookDuringAReChoiceWaits", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kManagerChanged, {kRechoose}},
                            {Event::kRecheckDue, {}, Restored, 100},
                            {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, ManagerIs(9), 200}})},
        Case{"AnAnswerDuringAReChoiceWaits", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kStateNormal, {kSoon}, Restored},
                            {Event::kManagerChanged, {kRechoose}, nullptr, 10},
                            {Event::kAnswerDue, {}, nullptr, 40},
                            {Event::kRechooseDue, {kUnfix, kShow, kRecheck}, ManagerIs(9), 260}})},
        // A new work area gives a manager that keeps the window behind a
        // panel its refits again.
        Case{"ANewWorkAreaMayRefitAgain", placement::Platform::kX, 7,
             Then(kPlaced,
                  Then({{Event::kWorkAreaChanged, {kRecheck}, PanelComes}},
                       Then(Times(Placement::kRefits, kRefit),
                            Then({{Event::kWorkAreaChanged,
                                   {kRecheck},
                                   [](FakeDesk& d) { d.workArea = QRect(0, 0, 1280, 980); }}},
                                 kRefit))))},
        // At a fractional scale Qt's rounding may leave a pixel at an edge.
        Case{"QtsRoundingLeavesNoGap",
             placement::Platform::kX,
             7,
             {{Event::kShow, {kUnfix, kShow, kRecheck}, [](FakeDesk& d) { d.scale = 1.5; }},
              {Event::kRecheckDue, {}, MaximisedAt(QRect(0, 0, 1279, 1023), kTitleBar), 500}}},
        // A full screen asked for and refused: the look after it asks.
        Case{"FullScreenAskedButRefused", placement::Platform::kX, 7,
             Then(kPlaced, {{Event::kFullScreenAsked, {}},
                            {Event::kStateNormal, {kSoon}, Restored, 5},
                            {Event::kAnswerDue, {kRecheck}, nullptr, Placement::kAnswerMs},
                            {Event::kRecheckDue, {kRecheck}, nullptr, 150},
                            {Event::kRecheckDue, kAnswer, nullptr, 500}})},
        // Given up, a full screen that comes is never fitted away.
        Case{"GivenUpNeverFitsAFullScreen", placement::Platform::kX, 7,
             Then(kFights, {{Event::kRecheckDue, {kFit}, nullptr, 500},
                            {Event::kMovedOrResized, {}, FullScreen},
                            {Event::kFullScreenAsked, {}},
                            {Event::kMovedOrResized, {}, Restored}})},
        // A manager that maximised and was undone at once, faster than Qt
        // reads the state: its writes say it answered, so it is asked again.
        Case{"WritesTellAnAnsweredRequest", placement::Platform::kX, 7,
             Then(kQuietAfterARestore,
                  {{Event::kStateWritten, {kRecheck}, nullptr, 100, placement::State::kKept},
                   {Event::kRecheckDue, kAnswer, nullptr, 500}})},
        // Quiet after the bound, the user's resize is a change of the desk.
        Case{"AResizeEndsTheQuiet", placement::Platform::kX, 7,
             Then(kQuietAfterARestore, {{Event::kMovedOrResized,
                                         {kRecheck},
                                         [](FakeDesk& d) { d.frame = QRect(50, 50, 700, 500); },
                                         100,
                                         placement::State::kKept},
                                        {Event::kRecheckDue, kAnswer, nullptr, 500}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A manager that never answers, rechecked until the form gives up: the
// requests of the last look.
Requests GiveUpOn(FakeDesk& desk) {
    Placement placement;
    desk.shown = true;
    placement.Handle(Event::kShow, desk);
    Requests last;
    for (int i = 0; i < Placement::kFightDrops; ++i) {
        desk.now += 500;
        last = placement.Handle(Event::kRecheckDue, desk);
    }
    EXPECT_TRUE(placement.GaveUp());
    return last;
}

// No frame, no work area: nothing to fit into, so nothing is held.
TEST(PlacementFit, NeedsAWorkArea) {
    FakeDesk desk;
    desk.workArea = QRect();
    EXPECT_EQ(Text(GiveUpOn(desk)), Text({}));
}

// At scale 2 the fit is the work area less the borders, in Qt's pixels,
// never a pixel over a panel.
TEST(PlacementFit, IsInQtPixelsAtTheMonitorsScale) {
    FakeDesk desk;
    desk.scale = 2.0;
    desk.workArea = QRect(0, 0, 2560, 1520);
    desk.extents = QMargins(0, 74, 0, 0);
    EXPECT_EQ(Text(GiveUpOn(desk)), Text({Hold(QRect(0, 37, 1280, 723))}));
}

}  // namespace
