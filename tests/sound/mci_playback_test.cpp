// Playing through the multimedia commands: every encoding libsndfile
// writes in a wave file plays in full, twice, with the file's own samples
// reaching ALSA (routed to a file); outputs that refuse a format get the
// next one that loses nothing; decoding that ends early and output
// failures give their codes.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fake_speaker.h"
#include "platform_sound/mci.h"
#include "test_audio.h"

namespace {

using namespace platform_sound;
using sound_test::CloseWave;
using sound_test::FakeSpeaker;
using sound_test::OpenWave;
using sound_test::PlayWave;
using sound_test::ScopedWaveOutput;
using sound_test::TempDir;
using sound_test::TestWave;

class MciPlayback : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OpenDeviceCount(), 0u); }
    void TearDown() override { EXPECT_EQ(OpenDeviceCount(), 0u); }

    TempDir dir_;
};

// One container and encoding that libsndfile writes, with a channel count.
struct Encoding {
    std::string name;
    int format;
    int channels;
};

void PrintTo(const Encoding& encoding, std::ostream* os) { *os << encoding.name; }

bool IsPcmOrFloat(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE: return true;
        default: return false;
    }
}

// Whether libsndfile writes `format` (it may know an encoding, MPEG layer
// III for one, without having been built with its encoder).
bool Writes(const SF_INFO& format) {
    if (!sf_format_check(&format)) return false;
    const TempDir dir;
    SF_INFO info = format;
    SNDFILE* file = sf_open((dir / "probe.wav").c_str(), SFM_WRITE, &info);
    if (file != nullptr) sf_close(file);
    return file != nullptr;
}

// Every encoding libsndfile writes in a WAV, WAVE_FORMAT_EXTENSIBLE or
// RF64 file, mono and stereo where it can: asked of the library, so that
// none is left out.
std::vector<Encoding> WritableWaveEncodings() {
    struct Container {
        int type;
        const char* name;
    };
    constexpr Container kContainers[] = {
        {SF_FORMAT_WAV, "wav"}, {SF_FORMAT_WAVEX, "wavex"}, {SF_FORMAT_RF64, "rf64"}};
    int subtypes = 0;
    sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &subtypes, sizeof subtypes);
    std::vector<Encoding> encodings;
    for (const Container& container : kContainers) {
        for (int i = 0; i < subtypes; ++i) {
            SF_FORMAT_INFO subtype{};
            subtype.format = i;
            sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &subtype, sizeof subtype);
            for (const int channels : {1, 2}) {
                SF_INFO info{};
                info.samplerate = 8000;
                info.channels = channels;
                info.format = container.type | subtype.format;
                if (!Writes(info)) continue;
                encodings.push_back(
                    {sound_test::TestName(std::string(container.name) + "_" + subtype.name +
                                          (channels == 1 ? "_mono" : "_stereo")),
                     info.format, channels});
            }
        }
    }
    return encodings;
}

class MciPlaybackEncoding : public MciPlayback, public testing::WithParamInterface<Encoding> {};

// PCM and float samples reach the device as the bytes of the data chunk;
// compressed encodings as the 16-bit samples libsndfile decodes. A second
// play gives the same again: no encoding is asked to seek back.
TEST_P(MciPlaybackEncoding, PlaysInFullTwiceWithItsOwnSamples) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    // Above one read of the device and not a multiple of it.
    sound_test::WriteSound(wave, TestWave{GetParam().format, 22050, GetParam().channels, 5000});
    const std::vector<unsigned char> expected =
        IsPcmOrFloat(GetParam().format) ? sound_test::DataChunkOf(wave)
                                        : sound_test::BytesOf(sound_test::DecodeToShort(wave));
    ASSERT_FALSE(expected.empty());

    const MCIDEVICEID id = OpenWave(wave);
    for (const int play : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "play " << play);
        const std::filesystem::path out = dir_ / ("alsa-out-" + std::to_string(play) + ".raw");
        sound_test::RouteAlsaTo(out);
        ASSERT_EQ(PlayWave(id), 0u);
        const std::vector<unsigned char> played = sound_test::ReadBytes(out);
        EXPECT_EQ(played.size(), expected.size());
        EXPECT_TRUE(played == expected) << "the samples played differ from the file's";
    }
    EXPECT_EQ(CloseWave(id), 0u);
}

INSTANTIATE_TEST_SUITE_P(Encodings, MciPlaybackEncoding, testing::ValuesIn(WritableWaveEncodings()),
                         [](const testing::TestParamInfo<Encoding>& info) {
                             return info.param.name;
                         });

// Lengths around the device's read of 4096 frames.
TEST_F(MciPlayback, EveryLengthPlaysInFull) {
    for (const int frames : {0, 1, 10, 4095, 4096, 4097, 8192, 12289}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        const std::filesystem::path wave = dir_ / "sound.wav";
        const std::filesystem::path out = dir_ / "alsa-out.raw";
        sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, frames});
        sound_test::RouteAlsaTo(out);
        const MCIDEVICEID id = OpenWave(wave);
        EXPECT_EQ(PlayWave(id), 0u);
        EXPECT_TRUE(sound_test::ReadBytes(out) == sound_test::DataChunkOf(wave));
        EXPECT_EQ(CloseWave(id), 0u);
    }
}

TEST_F(MciPlayback, EachPlayPlaysTheWholeFileAgain) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 5000});
    FakeSpeaker speaker(1024);
    ScopedWaveOutput output(speaker.Opener());

    const MCIDEVICEID id = OpenWave(wave);
    ASSERT_EQ(PlayWave(id), 0u);
    ASSERT_EQ(PlayWave(id), 0u);
    EXPECT_EQ(CloseWave(id), 0u);

    std::vector<float> twice = sound_test::DecodeToFloat(wave);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(speaker.Played(), twice);
    EXPECT_EQ(speaker.Opens(), 2);
}

// A device that refuses the file's own format gets the first one that
// holds its samples exactly, and those samples, unchanged in value.
TEST_F(MciPlayback, RefusedFormatFallsBackToOneThatLosesNothing) {
    using enum SampleFormat;
    struct Case {
        int encoding;
        std::set<SampleFormat> refused;
        SampleFormat expected;
        bool exact;  // whether any format left could hold the samples
    };
    const Case cases[] = {
        {SF_FORMAT_PCM_U8, {kU8}, kS16, true},
        {SF_FORMAT_PCM_16, {kS16}, kS24, true},
        {SF_FORMAT_PCM_16, {kS16, kS24, kS32, kFloat}, kDouble, true},
        {SF_FORMAT_PCM_24, {kS24}, kS32, true},
        {SF_FORMAT_PCM_24, {kS24, kS32}, kFloat, true},
        {SF_FORMAT_PCM_32, {kS32}, kDouble, true},
        {SF_FORMAT_PCM_32, {kS32, kDouble}, kFloat, false},
        {SF_FORMAT_FLOAT, {kFloat}, kDouble, true},
        {SF_FORMAT_DOUBLE, {kDouble}, kFloat, false},
        {SF_FORMAT_IMA_ADPCM, {kS16}, kS24, true},
        {SF_FORMAT_GSM610, {kS16, kS24, kS32}, kFloat, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "encoding 0x" << std::hex << c.encoding);
        const std::filesystem::path wave = dir_ / "sound.wav";
        sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | c.encoding, 8000, 1, 3000});
        FakeSpeaker speaker(1024);
        speaker.Refuse(c.refused);
        ScopedWaveOutput output(speaker.Opener());

        const MCIDEVICEID id = OpenWave(wave);
        EXPECT_EQ(PlayWave(id), 0u);
        EXPECT_EQ(CloseWave(id), 0u);
        ASSERT_TRUE(speaker.LastFormat().has_value());
        EXPECT_EQ(speaker.LastFormat()->sample, c.expected);
        const std::vector<double> played = speaker.PlayedAsDouble();
        const std::vector<double> decoded =
            IsPcmOrFloat(c.encoding) ? sound_test::DecodeToDouble(wave)
                                     : sound_test::DecodeToDouble(sound_test::DecodeToShort(wave));
        ASSERT_EQ(played.size(), decoded.size());
        if (c.exact) {
            EXPECT_EQ(played, decoded);
        }
    }
}

TEST_F(MciPlayback, NoFormatTakenGivesTheHardwareCodeAfterTryingEach) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 1, 100});
    FakeSpeaker speaker(1024, FakeSpeaker::Fault::kRefuseFormat);
    ScopedWaveOutput output(speaker.Opener());
    const MCIDEVICEID id = OpenWave(wave);
    EXPECT_EQ(PlayWave(id), MCIERR_HARDWARE);
    EXPECT_EQ(CloseWave(id), 0u);
    EXPECT_EQ(speaker.Opens(), 6);
}

// The file loses its tail after the open: the play reads what is left,
// sees it end before the frames its header announced, and says so rather
// than report a whole play. Decoders that cannot seek (GSM 6.10) and a cut
// between two plays included.
TEST_F(MciPlayback, DataEndingBeforeItsAnnouncedLengthGivesTheReadCode) {
    struct Case {
        int encoding;
        bool playFirst;
    };
    constexpr Case cases[] = {
        {SF_FORMAT_PCM_16, false}, {SF_FORMAT_PCM_16, true}, {SF_FORMAT_FLOAT, false},
        {SF_FORMAT_GSM610, false}, {SF_FORMAT_GSM610, true}, {SF_FORMAT_IMA_ADPCM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "encoding 0x" << std::hex << c.encoding << " played first " << c.playFirst);
        const std::filesystem::path wave = dir_ / "sound.wav";
        sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | c.encoding, 8000, 1, 9000});
        FakeSpeaker speaker(1024);
        ScopedWaveOutput output(speaker.Opener());

        const MCIDEVICEID id = OpenWave(wave);
        if (c.playFirst) {
            EXPECT_EQ(PlayWave(id), 0u);
        }
        std::filesystem::resize_file(wave, std::filesystem::file_size(wave) / 2);
        EXPECT_EQ(PlayWave(id), MCIERR_FILE_READ);
        EXPECT_EQ(CloseWave(id), 0u);
    }
}

TEST_F(MciPlayback, NoOutputDeviceGivesTheHardwareCode) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 100});
    sound_test::RouteAlsaToNoDevice();

    const MCIDEVICEID id = OpenWave(wave);  // the output is needed only to play
    EXPECT_EQ(PlayWave(id), MCIERR_HARDWARE);
    EXPECT_EQ(CloseWave(id), 0u);
}

TEST_F(MciPlayback, OutputFailuresGiveTheHardwareCode) {
    const std::filesystem::path wave = dir_ / "sound.wav";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 5000});
    for (const FakeSpeaker::Fault fault :
         {FakeSpeaker::Fault::kRefuseFormat, FakeSpeaker::Fault::kFailWrite,
          FakeSpeaker::Fault::kFailDrain}) {
        SCOPED_TRACE(static_cast<int>(fault));
        FakeSpeaker speaker(1024, fault);
        ScopedWaveOutput output(speaker.Opener());
        const MCIDEVICEID id = OpenWave(wave);
        EXPECT_EQ(PlayWave(id), MCIERR_HARDWARE);
        EXPECT_EQ(CloseWave(id), 0u);
    }
}

}  // namespace
