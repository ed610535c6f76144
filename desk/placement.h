#pragma once
// Where a form opened maximised lies: one policy, one row per desktop,
// chosen when the form is shown and again whenever an X window manager
// appears, is replaced or goes away:
//
// | desktop              | what the form does                                | why                                   |
// |----------------------|---------------------------------------------------|---------------------------------------|
// | X, no window manager | fills its monitor, its size fixed; fills it again | nothing else will maximise it and     |
// |                      | when the screen changes                           | nothing answers a request: no wait    |
// | X, a window manager  | asks the manager to maximise it, and asks again   | the manager owns the frame and knows  |
// |                      | after every un-maximise, by whatever route (a     | the work area (panels); a size of our |
// |                      | button, the keyboard, a resize, a double-click)   | own would hang off the screen         |
// | Wayland compositor   | asks to be maximised; takes every size configured;| a maximised surface must take exactly |
// |                      | asks again after every un-maximise                | the configured size                   |
// | anything else        | fills the screen, its size fixed (offscreen)      | as on bare X                          |
//
// Everywhere a full-screen state (the user's, the manager's) is left alone;
// when it ends the form is maximised again.
//
// Under an X manager the manager's word is trusted: the form is placed
// when _NET_WM_STATE says maximised and the frame fills the work area of
// its monitor (but for Qt's rounding), both in the screen's pixels whatever
// Qt's scale. The form looks itself (kRecheckMs after asking, after each
// move or resize, and when the work area changes) and asks again if not:
// Qt misses a drop that follows a maximise at once, and a manager may
// ignore a request.
//
// Only a manager that has never kept the window maximised and whole (as
// seen at a recheck, or at any move, resize or state change of the window),
// yet drops it kFightDrops times in a row (each within kFightGapMs of the
// one before), is not asked any more: the form then fits its frame into
// the work area, its size fixed, and asks again at the next user action on
// it or change of manager or work area. A manager that has kept it once
// works, and every later un-maximise is a user's, answered however many
// and however fast.
//
// A manager may leave the window maximised on a frame that no longer fits
// (a panel came while the window was full screen), or never move it at
// all: asking for a state the window has changes nothing. Seen so at two
// looks in a row, the state is dropped and taken again, so the manager fits
// the window anew; after kRefits such tries the form fits itself, as after
// a fight. A request that a manager which works lets pass with no change
// at all is made at most kUnanswered times in a row, and the form is then
// quiet until the desk changes (a manager, a work area). So the form never
// asks forever.
//
// The machine below holds those decisions and nothing else: it sees no
// widget and no X connection. Events go in, with a view of the desk to
// read; requests come out as values, for the form to carry out.

#include <vector>

#include <QRect>

#include "desk/desk_view.h"

namespace desk {

enum class Desktop { kBareX, kXManager, kWayland, kOther };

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
    kRecheckDue,       // the timers the machine started
    kRechooseDue,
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
    };
    Kind kind;
    QRect place{};
    int ms = 0;

    friend bool operator==(const Request&, const Request&) = default;
};
using Requests = std::vector<Request>;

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

    bool GaveUp() const { return gaveUp_; }

private:
    static Desktop RowFor(Platform platform, unsigned long manager);

    void Choose();
    void Answer(Event event);
    void FillScreen();
    void AnswerUnmaximise();
    void Recheck();
    void Refit();
    void NoteKept();
    bool Whole() const;
    void GiveUp();
    void AskAgain();
    void FitWorkArea();
    void DeskChanged();
    void StartRecheck();
    void Emit(Request::Kind kind, QRect place = {}, int ms = 0);

    Desktop row_ = Desktop::kOther;
    unsigned long manager_ = 0;  // ManagerIdentity() when the row was chosen
    bool gaveUp_ = false;        // the manager fights: no more requests
    bool recheckPending_ = false;
    bool rechoosePending_ = false;
    bool inNameOnly_ = false;  // the last look saw the window maximised in name only
    int refits_ = 0;           // since the desk last changed
    int unanswered_ = 0;       // requests in a row the manager let pass unseen
    FightGuard guard_;

    const DeskView* desk_ = nullptr;  // during Handle
    Requests out_;
};

}  // namespace desk
