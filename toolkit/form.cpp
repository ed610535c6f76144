#include "toolkit/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace toolkit {
namespace {

// How often the form asks again when an X manager drops its maximised state.
constexpr int kMaxReasks = 3;

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

Form::Form() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    answerWait_.setSingleShot(true);
    QObject::connect(&answerWait_, &QTimer::timeout, this, [this] { FillAvailableArea(); });
}

void Form::SetRestoredPlacement(const QRect& placement) {
    restored_ = placement;
    move(placement.topLeft());  // a top-level's position is its frame's
    resize(placement.size());
}

void Form::ShowMaximized() {
    waiting_ = true;
    showMaximized();
    answerWait_.start(kManagerAnswerMs);
}

void Form::FillAvailableArea() {
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    Settle();
}

void Form::Settle() {
    waiting_ = false;
    answerWait_.stop();
    settled_ = true;
    // A Wayland compositor owns a maximised surface's size and may configure
    // it again at any time (weston does once its panel is placed). A fixed
    // size would make Qt answer with the old one, and the compositor ends
    // the connection for that. There the maximised state alone holds it.
    if (OnWayland()) return;
    setFixedSize(size());
}

bool Form::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (!e->spontaneous()) return handled;
    // The manager's answer is the configure that carries the maximised size:
    // the state flag alone says nothing, as Qt sets it when asking.
    if (e->type() == QEvent::Resize && waiting_ && size() != restored_.size()) Settle();
    // Some managers (openbox) will not keep a window maximised whose size
    // hints forbid resizing, and drop the state as soon as the size is
    // fixed. Ask again, holding only the minimum size: the form stays
    // maximised and cannot shrink. On Wayland, where the size is not fixed,
    // a restore from Qt's own title bar is answered the same way, every
    // time: a compositor does not resize a maximised surface.
    if (e->type() == QEvent::WindowStateChange && settled_ && !isMaximized() &&
        !isMinimized() && (reasks_ < kMaxReasks || OnWayland())) {
        ++reasks_;
        const QSize maximised = minimumSize();
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(maximised);
        showMaximized();
    }
    return handled;
}

}  // namespace toolkit
