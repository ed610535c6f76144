/*
 * Outputs made by Opener append raw sample bytes to the speaker's queue, and Play moves them from
 * its front to the end of the played bytes. There is no separate clock: Now derives the time from
 * how many bytes have been played, so Play alone moves time on. The format stored by the last
 * accepted open gives the frame size for all these counts, so an open has to come before any
 * write, drain or play.
 */
#include "fake_speaker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace sound_test {

class FakeSpeaker::Output final : public platform_sound::WaveOutput {
public:
    explicit Output(FakeSpeaker& speaker) : speaker_(speaker) {}

    // A write of 4999 frames to an empty queue of 1024 fills it, then plays 1024 three times and
    // 903 once to make room. It returns with 3975 frames played and 1024 still queued for Drain.
    // With kFailWrite nothing is queued and the clock stands still.
    bool Write(const void* data, std::size_t frameCount) override {
        if (speaker_.fault_ == Fault::kFailWrite) return false;
        const auto* frames = static_cast<const unsigned char*>(data);
        const std::size_t frameBytes = speaker_.format_->BytesPerFrame();
        while (frameCount > 0) {
            const std::size_t room = speaker_.queueFrames_ - speaker_.QueuedFrames();
            if (room == 0) {
                // Wait while the card plays enough of the queue for the rest.
                speaker_.Play(std::min(frameCount, speaker_.QueuedFrames()));
                continue;
            }
            const std::size_t n = std::min(room, frameCount);
            speaker_.queued_.insert(speaker_.queued_.end(), frames, frames + n * frameBytes);
            frames += n * frameBytes;
            frameCount -= n;
        }
        return true;
    }

    bool Drain() override {
        // The failure comes before Play, so the queued frames stay unplayed.
        if (speaker_.fault_ == Fault::kFailDrain) return false;
        speaker_.Play(speaker_.QueuedFrames());
        return true;
    }

private:
    FakeSpeaker& speaker_;
};

platform_sound::WaveOutputOpener FakeSpeaker::Opener() {
    return [this](const platform_sound::WaveFormat& format)
               -> std::unique_ptr<platform_sound::WaveOutput> {
        ++opens_;
        // A refusal returns before the format and queue are touched, so both still belong to the
        // last accepted open.
        if (fault_ == Fault::kRefuseFormat || refused_.contains(format.sample)) return nullptr;
        format_ = format;
        // Frames left undrained by an earlier output are dropped, since their bytes may not fit
        // the new frame size. The played bytes stay.
        queued_.clear();
        return std::make_unique<Output>(*this);
    };
}

std::size_t FakeSpeaker::QueuedFrames() const {
    return format_ ? queued_.size() / format_->BytesPerFrame() : 0;
}

// `frames` must not exceed QueuedFrames(), or the iterators run past the queue's end; both callers
// keep to that.
void FakeSpeaker::Play(std::size_t frames) {
    const auto bytes = static_cast<std::ptrdiff_t>(frames * format_->BytesPerFrame());
    played_.insert(played_.end(), queued_.begin(), queued_.begin() + bytes);
    queued_.erase(queued_.begin(), queued_.begin() + bytes);
}

std::vector<double> FakeSpeaker::PlayedAsDouble() const {
    std::vector<double> samples;
    if (!format_) return samples;
    const std::size_t size = platform_sound::BytesPerSample(format_->sample);
    for (std::size_t at = 0; at + size <= played_.size(); at += size) {
        const unsigned char* p = &played_[at];
        switch (format_->sample) {
            // Unsigned bytes have silence at 128: 0 gives -1.0 and 255 gives 127/128.
            case platform_sound::SampleFormat::kU8: samples.push_back((p[0] - 128) / 128.0); break;
            case platform_sound::SampleFormat::kS16: {
                std::int16_t v;
                std::memcpy(&v, p, sizeof v);
                samples.push_back(v / 32768.0);
                break;
            }
            case platform_sound::SampleFormat::kS24: {
                // The three little-endian bytes go into the top of 32 bits, so the sign bit lands
                // in place and the 32-bit divisor fits: 00 00 40 becomes 0x40000000, or 0.5.
                const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                         static_cast<std::uint32_t>(p[1]) << 16 |
                                                         static_cast<std::uint32_t>(p[2]) << 24);
                samples.push_back(v / 2147483648.0);
                break;
            }
            case platform_sound::SampleFormat::kS32: {
                std::int32_t v;
                std::memcpy(&v, p, sizeof v);
                samples.push_back(v / 2147483648.0);
                break;
            }
            case platform_sound::SampleFormat::kFloat: {
                float v;
                std::memcpy(&v, p, sizeof v);
                samples.push_back(v);
                break;
            }
            case platform_sound::SampleFormat::kDouble: {
                double v;
                std::memcpy(&v, p, sizeof v);
                samples.push_back(v);
                break;
            }
        }
    }
    return samples;
}

std::vector<float> FakeSpeaker::Played() const {
    const std::vector<double> samples = PlayedAsDouble();
    return {samples.begin(), samples.end()};
}

std::chrono::nanoseconds FakeSpeaker::Now() const {
    if (!format_) return {};
    return PlayingTime(played_.size() / format_->BytesPerFrame(), format_->sampleRate);
}

std::chrono::nanoseconds PlayingTime(std::size_t frames, int sampleRate) {
    // Multiplying first keeps the fraction of a second: 100 frames at 8000 Hz give 12,500,000 ns.
    return std::chrono::nanoseconds(static_cast<long long>(frames) * 1'000'000'000LL / sampleRate);
}

}  // namespace sound_test
