#pragma once
// A sound server of the test's own, with a null sink that plays in real
// time (no sound card needed), and ALSA's default device routed to it;
// and a recording of what the sink played, taken from its monitor.
// The server is the machine's: PulseAudio, or PipeWire with its PulseAudio
// front (pipewire-pulse), its session manager and a private session bus;
// SOUND_TEST_SERVER=pulseaudio or pipewire picks one when both are there.
// Everything lives in a private folder: the server runs with HOME and
// XDG_RUNTIME_DIR there, touches no sound card and listens on an anonymous
// socket in it, so runs side by side do not meet. The server and the
// recorder die with the test.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_audio.h"
#include "tests/support/child_process.h"

namespace sound_test {

// The sink's format, which the test sounds share so that nothing is
// converted on the way: what was played comes back bit for bit.
inline constexpr int kSinkRate = 44100;
inline constexpr int kSinkChannels = 2;

class SoundServer {
public:
    // Starts the server and points ALSA_CONFIG_PATH at a configuration
    // whose default PCM is the server; returns once the server has the
    // sink as its default. Throws when the server does not come up.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    const std::filesystem::path& Folder() const { return dir_.path(); }
    std::string Address() const;                // "unix:<socket>"
    std::string Name() const { return name_; }  // "pulseaudio" or "pipewire"
    std::string Log() const;
    // What the server says it holds now (sinks, sources, recording
    // streams and, for PipeWire, its nodes and links): for failure messages.
    std::string State() const;

private:
    void StartPulseAudio(const std::string& sink);
    void StartPipeWire(const std::string& sink);
    // Starts `argv` with the server's environment; `name` heads its log.
    void Start(const std::string& name, const std::vector<std::string>& argv);
    // Runs a client of the server to its end; what it printed, both streams.
    std::string Ask(const std::vector<std::string>& argv) const;
    test_support::ChildProcess::Options WithServerEnvironment(std::vector<std::string> argv,
                                                              std::string log) const;
    // Waits until `path` exists; throws when a process ends or time runs out.
    void WaitFor(const std::filesystem::path& path);
    // Waits until the server has the sink, its monitor, and the sink as
    // its default, as the server itself reports them.
    void WaitForSink();

    TempDir dir_;
    std::string name_;
    std::vector<std::pair<std::string, std::unique_ptr<test_support::ChildProcess>>>
        processes_;  // in start order
};

// Records the sink's monitor as 16-bit stereo frames. Recording starts in
// the constructor (it returns once the first bytes have arrived) and ends
// in Stop, which first waits until `linger` more audio has been recorded
// so that the end of what was played is on disk: killing the recorder
// loses what it still holds, never more than that.
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // The samples recorded, interleaved.
    std::vector<short> Stop(std::chrono::milliseconds linger = std::chrono::milliseconds(700));

private:
    // Why the recording did not start: the recorder's word, then the server's.
    std::string Failure(const std::string& what);

    const SoundServer& server_;
    std::filesystem::path file_;
    std::unique_ptr<test_support::ChildProcess> recorder_;
};

// Where `sound` (interleaved samples) begins in `recording` at or after
// sample `from`: the first sample that is not silence, which must be where
// `sound` starts since the sound's first sample is not silence. Returns
// recording.size() when there is none.
std::size_t FindSound(const std::vector<short>& recording, std::size_t from);

}  // namespace sound_test
