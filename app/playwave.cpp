// playwave [-q] FILE...: plays wave files in turn on the default audio
// output with MCICmd, each to its end. Before each file it prints a line
// with its format and length (not with -q); a file that cannot be played
// gets a line on stderr naming it and the cause, and the next one plays.
// Exit status: 0 when every file played, 1 when one or more did not, 2 for
// a wrong command line.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform_sound/wave_inspection.h"
#include "playwave_messages.h"
#include "sound/mci_cmd.h"

namespace {

constexpr const char* kUsage =
    "usage: playwave [-q] FILE...\n"
    "Plays each wave file in turn on the default audio output, to its end.\n"
    "  -q          print nothing but errors\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "Exit status: 0 all played, 1 one or more failed, 2 wrong usage.\n";

int UsageError(const std::string& what) {
    std::fprintf(stderr, "playwave: %s\n%s", what.c_str(), kUsage);
    return 2;
}

// Plays one file; false (with its message printed) when it did not play.
bool PlayOne(const std::string& path, bool quiet) {
    const platform_sound::WaveInspection inspection = platform_sound::InspectWave(path.c_str());
    if (inspection.verdict != platform_sound::WaveVerdict::kPlayable) {
        std::fprintf(stderr, "playwave: %s: %s\n", path.c_str(),
                     app::InspectionCause(inspection).c_str());
        return false;
    }
    if (!quiet) {
        std::printf("%s\n", app::InfoLine(path, inspection).c_str());
        std::fflush(stdout);
    }
    sound::MCICmd player;
    player.FileName(path);  // a path, never interpreted further
    if (player.PlaySound() == sound::kTrue16) return true;
    const std::string text = player.MCIError();
    std::fprintf(stderr, "playwave: %s: %s\n", path.c_str(),
                 app::PlayFailureCause(player.MCIErrorCode(), text.substr(0, text.find('\0')),
                                       player.DeviceReason())
                     .c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool quiet = false;
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0)) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && std::strcmp(arg, "--version") == 0) {
            std::printf("playwave %s\n", BLEND_VERSION);
            return 0;
        } else if (options && std::strcmp(arg, "-q") == 0) {
            quiet = true;
        } else if (options && arg[0] == '-' && arg[1] != '\0') {
            return UsageError(std::string("unknown option ") + arg);
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) return UsageError("no file given");

    try {
        bool allPlayed = true;
        for (const std::string& file : files) allPlayed = PlayOne(file, quiet) && allPlayed;
        return allPlayed ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "playwave: %s\n", e.what());
        return 1;
    }
}
