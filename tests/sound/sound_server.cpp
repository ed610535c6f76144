#include "sound_server.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "runtime/little_endian.h"

namespace sound_test {
namespace {

using namespace std::chrono_literals;

// A file that cannot be sized counts as 0 bytes, since file_size reports failure as the largest
// uintmax_t. The polling loops below can so treat a recording not yet created like an empty one.
std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(path, ignored);
    return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

// Whether `program` is found on PATH.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() &&
            ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// SOUND_TEST_SERVER when set, otherwise the server the machine has,
// PulseAudio first.
std::string ChosenServer() {
    // An empty SOUND_TEST_SERVER counts as unset. A set one is returned without a look at PATH;
    // the constructor turns away names it does not know.
    if (const char* chosen = std::getenv("SOUND_TEST_SERVER"); chosen && *chosen) return chosen;
    if (OnPath("pulseaudio")) return "pulseaudio";
    if (OnPath("pipewire-pulse")) return "pipewire";
    throw std::runtime_error(
        "no sound server: install pulseaudio, or pipewire-pulse and wireplumber (make deps)");
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before the programs that read it are started.
    std::ofstream(path) << text;
}

}  // namespace

SoundServer::SoundServer() : name_(ChosenServer()) {
    const std::string sink =
        "module-null-sink sink_name=test format=s16le rate=" + std::to_string(kSinkRate) +
        " channels=" + std::to_string(kSinkChannels);
    if (name_ == "pulseaudio")
        StartPulseAudio(sink);
    else if (name_ == "pipewire")
        StartPipeWire(sink);
    else
        throw std::runtime_error("SOUND_TEST_SERVER is neither pulseaudio nor pipewire: " + name_);
    WaitFor(dir_ / "native");
    WaitForSink();
    const std::filesystem::path conf = dir_ / "asound.conf";
    std::ofstream(conf) << "pcm.!default { type pulse server \"" << Address() << "\" }\n";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

void SoundServer::StartPulseAudio(const std::string& sink) {
    // The sink renders ahead; rewinding that for a new stream would
    // replace sound the monitor has already passed on as silence.
    Start("pulseaudio", {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                         "--use-pid-file=no", "--disallow-exit", "-L", sink + " norewinds=1", "-L",
                         "module-native-protocol-unix socket=" + (dir_ / "native").string() +
                             " auth-anonymous=1"});
}

// PipeWire's graph runs at the sink's rate, so nothing is resampled on the
// way (its float samples hold 16-bit ones exactly), and in cycles of 93 ms:
// with the recorder's 20 ms a loaded machine missed a cycle now and then,
// which the sink and its monitor play as silence. The session manager
// links the streams to the sink and leaves every device of the machine
// alone; pipewire-pulse makes the sink and listens on our socket.
void SoundServer::StartPipeWire(const std::string& sink) {
    // Start passes this same folder as XDG_CONFIG_HOME; the two must agree or the programs will
    // not find these files.
    const std::filesystem::path config = dir_ / "config";
    // With one allowed rate the graph cannot switch to a stream's own rate. The minimum quantum
    // equals the default, so the recorder's wish for 20 ms cannot shorten the cycle: 4096 / 44100
    // s is about 92.9 ms.
    WriteFile(config / "pipewire/pipewire.conf.d/test.conf",
              "context.properties = { default.clock.rate = " + std::to_string(kSinkRate) +
                  " default.clock.allowed-rates = [ " + std::to_string(kSinkRate) +
                  " ] default.clock.quantum = 4096 default.clock.min-quantum = 4096 }\n");
    WriteFile(config / "pipewire/pipewire-pulse.conf.d/test.conf",
              "pulse.properties = { server.address = [ \"unix:" + (dir_ / "native").string() +
                  "\" ] }\n"
                  "pulse.cmd = [ { cmd = \"load-module\" args = \"" +
                  sink + "\" } ]\n");
    WriteFile(config / "wireplumber/main.lua.d/90-test.lua",
              "alsa_monitor.enabled = false\nv4l2_monitor.enabled = "
              "false\nlibcamera_monitor.enabled = false\n");
    WriteFile(config / "wireplumber/bluetooth.lua.d/90-test.lua",
              "bluez_monitor.enabled = false\n");
    // The order follows who connects to whom: the bus has to exist before its clients start, and
    // the socket pipewire-0 before the session manager and pipewire-pulse look for it.
    Start("dbus-daemon", {"dbus-daemon", "--session", "--nofork",
                          "--address=unix:path=" + (dir_ / "bus").string()});
    WaitFor(dir_ / "bus");
    Start("pipewire", {"pipewire"});
    WaitFor(dir_ / "pipewire-0");
    Start("wireplumber", {"wireplumber"});
    Start("pipewire-pulse", {"pipewire-pulse"});
}

test_support::ChildProcess::Options SoundServer::WithServerEnvironment(
    std::vector<std::string> argv, std::string log) const {
    const std::string folder = Folder().string();
    return {std::move(argv),
            {{"HOME", folder},
             {"XDG_RUNTIME_DIR", folder},
             {"XDG_CONFIG_HOME", folder + "/config"},
             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder + "/bus"},
             {"PULSE_SERVER", std::nullopt}},
            std::move(log),
            {},
            -1};
}

void SoundServer::Start(const std::string& name, const std::vector<std::string>& argv) {
    test_support::ChildProcess::Options options =
        WithServerEnvironment(argv, (dir_ / (name + ".log")).string());
    // Enough in the logs to tell, after a failure, which streams were made,
    // which links the session manager asked for and which nodes ran.
    options.env.emplace_back("PIPEWIRE_DEBUG", "2,mod.protocol-pulse:3,pw.node:3");
    options.env.emplace_back("WIREPLUMBER_DEBUG", "3");
    processes_.emplace_back(name, std::make_unique<test_support::ChildProcess>(options));
}

std::string SoundServer::Ask(const std::vector<std::string>& argv) const {
    const std::filesystem::path log = dir_ / "ask.log";
    std::filesystem::remove(log);
    test_support::ChildProcess::Options options = WithServerEnvironment(argv, log.string());
    // Its own debugging lines would bury what it has to say.
    options.env.emplace_back("PIPEWIRE_DEBUG", std::nullopt);
    test_support::ChildProcess client(options);
    std::string said = client.ReadToEnd(5s);
    const std::optional<int> code = client.End(SIGTERM, 1s);
    said += client.Log();
    if (code != 0)
        said += "(" + argv[0] + " ended with " + (code ? std::to_string(*code) : "?") + ")\n";
    return said;
}

std::string SoundServer::State() const {
    // A server that does not answer may be stopped, or waiting on another.
    std::string state = "--- processes\n";
    for (const auto& [name, process] : processes_) {
        std::ifstream stat("/proc/" + std::to_string(process->Pid()) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        state += name + ": " +
                 (close == std::string::npos ? "gone" : "state " + line.substr(close + 2, 1)) +
                 "\n";
    }
    for (const char* list : {"sinks", "sources", "source-outputs", "sink-inputs"})
        state += std::string("--- pactl list short ") + list + "\n" +
                 Ask({"pactl", "--server=" + Address(), "list", "short", list});
    if (name_ == "pipewire") {
        state += "--- pw-cli ls Node\n" + Ask({"pw-cli", "ls", "Node"});
        state += "--- pw-link --links --id\n" + Ask({"pw-link", "--links", "--id"});
    }
    return state;
}

// Each call has its own 20 s, so a PipeWire start, which waits for three sockets, can take up to a
// minute before it fails. Checking the processes on every round reports a program that died at
// once, with its log, instead of after the full wait.
void SoundServer::WaitFor(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(path)) {
        for (auto& [name, process] : processes_)
            if (!process->Running()) throw std::runtime_error(name + " ended at start:\n" + Log());
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("no " + path.filename().string() +
                                     " from the sound server:\n" + Log());
        std::this_thread::sleep_for(20ms);
    }
}

// The front first, the bus last.
SoundServer::~SoundServer() {
    while (!processes_.empty()) processes_.pop_back();
}

// pipewire-pulse listens before it has loaded the sink, and the session
// manager takes the sink up (and makes it the default) later still. A
// stream that came in between found no sink and failed, or the fallback
// one at another rate; and on a loaded machine a recording stream made
// while the session manager was still starting was linked to the sink by
// a link that never completed, which left pipewire-pulse answering no one.
// Once the server reports the sink as its default, both have settled.
void SoundServer::WaitForSink() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        const std::string sources =
            Ask({"pactl", "--server=" + Address(), "list", "short", "sources"});
        const std::string sink = Ask({"pactl", "--server=" + Address(), "get-default-sink"});
        if (sources.find("\ttest.monitor\t") != std::string::npos && sink == "test\n") return;
        for (auto& [name, process] : processes_)
            if (!process->Running()) throw std::runtime_error(name + " ended at start:\n" + Log());
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the sound server has no sink test as its default:\n" +
                                     sources + sink + State() + Log());
        std::this_thread::sleep_for(20ms);
    }
}

std::string SoundServer::Address() const { return "unix:" + (dir_ / "native").string(); }

std::string SoundServer::Log() const {
    std::string log;
    for (const auto& [name, process] : processes_) log += "--- " + name + "\n" + process->Log();
    return log;
}

MonitorRecording::MonitorRecording(const SoundServer& server)
    : server_(server), file_(server.Folder() / "monitor.raw") {
    std::filesystem::remove(file_);
    recorder_ = std::make_unique<test_support::ChildProcess>(test_support::ChildProcess::Options{
        {"parec", "--server=" + server.Address(), "--device=test.monitor", "--format=s16le",
         "--rate=" + std::to_string(kSinkRate), "--channels=" + std::to_string(kSinkChannels),
         "--latency-msec=20", "--raw", file_.string()},
        {},
        (server.Folder() / "parec.log").string(),
        {},
        -1});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (SizeOf(file_) == 0) {
        if (!recorder_->Running()) throw std::runtime_error(Failure("the recorder ended"));
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(Failure("nothing recorded in 20 s"));
        std::this_thread::sleep_for(10ms);
    }
}

std::string MonitorRecording::Failure(const std::string& what) {
    // Asked while the recorder still runs, so that its stream shows.
    std::string message = "the monitor recording did not start: " + what + "\n" + server_.State();
    const std::optional<int> code = recorder_->End(SIGINT, 2s);
    message += "--- parec (ended with " + (code ? std::to_string(*code) : "?") + ")\n" +
               recorder_->Log() + server_.Log();
    return message;
}

MonitorRecording::~MonitorRecording() = default;

std::vector<short> MonitorRecording::Stop(std::chrono::milliseconds linger) {
    const std::uintmax_t wanted = SizeOf(file_) + static_cast<std::uintmax_t>(linger.count()) *
                                                      kSinkRate / 1000 * kSinkChannels * 2;
    const auto deadline = std::chrono::steady_clock::now() + linger + 20s;
    while (SizeOf(file_) < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    recorder_->End(SIGINT, std::chrono::seconds(2));
    const std::vector<unsigned char> bytes = ReadBytes(file_);
    std::vector<short> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(runtime::ReadLittleEndian(&bytes[2 * i], 2));
    return samples;
}

// The result is rounded down to the start of a frame, because the first nonzero sample may be in
// the right channel: a hit at index 7 returns 6. Comparisons with the interleaved original then
// keep left and right in step.
std::size_t FindSound(const std::vector<short>& recording, std::size_t from) {
    for (std::size_t i = from; i < recording.size(); ++i)
        if (recording[i] != 0) return i - i % kSinkChannels;
    return recording.size();
}

}  // namespace sound_test
