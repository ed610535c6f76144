// The wave output on ALSA's "default" PCM.

#include <alsa/asoundlib.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "platform_sound/wave_output.h"

namespace platform_sound {
namespace {

// A generous buffer: playing is blocking, so latency does not matter and a
// longer buffer rides out a busy machine without underruns.
constexpr unsigned kLatencyMicroseconds = 200000;

// ALSA prints its own diagnostics on stderr (for example when there is no
// sound card); our callers get a result code instead.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t AlsaFormat(SampleFormat format) {
    switch (format) {
        case SampleFormat::kU8: return SND_PCM_FORMAT_U8;
        case SampleFormat::kS16: return SND_PCM_FORMAT_S16;
        case SampleFormat::kS24: return SND_PCM_FORMAT_S24_3LE;
        case SampleFormat::kS32: return SND_PCM_FORMAT_S32;
        case SampleFormat::kFloat: return SND_PCM_FORMAT_FLOAT;
        case SampleFormat::kDouble: return SND_PCM_FORMAT_FLOAT64;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

// Notes ALSA's words for `err` (negative) and returns false.
bool Failed(int err) {
    NoteOutputFailure(snd_strerror(err));
    return false;
}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

class AlsaWaveOutput final : public WaveOutput {
public:
    AlsaWaveOutput(PcmHandle pcm, std::size_t bytesPerFrame)
        : pcm_(std::move(pcm)), bytesPerFrame_(bytesPerFrame) {}

    bool Write(const void* data, std::size_t frameCount) override {
        const auto* frames = static_cast<const unsigned char*>(data);
        while (frameCount > 0) {
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm_.get(), frames, frameCount);
            if (n < 0) {
                // An underrun or an interrupted wait: prepare again and go on.
                if (const int err = snd_pcm_recover(pcm_.get(), static_cast<int>(n), 1); err < 0)
                    return Failed(err);
                continue;
            }
            if (n == 0) {
                if (const int err = snd_pcm_wait(pcm_.get(), 1000); err < 0) return Failed(err);
                continue;
            }
            frames += static_cast<std::size_t>(n) * bytesPerFrame_;
            frameCount -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool Drain() override {
        const int err = snd_pcm_drain(pcm_.get());
        // -EPIPE: the queue ran dry before the drain, so it was all played.
        return err >= 0 || err == -EPIPE || Failed(err);
    }

private:
    PcmHandle pcm_;
    std::size_t bytesPerFrame_;
};

}  // namespace

std::unique_ptr<WaveOutput> OpenAlsaWaveOutput(const WaveFormat& format) {
    static std::once_flag silenced;
    std::call_once(silenced, [] { snd_lib_error_set_handler(&SilentAlsaError); });

    if (format.sampleRate <= 0 || format.channels <= 0) return nullptr;
    snd_pcm_t* raw = nullptr;
    if (const int err = snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0); err < 0) {
        Failed(err);
        return nullptr;
    }
    PcmHandle pcm(raw);
    if (const int err = snd_pcm_set_params(
            pcm.get(), AlsaFormat(format.sample), SND_PCM_ACCESS_RW_INTERLEAVED,
            static_cast<unsigned>(format.channels), static_cast<unsigned>(format.sampleRate),
            1 /* allow resampling */, kLatencyMicroseconds);
        err < 0) {
        Failed(err);
        return nullptr;
    }
    return std::make_unique<AlsaWaveOutput>(std::move(pcm), format.BytesPerFrame());
}

}  // namespace platform_sound
