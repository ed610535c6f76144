// Bad input at every way into the wave player: file names that name no
// playable file, and wave files whose header lies. Each ends in one clear
// outcome, PlaySound's result with the text of the code it stopped on,
// and damages nothing else: no device is left open, the folder holds what
// it held before, a device opened earlier still plays, and the same player
// plays a good file afterwards.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fake_speaker.h"
#include "platform_sound/mci.h"
#include "sound/mci_cmd.h"
#include "test_audio.h"

namespace {

namespace fs = std::filesystem;
using sound::kFalse16;
using sound::kTrue16;
using sound::MCICmd;
using sound_test::ErrorText;
using sound_test::FakeSpeaker;
using sound_test::Padded;
using sound_test::ScopedWaveOutput;
using sound_test::TempDir;
using sound_test::TestWave;

constexpr int kFrames = 100;

// The fields of a 16-bit PCM wave header that a file may lie about. The
// honest values describe kFrames mono frames at 8000 Hz.
struct WaveHeader {
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::uint16_t blockAlign = 2;
    std::uint16_t bitsPerSample = 16;
    std::optional<std::uint32_t> riffSize;  // the true size when unset
    std::optional<std::uint32_t> dataSize;  // the true size when unset
};

void Put(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Byte by byte: g++ 12 takes a range insert into an empty vector for an
// overflow (-Wstringop-overflow) where there is none.
void Put(std::vector<unsigned char>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(id[i]));
}

// A RIFF wave of kFrames 16-bit samples under `h`, written field by field
// so that each field can lie on its own.
void WriteWave(const fs::path& path, const WaveHeader& h) {
    std::vector<unsigned char> data;
    for (int i = 0; i < kFrames; ++i) Put(data, static_cast<std::uint16_t>(i * 611 - 30000), 2);
    std::vector<unsigned char> out;
    Put(out, "RIFF");
    Put(out, h.riffSize.value_or(static_cast<std::uint32_t>(36 + data.size())), 4);
    Put(out, "WAVE");
    Put(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, h.channels, 2);
    Put(out, h.sampleRate, 4);
    Put(out, h.sampleRate * h.blockAlign, 4);
    Put(out, h.blockAlign, 2);
    Put(out, h.bitsPerSample, 2);
    Put(out, "data");
    Put(out, h.dataSize.value_or(static_cast<std::uint32_t>(data.size())), 4);
    out.insert(out.end(), data.begin(), data.end());
    sound_test::WriteBytes(path, out);
}

// An IMA ADPCM wave as libsndfile writes it, with its block size replaced:
// for a block-coded sound the block size says where each block's header
// lies, so a lie cannot be ignored.
void WriteImaAdpcmWithBlockAlign(const fs::path& path, std::uint16_t blockAlign) {
    sound_test::WriteSound(path, TestWave{SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 8000, 1, 1000});
    std::vector<unsigned char> bytes = sound_test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 36u);
    ASSERT_EQ(std::memcmp(bytes.data() + 12, "fmt ", 4), 0) << "fmt chunk not where expected";
    bytes[32] = static_cast<unsigned char>(blockAlign);
    bytes[33] = static_cast<unsigned char>(blockAlign >> 8);
    sound_test::WriteBytes(path, bytes);
}

// What a name passed to FileName refers to.
struct BadInput {
    const char* what;
    // Makes whatever the name should find inside `dir`; returns the name.
    std::string (*make)(const fs::path& dir);
    platform_sound::MCIERROR code;  // the code whose text PlaySound leaves
    // For names that do play: the file whose samples must reach the
    // output, as libsndfile decodes them.
    const char* samplesOf = nullptr;
};

void PrintTo(const BadInput& input, std::ostream* os) { *os << input.what; }

std::string HonestWave(const fs::path& dir) {
    WriteWave(dir / "honest.wav", WaveHeader{});
    return (dir / "honest.wav").string();
}

// Writes lying.wav: the honest header with one field changed by `lie`.
std::string Lying(const fs::path& dir, void (*lie)(WaveHeader&)) {
    WaveHeader h;
    lie(h);
    WriteWave(dir / "lying.wav", h);
    HonestWave(dir);  // for comparing what plays
    return (dir / "lying.wav").string();
}

const BadInput kBadInputs[] = {
    // Names.
    {"empty name", [](const fs::path&) { return std::string(); },
     platform_sound::MCIERR_FILE_NOT_FOUND},
    {"folder",
     [](const fs::path& dir) {
         fs::create_directory(dir / "folder.wav");
         return (dir / "folder.wav").string();
     },
     platform_sound::MCIERR_INVALID_FILE},
    {"FIFO with no writer",
     [](const fs::path& dir) {
         ::mkfifo((dir / "pipe.wav").c_str(), 0600);
         return (dir / "pipe.wav").string();
     },
     platform_sound::MCIERR_INVALID_FILE},
    {"name of 5000 characters",
     [](const fs::path& dir) { return (dir / std::string(5000, 'w')).string(); },
     platform_sound::MCIERR_INVALID_FILE},
    {"path of 3800 characters through real folders",
     [](const fs::path& dir) {
         fs::path deep = dir;
         while (deep.native().size() < 3800 - 255) deep /= std::string(250, 'd');
         fs::create_directories(deep);
         WriteWave(deep / "honest.wav", WaveHeader{});
         HonestWave(dir);
         return (deep / "honest.wav").string();
     },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
    {"non-ASCII name in UTF-8",
     [](const fs::path& dir) {
         WriteWave(dir / "Uhr \xE2\x80\x93 T\xC3\xB6n \xE2\x82\xAC.wav", WaveHeader{});
         HonestWave(dir);
         return (dir / "Uhr \xE2\x80\x93 T\xC3\xB6n \xE2\x82\xAC.wav").string();
     },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
    {"name with bytes that are not UTF-8",
     [](const fs::path& dir) {
         WriteWave(dir / "\xFF\xFE\x80 \xC3.wav", WaveHeader{});
         HonestWave(dir);
         return (dir / "\xFF\xFE\x80 \xC3.wav").string();
     },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
    {"missing name with bytes that are not UTF-8",
     [](const fs::path& dir) { return (dir / "\xC0\xAF\xFF.wav").string(); },
     platform_sound::MCIERR_FILE_NOT_FOUND},
    {"name cut short by a NUL inside it",
     [](const fs::path& dir) { return HonestWave(dir) + std::string("\0.missing", 9); },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
    // Wave files whose header lies.
    {"data chunk larger than the file",
     [](const fs::path& dir) {
         return Lying(dir, [](WaveHeader& h) { h.dataSize = 2 * kFrames + 1; });
     },
     platform_sound::MCIERR_INVALID_FILE},
    {"data chunk of 4 GB",
     [](const fs::path& dir) {
         return Lying(dir, [](WaveHeader& h) { h.dataSize = 0xFFFFFFF0u; });
     },
     platform_sound::MCIERR_INVALID_FILE},
    {"sample rate 0",
     [](const fs::path& dir) { return Lying(dir, [](WaveHeader& h) { h.sampleRate = 0; }); },
     platform_sound::MCIERR_INVALID_FILE},
    {"sample rate beyond 31 bits",
     [](const fs::path& dir) {
         return Lying(dir, [](WaveHeader& h) { h.sampleRate = 0xFFFFFFFFu; });
     },
     platform_sound::MCIERR_INVALID_FILE},
    {"channels 0",
     [](const fs::path& dir) { return Lying(dir, [](WaveHeader& h) { h.channels = 0; }); },
     platform_sound::MCIERR_INVALID_FILE},
    {"channels 60000",
     [](const fs::path& dir) { return Lying(dir, [](WaveHeader& h) { h.channels = 60000; }); },
     platform_sound::MCIERR_INVALID_FILE},
    {"bits per sample 0",
     [](const fs::path& dir) { return Lying(dir, [](WaveHeader& h) { h.bitsPerSample = 0; }); },
     platform_sound::MCIERR_INVALID_FILE},
    {"ADPCM block size 0",
     [](const fs::path& dir) {
         WriteImaAdpcmWithBlockAlign(dir / "adpcm.wav", 0);
         return (dir / "adpcm.wav").string();
     },
     platform_sound::MCIERR_INVALID_FILE},
    {"ADPCM block size 65535",
     [](const fs::path& dir) {
         WriteImaAdpcmWithBlockAlign(dir / "adpcm.wav", 0xFFFF);
         return (dir / "adpcm.wav").string();
     },
     platform_sound::MCIERR_INVALID_FILE},
    // PCM frames have the size that channels and bits give, so these lies
    // change nothing: the samples play as the honest file's do.
    {"PCM block align 65535",
     [](const fs::path& dir) { return Lying(dir, [](WaveHeader& h) { h.blockAlign = 0xFFFF; }); },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
    {"PCM block align 0",
     [](const fs::path& dir) { return Lying(dir, [](WaveHeader& h) { h.blockAlign = 0; }); },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
    {"RIFF size of 2 GB",
     [](const fs::path& dir) {
         return Lying(dir, [](WaveHeader& h) { h.riffSize = 0x7FFFFFF0u; });
     },
     platform_sound::MMSYSERR_NOERROR, "honest.wav"},
};

// Everything under a folder: each entry's type and, for regular files,
// the bytes. FIFOs are never opened.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        std::string value = std::to_string(static_cast<int>(e.symlink_status().type()));
        if (e.is_regular_file()) {
            const std::vector<unsigned char> bytes = sound_test::ReadBytes(e.path());
            value.append(bytes.begin(), bytes.end());
        }
        contents.emplace(e.path().lexically_relative(dir).string(), std::move(value));
    }
    return contents;
}

fs::path FolderOf(const TempDir& dir) { return (dir / "x").parent_path(); }

class MCICmdBadInput : public testing::TestWithParam<BadInput> {
protected:
    void SetUp() override {
        ASSERT_EQ(platform_sound::OpenDeviceCount(), 0u);
        sound_test::WriteSound(good_, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 300});
    }
    void TearDown() override { EXPECT_EQ(platform_sound::OpenDeviceCount(), 0u); }

    // A device opened before the bad input, to show it comes through.
    platform_sound::MCIDEVICEID OpenBystander() { return sound_test::OpenWave(good_); }

    TempDir scratch_;
    TempDir dir_;  // the bad input's folder, compared before and after
    const fs::path good_ = scratch_ / "good.wav";
};

TEST_P(MCICmdBadInput, GivesItsOutcomeAndDamagesNothingElse) {
    const BadInput& input = GetParam();
    const fs::path dir = FolderOf(dir_);
    const std::string name = input.make(dir);
    const auto before = Contents(dir);
    const platform_sound::MCIDEVICEID bystander = OpenBystander();
    ASSERT_NE(bystander, 0u);

    MCICmd player;
    player.FileName(name);
    FakeSpeaker speaker(1024);
    {
        ScopedWaveOutput output(speaker.Opener());
        EXPECT_EQ(player.PlaySound(),
                  input.code == platform_sound::MMSYSERR_NOERROR ? kTrue16 : kFalse16);
    }
    EXPECT_EQ(player.MCIError(), Padded(ErrorText(input.code)));
    EXPECT_EQ(platform_sound::OpenDeviceCount(), 1u) << "only the bystander may be open";
    if (input.samplesOf)
        EXPECT_EQ(speaker.Played(), sound_test::DecodeToFloat(dir / input.samplesOf));
    else
        EXPECT_EQ(speaker.Opens(), 0) << "a refused file reached the output";
    EXPECT_TRUE(Contents(dir) == before) << "the folder changed";

    // Everything else still works: the bystander plays and closes, and the
    // same player plays a good file.
    FakeSpeaker after(1024);
    ScopedWaveOutput output(after.Opener());
    EXPECT_EQ(sound_test::PlayWave(bystander), 0u);
    EXPECT_EQ(sound_test::CloseWave(bystander), 0u);
    player.FileName(good_.string());
    EXPECT_EQ(player.PlaySound(), kTrue16);
    // The success text and its NUL; the tail of a longer earlier text may follow.
    const std::string ok = ErrorText(platform_sound::MMSYSERR_NOERROR) + '\0';
    EXPECT_EQ(player.MCIError().substr(0, ok.size()), ok);
    EXPECT_EQ(after.Played().size(), 2u * 2u * 300u)
        << "bystander and good file, 300 stereo frames each";
}

INSTANTIATE_TEST_SUITE_P(Inputs, MCICmdBadInput, testing::ValuesIn(kBadInputs),
                         [](const testing::TestParamInfo<BadInput>& info) {
                             return sound_test::TestName(info.param.what);
                         });

}  // namespace
