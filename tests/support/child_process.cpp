/*
 * Runs a program with its stdin and stdout on pipes and its stderr appended to a log file, and
 * makes sure that it ends. The constructor forks; Send writes to the child, and the reading
 * methods all go through pending_, which holds output received but not yet handed out. Running is
 * the one place that reaps the child and stores its exit code in exit_; WaitExit, End and the
 * destructor build on it.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test_support {

ChildProcess::ChildProcess(const Options& options) : logFile_(options.logFile) {
    int inPipe[2], outPipe[2];
    // Close-on-exec keeps these ends out of other children. A sibling holding a copy of the write
    // end would keep this child from seeing the end of its input.
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) return;

    // Build everything the child needs before fork: only async-signal-safe
    // calls after it.
    std::vector<std::string> envStrings;
    // An inherited variable is dropped when options.env names it, even without a value. The loop
    // after this adds back just the entries with a value, so a key with nullopt ends up unset.
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [key, value] : options.env) replaced |= key == name;
        if (!replaced) envStrings.push_back(entry);
    }
    for (const auto& [key, value] : options.env)
        if (value) envStrings.push_back(key + "=" + *value);
    // These arrays point into envStrings and args, so neither may change from here until exec.
    std::vector<char*> envp, argv;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = options.argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Appending means that a second child given the same file adds to the first one's log. If the
    // open fails, the child keeps the test's stderr.
    const int log = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Ends with the test even when the test is killed before it can
        // clean up (a crash, a timeout), so no X server outlives it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, no death signal will come, so the child
        // checks for a new parent itself. The signal is tied to the thread that forked: when that
        // thread ends, the child is killed.
        if (getppid() != parent) _exit(127);
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        if (log >= 0) dup2(log, 2);
        if (options.passFd >= 0) dup2(options.passFd, 3);  // dup2 clears close-on-exec
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(127);
        // The group goes first, because after setuid the process may no longer have the right to
        // change it.
        if (options.user && (setgid(*options.user) != 0 || setuid(*options.user) != 0)) _exit(126);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent has to let go of the child's ends: while it held the write end of stdout, reading
    // would never reach the end of the stream.
    if (log >= 0) close(log);
    close(inPipe[0]);
    close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    if (pid_ < 0) {
        close(in_);
        close(out_);
        in_ = out_ = -1;
    }
}

ChildProcess::~ChildProcess() {
    End(SIGTERM);
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

// Once exit_ is set, waitpid is not called again, as the pid may by then belong to another
// process. Death by a signal is stored as 128 plus its number, so SIGKILL gives 137; -1 means that
// waitpid failed.
bool ChildProcess::Running() {
    if (pid_ <= 0 || exit_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_)
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else
        exit_ = -1;
    return false;
}

std::optional<int> ChildProcess::WaitExit(Ms timeout) {
    WaitUntil([&] { return !Running(); }, timeout);
    return exit_;
}

// Asking Running first means that a signal goes only to a child not yet reaped. One that has ended
// already just yields its stored code; the result is empty if even SIGKILL brought no exit within
// 3 s.
std::optional<int> ChildProcess::End(int signal, Ms grace) {
    if (Running()) {
        kill(pid_, signal);
        if (!WaitExit(grace)) {
            kill(pid_, SIGKILL);
            WaitExit(Ms(3000));
        }
    }
    return exit_;
}

void ChildProcess::Send(const std::string& line) {
    const std::string data = line + "\n";
    if (in_ >= 0 && write(in_, data.data(), data.size()) < 0) {
        // A child that has gone shows up in the checks that follow.
    }
}

std::optional<std::string> ChildProcess::ReadLine(Ms timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered lines come before the clock, so they are returned even with no time left. After
        // a read of "a\nb\nc", two calls give a and b without touching the pipe, and c stays until
        // its newline arrives.
        if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<Ms>(end - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() <= 0) return std::nullopt;
        if (!ReadMore(left) && out_ < 0) return std::nullopt;
    }
}

bool ChildProcess::ReadMore(Ms timeout) {
    pollfd p{out_, POLLIN, 0};
    if (out_ < 0 || poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    // poll also wakes when the child closes its end; read then returns 0. Setting out_ to -1 is
    // how the callers tell the end of the stream from a timeout.
    if (n <= 0) {
        close(out_);
        out_ = -1;
        return false;
    }
    pending_.append(buf, static_cast<std::size_t>(n));
    return true;
}

// This waits for stdout to close, not for the child to exit. On a timeout it returns what has come
// so far, and either way pending_ is left empty.
std::string ChildProcess::ReadToEnd(Ms timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (out_ >= 0) {
        const auto left = std::chrono::duration_cast<Ms>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        ReadMore(left);
    }
    return std::exchange(pending_, {});
}

// All lines share one deadline. The result ends with `last` if it was seen; otherwise it holds
// whatever came before the time or the stream ran out.
std::vector<std::string> ChildProcess::ReadUntil(const std::string& last, Ms timeout) {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (auto line =
               ReadLine(std::chrono::duration_cast<Ms>(end - std::chrono::steady_clock::now()))) {
        lines.push_back(*line);
        if (*line == last) break;
    }
    return lines;
}

std::string ChildProcess::Log() const {
    std::ifstream in(logFile_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace test_support
