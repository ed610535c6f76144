#include "toolkit/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "toolkit/x_desk_watch.h"
#include "toolkit/x_desktop.h"
#include "toolkit/x_pixels.h"

namespace toolkit {

using x_desktop::DeskChange;

bool Form::FightGuard::Drop(qint64 ms) {
    if (works_) return false;
    if (inRow_ > 0 && ms - last_ > kFightGapMs) inRow_ = 0;
    ++inRow_;
    last_ = ms;
    return inRow_ >= kFightDrops;
}

Form::Form() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    clock_.start();
    recheck_.setSingleShot(true);
    QObject::connect(&recheck_, &QTimer::timeout, this, [this] { Recheck(); });
    rechoose_.setSingleShot(true);
    QObject::connect(&rechoose_, &QTimer::timeout, this, [this] {
        // Another manager is another row, or the same row asked afresh.
        const unsigned long manager = x_desktop::ManagerIdentity();
        if (DetectDesktop(manager) != desktop_ || manager != manager_) Choose();
    });
}

Form::~Form() = default;

void Form::SetRestoredPlacement(const QRect& placement) {
    move(placement.topLeft());  // a top-level's position is its frame's
    resize(placement.size());
}

// `manager` is x_desktop::ManagerIdentity(), asked once by the caller.
Form::Desktop Form::DetectDesktop(unsigned long manager) {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return Desktop::kWayland;
    if (platform == QLatin1String("xcb")) return manager ? Desktop::kXManager : Desktop::kBareX;
    return Desktop::kOther;
}

void Form::ShowMaximized() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        x_desktop::PrepareAtoms();
        create();  // the hint must be on the window before its first map
        x_desktop::AllowMaximiseWithoutButtons(windowHandle());
        watch_ = std::make_unique<x_desktop::DeskWatch>(windowHandle(),
                                                        [this](DeskChange c) { DeskChanged(c); });
    }
    Choose();
}

// The row of the policy for the desktop of now; a new manager starts with
// a guard of its own, and a form that had given up asks again.
void Form::Choose() {
    manager_ = x_desktop::ManagerIdentity();
    desktop_ = DetectDesktop(manager_);
    guard_ = FightGuard();
    gaveUp_ = false;
    switch (desktop_) {
        case Desktop::kBareX:
        case Desktop::kOther: FillScreen(); break;
        case Desktop::kXManager:
            Unfix();
            // A full screen the new manager keeps is left alone. A manager
            // that comes later adopts the window with the state Qt set.
            if (!isVisible() || !x_desktop::ReadState(windowHandle()).fullScreen)
                AskToBeMaximised();
            recheck_.start(kRecheckMs);  // a manager may never answer at all
            break;
        case Desktop::kWayland: AskToBeMaximised(); break;
    }
}

// Nobody else will size the window, so it is its monitor's size before it
// is first mapped, and again whenever the screen changes. The maximised
// state is still set, for whoever reads it.
void Form::FillScreen() {
    if (const QScreen* s = screen()) Hold(s->geometry());
    showMaximized();
}

// No size is held: the manager owns the maximised size and may change it
// (a panel appears), and a held one stops managers from maximising (mutter
// refuses when the least size fills the work area, openbox drops the state
// when the size is fixed). A Wayland compositor ends the connection of a
// maximised surface that does not take the size configured. A resize
// un-maximises, and is answered like any un-maximise.
void Form::AskToBeMaximised() {
    asked_ = true;
    showMaximized();
}

// Puts the form at `place`, its size fixed there; nothing is asked of the
// window system when it is there already (each move or resize the form
// makes comes back to it as an event).
void Form::Hold(const QRect& place) {
    if (geometry() == place && minimumSize() == place.size() && maximumSize() == place.size())
        return;
    Unfix();
    setGeometry(place);
    setFixedSize(place.size());
}

void Form::Unfix() {
    if (minimumSize() != QSize(0, 0)) setMinimumSize(0, 0);
    if (maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Every un-maximise is answered by asking again, whoever sent it: the
// title-bar button, the keyboard, a double-click, another program.
void Form::AnswerUnmaximise() {
    if (gaveUp_) return;
    if (guard_.Drop(clock_.elapsed())) {
        GiveUp();
        return;
    }
    showMaximized();
    if (desktop_ != Desktop::kXManager) return;
    // Qt asks only when it believes the window not maximised; after a
    // manager took the window in and dropped the state, only our own
    // request reaches it.
    x_desktop::RequestMaximised(windowHandle());
    recheck_.start(kRecheckMs);
}

// A manager may ignore a request, never answer at all, or keep the state
// on a frame that is not maximised (an idle manager keeps the state Qt
// wrote before the first map): the form looks itself. On bare X it
// looks whether it still fills the (perhaps resized) screen.
void Form::Recheck() {
    if (gaveUp_) return;
    if (desktop_ == Desktop::kBareX) {
        FillScreen();
        return;
    }
    if (desktop_ != Desktop::kXManager) return;
    // Not yet on the screen: the manager has not taken it in (a slow start).
    if (!windowHandle() || !windowHandle()->isExposed()) {
        recheck_.start(kRecheckMs);
        return;
    }
    const x_desktop::WindowState state = x_desktop::ReadState(windowHandle());
    if (state.hidden || isMinimized() || state.fullScreen) return;
    const bool whole = PlacedByManager();
    if (state.maximised && whole) {
        guard_.Kept();
        return;
    }
    // Not maximised, or in name only (the frame is not where a maximised
    // one lies): a drop, which the guard counts.
    AnswerUnmaximise();
}

// A manager seen keeping the window maximised and whole, as soon as it
// does, works: a user's restores that follow at once (sooner than a
// recheck) are never its fight.
void Form::NoteKept() {
    if (desktop_ != Desktop::kXManager || guard_.Works() || !windowHandle() ||
        !windowHandle()->isExposed())
        return;
    const x_desktop::WindowState state = x_desktop::ReadState(windowHandle());
    if (state.maximised && !state.fullScreen && !state.hidden && PlacedByManager()) guard_.Kept();
}

// The frame as the server has it lies inside the work area of its monitor
// and spans most of it, both in the screen's pixels. Never an exact match:
// managers differ by a border, and one that takes the window over from
// another may keep the state on a frame of the restored size.
bool Form::PlacedByManager() {
    const QRect frame = x_desktop::FrameRect(windowHandle());
    const QRect area = x_desktop::WorkArea(windowHandle());
    return !frame.isEmpty() && area.contains(frame) && frame.width() * 10 >= area.width() * 9 &&
           frame.height() * 10 >= area.height() * 9;
}

void Form::GiveUp() {
    gaveUp_ = true;
    if (desktop_ == Desktop::kXManager) FitWorkArea();
}

// After giving up: a user's action, or a new manager or work area, is a
// new chance for the manager.
void Form::AskAgain() {
    if (!gaveUp_) return;
    gaveUp_ = false;
    guard_ = FightGuard();
    Unfix();
    showMaximized();
    if (desktop_ == Desktop::kXManager) recheck_.start(kRecheckMs);
}

// The manager will not keep the window maximised: its whole frame goes
// where a maximised one would lie, and stays that size. The frame of a
// window that is not maximised may be wider than a maximised one's (side
// borders), and the manager may still act on requests made before, so the
// fit is made again whenever the manager moves or resizes the window.
void Form::FitWorkArea() {
    const QRect area = x_desktop::WorkArea(windowHandle());
    if (area.isEmpty()) return;
    const QRect client = area.marginsRemoved(x_desktop::FrameExtents(windowHandle()));
    Hold(x_desktop::DeviceIndependentInside(client, x_desktop::MonitorOf(client)));
}

void Form::DeskChanged(DeskChange change) {
    if (change == DeskChange::kManager) {
        rechoose_.start(kRechooseMs);
        return;
    }
    if (gaveUp_)
        AskAgain();
    else if (desktop_ == Desktop::kBareX || desktop_ == Desktop::kXManager)
        recheck_.start(kRecheckMs);
}

bool Form::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (!asked_) return handled;
    // A click or key that no control took reaches the form as a copy, not
    // marked as coming from the window system; it is the user's all the same.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) AskAgain();
    if (!e->spontaneous()) return handled;
    switch (e->type()) {
        case QEvent::WindowStateChange:
            if (!isMaximized() && !isMinimized() && !isFullScreen())
                AnswerUnmaximise();
            else if (isMaximized())
                NoteKept();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (desktop_ != Desktop::kXManager) break;
            if (gaveUp_) {
                FitWorkArea();
                break;
            }
            NoteKept();
            if (!recheck_.isActive()) recheck_.start(kRecheckMs);
            break;
        default: break;
    }
    return handled;
}

}  // namespace toolkit
