#include "sound_server.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace sound_test {
namespace {

using namespace std::chrono_literals;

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
    server_ = std::make_unique<test_support::ChildProcess>(test_support::ChildProcess::Options{
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--disallow-exit", "-L", sink, "-L",
         "module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1"},
        {{"HOME", Folder().string()}, {"XDG_RUNTIME_DIR", Folder().string()}},
        (dir_ / "server.log").string(), {}, -1});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(socket)) {
        if (!server_->Running())
            throw std::runtime_error("the sound server ended at start:\n" + Log());
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no sound server socket");
        std::this_thread::sleep_for(20ms);
    }
    const std::filesystem::path conf = dir_ / "asound.conf";
    std::ofstream(conf) << "pcm.!default { type pulse server \"" << Address() << "\" }\n";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

SoundServer::~SoundServer() = default;

std::string SoundServer::Address() const { return "unix:" + (dir_ / "native").string(); }

std::string SoundServer::Log() const { return server_->Log(); }

MonitorRecording::MonitorRecording(const SoundServer& server) : file_(server.Folder() / "monitor.raw") {
    std::filesystem::remove(file_);
    recorder_ = std::make_unique<test_support::ChildProcess>(test_support::ChildProcess::Options{
        {"parec", "--server=" + server.Address(), "--device=test.monitor", "--format=s16le",
         "--rate=" + std::to_string(kSinkRate), "--channels=" + std::to_string(kSinkChannels),
         "--latency-msec=20", "--raw", file_.string()},
        {},
        (server.Folder() / "parec.log").string(), {}, -1});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (SizeOf(file_) == 0) {
        if (!recorder_->Running() || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the monitor recording did not start");
        std::this_thread::sleep_for(10ms);
    }
}

MonitorRecording::~MonitorRecording() = default;

std::vector<short> MonitorRecording::Stop(std::chrono::milliseconds linger) {
    const std::uintmax_t wanted =
        SizeOf(file_) + static_cast<std::uintmax_t>(linger.count()) * kSinkRate / 1000 * kSinkChannels * 2;
    const auto deadline = std::chrono::steady_clock::now() + linger + 20s;
    while (SizeOf(file_) < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    recorder_->End(SIGINT, std::chrono::seconds(2));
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
