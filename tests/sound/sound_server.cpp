#include "sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sound_test {
namespace {

using namespace std::chrono_literals;

// Runs `argv` with `env` added to ours, its output to `log`; the child is
// killed when this process dies.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::filesystem::path& log) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Asks the child to end, waits a while, then makes it.
void EndChild(pid_t pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

bool Exited(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(path, ignored);
    return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

}  // namespace

SoundServer::SoundServer() {
    const std::filesystem::path socket = dir_ / "native";
    const std::string sink = "module-null-sink sink_name=test format=s16le rate=" + std::to_string(kSinkRate) +
                             " channels=" + std::to_string(kSinkChannels) +
                             // The sink renders ahead; rewinding that for a new stream would
                             // replace sound the monitor has already passed on as silence.
                             " norewinds=1";
    pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                  "--disallow-exit", "-L", sink, "-L",
                  "module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1"},
                 {"HOME=" + Folder().string(), "XDG_RUNTIME_DIR=" + Folder().string()}, dir_ / "server.log");
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(socket)) {
        if (Exited(pid_)) {
            pid_ = -1;
            throw std::runtime_error("the sound server ended at start:\n" + Log());
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no sound server socket");
        std::this_thread::sleep_for(20ms);
    }
    const std::filesystem::path conf = dir_ / "asound.conf";
    std::ofstream(conf) << "pcm.!default { type pulse server \"" << Address() << "\" }\n";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

SoundServer::~SoundServer() { EndChild(pid_, SIGTERM); }

std::string SoundServer::Address() const { return "unix:" + (dir_ / "native").string(); }

std::string SoundServer::Log() const {
    std::ifstream in(dir_ / "server.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

MonitorRecording::MonitorRecording(const SoundServer& server) : file_(server.Folder() / "monitor.raw") {
    std::filesystem::remove(file_);
    pid_ = Spawn({"parec", "--server=" + server.Address(), "--device=test.monitor", "--format=s16le",
                  "--rate=" + std::to_string(kSinkRate), "--channels=" + std::to_string(kSinkChannels),
                  "--latency-msec=20", "--raw", file_.string()},
                 {}, server.Folder() / "parec.log");
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (SizeOf(file_) == 0) {
        if (Exited(pid_) || std::chrono::steady_clock::now() > deadline) {
            pid_ = -1;
            throw std::runtime_error("the monitor recording did not start");
        }
        std::this_thread::sleep_for(10ms);
    }
}

MonitorRecording::~MonitorRecording() { EndChild(pid_, SIGKILL); }

std::vector<short> MonitorRecording::Stop(std::chrono::milliseconds linger) {
    const std::uintmax_t wanted =
        SizeOf(file_) + static_cast<std::uintmax_t>(linger.count()) * kSinkRate / 1000 * kSinkChannels * 2;
    const auto deadline = std::chrono::steady_clock::now() + linger + 20s;
    while (SizeOf(file_) < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EndChild(pid_, SIGINT);
    pid_ = -1;
    const std::vector<unsigned char> bytes = ReadBytes(file_);
    std::vector<short> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

std::size_t FindSound(const std::vector<short>& recording, std::size_t from) {
    for (std::size_t i = from; i < recording.size(); ++i)
        if (recording[i] != 0) return i - i % kSinkChannels;
    return recording.size();
}

}  // namespace sound_test
