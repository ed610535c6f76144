// MCICmd: PlaySound's outcome and error text, its blocking for the sound's
// length, and CheckError's conversion and text storage.

#include "sound/mci_cmd.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "fake_speaker.h"
#include "platform_sound/mci.h"
#include "runtime/run_time_error.h"
#include "test_audio.h"

namespace {

using sound::kFalse16;
using sound::kTrue16;
using sound::MCICmd;
using sound_test::ErrorText;
using sound_test::FakeSpeaker;
using sound_test::Padded;
using sound_test::ScopedWaveOutput;
using sound_test::TempDir;
using sound_test::TestWave;

constexpr std::size_t kTextLength = MCICmd::kErrorTextLength;

// What CheckError leaves when it fetches `text` over the stored `before`:
// the text and its NUL over the start, the rest of `before` behind it.
std::string Overlaid(const std::string& before, const std::string& text) {
    std::string stored = before;
    stored.replace(0, std::min(text.size() + 1, kTextLength), (text + '\0').substr(0, kTextLength));
    return stored;
}

class MCICmdTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(platform_sound::OpenDeviceCount(), 0u); }

    TempDir dir_;
    MCICmd player_;
};

TEST_F(MCICmdTest, ErrorTextIs128NulsBeforeAnyCall) {
    EXPECT_EQ(player_.MCIError(), std::string(kTextLength, '\0'));
}

TEST_F(MCICmdTest, PlaysAWaveThroughAlsaAndReportsSuccess) {
    const std::filesystem::path wave = dir_ / "short tone.wav";  // a blank in the name
    const std::filesystem::path out = dir_ / "alsa-out.raw";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 2205});
    sound_test::RouteAlsaTo(out);

    player_.FileName(wave.string());
    EXPECT_EQ(player_.PlaySound(), kTrue16);

    EXPECT_TRUE(sound_test::ReadBytes(out) == sound_test::DataChunkOf(wave));
    EXPECT_EQ(player_.MCIError(), Padded(ErrorText(platform_sound::MMSYSERR_NOERROR)));
    EXPECT_EQ(platform_sound::OpenDeviceCount(), 0u);
}

// Blocking is shown on a fake card that plays in real time on a fake
// clock: PlaySound may return only when the clock has run the sound's
// whole length and nothing is left queued, whether the sound is shorter
// than the card's queue (only the drain waits) or longer (writes wait).
TEST_F(MCICmdTest, PlaySoundReturnsOnlyAfterTheLastFrameHasPlayed) {
    struct Case {
        int frames;
        std::size_t queueFrames;
    };
    constexpr Case cases[] = {{100, 1024}, {1024, 1024}, {4999, 1024}, {20000, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, queue " << c.queueFrames);
        const std::filesystem::path wave = dir_ / "tone.wav";
        sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, c.frames});
        FakeSpeaker speaker(c.queueFrames);
        ScopedWaveOutput output(speaker.Opener());

        player_.FileName(wave.string());
        ASSERT_EQ(player_.PlaySound(), kTrue16);

        EXPECT_EQ(speaker.Now(), sound_test::PlayingTime(c.frames, 8000));
        EXPECT_EQ(speaker.QueuedFrames(), 0u);
        EXPECT_EQ(speaker.Played(), sound_test::DecodeToFloat(wave));
        ASSERT_TRUE(speaker.LastFormat().has_value());
        EXPECT_EQ(speaker.LastFormat()->sampleRate, 8000);
        EXPECT_EQ(speaker.LastFormat()->channels, 2);
    }
}

// The open fails: PlaySound gives false with the open's own text (not
// that of a play or close sent to device 0 afterwards), and the text's
// tail is whatever stood there before.
TEST_F(MCICmdTest, FailedOpenGivesFalseWithItsOwnText) {
    struct Case {
        const char* what;
        platform_sound::MCIERROR expected;
        void (*make)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"missing file", platform_sound::MCIERR_FILE_NOT_FOUND,
         [](const std::filesystem::path&) {}},
        {"not a wave", platform_sound::MCIERR_INVALID_FILE,
         [](const std::filesystem::path& p) {
             sound_test::WriteText(p, "plain text, not a sound\n");
         }},
        {"truncated wave", platform_sound::MCIERR_INVALID_FILE,
         [](const std::filesystem::path& p) {
             sound_test::WriteSound(p, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 4000});
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir_ / (std::string(c.what) + ".wav");
        c.make(file);
        MCICmd player;
        player.FileName(file.string());
        EXPECT_EQ(player.PlaySound(), kFalse16);
        EXPECT_EQ(player.MCIError(), Padded(ErrorText(c.expected)));
        EXPECT_EQ(player.MCIErrorCode(), static_cast<std::int32_t>(c.expected));
        EXPECT_EQ(platform_sound::OpenDeviceCount(), 0u);
    }
}

// The play fails: false with the play's text, and the device is closed
// all the same.
TEST_F(MCICmdTest, FailedPlayGivesTheHardwareTextAndClosesTheDevice) {
    const std::filesystem::path wave = dir_ / "tone.wav";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 2000});
    player_.FileName(wave.string());
    const std::string hardware = Padded(ErrorText(platform_sound::MCIERR_HARDWARE));

    {
        SCOPED_TRACE("no output device");
        sound_test::RouteAlsaToNoDevice();
        EXPECT_EQ(player_.PlaySound(), kFalse16);
        EXPECT_EQ(player_.MCIError(), hardware);
        EXPECT_EQ(player_.MCIErrorCode(),
                  static_cast<std::int32_t>(platform_sound::MCIERR_HARDWARE));
        EXPECT_EQ(player_.DeviceReason(), "No such file or directory");  // ALSA's words
        EXPECT_EQ(platform_sound::OpenDeviceCount(), 0u);
    }
    for (const FakeSpeaker::Fault fault :
         {FakeSpeaker::Fault::kRefuseFormat, FakeSpeaker::Fault::kFailWrite,
          FakeSpeaker::Fault::kFailDrain}) {
        SCOPED_TRACE(static_cast<int>(fault));
        FakeSpeaker speaker(1024, fault);
        ScopedWaveOutput output(speaker.Opener());
        EXPECT_EQ(player_.PlaySound(), kFalse16);
        EXPECT_EQ(player_.MCIError(), hardware);
        EXPECT_EQ(player_.MCIErrorCode(),
                  static_cast<std::int32_t>(platform_sound::MCIERR_HARDWARE));
        EXPECT_EQ(player_.DeviceReason(), "");  // the fake gives no reason
        EXPECT_EQ(platform_sound::OpenDeviceCount(), 0u);
    }
}

// The output's own reason for a refusal reaches the caller of the play,
// and the next play that does not fail on the output clears it.
TEST_F(MCICmdTest, DeviceReasonFollowsTheLastPlay) {
    const std::filesystem::path wave = dir_ / "tone.wav";
    sound_test::WriteSound(wave, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 200});
    player_.FileName(wave.string());
    {
        ScopedWaveOutput refusing(
            [](const platform_sound::WaveFormat&) -> std::unique_ptr<platform_sound::WaveOutput> {
                platform_sound::NoteOutputFailure("Device or resource busy");
                return nullptr;
            });
        EXPECT_EQ(player_.PlaySound(), kFalse16);
        EXPECT_EQ(player_.DeviceReason(), "Device or resource busy");
    }
    FakeSpeaker speaker(1024);
    ScopedWaveOutput output(speaker.Opener());
    EXPECT_EQ(player_.PlaySound(), kTrue16);
    EXPECT_EQ(player_.MCIErrorCode(), 0);
    EXPECT_EQ(player_.DeviceReason(), "");
}

// Of all our texts, the longest and the shortest.
std::pair<platform_sound::MCIERROR, platform_sound::MCIERROR> LongestAndShortestCodes() {
    std::pair<platform_sound::MCIERROR, platform_sound::MCIERROR> codes{
        platform_sound::MMSYSERR_NOERROR, platform_sound::MMSYSERR_NOERROR};
    for (platform_sound::MCIERROR code = 0; code < 1024; ++code) {
        const std::string text = ErrorText(code);
        if (text.empty()) continue;
        if (text.size() > ErrorText(codes.first).size()) codes.first = code;
        if (text.size() < ErrorText(codes.second).size()) codes.second = code;
    }
    return codes;
}

TEST_F(MCICmdTest, ShorterTextKeepsTheTailOfTheLongerOne) {
    const auto [longCode, shortCode] = LongestAndShortestCodes();
    const std::string longText = ErrorText(longCode);
    const std::string shortText = ErrorText(shortCode);
    ASSERT_LT(shortText.size() + 1, longText.size());

    ASSERT_EQ(player_.CheckError(longCode), kTrue16);
    ASSERT_EQ(player_.MCIError(), Padded(longText));
    ASSERT_EQ(player_.CheckError(shortCode), kTrue16);

    const std::string expected = shortText + '\0' + longText.substr(shortText.size() + 1);
    EXPECT_EQ(player_.MCIError(), Padded(expected));
}

TEST_F(MCICmdTest, PlaySoundKeepsTheTailOfAnEarlierLongerText) {
    const std::string hardware = ErrorText(platform_sound::MCIERR_HARDWARE);
    const std::string notFound = ErrorText(platform_sound::MCIERR_FILE_NOT_FOUND);
    ASSERT_LT(notFound.size() + 1, hardware.size());
    player_.CheckError(platform_sound::MCIERR_HARDWARE);

    player_.FileName((dir_ / "nothing here.wav").string());
    EXPECT_EQ(player_.PlaySound(), kFalse16);
    EXPECT_EQ(player_.MCIError(), Padded(notFound + '\0' + hardware.substr(notFound.size() + 1)));
}

// A known code stores its text and gives true; an unknown one gives false
// and leaves the text as it was. The values are rounded to nearest, ties
// to even, and only the neighbours of known codes show which way.
TEST_F(MCICmdTest, CheckErrorRoundsTiesToEvenAndReportsWhetherATextExists) {
    struct Case {
        double value;
        bool known;
        platform_sound::MCIERROR code;  // the text expected when known
    };
    constexpr Case cases[] = {
        {0.0, true, platform_sound::MMSYSERR_NOERROR},
        {0.5, true, platform_sound::MMSYSERR_NOERROR},   // not 1
        {-0.5, true, platform_sound::MMSYSERR_NOERROR},  // not -1
        {0.4999, true, platform_sound::MMSYSERR_NOERROR},
        {1.5, false, 0},                                 // 2
        {2.5, false, 0},                                 // 2
        {3.5, false, 0},                                 // 4
        {-2.5, false, 0},                                // -2
        {261.5, true, platform_sound::MCIERR_HARDWARE},  // 262, not 261
        {262.5, true, platform_sound::MCIERR_HARDWARE},  // 262, not 263
        {263.5, true, platform_sound::MCIERR_OUT_OF_MEMORY},
        {274.5, true, platform_sound::MCIERR_UNSUPPORTED_FUNCTION},
        {275.5, false, 0},  // 276
        {296.4, true, platform_sound::MCIERR_INVALID_FILE},
        {296.6, true, platform_sound::MCIERR_NULL_PARAMETER_BLOCK},
        {2147483647.0, false, 0},
        {-2147483648.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        MCICmd player;
        player.CheckError(platform_sound::MCIERR_FILE_READ);
        const std::string earlier = player.MCIError();
        const double value = c.value;
        EXPECT_EQ(player.CheckError(value), c.known ? kTrue16 : kFalse16);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(player.MCIError(), c.known ? Overlaid(earlier, ErrorText(c.code)) : earlier);
    }
}

// Values just off a tie, in each floating type at its own precision:
// rounded once they land on the neighbour above or below; rounded through
// double first, a long double's tie-breaking bits are lost.
TEST_F(MCICmdTest, CheckErrorRoundsOnceInTheValuesOwnType) {
    struct Case {
        const char* what;
        long double value;              // exact in the type under test
        platform_sound::MCIERROR code;  // the result of rounding once
    };
    const auto check = [](auto value, platform_sound::MCIERROR code) {
        MCICmd player;
        player.CheckError(platform_sound::MCIERR_FILE_READ);
        const std::string earlier = player.MCIError();
        const std::string text = ErrorText(code);
        EXPECT_EQ(player.CheckError(value), text.empty() ? kFalse16 : kTrue16);
        EXPECT_EQ(player.MCIError(), text.empty() ? earlier : Overlaid(earlier, text));
    };
    const long double l55 = std::ldexp(1.0L, -55);
    const long double l64 = std::ldexp(1.0L, -64);
    const long double l65 = std::ldexp(1.0L, -65);
    const Case longDoubles[] = {
        {"262.5 + 2^-55", 262.5L + l55, 263},
        {"262.5", 262.5L, 262},
        {"262.5 - 2^-55", 262.5L - l55, 262},
        {"263.5 - 2^-55", 263.5L - l55, 263},
        {"261.5 + 2^-55", 261.5L + l55, 262},
        {"0.5 + 2^-64", 0.5L + l64, 1},
        {"0.5", 0.5L, 0},
        {"0.5 - 2^-65", 0.5L - l65, 0},
        {"-0.5 - 2^-64", -0.5L - l64, static_cast<platform_sound::MCIERROR>(-1)},
    };
    for (const Case& c : longDoubles) {
        SCOPED_TRACE(testing::Message() << "long double " << c.what);
        check(c.value, c.code);
    }
    const Case doubles[] = {
        {"262.5 + 2^-44", 262.5L + std::ldexp(1.0L, -44), 263},
        {"262.5 - 2^-44", 262.5L - std::ldexp(1.0L, -44), 262},
        {"0.5 + 2^-53", 0.5L + std::ldexp(1.0L, -53), 1},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(testing::Message() << "double " << c.what);
        check(static_cast<double>(c.value), c.code);
    }
    const Case floats[] = {
        {"262.5 + 2^-15", 262.5L + std::ldexp(1.0L, -15), 263},
        {"262.5 - 2^-15", 262.5L - std::ldexp(1.0L, -15), 262},
        {"0.5 + 2^-24", 0.5L + std::ldexp(1.0L, -24), 1},
    };
    for (const Case& c : floats) {
        SCOPED_TRACE(testing::Message() << "float " << c.what);
        check(static_cast<float>(c.value), c.code);
    }
}

TEST_F(MCICmdTest, CheckErrorTakesAnyNumberType) {
    const std::string hardware = Padded(ErrorText(platform_sound::MCIERR_HARDWARE));
    const auto expectHardware = [&](const auto& value) {
        SCOPED_TRACE(testing::Message() << "value " << +value);
        MCICmd player;
        EXPECT_EQ(player.CheckError(value), kTrue16);
        EXPECT_EQ(player.MCIError(), hardware);
    };
    expectHardware(std::int16_t{262});
    expectHardware(std::uint16_t{262});
    expectHardware(262);
    expectHardware(262u);
    expectHardware(262LL);
    expectHardware(platform_sound::MCIERROR{262});
    expectHardware(262.5f);
    expectHardware(261.5L);
}

TEST_F(MCICmdTest, CheckErrorRaisesOverflowForNanAndOutOfRange) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const auto expectOverflow = [&](const auto& value) {
        SCOPED_TRACE(testing::Message() << "value " << +value);
        MCICmd player;
        player.CheckError(platform_sound::MCIERR_HARDWARE);
        try {
            player.CheckError(value);
            ADD_FAILURE() << "no error raised";
        } catch (const runtime::RunTimeError& e) {
            EXPECT_EQ(e.number(), runtime::kOverflow);
        }
        EXPECT_EQ(player.MCIError(), Padded(ErrorText(platform_sound::MCIERR_HARDWARE)));
    };
    expectOverflow(kNan);
    expectOverflow(std::numeric_limits<float>::quiet_NaN());
    expectOverflow(kInf);
    expectOverflow(-kInf);
    expectOverflow(2147483647.5);  // ties to 2147483648
    expectOverflow(2147483648.0);
    expectOverflow(-2147483648.6);
    expectOverflow(std::int64_t{1} << 31);
    expectOverflow(std::uint32_t{0xFFFFFFFFu});
}

}  // namespace
