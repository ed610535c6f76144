#include "placement/placement.h"

#include <cmath>
#include <utility>

namespace placement {

using Kind = Request::Kind;

bool Placement::FightGuard::Drop(qint64 ms) {
    if (works_) return false;
    if (inRow_ > 0 && ms - last_ > kFightGapMs) inRow_ = 0;
    ++inRow_;
    last_ = ms;
    return inRow_ >= kFightDrops;
}

Desktop Placement::RowFor(Platform platform, unsigned long manager) {
    switch (platform) {
        case Platform::kX: return manager ? Desktop::kXManager : Desktop::kBareX;
        case Platform::kWayland: return Desktop::kWayland;
        case Platform::kOther: break;
    }
    return Desktop::kOther;
}

Requests Placement::Handle(Event event, const DeskView& desk) {
    Step s{desk, {}};
    // What every state does alike: the show, and a change of manager,
    // which chooses the row again a moment later.
    switch (event) {
        case Event::kShow: Choose(s); return std::move(s.out);
        case Event::kManagerChanged:
            timers_.rechoose = true;
            s.Emit(Kind::kStartRechoose, {}, kRechooseMs);
            return std::move(s.out);
        case Event::kRechooseDue: {
            timers_.rechoose = false;
            // Another manager is another row, or the same row asked afresh.
            // Bare X fills the screen again: a manager that came and went
            // meanwhile may have moved the window.
            const unsigned long manager = desk.ManagerIdentity();
            if (RowFor(desk.Kind(), manager) != row_ || manager != manager_ ||
                row_ == Desktop::kBareX)
                Choose(s);
            return std::move(s.out);
        }
        case Event::kFullScreenAsked:
            fullScreenAsked_ = true;
            fullScreenAskedMs_ = desk.NowMs();
            return {};
        case Event::kStateFullScreen: fullScreenAsked_ = false; break;
        case Event::kAnswerDue:
            timers_.answer = false;
            if (timers_.rechoose) return {};
            break;
        case Event::kRecheckDue:
            timers_.recheck = false;
            // A manager came, changed or went: nothing is decided on the old
            // row's terms meanwhile (filling the screen would take a new
            // manager's window out of its full screen).
            if (timers_.rechoose) return {};
            break;
        default: break;
    }
    switch (state_) {
        case State::kUnshown:
        case State::kHoldsScreen:
        case State::kTiled: break;
        case State::kFillsScreen: OnBareX(event, s); break;
        case State::kAsked:
        case State::kKept:
        case State::kLookingAgain:
        case State::kQuiet: OnManaged(event, s); break;
        case State::kGivenUp: OnGivenUp(event, s); break;
    }
    return std::move(s.out);
}

// Nobody un-maximises on bare X; the window looks whether it still fills
// the (perhaps resized) screen.
void Placement::OnBareX(Event event, Step& s) {
    switch (event) {
        // A manager that has just come is heard of in a moment; its window
        // is its own meanwhile (it may have taken it in full screen).
        case Event::kRecheckDue:
            if (!ManagerCame(s)) FillScreen(s);
            break;
        case Event::kWorkAreaChanged: StartRecheck(s); break;
        default: break;
    }
}

void Placement::OnManaged(Event event, Step& s) {
    const bool x = row_ == Desktop::kXManager;
    switch (event) {
        // Every un-maximise is answered by asking again, whoever sent it:
        // the title-bar button, the keyboard, a double-click, another program.
        case Event::kStateNormal:
            Heard();
            if (!x) {
                AnswerUnmaximise(s);
                break;
            }
            timers_.answer = true;
            s.Emit(Kind::kStartAnswer, {}, kAnswerMs);
            break;
        // Still un-maximised, and no full screen on the way.
        case Event::kAnswerDue: {
            const WindowState state = s.desk.State();
            if (!state.maximised && !state.fullScreen && !state.hidden) AnswerUnmaximise(s);
            break;
        }
        case Event::kStateMaximised: NoteKept(s); break;
        // The manager acted, whatever Qt made of it (it reads the state when
        // it comes to it, and misses a change undone at once): the look
        // sees what came of it.
        case Event::kStateWritten:
            Heard();
            if (x && !timers_.recheck) StartRecheck(s);
            break;
        case Event::kMovedOrResized:
            if (!x) break;
            Heard();
            NoteKept(s);
            if (!timers_.recheck) StartRecheck(s);
            break;
        case Event::kRecheckDue:
            if (x) Look(s);
            break;
        // A new work area is a new chance for a manager that left the frame
        // where it no longer fits, and for one that let requests pass.
        case Event::kWorkAreaChanged:
            refits_ = 0;
            Heard();
            if (x) StartRecheck(s);
            break;
        // A full screen is the user's to end, and a minimised window the
        // user's to bring back.
        default: break;
    }
}

// A sign that the last request was not let pass unseen: the window or the
// desk changed, or the manager wrote the window's state.
void Placement::Heard() {
    unanswered_ = 0;
    if (state_ == State::kQuiet) state_ = State::kKept;
}

// The manager will not keep the window maximised: the form asks again only
// at a user's action on it, or a new work area or manager.
void Placement::OnGivenUp(Event event, Step& s) {
    switch (event) {
        case Event::kUserInput: AskAgain(s); break;
        // The manager may still act on requests made before the form
        // gave up: the fit is made again after each of its moves.
        case Event::kMovedOrResized:
            if (row_ == Desktop::kXManager) FitWorkArea(s);
            break;
        case Event::kWorkAreaChanged:
            refits_ = unanswered_ = 0;
            AskAgain(s);
            break;
        default: break;
    }
}

// The row of the policy for the desktop of now; a new manager starts with
// a guard of its own, and a form that had given up asks again.
void Placement::Choose(Step& s) {
    manager_ = s.desk.ManagerIdentity();
    row_ = RowFor(s.desk.Kind(), manager_);
    guard_ = FightGuard();
    refits_ = unanswered_ = 0;
    switch (row_) {
        case Desktop::kBareX:
            state_ = State::kFillsScreen;
            FillScreen(s);
            break;
        case Desktop::kOther:
            state_ = State::kHoldsScreen;
            FillScreen(s);
            break;
        case Desktop::kXManager:
            state_ = s.desk.ManagerMaximises() ? State::kAsked : State::kTiled;
            // No size is held: the manager owns the maximised size and may
            // change it, and a held one stops managers from maximising
            // (mutter refuses when the least size fills the work area,
            // openbox drops the state when the size is fixed).
            s.Emit(Kind::kUnfix);
            // A full screen the new manager keeps is left alone. A manager
            // that comes later adopts the window with the state Qt set.
            if (!s.desk.Shown() || (!FullScreen(s) && !s.desk.ToolkitFullScreen()))
                s.Emit(Kind::kShowMaximised);
            // A tiler takes the window into a tile whatever it asks: the
            // first request is the only one.
            if (state_ == State::kAsked) StartRecheck(s);  // a manager may never answer at all
            break;
        case Desktop::kWayland:
            state_ = State::kAsked;
            s.Emit(Kind::kShowMaximised);
            break;
    }
}

// Nobody else will size the window, so it is its monitor's size before it
// is first mapped, and again whenever the screen changes. The maximised
// state is still set, for whoever reads it.
void Placement::FillScreen(Step& s) {
    s.Emit(Kind::kHold, s.desk.ScreenGeometry());
    s.Emit(Kind::kShowMaximised);
}

void Placement::AnswerUnmaximise(Step& s) {
    // An un-maximise on the way to a full screen (another program sends
    // both at once): a maximise would reach the manager after the full
    // screen and spoil it. The look settles it.
    if (fullScreenAsked_ && row_ == Desktop::kXManager) {
        StartRecheck(s);
        return;
    }
    if (guard_.Drop(s.desk.NowMs())) {
        GiveUp(s);
        return;
    }
    if (!s.desk.ToolkitFullScreen()) s.Emit(Kind::kShowMaximised);
    if (row_ != Desktop::kXManager) return;
    // Qt asks only when it believes the window not maximised; after a
    // manager took the window in and dropped the state, only our own
    // request reaches it.
    s.Emit(Kind::kAskManager);
    StartRecheck(s);
}

namespace {

// The frame lies inside the work area of its monitor and fills it, but for
// the pixels Qt's rounding to its own may leave at each edge. A frame a
// little smaller is not maximised: it is where another manager, or the
// form itself, put the window, which a manager that never maximises leaves
// as it found it.
//
// What the user sees (the client and its title bar) must lie inside the
// most the manager may take, and the frame cover the least it keeps free:
// a manager may draw its borders past the screen's edges (the top border
// taken as thick as the bottom one).
bool Whole(const DeskView& desk) {
    const QRect frame = desk.Frame();
    const QRect least = desk.WorkArea();
    const QRect most = desk.WorkAreaAtMost();
    const QMargins e = desk.FrameExtents();
    const QRect seen = frame.marginsRemoved(QMargins(e.left(), e.bottom(), e.right(), e.bottom()));
    const int slack = 2 * int(std::ceil(desk.MonitorOf(frame).scale));
    return !frame.isEmpty() && most.contains(seen) && frame.left() - least.left() <= slack &&
           frame.top() - least.top() <= slack && least.right() - frame.right() <= slack &&
           least.bottom() - frame.bottom() <= slack;
}

}  // namespace

// A manager may ignore a request, never answer at all, or keep the state
// on a frame that is not maximised (an idle manager keeps the state Qt
// wrote before the first map): the form looks itself.
void Placement::Look(Step& s) {
    // A full screen asked for a moment ago: the manager is carrying it out.
    if (fullScreenAsked_ && s.desk.NowMs() - fullScreenAskedMs_ < kRecheckMs) {
        StartRecheck(s);
        return;
    }
    fullScreenAsked_ = false;
    // Minimised or full screen: the user's to end.
    const WindowState state = s.desk.State();
    if (state.hidden || state.fullScreen) return;
    // Not yet on the screen: the manager has not taken it in (a slow start).
    if (!s.desk.Exposed()) {
        StartRecheck(s);
        return;
    }
    const bool lookedBefore = state_ == State::kLookingAgain;
    if (lookedBefore) state_ = Managed();
    if (state.maximised && Whole(s.desk)) {
        guard_.Kept();
        state_ = State::kKept;
        return;
    }
    // Maximised in name only: asking for a state the window has changes
    // nothing, so the state is dropped and taken again; where that does not
    // help either, the form fits itself. Only once the next look sees the
    // same: a look may fall while the manager is still reframing the window.
    if (state.maximised) {
        if (!lookedBefore) {
            state_ = State::kLookingAgain;
            StartRecheck(s);
        } else if (refits_ < kRefits) {
            // The manager fits the frame to the work area of now when it
            // maximises afresh; the un-maximise it answers with is answered
            // like any other.
            ++refits_;
            s.Emit(Kind::kDropMaximised);
            StartRecheck(s);
        } else {
            GiveUp(s);
        }
        return;
    }
    // A manager that never kept the window: a drop, which the guard counts.
    if (!guard_.Works()) {
        AnswerUnmaximise(s);
        return;
    }
    // A manager that works let the last request pass: asked again a few
    // times, then left until the desk changes.
    if (state_ == State::kQuiet) return;
    if (unanswered_ == kUnanswered) {
        state_ = State::kQuiet;
        unanswered_ = 0;
        return;
    }
    ++unanswered_;
    AnswerUnmaximise(s);
}

// A manager seen keeping the window maximised and whole, as soon as it
// does, works: a user's restores that follow at once (sooner than a
// recheck) are never its fight.
void Placement::NoteKept(Step& s) {
    if (guard_.Works()) return;
    const WindowState state = s.desk.State();
    if (!state.maximised || state.fullScreen || state.hidden || !Whole(s.desk)) return;
    guard_.Kept();
    if (state_ == State::kAsked) state_ = State::kKept;
}

void Placement::GiveUp(Step& s) {
    state_ = State::kGivenUp;
    if (row_ == Desktop::kXManager) FitWorkArea(s);
}

// After giving up: a user's action, or a new manager or work area, is a
// new chance for the manager.
void Placement::AskAgain(Step& s) {
    state_ = State::kAsked;
    guard_ = FightGuard();
    s.Emit(Kind::kUnfix);
    // Qt's maximise would end a full screen the user took meanwhile; its
    // end is answered like any un-maximise.
    if (!FullScreen(s) && !s.desk.ToolkitFullScreen()) s.Emit(Kind::kShowMaximised);
    if (row_ == Desktop::kXManager) StartRecheck(s);
}

// The manager will not keep the window maximised: its whole frame goes
// where a maximised one would lie, and stays that size. The frame of a
// window that is not maximised may be wider than a maximised one's (side
// borders), so the client is the work area less the borders of now.
//
// Never during a full screen: a size of the form's own would end it
// (awesome drops the state at a resize). Nor while a manager that has just
// come takes the window in: the fit would fight it, on the old row's terms.
void Placement::FitWorkArea(Step& s) {
    const QRect area = s.desk.WorkArea();
    if (area.isEmpty() || FullScreen(s) || ManagerCame(s)) return;
    const QRect client = area.marginsRemoved(s.desk.FrameExtents());
    s.Emit(Kind::kHold, DeviceIndependentInside(client, s.desk.MonitorOf(client)));
}

bool Placement::ManagerCame(const Step& s) const {
    return timers_.rechoose || s.desk.ManagerIdentity() != manager_;
}

bool Placement::FullScreen(const Step& s) const {
    return fullScreenAsked_ || s.desk.State().fullScreen;
}

void Placement::StartRecheck(Step& s) {
    timers_.recheck = true;
    s.Emit(Kind::kStartRecheck, {}, kRecheckMs);
}

}  // namespace placement
