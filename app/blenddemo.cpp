// The demo program: one window, no files. Its own options are --help and
// --version; every other argument is Qt's (-platform NAME and the like).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "toolkit/fatal_error.h"
#include "window/demo_window.h"

namespace {

constexpr int kNoDisplayExitCode = 2;

constexpr const char* kUsage =
    "usage: blenddemo [QT-OPTION...]\n"
    "Opens the demo window: a watch case follows the pointer over a photograph,\n"
    "both blended in software.\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "  -platform NAME   Qt's platform plugin (xcb, wayland, offscreen, ...);\n"
    "                   Qt's other options are accepted too\n"
    "Exit status: 0 closed, 2 no display or no usable platform plugin,\n"
    "3 a run-time error.\n";

bool IsPlatformOption(const char* arg) {
    return std::strcmp(arg, "-platform") == 0 || std::strcmp(arg, "--platform") == 0;
}

// A display, or a platform named to Qt (which may need none).
bool HasDisplay(int argc, char** argv) {
    for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    for (int i = 1; i < argc; ++i)
        if (IsPlatformOption(argv[i])) return true;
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
        static const QRegularExpression notFound(
            QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
        if (const auto m = plugin.match(text); m.hasMatch() && !tried_.contains(m.captured(1)))
            tried_ << m.captured(1);
        if (const auto m = notFound.match(text); m.hasMatch() && !missing_.contains(m.captured(1)))
            missing_ << m.captured(1);
        if (type != QtFatalMsg) {
            held_.emplace_back(type, text);
            return;
        }
        if (!missing_.isEmpty()) {
            std::fprintf(stderr, "blenddemo: %s.\n",
                         DescribeMissing(text).toLocal8Bit().constData());
        } else if (!tried_.isEmpty()) {
            std::fprintf(stderr, "blenddemo: cannot reach the display: %s.\n",
                         Describe().toLocal8Bit().constData());
        } else {
            std::fprintf(stderr, "blenddemo: cannot start: %s\n", text.toLocal8Bit().constData());
        }
        std::fflush(stderr);
        std::_Exit(kNoDisplayExitCode);
    }

    // "no Qt platform plugin "nosuch" on this system (available: offscreen, xcb)"
    static QString DescribeMissing(const QString& fatal) {
        static const QRegularExpression available(
            QStringLiteral("Available platform plugins are: ([^\n]*?)\\.?\\s*$"));
        QString text = QStringLiteral("no Qt platform plugin \"%1\" on this system")
                           .arg(missing_.join(QStringLiteral("\", \"")));
        if (const auto m = available.match(fatal); m.hasMatch())
            text += QStringLiteral(" (available: %1)").arg(m.captured(1));
        if (!missing_.filter(QStringLiteral("wayland")).isEmpty())
            text += QStringLiteral("; the package qt6-wayland provides the wayland plugin");
        return text;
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
    static inline QStringList missing_;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (IsPlatformOption(argv[i])) {
            ++i;  // its value is Qt's, whatever it looks like
        } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("blenddemo %s\n", BLEND_VERSION);
            return 0;
        }
    }
    if (!HasDisplay(argc, argv)) {
        // The command as the user typed it, so the advice can be pasted.
        const char* command = argc > 0 && argv[0][0] != '\0' ? argv[0] : "blenddemo";
        std::fprintf(stderr,
                     "blenddemo: no display to open the window on (DISPLAY is not set).\n"
                     "Run it on a desktop, under a virtual X server\n"
                     "  (Xvfb :99 & DISPLAY=:99 %s),\n"
                     "or headless with QT_QPA_PLATFORM=offscreen or -platform offscreen.\n",
                     command);
        return kNoDisplayExitCode;
    }
    // The Wayland application id and the desktop entry's name: the desktop
    // finds the entry, and so the icon, by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(BLEND_APP_ID));
    auto opening = std::make_unique<DisplayOpening>();
    toolkit::Application app(argc, argv);
    opening.reset();
    // A failure while the window is built or loaded (a picture that cannot
    // be decoded among them) ends the program like an error in any handler.
    std::unique_ptr<window::frmDemo> demo;
    toolkit::RunHandler([&] { demo = std::make_unique<window::frmDemo>(); });
    demo->Start();
    return app.exec();
}
