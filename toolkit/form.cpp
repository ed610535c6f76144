#include "toolkit/form.h"

#include <optional>

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "desk/x_desk_watch.h"
#include "desk/x_desktop.h"
#include "desk/x_monitors.h"
#include "placement/placement.h"

namespace toolkit {

// The desk as the placement reads it: Qt's word for the form itself, the
// X server's for the manager, the frame and the work area (nothing off X).
class Form::Desk : public placement::DeskView {
public:
    explicit Desk(Form& form) : form_(form) { clock_.start(); }

    placement::Platform Kind() const override {
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith(QLatin1String("wayland"))) return placement::Platform::kWayland;
        if (platform == QLatin1String("xcb")) return placement::Platform::kX;
        return placement::Platform::kOther;
    }
    unsigned long ManagerIdentity() const override { return desk::ManagerIdentity(); }
    bool Shown() const override { return form_.isVisible(); }
    bool Exposed() const override { return Window() && Window()->isExposed(); }
    bool ToolkitFullScreen() const override { return form_.isFullScreen(); }
    placement::WindowState State() const override {
        placement::WindowState state = desk::ReadState(Window());
        state.hidden |= form_.isMinimized();
        return state;
    }
    QRect Frame() const override { return desk::FrameRect(Window()); }
    QMargins FrameExtents() const override { return desk::FrameExtents(Window()); }
    QRect WorkArea() const override { return Areas().least; }
    QRect WorkAreaAtMost() const override { return Areas().most; }
    bool ManagerMaximises() const override { return desk::ManagerMaximises(); }
    placement::Monitor MonitorOf(const QRect& native) const override {
        return desk::MonitorOf(native);
    }
    QRect ScreenGeometry() const override {
        const QScreen* s = form_.screen();
        return s ? s->geometry() : QRect();
    }
    qint64 NowMs() const override { return clock_.elapsed(); }

    // What the server said is kept for one event: the machine may ask
    // several times while it decides.
    void Forget() { areas_.reset(); }

private:
    QWindow* Window() const { return form_.windowHandle(); }
    const desk::WorkAreas& Areas() const {
        if (!areas_) areas_ = desk::ReadWorkAreas(Window());
        return *areas_;
    }

    Form& form_;
    QElapsedTimer clock_;
    mutable std::optional<desk::WorkAreas> areas_;
};

// The machine, the desk it reads, its timers and the watch on the desk:
// what the form hears goes in as events, and the requests come back out
// to the form.
class Form::Placing {
public:
    explicit Placing(Form& form) : form_(form), desk_(form) {
        recheck_.setSingleShot(true);
        QObject::connect(&recheck_, &QTimer::timeout, &form,
                         [this] { Handle(placement::Event::kRecheckDue); });
        rechoose_.setSingleShot(true);
        QObject::connect(&rechoose_, &QTimer::timeout, &form,
                         [this] { Handle(placement::Event::kRechooseDue); });
        answer_.setSingleShot(true);
        QObject::connect(&answer_, &QTimer::timeout, &form,
                         [this] { Handle(placement::Event::kAnswerDue); });
    }

    void Watch(QWindow* window) {
        watch_ = std::make_unique<desk::DeskWatch>(window, [this](desk::DeskChange c) {
            using placement::Event;
            switch (c) {
                case desk::DeskChange::kManager: Handle(Event::kManagerChanged); break;
                case desk::DeskChange::kWorkArea: Handle(Event::kWorkAreaChanged); break;
                case desk::DeskChange::kFullScreenAsked: Handle(Event::kFullScreenAsked); break;
                case desk::DeskChange::kStateWritten: Handle(Event::kStateWritten); break;
            }
        });
    }

    void Handle(placement::Event event) {
        desk_.Forget();
        for (const placement::Request& r : machine_.Handle(event, desk_)) Carry(r);
    }

private:
    void Carry(const placement::Request& r) {
        using Kind = placement::Request::Kind;
        switch (r.kind) {
            case Kind::kShowMaximised: form_.showMaximized(); break;
            case Kind::kAskManager: desk::RequestMaximised(form_.windowHandle()); break;
            case Kind::kDropMaximised: desk::RequestDropMaximised(form_.windowHandle()); break;
            case Kind::kHold: form_.Hold(r.place); break;
            case Kind::kUnfix: form_.Unfix(); break;
            case Kind::kStartRecheck: recheck_.start(r.ms); break;
            case Kind::kStartRechoose: rechoose_.start(r.ms); break;
            case Kind::kStartAnswer: answer_.start(r.ms); break;
        }
    }

    Form& form_;
    Desk desk_;
    placement::Placement machine_;
    QTimer recheck_;
    QTimer rechoose_;
    QTimer answer_;
    std::unique_ptr<desk::DeskWatch> watch_;
};

Form::Form() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    placing_ = std::make_unique<Placing>(*this);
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
        placing_->Watch(windowHandle());
    }
    placing_->Handle(placement::Event::kShow);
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
        placing_->Handle(placement::Event::kUserInput);
        return handled;
    }
    if (!e->spontaneous()) return handled;
    switch (e->type()) {
        case QEvent::WindowStateChange:
            placing_->Handle(isFullScreen()  ? placement::Event::kStateFullScreen
                             : isMinimized() ? placement::Event::kStateMinimised
                             : isMaximized() ? placement::Event::kStateMaximised
                                             : placement::Event::kStateNormal);
            break;
        case QEvent::Move:
        case QEvent::Resize: placing_->Handle(placement::Event::kMovedOrResized); break;
        default: break;
    }
    return handled;
}

}  // namespace toolkit
