#include "toolkit/form.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "desk/x_desk_watch.h"
#include "desk/x_desktop.h"
#include "desk/x_pixels.h"

namespace toolkit {

// The desk as the placement reads it: Qt's word for the form itself, the
// X server's for the manager, the frame and the work area (nothing off X).
class Form::Desk : public desk::DeskView {
public:
    explicit Desk(Form& form) : form_(form) { clock_.start(); }

    desk::Platform Kind() const override {
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith(QLatin1String("wayland"))) return desk::Platform::kWayland;
        if (platform == QLatin1String("xcb")) return desk::Platform::kX;
        return desk::Platform::kOther;
    }
    unsigned long ManagerIdentity() const override { return desk::ManagerIdentity(); }
    bool Shown() const override { return form_.isVisible(); }
    bool Exposed() const override { return Window() && Window()->isExposed(); }
    desk::WindowState State() const override {
        desk::WindowState state = desk::ReadState(Window());
        state.hidden |= form_.isMinimized();
        return state;
    }
    QRect Frame() const override { return desk::FrameRect(Window()); }
    QMargins FrameExtents() const override { return desk::FrameExtents(Window()); }
    QRect WorkArea() const override { return desk::ReadWorkAreas(Window()).least; }
    QRect WorkAreaAtMost() const override { return desk::ReadWorkAreas(Window()).most; }
    bool ManagerMaximises() const override { return desk::ManagerMaximises(); }
    desk::Monitor MonitorOf(const QRect& native) const override { return desk::MonitorOf(native); }
    QRect ScreenGeometry() const override {
        const QScreen* s = form_.screen();
        return s ? s->geometry() : QRect();
    }
    qint64 NowMs() const override { return clock_.elapsed(); }

private:
    QWindow* Window() const { return form_.windowHandle(); }

    Form& form_;
    QElapsedTimer clock_;
};

Form::Form() : desk_(std::make_unique<Desk>(*this)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    recheck_.setSingleShot(true);
    QObject::connect(&recheck_, &QTimer::timeout, this,
                     [this] { Handle(desk::Event::kRecheckDue); });
    rechoose_.setSingleShot(true);
    QObject::connect(&rechoose_, &QTimer::timeout, this,
                     [this] { Handle(desk::Event::kRechooseDue); });
}

Form::~Form() = default;

void Form::SetRestoredPlacement(const QRect& placement) {
    move(placement.topLeft());  // a top-level's position is its frame's
    resize(placement.size());
}

void Form::ShowMaximized() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        desk::PrepareAtoms();
        create();  // the hint must be on the window before its first map
        desk::AllowMaximiseWithoutButtons(windowHandle());
        watch_ = std::make_unique<desk::DeskWatch>(windowHandle(), [this](desk::DeskChange c) {
            switch (c) {
                case desk::DeskChange::kManager: Handle(desk::Event::kManagerChanged); break;
                case desk::DeskChange::kWorkArea: Handle(desk::Event::kWorkAreaChanged); break;
                case desk::DeskChange::kFullScreenAsked:
                    Handle(desk::Event::kFullScreenAsked);
                    break;
                case desk::DeskChange::kStateWritten: Handle(desk::Event::kStateWritten); break;
            }
        });
    }
    Handle(desk::Event::kShow);
}

void Form::Handle(desk::Event event) {
    for (const desk::Request& r : placement_.Handle(event, *desk_)) Carry(r);
}

void Form::Carry(const desk::Request& r) {
    using Kind = desk::Request::Kind;
    switch (r.kind) {
        case Kind::kShowMaximised: showMaximized(); break;
        case Kind::kAskManager: desk::RequestMaximised(windowHandle()); break;
        case Kind::kDropMaximised: desk::RequestDropMaximised(windowHandle()); break;
        case Kind::kHold: Hold(r.place); break;
        case Kind::kUnfix: Unfix(); break;
        case Kind::kStartRecheck: recheck_.start(r.ms); break;
        case Kind::kStartRechoose: rechoose_.start(r.ms); break;
    }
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

bool Form::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    // A click or key that no control took reaches the form as a copy, not
    // marked as coming from the window system; it is the user's all the same.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) {
        Handle(desk::Event::kUserInput);
        return handled;
    }
    if (!e->spontaneous()) return handled;
    switch (e->type()) {
        case QEvent::WindowStateChange:
            Handle(isFullScreen()  ? desk::Event::kStateFullScreen
                   : isMinimized() ? desk::Event::kStateMinimised
                   : isMaximized() ? desk::Event::kStateMaximised
                                   : desk::Event::kStateNormal);
            break;
        case QEvent::Move:
        case QEvent::Resize: Handle(desk::Event::kMovedOrResized); break;
        default: break;
    }
    return handled;
}

}  // namespace toolkit
