#include "fake_speaker.h"

#include <algorithm>
#include <memory>

namespace sound_test {

class FakeSpeaker::Output final : public mci::WaveOutput {
public:
    explicit Output(FakeSpeaker& speaker) : speaker_(speaker) {}

    bool Write(const float* frames, std::size_t frameCount) override {
        if (speaker_.fault_ == Fault::kFailWrite) return false;
        const auto channels = static_cast<std::size_t>(speaker_.format_->channels);
        while (frameCount > 0) {
            const std::size_t room = speaker_.queueFrames_ - speaker_.QueuedFrames();
            if (room == 0) {
                // Wait while the card plays enough of the queue for the rest.
                speaker_.Play(std::min(frameCount, speaker_.QueuedFrames()));
                continue;
            }
            const std::size_t n = std::min(room, frameCount);
            speaker_.queued_.insert(speaker_.queued_.end(), frames, frames + n * channels);
            frames += n * channels;
            frameCount -= n;
        }
        return true;
    }

    bool Drain() override {
        if (speaker_.fault_ == Fault::kFailDrain) return false;
        speaker_.Play(speaker_.QueuedFrames());
        return true;
    }

private:
    FakeSpeaker& speaker_;
};

mci::WaveOutputOpener FakeSpeaker::Opener() {
    return [this](const mci::WaveFormat& format) -> std::unique_ptr<mci::WaveOutput> {
        ++opens_;
        if (fault_ == Fault::kRefuseFormat) return nullptr;
        format_ = format;
        queued_.clear();
        return std::make_unique<Output>(*this);
    };
}

std::size_t FakeSpeaker::QueuedFrames() const {
    return format_ ? queued_.size() / static_cast<std::size_t>(format_->channels) : 0;
}

void FakeSpeaker::Play(std::size_t frames) {
    const auto samples = static_cast<std::ptrdiff_t>(frames * static_cast<std::size_t>(format_->channels));
    played_.insert(played_.end(), queued_.begin(), queued_.begin() + samples);
    queued_.erase(queued_.begin(), queued_.begin() + samples);
}

std::chrono::nanoseconds FakeSpeaker::Now() const {
    if (!format_) return {};
    return PlayingTime(played_.size() / static_cast<std::size_t>(format_->channels), format_->sampleRate);
}

std::chrono::nanoseconds PlayingTime(std::size_t frames, int sampleRate) {
    return std::chrono::nanoseconds(static_cast<long long>(frames) * 1'000'000'000LL / sampleRate);
}

}  // namespace sound_test
