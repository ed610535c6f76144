// The demo program: one window, no command line, no files.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

constexpr int kNoDisplayExitCode = 2;

bool HasDisplay() {
    for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

// Qt's messages while it opens the display are held back. When the display
// cannot be reached Qt ends the process with a message that advises
// reinstalling the program; the program says what happened instead, in one
// line, and exits like a missing display. Once the display is open the
// held messages are shown as usual.
class DisplayOpening {
public:
    DisplayOpening() { previous_ = qInstallMessageHandler(&Hold); }
    ~DisplayOpening() {
        qInstallMessageHandler(previous_);
        for (const auto& [type, text] : held_) qt_message_output(type, QMessageLogContext(), text);
    }

private:
    static void Hold(QtMsgType type, const QMessageLogContext&, const QString& text) {
        static const QRegularExpression plugin(QStringLiteral("platform plugin \"([^\"]+)\""));
        if (const auto m = plugin.match(text); m.hasMatch() && !tried_.contains(m.captured(1)))
            tried_ << m.captured(1);
        if (type != QtFatalMsg) {
            held_.emplace_back(type, text);
            return;
        }
        std::fprintf(stderr, "blenddemo: cannot reach the display: %s.\n",
                     Describe().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(kNoDisplayExitCode);
    }

    // "display :77 (platform xcb)", for every platform tried.
    static QString Describe() {
        QStringList platforms = tried_;
        if (platforms.isEmpty())
            platforms << QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).section(':', 0, 0);
        QStringList parts;
        for (const QString& platform : platforms) {
            QString display;
            if (platform.startsWith(QLatin1String("wayland"))) {
                display = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY"));
                if (display.isEmpty()) display = QStringLiteral("wayland-0");
            } else if (platform == QLatin1String("xcb")) {
                display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
            }
            parts << QStringLiteral("%1 (platform %2)")
                         .arg(display.isEmpty() ? QStringLiteral("no display set")
                                                : QStringLiteral("display ") + display,
                              platform.isEmpty() ? QStringLiteral("default") : platform);
        }
        return parts.join(QStringLiteral(", "));
    }

    QtMessageHandler previous_ = nullptr;
    static inline std::vector<std::pair<QtMsgType, QString>> held_;
    static inline QStringList tried_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "blenddemo: no display to open the window on (DISPLAY is not set).\n"
                     "Run it on a desktop, under a virtual X server\n"
                     "  (Xvfb :99 & DISPLAY=:99 build/bin/blenddemo),\n"
                     "or headless with QT_QPA_PLATFORM=offscreen.\n");
        return kNoDisplayExitCode;
    }
    auto opening = std::make_unique<DisplayOpening>();
    toolkit::Application app(argc, argv);
    opening.reset();
    // Building the window decodes every picture; a failure there ends the
    // program like an error in any handler.
    std::unique_ptr<window::frmDemo> demo;
    toolkit::RunHandler([&] { demo = std::make_unique<window::frmDemo>(); });
    demo->Start();
    return app.exec();
}
