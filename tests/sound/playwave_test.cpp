// The playwave program as a user meets it: usage, the info line before
// each file, an error naming the file and its cause, and the exit status.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_audio.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using sound_test::TempDir;
using sound_test::TestWave;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

constexpr uid_t kNobody = 65534;

// Runs `program` (playwave unless given) with `args` in `dir`, as `user`
// when given, and ends it should it hang.
Outcome RunPlaywave(const fs::path& dir, const std::vector<std::string>& args,
                    std::optional<uid_t> user = std::nullopt,
                    const std::string& program = PLAYWAVE_PATH) {
    test_support::ChildProcess::Options options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.workDir = dir;
    options.logFile = dir / "stderr.txt";
    options.user = user;
    fs::remove(options.logFile);
    test_support::ChildProcess child(options);
    Outcome run;
    run.out = child.ReadToEnd(test_support::Ms(60000));
    run.status = child.WaitExit(test_support::Ms(60000)).value_or(-1);
    run.err = child.Log();
    return run;
}

class Playwave : public testing::Test {
protected:
    void SetUp() override {
        sound_test::RouteAlsaTo(dir_ / "alsa-out.raw");
        sound_test::WriteSound(dir_ / "tone.wav",
                               TestWave{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 11025});
        sound_test::WriteSound(dir_ / "gsm.wav",
                               TestWave{SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, 8000});
    }

    TempDir dir_;
};

TEST_F(Playwave, UsageAndHelp) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool usageOnStdout;
        const char* error;  // on stderr, or nullptr for none
    };
    const Case cases[] = {
        {{"-h"}, 0, true, nullptr},
        {{"--help"}, 0, true, nullptr},
        {{"tone.wav", "--help"}, 0, true, nullptr},
        {{}, 2, false, "playwave: no file given"},
        {{"-q"}, 2, false, "playwave: no file given"},
        {{"-x", "tone.wav"}, 2, false, "playwave: unknown option -x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome run = RunPlaywave(dir_.path(), c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.find("usage: playwave [-q] FILE..."),
                  c.usageOnStdout ? 0u : std::string::npos)
            << run.out;
        if (c.error) {
            EXPECT_EQ(run.err.find(c.error), 0u) << run.err;
            EXPECT_NE(run.err.find("usage: playwave"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST_F(Playwave, PrintsALineBeforeEachFileAndPlaysThemAll) {
    const Outcome run = RunPlaywave(dir_.path(), {"tone.wav", "gsm.wav"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "tone.wav: 22050 Hz, 2 channels, Signed 16 bit PCM, 0.500 s\n"
              "gsm.wav: 8000 Hz, 1 channel, GSM 6.10, 1.040 s\n");
    EXPECT_EQ(run.err, "");
    // The gsm file played last, through the file-routed output: 8000
    // frames filled up to whole blocks of 320, as 16-bit samples.
    EXPECT_EQ(fs::file_size(dir_ / "alsa-out.raw"), 8320u * 2u);

    const Outcome quiet = RunPlaywave(dir_.path(), {"-q", "tone.wav"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

// Each file that cannot play gets its own cause; the files around it play.
TEST_F(Playwave, NamesTheFileAndTheCause) {
    sound_test::WriteText(dir_ / "text.wav", "This is a letter, not a sound.\n");
    sound_test::WriteBytes(dir_ / "song.wav",
                           {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64});
    sound_test::WriteText(dir_ / "empty.wav", "");
    fs::create_directory(dir_ / "folder.wav");
    fs::copy_file(dir_ / "tone.wav", dir_ / "cut.wav");
    fs::resize_file(dir_ / "cut.wav", 1000);
    fs::copy_file(dir_ / "tone.wav", dir_ / "header-cut.wav");
    fs::resize_file(dir_ / "header-cut.wav", 30);
    std::vector<unsigned char> odd = sound_test::ReadBytes(dir_ / "tone.wav");
    odd[20] = 0x34;  // the fmt chunk's format tag: 0x1234, no known encoding
    odd[21] = 0x12;
    sound_test::WriteBytes(dir_ / "odd.wav", odd);
    std::vector<unsigned char> g723 = sound_test::ReadBytes(dir_ / "tone.wav");
    g723[20] = 0x14;  // G.723 ADPCM, which libsndfile reads only in AU files
    g723[21] = 0x00;
    sound_test::WriteBytes(dir_ / "g723.wav", g723);

    struct Case {
        const char* file;
        const char* cause;
    };
    const Case cases[] = {
        {"missing.wav", "not found"},
        {"no-folder/x.wav", "not found"},
        {"folder.wav", "is a folder, not a file"},
        {"text.wav", "not a wave file"},
        {"song.wav", "not a wave file"},
        {"empty.wav", "not a wave file (it is empty)"},
        {"cut.wav", "cut short: the file ends before its sound data does"},
        {"header-cut.wav", "cut short: the file ends before its sound data does"},
        {"odd.wav", "its encoding (wave format tag 0x1234) cannot be decoded"},
        {"g723.wav", "its encoding (wave format tag 0x0014) cannot be decoded"},
    };
    std::vector<std::string> args{"tone.wav"};
    std::string expected;
    for (const Case& c : cases) {
        args.emplace_back(c.file);
        expected += std::string("playwave: ") + c.file + ": " + c.cause + "\n";
    }
    args.emplace_back("gsm.wav");
    const Outcome run = RunPlaywave(dir_.path(), args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.out,
              "tone.wav: 22050 Hz, 2 channels, Signed 16 bit PCM, 0.500 s\n"
              "gsm.wav: 8000 Hz, 1 channel, GSM 6.10, 1.040 s\n");
}

// Root reads every file, so root runs playwave as nobody. The program runs
// from a copy in the test's folder, which nobody can reach wherever the
// build tree lies (a clone in a private folder included).
TEST_F(Playwave, NoReadPermission) {
    fs::copy_file(dir_ / "tone.wav", dir_ / "locked.wav");
    fs::permissions(dir_ / "locked.wav", fs::perms::none);
    fs::copy_file(PLAYWAVE_PATH, dir_ / "playwave");
    fs::permissions(dir_ / "playwave", fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    fs::permissions(dir_.path(), fs::perms::others_exec, fs::perm_options::add);  // for nobody
    const std::optional<uid_t> user =
        ::geteuid() == 0 ? std::optional<uid_t>(kNobody) : std::nullopt;
    const Outcome run =
        RunPlaywave(dir_.path(), {"locked.wav"}, user, (dir_ / "playwave").string());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "playwave: locked.wav: no read permission\n");
}

// A device that refuses the sound: playwave adds the device's own reason.
TEST_F(Playwave, NoAudioDeviceGivesTheDevicesReason) {
    struct Case {
        const char* slave;   // the PCM under the test's default one
        const char* reason;  // ALSA's words for the refusal
    };
    const Case cases[] = {
        {"no_such_device", "No such file or directory"},
        {"sound_test_refused", "Connection refused"},  // a sound server that is not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slave);
        sound_test::RouteAlsaToNoDevice();
        ::setenv("TEST_ALSA_SLAVE", c.slave, 1);
        const Outcome run = RunPlaywave(dir_.path(), {"-q", "tone.wav"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(
            run.err,
            std::string("playwave: tone.wav: no audio device could play it (the default output is "
                        "missing, refused the sound or failed): ") +
                c.reason + "\n");
    }
}

}  // namespace
