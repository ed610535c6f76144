#pragma once
// A PulseAudio server of the test's own, with a null sink that plays in
// real time (no sound card needed), and ALSA's default device routed to
// it; and a recording of what the sink played, taken from its monitor.
// Everything lives in a private folder: the server runs with HOME and
// XDG_RUNTIME_DIR there and listens on an anonymous socket in it, so runs
// side by side do not meet. The server and the recorder die with the test.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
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
    // whose default PCM is the server. Throws when the server does not
    // come up.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    const std::filesystem::path& Folder() const { return dir_.path(); }
    std::string Address() const;  // "unix:<socket>"
    std::string Log() const;

private:
    TempDir dir_;
    std::unique_ptr<test_support::ChildProcess> server_;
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
    std::filesystem::path file_;
    std::unique_ptr<test_support::ChildProcess> recorder_;
};

// Where `sound` (interleaved samples) begins in `recording` at or after
// sample `from`: the first sample that is not silence, which must be where
// `sound` starts since the sound's first sample is not silence. Returns
// recording.size() when there is none.
std::size_t FindSound(const std::vector<short>& recording, std::size_t from);

}  // namespace sound_test
