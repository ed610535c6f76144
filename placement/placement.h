#pragma once
// Where a form opened maximised lies: one policy, one row per desktop,
// chosen when the form is shown and again whenever an X window manager
// appears, is replaced or goes away. Each row is a few named states; the
// machine below moves between them on events and gives back requests.
//
// | desktop              | what the form does                                | states            |
// |----------------------|---------------------------------------------------|-------------------|
// | X, no window manager | fills its monitor, its size fixed; fills it again | kFillsScreen      |
// |                      | when the screen changes: nothing else sizes it    |                   |
// | X, a window manager  | asks the manager to maximise it, and asks again   | kAsked, kKept,    |
// |                      | after every un-maximise, by whatever route (a     | kLookingAgain,    |
// |                      | button, the keyboard, a resize, a double-click):  | kQuiet, kGivenUp  |
// |                      | the manager owns the frame and knows the panels   |                   |
// | X, a tiling manager  | takes its tile: asks once, then nothing; its size | kTiled            |
// |                      | is never fixed, so a float gets its own size      |                   |
// | Wayland compositor   | asks to be maximised; takes every size configured;| kAsked, kGivenUp  |
// |                      | asks again after every un-maximise                |                   |
// | anything else        | fills the screen, its size fixed (offscreen)      | kHoldsScreen      |
//
// | state          | what it means                              | leaves it                          |
// |----------------|--------------------------------------------|------------------------------------|
// | kUnshown       | not shown yet                              | kShow: the row's first state       |
// | kFillsScreen   | bare X: holds its monitor                  | a manager comes (re-choice); while |
// |                |                                            | it comes, nothing is filled        |
// | kHoldsScreen   | anything else: holds the screen            | never                              |
// | kAsked         | asked; the manager has never yet been seen | seen maximised and whole: kKept;   |
// |                | keeping the window maximised and whole     | kFightDrops drops: kGivenUp        |
// | kKept          | the manager works: every un-maximise is a  | kUnanswered asks unseen: kQuiet;   |
// |                | user's, answered however many and fast     | in name only: kLookingAgain        |
// | kLookingAgain  | the last look saw the window maximised on a| whole: kKept; again in name only:  |
// |                | frame that is not whole; one more decides  | drop and retake (kRefits), then    |
// |                |                                            | kGivenUp                           |
// | kQuiet         | a manager that works let the last asks     | an un-maximise, a move or resize,  |
// |                | pass: nothing until the desk changes       | the work area, a state written:    |
// |                |                                            | kKept                              |
// | kGivenUp       | the manager fights: the frame fitted into  | a click or key, a new work area or |
// |                | the work area, its size fixed (never while | manager: kAsked                    |
// |                | full screen or a new manager takes it in)  |                                    |
// | kTiled         | the manager maximises nothing (a tiler)    | a new manager (re-choice)          |
//
// Everywhere a full-screen state (the user's, the manager's, or one that
// another program has just asked for) is left alone: the form neither
// asks to be maximised nor sizes itself meanwhile. When it ends the form
// is maximised again.
//
// Under an X manager an un-maximise is answered kAnswerMs after it, once
// the window is still neither maximised nor full screen.
//
// Under an X manager the manager's word is trusted: the form is placed
// when _NET_WM_STATE says maximised and the frame fills the work area of
// its monitor (but for Qt's rounding), both in the screen's pixels whatever
// Qt's scale. The form looks itself (kRecheckMs after asking, after each
// move or resize, and when the work area changes) and asks again if not:
// Qt misses a drop that follows a maximise at once, and a manager may
// ignore a request. The frame is whole when what the user sees of it (the
// client and its title bar) lies inside the most the manager may take, and
// the frame covers the least it keeps free: a manager may draw its borders
// past the screen's edges.
//
// Only a manager that has never kept the window maximised and whole, yet
// drops it kFightDrops times in a row (each within kFightGapMs of the one
// before), is not asked any more. A manager may leave the window maximised
// on a frame that no longer fits (a panel came while the window was full
// screen): asking for a state the window has changes nothing, so the state
// is dropped and taken again; after kRefits such tries the form fits
// itself, as after a fight. A request that a manager which works lets pass
// with no change is made at most kUnanswered times in a row, and then
// none until the desk changes: a new work area, an un-maximise, a move or
// a resize, the manager writing the window's state. So the form never asks
// forever.
//
// The machine holds those decisions and nothing else: it sees no widget
// and no X connection. Events go in, with a view of the desk to read at
// that moment; requests come out as values, for the form to carry out.

#include <string>
#include <vector>

#include <QRect>

#include "placement/desk_view.h"

namespace placement {

enum class Desktop { kBareX, kXManager, kWayland, kOther };

enum class State {
    kUnshown,
    kFillsScreen,
    kHoldsScreen,
    kAsked,
    kKept,
    kLookingAgain,
    kQuiet,
    kGivenUp,
    kTiled,
};

enum class Event {
    kShow,         // the form is to be shown maximised
    kStateNormal,  // the window system's word: neither maximised, minimised nor full screen
    kStateMaximised,
    kStateMinimised,
    kStateFullScreen,
    kMovedOrResized,   // by the window system
    kUserInput,        // a click or key on the form, whichever control took it
    kManagerChanged,   // a manager appeared, was replaced or went, or took the window in
    kWorkAreaChanged,  // a panel came or went, the screen changed size
    kFullScreenAsked,  // a request for a full screen of the window went to the manager
    kStateWritten,     // the manager wrote the window's state: it acted, whatever Qt saw of it
    kRecheckDue,       // the timers the machine started
    kRechooseDue,
    kAnswerDue,
};

struct Request {
    enum class Kind {
        // Qt's own maximise: the state set before the first map, asked of
        // the manager only when Qt believes the window not maximised.
        kShowMaximised,
        // The manager asked to maximise the mapped window, whatever Qt
        // believes (the client message a title-bar button sends).
        kAskManager,
        // The manager asked to take the maximised state off.
        kDropMaximised,
        kHold,          // `place`, in Qt's device-independent pixels, its size fixed
        kUnfix,         // the size free again
        kStartRecheck,  // a timer of `ms` that falls due as kRecheckDue
        kStartRechoose,
        kStartAnswer,
    };
    Kind kind;
    QRect place{};
    int ms = 0;

    friend bool operator==(const Request&, const Request&) = default;
};
using Requests = std::vector<Request>;

// The names the tests' logs and failures print.
const char* Name(State state);
const char* Name(Event event);
const char* Name(Request::Kind kind);
std::string Describe(const Request& request);    // "Hold(0,37 1280x987)", "StartRecheck(500)"
std::string Describe(const Requests& requests);  // "{ Unfix ShowMaximised StartRecheck(500) }"

class Placement {
public:
    static constexpr int kFightDrops = 10;
    static constexpr int kFightGapMs = 1000;
    // How long after asking the form looks whether the manager did
    // maximise it.
    static constexpr int kRecheckMs = 500;
    // How long after a sign that the manager changed the form chooses its
    // row again: an old manager's windows take a moment to go.
    static constexpr int kRechooseMs = 300;
    // How long after an un-maximise under an X manager the form answers
    // it: long enough to hear a full screen asked right after it (a script
    // sends both), which a maximise reaching the manager later would spoil.
    static constexpr int kAnswerMs = 50;
    static constexpr int kRefits = 3;
    static constexpr int kUnanswered = 3;

    // Tells a manager that never keeps the window maximised from one that
    // works: counts the drops that follow each other closely, until the
    // manager has once kept the window maximised.
    class FightGuard {
    public:
        // The manager has the window maximised and whole: it works, and no
        // drop from now on is its fight.
        void Kept() { works_ = true; }
        bool Works() const { return works_; }
        // A drop at `ms`; true once a manager that never kept the window
        // has dropped it kFightDrops times in a row.
        bool Drop(qint64 ms);

    private:
        bool works_ = false;
        int inRow_ = 0;
        qint64 last_ = 0;
    };

    // What to do about `event`, reading the desk as it is now.
    Requests Handle(Event event, const DeskView& desk);

    State Now() const { return state_; }
    bool GaveUp() const { return state_ == State::kGivenUp; }

private:
    // One event's work: the desk to read and the requests made so far.
    struct Step {
        const DeskView& desk;
        Requests out;
        void Emit(Request::Kind kind, QRect place = {}, int ms = 0) {
            out.push_back({kind, place, ms});
        }
    };

    static Desktop RowFor(Platform platform, unsigned long manager);

    // One handler a state (those that share every answer share one).
    void OnBareX(Event event, Step& s);
    void OnManaged(Event event, Step& s);
    void OnGivenUp(Event event, Step& s);

    void Heard();
    void Choose(Step& s);
    void FillScreen(Step& s);
    void AnswerUnmaximise(Step& s);
    void Look(Step& s);
    void NoteKept(Step& s);
    void GiveUp(Step& s);
    void AskAgain(Step& s);
    void FitWorkArea(Step& s);
    void StartRecheck(Step& s);
    // Another manager than the row's runs, or the re-choice is due: what
    // the window does meanwhile is the new manager's doing.
    bool ManagerCame(const Step& s) const;
    // A full screen held, or asked for and not yet seen.
    bool FullScreen(const Step& s) const;
    // The state of a manager that is asked and answers: kKept once it has
    // kept the window, else kAsked.
    State Managed() const { return guard_.Works() ? State::kKept : State::kAsked; }

    Desktop row_ = Desktop::kOther;
    State state_ = State::kUnshown;
    unsigned long manager_ = 0;  // ManagerIdentity() when the row was chosen
    // The timers that run; a recheck that falls due during a re-choice
    // decides nothing on the old row's terms.
    struct {
        bool recheck = false;
        bool rechoose = false;
        bool answer = false;
    } timers_;
    int refits_ = 0;      // since the desk last changed
    int unanswered_ = 0;  // requests in a row the manager let pass unseen
    // A full screen asked for and not yet seen held: the manager may still
    // be carrying it out, and a maximise now would spoil it.
    bool fullScreenAsked_ = false;
    qint64 fullScreenAskedMs_ = 0;
    FightGuard guard_;
};

}  // namespace placement
