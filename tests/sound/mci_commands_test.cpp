// The multimedia commands without playing: error texts, the checks of the
// open command, device identifiers and commands to devices that are not open.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "platform_sound/mci.h"
#include "test_audio.h"

namespace {

using namespace platform_sound;
using sound_test::ErrorText;
using sound_test::TempDir;
using sound_test::TestWave;

// The codes that must have a text. EveryCodeHasItsOwnTerminatedText walks this list and compares
// its length with the number of distinct texts, so a code left out here goes unchecked there.
constexpr MCIERROR kCodesWithText[] = {
    MMSYSERR_NOERROR,
    MCIERR_INVALID_DEVICE_ID,
    MCIERR_UNRECOGNIZED_COMMAND,
    MCIERR_HARDWARE,
    MCIERR_INVALID_DEVICE_NAME,
    MCIERR_OUT_OF_MEMORY,
    MCIERR_UNSUPPORTED_FUNCTION,
    MCIERR_FILE_NOT_FOUND,
    MCIERR_DEVICE_TYPE_REQUIRED,
    MCIERR_INVALID_FILE,
    MCIERR_NULL_PARAMETER_BLOCK,
    MCIERR_FILENAME_REQUIRED,
    MCIERR_FILE_READ,
};

// The other tests name the constants on both sides of a comparison, so a changed value could pass
// them unseen. Here each name is tied to its number.
TEST(MciErrorString, PublishedNumbersOfTheCodes) {
    const std::pair<MCIERROR, MCIERROR> codes[] = {
        {MCIERR_INVALID_DEVICE_ID, 257}, {MCIERR_UNRECOGNIZED_COMMAND, 261},
        {MCIERR_HARDWARE, 262},          {MCIERR_INVALID_DEVICE_NAME, 263},
        {MCIERR_OUT_OF_MEMORY, 264},     {MCIERR_UNSUPPORTED_FUNCTION, 274},
        {MCIERR_FILE_NOT_FOUND, 275},    {MCIERR_DEVICE_TYPE_REQUIRED, 287},
        {MCIERR_INVALID_FILE, 296},      {MCIERR_NULL_PARAMETER_BLOCK, 297},
        {MCIERR_FILENAME_REQUIRED, 304}, {MCIERR_FILE_READ, 348},
    };
    for (const auto& [code, number] : codes) EXPECT_EQ(code, number);
}

TEST(MciErrorString, EveryCodeHasItsOwnTerminatedText) {
    std::set<std::string> texts;
    for (const MCIERROR code : kCodesWithText) {
        SCOPED_TRACE(code);
        std::array<char, 256> buffer;
        // The filler shows which bytes the call wrote: a text of 20 characters puts its NUL at
        // index 20, and index 21 must still hold '#'.
        buffer.fill('#');
        ASSERT_EQ(mciGetErrorStringA(code, buffer.data(), buffer.size()), 1);
        const std::string text(buffer.data());  // throws nothing: a NUL was written
        EXPECT_FALSE(text.empty());
        // Below 128, so that the text and its NUL fit in the 128 characters that MCICmd keeps.
        EXPECT_LT(text.size(), 128u);
        EXPECT_EQ(buffer[text.size() + 1], '#') << "wrote past its NUL";
        texts.insert(text);
    }
    // The set drops duplicates, so the sizes agree only when every text is different.
    EXPECT_EQ(texts.size(), std::size(kCodesWithText)) << "two codes share a text";
}

// The lengths run from room for the NUL alone, through one that loses just the last character, to
// an exact fit. The text must stay under 63 characters, or `buffer[length]` would lie outside the
// 64-byte buffer in the last case.
TEST(MciErrorString, TextIsCutToTheBufferLength) {
    const std::string full = ErrorText(MCIERR_FILE_NOT_FOUND);
    for (const UINT length :
         {1u, 2u, 10u, static_cast<UINT>(full.size()), static_cast<UINT>(full.size() + 1)}) {
        SCOPED_TRACE(length);
        std::array<char, 64> buffer;
        buffer.fill('#');
        ASSERT_EQ(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, buffer.data(), length), 1);
        // The given length counts the NUL, so 10 keeps 9 characters and 1 keeps none.
        const std::size_t kept = std::min<std::size_t>(full.size(), length - 1);
        EXPECT_EQ(std::string(buffer.data()), full.substr(0, kept));
        EXPECT_EQ(buffer[length], '#') << "wrote past the given length";
    }
}

TEST(MciErrorString, UnknownCodeOrNoRoomLeavesTheBufferAlone) {
    struct Case {
        MCIERROR code;
        UINT length;
    };
    // Codes around the known 257 and at the far end of the range have no text; the last row has a
    // known code but no room, not even for a NUL.
    constexpr Case cases[] = {
        {1, 64}, {255, 64}, {256, 64}, {258, 64}, {0xFFFFFFFFu, 64}, {MCIERR_HARDWARE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " length " << c.length);
        std::array<char, 64> buffer;
        buffer.fill('#');
        EXPECT_EQ(mciGetErrorStringA(c.code, buffer.data(), c.length), 0);
        // Built with an explicit size, the string covers all 64 bytes, so a stray NUL at the start
        // would show too.
        EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(64, '#'));
    }
    // A null buffer is refused even when the length claims room.
    EXPECT_EQ(mciGetErrorStringA(MCIERR_HARDWARE, nullptr, 64), 0);
}

class MciCommands : public testing::Test {
protected:
    void SetUp() override {
        // Open devices are counted across tests, and the identifier tests expect numbering to
        // start at 1. A device left open would shift them, so the test stops here instead of
        // failing later with a misleading number.
        ASSERT_EQ(OpenDeviceCount(), 0u) << "an earlier test left a device open";
        sound_test::WriteSound(wave_, TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 100});
    }

    // Opens the test wave; 0 when the open failed.
    MCIDEVICEID OpenWave() { return sound_test::OpenWave(wave_); }
    static MCIERROR Close(MCIDEVICEID id) { return sound_test::CloseWave(id); }

    TempDir dir_;
    // Built from `dir_`, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const std::filesystem::path wave_ = dir_ / "tone.wav";
};

// Each row spoils one part of an open that would otherwise succeed, so the code returned can only
// come from that part. Flags outside the supported set are refused, not ignored.
TEST_F(MciCommands, OpenChecksItsRecordAndFlags) {
    struct Case {
        const char* what;
        DWORD_PTR flags;
        const char* type;
        bool withName;
        bool withRecord;
        MCIERROR expected;
    };
    constexpr DWORD_PTR kBoth = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT;
    const Case cases[] = {
        {"no type flag", MCI_OPEN_ELEMENT, "waveaudio", true, true, MCIERR_DEVICE_TYPE_REQUIRED},
        {"unknown type", kBoth, "cdaudio", true, true, MCIERR_INVALID_DEVICE_NAME},
        {"null type", kBoth, nullptr, true, true, MCIERR_INVALID_DEVICE_NAME},
        {"no element flag", MCI_OPEN_TYPE, "waveaudio", true, true, MCIERR_FILENAME_REQUIRED},
        {"null element", kBoth, "waveaudio", false, true, MCIERR_FILENAME_REQUIRED},
        {"no record", kBoth, "waveaudio", true, false, MCIERR_NULL_PARAMETER_BLOCK},
        {"notify", kBoth | 0x0001, "waveaudio", true, true, MCIERR_UNSUPPORTED_FUNCTION},
        {"shareable", kBoth | 0x0100, "waveaudio", true, true, MCIERR_UNSUPPORTED_FUNCTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MCI_WAVE_OPEN_PARMSA open{};
        // The record starts zeroed, so a `wDeviceID` still 0 after the call shows that a failed
        // open hands out no identifier.
        open.lpstrDeviceType = c.type;
        open.lpstrElementName = c.withName ? wave_.c_str() : nullptr;
        EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, c.flags, c.withRecord ? &open : nullptr),
                  c.expected);
        EXPECT_EQ(open.wDeviceID, 0u);
        EXPECT_EQ(OpenDeviceCount(), 0u);
    }
}

TEST_F(MciCommands, DeviceTypeIgnoresLetterCaseAndWaitIsAccepted) {
    MCI_WAVE_OPEN_PARMSA open{};
    open.lpstrDeviceType = "WaveAudio";
    open.lpstrElementName = wave_.c_str();
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open), 0u);
    // SetUp found no device open, so this one gets the first identifier.
    EXPECT_EQ(open.wDeviceID, 1u);
    EXPECT_EQ(Close(open.wDeviceID), 0u);
}

TEST_F(MciCommands, IdentifiersStartAtOneAndFreedOnesAreReused) {
    const MCIDEVICEID first = OpenWave();
    const MCIDEVICEID second = OpenWave();
    const MCIDEVICEID third = OpenWave();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(third, 3u);
    EXPECT_EQ(OpenDeviceCount(), 3u);

    EXPECT_EQ(Close(second), 0u);
    EXPECT_EQ(OpenDeviceCount(), 2u);
    // The freed 2 is handed out again, not 4. `second` therefore names an open device once more,
    // and the loop below closes all three.
    EXPECT_EQ(OpenWave(), 2u);

    for (const MCIDEVICEID id : {first, second, third}) EXPECT_EQ(Close(id), 0u);
    EXPECT_EQ(OpenDeviceCount(), 0u);
}

// The device is looked up before the command: even the unknown command must give
// MCIERR_INVALID_DEVICE_ID here, not MCIERR_UNRECOGNIZED_COMMAND.
TEST_F(MciCommands, CommandsToADeviceThatIsNotOpenFail) {
    const MCIDEVICEID closed = OpenWave();
    ASSERT_EQ(Close(closed), 0u);
    constexpr UINT kStop = 0x0808;  // a command we do not know
    // Zero is what the open command is sent to and never a device; `closed` was valid until its
    // close; the last two were never handed out.
    for (const MCIDEVICEID id : {0u, closed, 7u, 0xFFFFFFFFu}) {
        for (const UINT command : {MCI_PLAY, MCI_CLOSE, kStop}) {
            SCOPED_TRACE(testing::Message() << "device " << id << " command " << command);
            MCI_PLAY_PARMS record{};  // large enough for either record
            EXPECT_EQ(mciSendCommandA(id, command, MCI_WAIT, &record), MCIERR_INVALID_DEVICE_ID);
        }
    }
}

TEST_F(MciCommands, OpenDeviceRejectsUnknownCommandsAndOptions) {
    const MCIDEVICEID id = OpenWave();
    MCI_PLAY_PARMS play{};
    EXPECT_EQ(mciSendCommandA(id, 0x0808, 0, &play), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_WAIT | 0x0004 /* from */, &play),
              MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, 0x0001 /* notify */, &play),
              MCIERR_UNSUPPORTED_FUNCTION);
    // The flag is what gets refused, not the null record: the close below passes null as well and
    // succeeds.
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0x0001, nullptr), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(OpenDeviceCount(), 1u) << "a refused command must not close the device";
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, nullptr), 0u);
    EXPECT_EQ(Close(id), MCIERR_INVALID_DEVICE_ID) << "closed twice";
}

// Files the open command refuses, each with the code it must give.
struct BadFile {
    // Printed when a case fails, and the source of the case's test name, so each label must be
    // distinct.
    const char* what;
    MCIERROR expected;
    // Makes the file at `path` (or leaves it missing) and returns the name
    // to open.
    std::filesystem::path (*make)(const std::filesystem::path& path);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const BadFile& file, std::ostream* os) { *os << file.what; }

void WriteTone(const std::filesystem::path& path, int format) {
    // 2000 stereo frames make 8000 data bytes in 16-bit samples and 12000 in 24-bit ones; the cuts
    // below rely on there being this much.
    sound_test::WriteSound(path, TestWave{format, 8000, 2, 2000});
}

// `size` must be below the file's present size, as resize_file would otherwise pad the file with
// zeros.
void CutTo(const std::filesystem::path& path, std::uintmax_t size) {
    std::filesystem::resize_file(path, size);
}

// The rows up to "file as folder" name something that does not exist; from "text" on the name
// exists but is no complete wave file. The two groups must give different codes.
const BadFile kBadFiles[] = {
    {"missing", MCIERR_FILE_NOT_FOUND, [](const std::filesystem::path& p) { return p; }},
    {"missing folder", MCIERR_FILE_NOT_FOUND,
     [](const std::filesystem::path& p) { return p.parent_path() / "no-such-folder" / "x.wav"; }},
    {"empty name", MCIERR_FILE_NOT_FOUND,
     [](const std::filesystem::path&) { return std::filesystem::path(); }},
    {"file as folder", MCIERR_FILE_NOT_FOUND,
     [](const std::filesystem::path& p) {
         // The path goes on below a regular file, so the lookup fails and nothing is found,
         // although `p` itself exists.
         sound_test::WriteText(p, "x");
         return p / "x.wav";
     }},
    {"text", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         sound_test::WriteText(p, "RIFF is not enough to be a wave file\n");
         return p;
     }},
    {"empty file", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         sound_test::WriteText(p, "");
         return p;
     }},
    {"AIFF sound", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         // A complete sound that libsndfile can write and read, under a .wav name: only its
         // content tells that it is not a wave.
         WriteTone(p, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
         return p;
     }},
    {"wave cut in its data", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         // The header still announces 8000 data bytes while 7000 remain.
         CutTo(p, std::filesystem::file_size(p) - 1000);
         return p;
     }},
    {"wave cut after its header", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         // The header is whole and ends at byte 44, so the announced data is missing entirely.
         CutTo(p, 44);
         return p;
     }},
    {"wave cut in its data chunk's size", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         CutTo(p, 42);  // "data" at 36, its size at 40
         return p;
     }},
    {"wave cut in its header", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
         // Ends before the data chunk, which would start at 36.
         CutTo(p, 30);
         return p;
     }},
    {"extensible wave cut in its data", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         WriteTone(p, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT);
         // A single missing byte is enough to be refused.
         CutTo(p, std::filesystem::file_size(p) - 1);
         return p;
     }},
    {"RF64 cut in its data", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         WriteTone(p, SF_FORMAT_RF64 | SF_FORMAT_PCM_24);
         // Six bytes are exactly one frame of two 24-bit samples. What remains is still a whole
         // number of frames, so only the announced size gives the cut away.
         CutTo(p, std::filesystem::file_size(p) - 6);
         return p;
     }},
    {"folder", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         // The name exists, so this is an invalid file and not a missing one.
         std::filesystem::create_directory(p);
         return p;
     }},
    {"FIFO with no writer", MCIERR_INVALID_FILE,
     [](const std::filesystem::path& p) {
         ::mkfifo(p.c_str(), 0600);
         // An ordinary open of a FIFO for reading blocks until a writer comes, so an open command
         // that waited would hang this case instead of failing it.
         return p;
     }},
};

// Takes the empty device table check and the temporary folder from MciCommands, and adds the bad
// file as the parameter.
class MciOpenBadFile : public MciCommands, public testing::WithParamInterface<BadFile> {};

TEST_P(MciOpenBadFile, GivesItsCodeAndOpensNothing) {
    // The name to open may differ from the path passed in, as in the "missing folder" case, so
    // only the returned one is used. It is kept in a variable because the record holds just a
    // pointer to its characters.
    const std::filesystem::path name = GetParam().make(dir_ / "bad.wav");
    MCI_WAVE_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = name.c_str();
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open),
              GetParam().expected);
    EXPECT_EQ(open.wDeviceID, 0u);
    EXPECT_EQ(OpenDeviceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, MciOpenBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and the labels contain blanks and an apostrophe.
                             return sound_test::TestName(info.param.what);
                         });

}  // namespace
