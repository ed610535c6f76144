#pragma once
// A fake sound card that plays in real time on a fake clock. Its queue
// holds a fixed number of frames; a write that does not fit waits for the
// oldest frames to play, and a drain waits for all of them, each moving
// the clock on by the frames' playing time, as a real card holds up its
// writer. So the clock shows how long a caller was held: a player that
// returns before the sound has ended leaves frames queued and the clock
// short of the sound's length.

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "platform_sound/wave_output.h"

namespace sound_test {

class FakeSpeaker {
public:
    enum class Fault { kNone, kRefuseFormat, kFailWrite, kFailDrain };

    explicit FakeSpeaker(std::size_t queueFrames, Fault fault = Fault::kNone)
        : queueFrames_(queueFrames), fault_(fault) {}

    // The card refuses to open in these sample formats (kRefuseFormat
    // refuses every one).
    void Refuse(std::set<platform_sound::SampleFormat> formats) { refused_ = std::move(formats); }

    // An opener whose outputs play on this speaker (which must outlive them).
    platform_sound::WaveOutputOpener Opener();

    // Time spent playing since the speaker was made.
    std::chrono::nanoseconds Now() const;
    // Every sample played, in the order played: as bytes in the format of
    // the output, and as numbers scaled as libsndfile scales them (full
    // scale 1.0), so that they compare with its decode of the file.
    const std::vector<unsigned char>& PlayedBytes() const { return played_; }
    std::vector<double> PlayedAsDouble() const;
    std::vector<float> Played() const;
    std::size_t QueuedFrames() const;
    // Open attempts, refused ones included.
    int Opens() const { return opens_; }
    std::optional<platform_sound::WaveFormat> LastFormat() const { return format_; }

private:
    class Output;
    void Play(std::size_t frames);  // the oldest `frames` queued frames

    std::size_t queueFrames_;
    Fault fault_;
    std::set<platform_sound::SampleFormat> refused_;
    int opens_ = 0;
    std::optional<platform_sound::WaveFormat> format_;
    std::vector<unsigned char> queued_;
    std::vector<unsigned char> played_;
};

// Installs an opener for its lifetime, then puts the previous one back.
class ScopedWaveOutput {
public:
    explicit ScopedWaveOutput(platform_sound::WaveOutputOpener opener)
        : previous_(platform_sound::SetWaveOutputOpener(std::move(opener))) {}
    ~ScopedWaveOutput() { platform_sound::SetWaveOutputOpener(std::move(previous_)); }
    ScopedWaveOutput(const ScopedWaveOutput&) = delete;
    ScopedWaveOutput& operator=(const ScopedWaveOutput&) = delete;

private:
    platform_sound::WaveOutputOpener previous_;
};

// The playing time of `frames` frames at `sampleRate`, rounded down to
// whole nanoseconds.
std::chrono::nanoseconds PlayingTime(std::size_t frames, int sampleRate);

}  // namespace sound_test
