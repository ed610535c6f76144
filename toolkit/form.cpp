#include "toolkit/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "toolkit/x_desktop.h"

namespace toolkit {

bool Form::FightGuard::Drop(qint64 ms) {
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
}

void Form::SetRestoredPlacement(const QRect& placement) {
    move(placement.topLeft());  // a top-level's position is its frame's
    resize(placement.size());
}

Form::Desktop Form::DetectDesktop() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return Desktop::kWayland;
    if (platform == QLatin1String("xcb"))
        return x_desktop::ManagerRunning() ? Desktop::kXManager : Desktop::kBareX;
    return Desktop::kOther;
}

void Form::ShowMaximized() {
    desktop_ = DetectDesktop();
    switch (desktop_) {
        case Desktop::kBareX:
        case Desktop::kOther:
            FillScreen();
            break;
        case Desktop::kXManager:
            create();  // the hint must be on the window before its first map
            x_desktop::AllowMaximiseWithoutButtons(windowHandle());
            AskToBeMaximised();
            recheck_.start(kRecheckMs);  // a manager may never answer at all
            break;
        case Desktop::kWayland:
            AskToBeMaximised();
            break;
    }
}

// Nobody else will size the window, so it is the screen's size before it is
// first mapped. The maximised state is still set, for whoever reads it.
void Form::FillScreen() {
    if (const QScreen* s = screen()) {
        setGeometry(s->geometry());
        setFixedSize(s->geometry().size());
    }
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

// Every un-maximise is answered by asking again, whoever sent it: the
// title-bar button, the keyboard, a double-click, another program.
void Form::AnswerUnmaximise() {
    if (gaveUp_) return;
    if (guard_.Drop(clock_.elapsed())) {
        gaveUp_ = true;
        if (desktop_ == Desktop::kXManager) FitWorkArea();
        return;
    }
    showMaximized();
    if (desktop_ != Desktop::kXManager) return;
    x_desktop::RequestMaximised(windowHandle());
    recheck_.start(kRecheckMs);
}

// Qt reads the manager's state when it hears of a change, so a drop that
// follows a maximise at once can go unreported, and a manager may ignore a
// request or never answer at all (xfwm4 does, to a window that does not
// offer the maximise function): the form looks itself. Under a manager
// that never maximises it, these re-asks are drops in a row, and the guard
// ends them.
void Form::Recheck() {
    if (gaveUp_) return;
    // Not yet on the screen: the manager has not taken it in (a slow start).
    if (!windowHandle() || !windowHandle()->isExposed()) {
        recheck_.start(kRecheckMs);
        return;
    }
    const x_desktop::WindowState state = x_desktop::ReadState(windowHandle());
    if (state.hidden || isMinimized()) return;
    // Some managers take the state but leave the size (xfwm4, as above).
    const bool fills = screen() && frameGeometry() == screen()->availableGeometry();
    if (!state.maximised || !fills) AnswerUnmaximise();
}

// The manager will not keep the window maximised: its whole frame goes
// where a maximised one would lie, and stays that size. The frame of a
// window that is not maximised may be wider than a maximised one's (side
// borders), and the manager may still act on requests made before, so the
// fit is made again whenever the manager moves or resizes the window.
void Form::FitWorkArea() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect frame = frameGeometry(), client = geometry();
    const QMargins border(client.left() - frame.left(), client.top() - frame.top(),
                          frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect fit = s->availableGeometry().marginsRemoved(border);
    if (fit == client && minimumSize() == fit.size() && maximumSize() == fit.size()) return;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(fit);
    setFixedSize(fit.size());
}

bool Form::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (!asked_ || !e->spontaneous()) return handled;
    if (e->type() == QEvent::WindowStateChange && !isMaximized() && !isMinimized())
        AnswerUnmaximise();
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
        desktop_ == Desktop::kXManager) {
        if (gaveUp_)
            FitWorkArea();
        else if (!recheck_.isActive())
            recheck_.start(kRecheckMs);
    }
    return handled;
}

}  // namespace toolkit
