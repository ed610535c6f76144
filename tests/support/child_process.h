#pragma once
// A program the test starts and always ends: its stdin and stdout are
// pipes the test talks through, its stderr goes to a log file.

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

using Ms = std::chrono::milliseconds;

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> argv;
        // Added to (or, with no value, removed from) the test's environment.
        std::vector<std::pair<std::string, std::optional<std::string>>> env;
        std::string logFile = "/dev/null";  // stderr
        std::string workDir;                // empty: the test's
        int passFd = -1;                    // handed to the child as fd 3
        // Run as this user, with the group of the same number (only root
        // may); the child exits with 126 when it cannot switch.
        std::optional<uid_t> user = std::nullopt;
    };

    // Starts the program; Running() is false when it could not be started.
    explicit ChildProcess(const Options& options);
    ~ChildProcess();  // End()
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();

    // The exit code (128 + signal when killed) once it has ended within
    // `timeout`, otherwise nothing.
    std::optional<int> WaitExit(Ms timeout);
    // Sends `signal` if it still runs, then SIGKILL if it has not ended
    // within `grace`; returns the exit code as WaitExit does.
    std::optional<int> End(int signal, Ms grace = Ms(3000));

    void Send(const std::string& line);               // one line to stdin
    std::optional<std::string> ReadLine(Ms timeout);  // one line from stdout
    // Lines up to and including the one equal to `last`.
    std::vector<std::string> ReadUntil(const std::string& last, Ms timeout);
    // All it writes to stdout until it closes it (or `timeout` passes).
    std::string ReadToEnd(Ms timeout);
    std::string Log() const;  // what it wrote to stderr

private:
    // Reads what stdout has within `timeout` into pending_; false once it
    // is closed or nothing came.
    bool ReadMore(Ms timeout);

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string pending_;
    std::string logFile_;
    std::optional<int> exit_;
};

// Polls `done` every 20 ms until it holds or `timeout` passes.
template <class F>
bool WaitUntil(F done, Ms timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        struct timespec pause {
            0, 20'000'000
        };
        nanosleep(&pause, nullptr);
    }
}

}  // namespace test_support
