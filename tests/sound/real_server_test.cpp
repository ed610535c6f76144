// MCICmd through a real sound server that plays in real time (the
// machine's PulseAudio or PipeWire with a null sink, see sound_server.h):
// PlaySound holds its caller for the length of the sound, every sample of
// it reaches the sink, its end included, and the same object plays again.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "sound/mci_cmd.h"
#include "sound_server.h"
#include "test_audio.h"

namespace {

using namespace std::chrono_literals;
using sound::kTrue16;
using sound::MCICmd;
using sound_test::kSinkChannels;
using sound_test::kSinkRate;
using sound_test::TestWave;
using Clock = std::chrono::steady_clock;

// The null sink renders up to a block ahead of its clock, so a drain may end
// a few milliseconds before the last sample's time (1997 ms was seen for a
// 2-s sound). A play without the final drain ends far earlier.
constexpr auto kSinkLead = 50ms;

class RealSoundServer : public testing::Test {
protected:
    void SetUp() override { RecordProperty("sound_server", server_.Name()); }
    // What the server held and said, for a failure that is not the server's
    // own (those carry it in their message already).
    void TearDown() override {
        if (HasFailure())
            std::printf("the sound server at the end:\n%s%s", server_.State().c_str(),
                        server_.Log().c_str());
    }

    // A 16-bit sound in the sink's own format, so that it arrives unchanged.
    std::filesystem::path MakeSound(double seconds) {
        const std::filesystem::path wave = server_.Folder() / "sound.wav";
        const int frames = static_cast<int>(seconds * kSinkRate);
        sound_test::WriteSound(
            wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSinkRate, kSinkChannels, frames},
            0.5);
        return wave;
    }

    // Plays `wave` `times` over with one MCICmd object while the sink's
    // monitor records: busy_ gets how long each PlaySound held its caller,
    // recorded_ what the sink played. A PlaySound that fails is a fatal
    // failure: call it through ASSERT_NO_FATAL_FAILURE.
    void PlayAndRecord(const std::filesystem::path& wave, int times = 1) {
        sound_test::MonitorRecording recording(server_);
        MCICmd player;
        player.FileName(wave.string());
        for (int i = 0; i < times; ++i) {
            const Clock::time_point start = Clock::now();
            ASSERT_EQ(player.PlaySound(), kTrue16) << "play " << i + 1 << "\n" << server_.Log();
            busy_.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
        }
        recorded_ = recording.Stop();
    }

    // Checks that `sound` appears whole in `recording` from sample `at`,
    // its last 100 ms on their own for a clear message, and returns the
    // sample after it.
    static std::size_t ExpectWholeSoundAt(const std::vector<short>& recording, std::size_t at,
                                          const std::vector<short>& sound) {
        const std::size_t tail =
            std::min<std::size_t>(sound.size(), kSinkRate / 10 * kSinkChannels);
        EXPECT_LE(at + sound.size(), recording.size()) << "the recording ends inside the sound";
        if (at + sound.size() > recording.size()) return recording.size();
        const auto begin = recording.begin() + static_cast<std::ptrdiff_t>(at);
        EXPECT_TRUE(std::equal(sound.end() - static_cast<std::ptrdiff_t>(tail), sound.end(),
                               begin + static_cast<std::ptrdiff_t>(sound.size() - tail)))
            << "the last 100 ms did not reach the sink unchanged";
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), begin))
            << "the sound did not reach the sink unchanged";
        return at + sound.size();
    }

    sound_test::SoundServer server_;
    std::vector<std::chrono::milliseconds> busy_;
    std::vector<short> recorded_;  // interleaved
};

TEST_F(RealSoundServer, PlaySoundReturnsOnlyAfterTheWholeSoundHasPlayed) {
    const std::filesystem::path wave = MakeSound(2.0);
    ASSERT_NO_FATAL_FAILURE(PlayAndRecord(wave));
    const std::chrono::milliseconds took = busy_[0];
    std::printf("a 2-s sound kept PlaySound busy for %lld ms\n",
                static_cast<long long>(took.count()));
    RecordProperty("busy_ms", std::to_string(took.count()));

    EXPECT_GE(took, 2000ms - kSinkLead) << "returned before the sound could have been played";
    EXPECT_LT(took, 12000ms);  // the server adds a second or two; a loaded machine more
    const std::size_t end = ExpectWholeSoundAt(recorded_, sound_test::FindSound(recorded_, 0),
                                               sound_test::DecodeToShort(wave));
    EXPECT_EQ(sound_test::FindSound(recorded_, end), recorded_.size())
        << "something played after the sound";
}

// Shorter than the output's buffer: it plays although the buffer never fills.
TEST_F(RealSoundServer, SoundShorterThanTheBufferPlaysWhole) {
    const std::filesystem::path wave = MakeSound(0.15);
    ASSERT_NO_FATAL_FAILURE(PlayAndRecord(wave));
    EXPECT_GE(busy_[0], 150ms - kSinkLead);
    ExpectWholeSoundAt(recorded_, sound_test::FindSound(recorded_, 0),
                       sound_test::DecodeToShort(wave));
}

TEST_F(RealSoundServer, SameObjectPlaysTheSoundAgain) {
    const std::filesystem::path wave = MakeSound(0.5);
    ASSERT_NO_FATAL_FAILURE(PlayAndRecord(wave, 2));
    EXPECT_GE(busy_[1], 500ms - kSinkLead);

    const std::vector<short> sound = sound_test::DecodeToShort(wave);
    const std::size_t first =
        ExpectWholeSoundAt(recorded_, sound_test::FindSound(recorded_, 0), sound);
    const std::size_t second =
        ExpectWholeSoundAt(recorded_, sound_test::FindSound(recorded_, first), sound);
    EXPECT_EQ(sound_test::FindSound(recorded_, second), recorded_.size());
}

// The server takes no 64-bit float: the device falls back to 32-bit float,
// which it takes, and the sound plays for its whole length.
TEST_F(RealSoundServer, FormatTheServerRefusesPlaysConverted) {
    const std::filesystem::path wave = server_.Folder() / "double.wav";
    sound_test::WriteSound(
        wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_DOUBLE, kSinkRate, kSinkChannels, kSinkRate / 2},
        0.5);
    ASSERT_NO_FATAL_FAILURE(PlayAndRecord(wave));
    EXPECT_GE(busy_[0], 500ms - kSinkLead);
    const std::size_t at = sound_test::FindSound(recorded_, 0);
    std::size_t last = at;
    for (std::size_t i = at; i < recorded_.size(); ++i)
        if (recorded_[i] != 0) last = i;
    EXPECT_NEAR(static_cast<double>(last / kSinkChannels - at / kSinkChannels), kSinkRate / 2, 2.0)
        << "the sound's length in the sink";
}

}  // namespace
