#include "toolkit/fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "runtime/run_time_error.h"

namespace toolkit {
namespace {

// The windows open when the error escaped, with their native windows. Once
// it is non-empty the program is ending.
QSet<const QObject*>& Doomed() {
    static QSet<const QObject*> doomed;
    return doomed;
}

// The events that run the window's code: timer ticks, queued calls, input.
// Painting and the window system's own events still pass, so the frozen
// window stays drawn behind the box.
bool RunsWindowCode(QEvent::Type type) {
    switch (type) {
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::Close:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop: return true;
        default: return type >= QEvent::User;
    }
}

bool IsDoomed(const QObject* receiver) {
    const QSet<const QObject*>& doomed = Doomed();
    for (const QObject* o = receiver; o; o = o->parent())
        if (doomed.contains(o)) return true;
    return false;
}

// Stops every timer of the open windows and shuts them off from the events
// that run their code, so that no handler runs again while the message box
// keeps the loop going.
void FreezeWindows() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QTimer* timer : top->findChildren<QTimer*>()) timer->stop();
        Doomed().insert(top);
        if (const QWindow* native = top->windowHandle()) Doomed().insert(native);
    }
}

std::string Describe(const runtime::RunTimeError& e) {
    return "Run-time error '" + std::to_string(e.number()) + "': " + e.what();
}

}  // namespace

std::string DescribeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const runtime::RunTimeError& e) {
        return Describe(e);
    } catch (const std::bad_alloc&) {
        try {
            runtime::RaiseOutOfMemory();
        } catch (const runtime::RunTimeError& e) {
            return Describe(e);
        }
    } catch (const std::exception& e) {
        return std::string("Internal error: ") + e.what();
    } catch (...) {
    }
    return "Internal error: unknown exception";
}

void EndWithError(std::exception_ptr error) {
    // A second error while the box is up ends at once: one message is enough.
    if (!Doomed().isEmpty()) std::_Exit(kRunTimeErrorExitCode);
    const std::string text = DescribeError(error);
    const QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), text.c_str());
    std::fflush(stderr);
    // Headless platforms have no one to click the box away.
    const QString platform = QGuiApplication::platformName();
    if (qApp && platform != "offscreen" && platform != "minimal") {
        FreezeWindows();
        QMessageBox::critical(nullptr, program, QString::fromStdString(text));
    }
    // Skip destructors: the error may have left the scene half drawn.
    std::_Exit(kRunTimeErrorExitCode);
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        EndWithError(std::current_exception());
    }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (!Doomed().isEmpty() && RunsWindowCode(event->type()) && IsDoomed(receiver)) return false;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        EndWithError(std::current_exception());
    }
}

}  // namespace toolkit
