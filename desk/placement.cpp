#include "desk/placement.h"

#include <cmath>
#include <utility>

namespace desk {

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
    desk_ = &desk;
    out_.clear();
    switch (event) {
        case Event::kShow: Choose(); break;
        case Event::kRechooseDue: {
            rechoosePending_ = false;
            // Another manager is another row, or the same row asked afresh.
            // Bare X fills the screen again: a manager that came and went
            // meanwhile may have moved the window.
            const unsigned long manager = desk.ManagerIdentity();
            if (RowFor(desk.Kind(), manager) != row_ || manager != manager_ ||
                row_ == Desktop::kBareX)
                Choose();
            break;
        }
        case Event::kRecheckDue:
            recheckPending_ = false;
            Recheck();
            break;
        case Event::kManagerChanged:
            rechoosePending_ = true;
            Emit(Kind::kStartRechoose, {}, kRechooseMs);
            break;
        case Event::kWorkAreaChanged: DeskChanged(); break;
        default:
            // Only the rows that ask hear the window's own events.
            if (row_ == Desktop::kXManager || row_ == Desktop::kWayland) Answer(event);
            break;
    }
    desk_ = nullptr;
    return std::move(out_);
}

// The row of the policy for the desktop of now; a new manager starts with
// a guard of its own, and a form that had given up asks again.
void Placement::Choose() {
    manager_ = desk_->ManagerIdentity();
    row_ = RowFor(desk_->Kind(), manager_);
    guard_ = FightGuard();
    gaveUp_ = false;
    refits_ = unanswered_ = 0;
    switch (row_) {
        case Desktop::kBareX:
        case Desktop::kOther: FillScreen(); break;
        case Desktop::kXManager:
            // No size is held: the manager owns the maximised size and may
            // change it, and a held one stops managers from maximising
            // (mutter refuses when the least size fills the work area,
            // openbox drops the state when the size is fixed).
            Emit(Kind::kUnfix);
            // A full screen the new manager keeps is left alone. A manager
            // that comes later adopts the window with the state Qt set.
            if (!desk_->Shown() || !desk_->State().fullScreen) Emit(Kind::kShowMaximised);
            StartRecheck();  // a manager may never answer at all
            break;
        case Desktop::kWayland: Emit(Kind::kShowMaximised); break;
    }
}

void Placement::Answer(Event event) {
    switch (event) {
        case Event::kUserInput: AskAgain(); break;
        // Every un-maximise is answered by asking again, whoever sent it:
        // the title-bar button, the keyboard, a double-click, another program.
        case Event::kStateNormal:
            unanswered_ = 0;
            AnswerUnmaximise();
            break;
        case Event::kStateMaximised: NoteKept(); break;
        // A full screen is the user's to end, and a minimised window the
        // user's to bring back.
        case Event::kStateMinimised:
        case Event::kStateFullScreen: break;
        case Event::kMovedOrResized:
            if (row_ != Desktop::kXManager) break;
            // The manager may still act on requests made before the form
            // gave up: the fit is made again after each of its moves.
            if (gaveUp_) {
                FitWorkArea();
                break;
            }
            NoteKept();
            if (!recheckPending_) StartRecheck();
            break;
        default: break;
    }
}

// Nobody else will size the window, so it is its monitor's size before it
// is first mapped, and again whenever the screen changes. The maximised
// state is still set, for whoever reads it.
void Placement::FillScreen() {
    Emit(Kind::kHold, desk_->ScreenGeometry());
    Emit(Kind::kShowMaximised);
}

void Placement::AnswerUnmaximise() {
    if (gaveUp_) return;
    if (guard_.Drop(desk_->NowMs())) {
        GiveUp();
        return;
    }
    Emit(Kind::kShowMaximised);
    if (row_ != Desktop::kXManager) return;
    // Qt asks only when it believes the window not maximised; after a
    // manager took the window in and dropped the state, only our own
    // request reaches it.
    Emit(Kind::kAskManager);
    StartRecheck();
}

// A manager may ignore a request, never answer at all, or keep the state
// on a frame that is not maximised (an idle manager keeps the state Qt
// wrote before the first map): the form looks itself. On bare X it
// looks whether it still fills the (perhaps resized) screen.
void Placement::Recheck() {
    // A manager came, changed or went: the row is chosen again in a moment,
    // and nothing is decided on the old row's terms meanwhile (filling the
    // screen would take a new manager's window out of its full screen).
    if (rechoosePending_) return;
    if (row_ == Desktop::kBareX) {
        FillScreen();
        return;
    }
    if (row_ != Desktop::kXManager) return;
    // Minimised or full screen: the user's to end.
    const WindowState state = desk_->State();
    if (state.hidden || state.fullScreen) return;
    // Not yet on the screen: the manager has not taken it in (a slow start).
    if (!desk_->Exposed()) {
        StartRecheck();
        return;
    }
    const bool inNameOnlyBefore = std::exchange(inNameOnly_, false);
    if (state.maximised && Whole()) {
        guard_.Kept();
        return;
    }
    // Maximised in name only: asking for a state the window has changes
    // nothing, so the state is dropped and taken again; where that does not
    // help either, the form fits itself. Only once the next look sees the
    // same: a look may fall while the manager is still reframing the window.
    if (state.maximised) {
        if (!inNameOnlyBefore) {
            inNameOnly_ = true;
            StartRecheck();
        } else if (refits_ < kRefits) {
            Refit();
        } else {
            GiveUp();
        }
        return;
    }
    // A manager that never kept the window: a drop, which the guard counts.
    if (!guard_.Works()) {
        AnswerUnmaximise();
        return;
    }
    // A manager that works let the last request pass: asked again a few
    // times, then left until the desk changes.
    if (unanswered_ < kUnanswered) {
        ++unanswered_;
        AnswerUnmaximise();
    }
}

// The manager fits the frame to the work area of now when it maximises
// afresh. The un-maximise it answers with is answered like any other.
void Placement::Refit() {
    ++refits_;
    Emit(Kind::kDropMaximised);
    StartRecheck();
}

// A manager seen keeping the window maximised and whole, as soon as it
// does, works: a user's restores that follow at once (sooner than a
// recheck) are never its fight.
void Placement::NoteKept() {
    if (row_ != Desktop::kXManager || guard_.Works()) return;
    const WindowState state = desk_->State();
    if (state.maximised && !state.fullScreen && !state.hidden && Whole()) guard_.Kept();
}

// The frame lies inside the work area of its monitor and fills it, but for
// the pixels Qt's rounding to its own may leave at each edge. A frame a
// little smaller is not maximised: it is where another manager, or the
// form itself, put the window, which a manager that never maximises leaves
// as it found it.
bool Placement::Whole() const {
    const QRect frame = desk_->Frame();
    const QRect area = desk_->WorkArea();
    const int slack = 2 * int(std::ceil(desk_->MonitorOf(frame).scale));
    return area.contains(frame) && frame.left() - area.left() <= slack &&
           frame.top() - area.top() <= slack && area.right() - frame.right() <= slack &&
           area.bottom() - frame.bottom() <= slack;
}

void Placement::GiveUp() {
    gaveUp_ = true;
    if (row_ == Desktop::kXManager) FitWorkArea();
}

// After giving up: a user's action, or a new manager or work area, is a
// new chance for the manager.
void Placement::AskAgain() {
    if (!gaveUp_) return;
    gaveUp_ = false;
    guard_ = FightGuard();
    Emit(Kind::kUnfix);
    // Qt's maximise would end a full screen the user took meanwhile; its
    // end is answered like any un-maximise.
    if (!desk_->State().fullScreen) Emit(Kind::kShowMaximised);
    if (row_ == Desktop::kXManager) StartRecheck();
}

// The manager will not keep the window maximised: its whole frame goes
// where a maximised one would lie, and stays that size. The frame of a
// window that is not maximised may be wider than a maximised one's (side
// borders), so the client is the work area less the borders of now.
void Placement::FitWorkArea() {
    const QRect area = desk_->WorkArea();
    if (area.isEmpty()) return;
    const QRect client = area.marginsRemoved(desk_->FrameExtents());
    Emit(Kind::kHold, DeviceIndependentInside(client, desk_->MonitorOf(client)));
}

// A new work area is a new chance for a manager that fought, and for one
// that left the frame where it no longer fits.
void Placement::DeskChanged() {
    refits_ = unanswered_ = 0;
    if (gaveUp_)
        AskAgain();
    else if (row_ == Desktop::kBareX || row_ == Desktop::kXManager)
        StartRecheck();
}

void Placement::StartRecheck() {
    recheckPending_ = true;
    Emit(Kind::kStartRecheck, {}, kRecheckMs);
}

void Placement::Emit(Request::Kind kind, QRect place, int ms) { out_.push_back({kind, place, ms}); }

}  // namespace desk
