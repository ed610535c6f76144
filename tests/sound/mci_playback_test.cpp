// Playing through the multimedia commands: every sample of the file reaches
// ALSA (routed to a file) by the time the play command returns, for each
// encoding; output failures give the hardware code.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "fake_speaker.h"
#include "platform/mci.h"
#include "test_audio.h"

namespace {

using namespace mci;
using sound_test::FakeSpeaker;
using sound_test::ScopedWaveOutput;
using sound_test::TempDir;
using sound_test::WaveSpec;

class MciPlayback : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OpenDeviceCount(), 0u); }
    void TearDown() override { EXPECT_EQ(OpenDeviceCount(), 0u); }

    MCIDEVICEID Open(const std::filesystem::path& path) {
        MCI_WAVE_OPEN_PARMSA open{};
        open.lpstrDeviceType = "waveaudio";
        open.lpstrElementName = path.c_str();
        EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open), 0u);
        return open.wDeviceID;
    }

    static MCIERROR Play(MCIDEVICEID id) {
        MCI_PLAY_PARMS play{};
        return mciSendCommandA(id, MCI_PLAY, MCI_WAIT, &play);
    }

    static MCIERROR Close(MCIDEVICEID id) { return mciSendCommandA(id, MCI_CLOSE, 0, nullptr); }

    TempDir dir_;
};

struct Encoding {
    const char* name;
    WaveSpec desc;
};

void PrintTo(const Encoding& encoding, std::ostream* os) { *os << encoding.name; }

// Frame counts: below one read, and above it but not a multiple of it, so
// that the last read is short.
const Encoding kEncodings[] = {
    {"pcm16_mono_short", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 10}},
    {"pcm16_stereo", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 9001}},
    {"pcm24_stereo", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 4999}},
    {"pcm32_mono", {SF_FORMAT_WAV | SF_FORMAT_PCM_32, 22050, 1, 4097}},
    {"u8_mono", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 5000}},
    {"float_stereo", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 6000}},
    {"double_mono", {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 8000, 1, 3000}},
    {"ulaw_mono", {SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 4500}},
    {"alaw_stereo", {SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 2, 4500}},
    {"ima_adpcm_stereo", {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 2, 5000}},
    {"ms_adpcm_mono", {SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 1, 5000}},
    {"wavex_six_channels", {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6, 4200}},
    {"rf64_pcm16", {SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 44100, 2, 5000}},
    {"empty", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0}},
};

class MciPlaybackEncoding : public MciPlayback, public testing::WithParamInterface<Encoding> {};

TEST_P(MciPlaybackEncoding, EverySampleReachesAlsaBeforePlayReturns) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    const std::filesystem::path out = dir_ / "alsa-out.raw";
    sound_test::WriteSound(wave, GetParam().desc);
    sound_test::RouteAlsaTo(out);

    const MCIDEVICEID id = Open(wave);
    ASSERT_EQ(Play(id), 0u);
    const std::vector<unsigned char> played = sound_test::ReadBytes(out);  // before close
    EXPECT_EQ(Close(id), 0u);

    const std::vector<float> expected = sound_test::DecodeToFloat(wave);
    EXPECT_EQ(played.size(), expected.size() * sizeof(float));
    EXPECT_TRUE(played == sound_test::BytesOf(expected)) << "the samples played differ from the file's";
}

INSTANTIATE_TEST_SUITE_P(Encodings, MciPlaybackEncoding, testing::ValuesIn(kEncodings),
                         [](const testing::TestParamInfo<Encoding>& info) { return info.param.name; });

TEST_F(MciPlayback, EachPlayPlaysTheWholeFileAgain) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, WaveSpec{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 5000});
    FakeSpeaker speaker(1024);
    ScopedWaveOutput output(speaker.Opener());

    const MCIDEVICEID id = Open(wave);
    ASSERT_EQ(Play(id), 0u);
    ASSERT_EQ(Play(id), 0u);
    EXPECT_EQ(Close(id), 0u);

    std::vector<float> twice = sound_test::DecodeToFloat(wave);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(speaker.Played(), twice);
    EXPECT_EQ(speaker.Opens(), 2);
}

TEST_F(MciPlayback, NoOutputDeviceGivesTheHardwareCode) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, WaveSpec{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 100});
    sound_test::RouteAlsaToNoDevice();

    const MCIDEVICEID id = Open(wave);  // the output is needed only to play
    EXPECT_EQ(Play(id), MCIERR_HARDWARE);
    EXPECT_EQ(Close(id), 0u);
}

TEST_F(MciPlayback, OutputFailuresGiveTheHardwareCode) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, WaveSpec{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 5000});
    for (const FakeSpeaker::Fault fault : {FakeSpeaker::Fault::kRefuseFormat, FakeSpeaker::Fault::kFailWrite,
                                           FakeSpeaker::Fault::kFailDrain}) {
        SCOPED_TRACE(static_cast<int>(fault));
        FakeSpeaker speaker(1024, fault);
        ScopedWaveOutput output(speaker.Opener());
        const MCIDEVICEID id = Open(wave);
        EXPECT_EQ(Play(id), MCIERR_HARDWARE);
        EXPECT_EQ(Close(id), 0u);
    }
}

}  // namespace
