#pragma once
// The seam between a wave device and the sound hardware: a device decodes
// its file to frames in a sample format the output has accepted and hands
// them over. The default output is ALSA's "default" PCM; a test installs
// its own opener (for example an output that plays in real time on a fake
// clock).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform_sound/wave_sample_format.h"

namespace platform_sound {

struct WaveFormat {
    int sampleRate = 0;  // frames per second, > 0
    int channels = 0;    // samples per frame, > 0
    SampleFormat sample = SampleFormat::kS16;

    std::size_t BytesPerFrame() const {
        return static_cast<std::size_t>(channels) * BytesPerSample(sample);
    }
};

// One playing stream, open for the length of one play command. Frames are
// interleaved samples in the format the stream was opened for.
class WaveOutput {
public:
    virtual ~WaveOutput() = default;

    // Queues `frameCount` frames (frameCount * BytesPerFrame() bytes) to be
    // played; blocks while the output's queue is full. Returns false when
    // the output failed; the stream is then of no further use.
    virtual bool Write(const void* frames, std::size_t frameCount) = 0;

    // Returns once every queued frame has been played (not merely handed
    // on), or false when the output failed.
    virtual bool Drain() = 0;
};

// Opens an output for `format`; returns null when there is no output
// device or it refuses the format.
using WaveOutputOpener = std::function<std::unique_ptr<WaveOutput>(const WaveFormat& format)>;

// Opens an output through the installed opener (ALSA's unless replaced).
std::unique_ptr<WaveOutput> OpenWaveOutput(const WaveFormat& format);

// Installs `opener` for every later OpenWaveOutput and returns the one it
// replaces; an empty function puts ALSA's back. Not for use while a play
// is running on another thread.
WaveOutputOpener SetWaveOutputOpener(WaveOutputOpener opener);

// The output's own words for its last failure on this thread (an open it
// refused, a write or a drain that failed), such as ALSA's "Connection
// refused"; empty when it gave none since ForgetOutputFailure. An opener
// or output of a test may note its own.
void NoteOutputFailure(std::string reason);
std::string LastOutputFailure();
void ForgetOutputFailure();

// ALSA's "default" PCM, opened in exactly the format given (no conversion
// of our own; whatever the configured device converts is its business).
// Playing starts when the buffer is full or, for a sound shorter than the
// buffer, at the drain, which plays what is queued before it returns.
// ALSA's own error prints are silenced for the whole process on the first
// call.
std::unique_ptr<WaveOutput> OpenAlsaWaveOutput(const WaveFormat& format);

}  // namespace platform_sound
