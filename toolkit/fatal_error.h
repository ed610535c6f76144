#pragma once
// Errors that escape an event handler end the program. From that moment no
// timer, pointer or paint event reaches the windows that were open; the
// message goes to stderr and, on a real display, into one message box; the
// process exits with kRunTimeErrorExitCode once the box is closed.
// Nothing is allowed to unwind through Qt.

#include <exception>
#include <functional>
#include <string>

#include <QApplication>

namespace toolkit {

constexpr int kRunTimeErrorExitCode = 3;

// The text shown for an error, e.g. "Run-time error '6': Overflow".
std::string DescribeError(std::exception_ptr error);

// Reports the error and ends the process. Never returns.
[[noreturn]] void EndWithError(std::exception_ptr error);

// Runs one event handler to completion; an error it raises ends the program.
void RunHandler(const std::function<void()>& handler);

// A QApplication that turns an exception escaping any event into the same
// orderly end instead of undefined behaviour inside Qt, and that lets no
// event reach the ending program's windows while its message box is up.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace toolkit
