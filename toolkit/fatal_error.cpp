#include "toolkit/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QMessageBox>

#include "runtime/run_time_error.h"

namespace toolkit {

std::string DescribeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const runtime::RunTimeError& e) {
        return "Run-time error '" + std::to_string(e.number()) + "': " + e.what();
    } catch (const std::bad_alloc&) {
        return "Run-time error '7': Out of memory";
    } catch (const std::exception& e) {
        return std::string("Internal error: ") + e.what();
    } catch (...) {
        return "Internal error: unknown exception";
    }
}

void EndWithError(std::exception_ptr error) {
    const std::string text = DescribeError(error);
    std::fprintf(stderr, "blenddemo: %s\n", text.c_str());
    std::fflush(stderr);
    // Headless platforms have no one to click the box away.
    const QString platform = QGuiApplication::platformName();
    if (qApp && platform != "offscreen" && platform != "minimal")
        QMessageBox::critical(nullptr, QStringLiteral("blenddemo"), QString::fromStdString(text));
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
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        EndWithError(std::current_exception());
    }
}

}  // namespace toolkit
