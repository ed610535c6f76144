#pragma once
// What playwave says about a file before and after playing it: its format
// for the info line, or why it cannot be played, in words a user acts on.
// The multimedia commands give one code for many causes; the program finds
// the cause by looking at the path itself.

#include <optional>
#include <string>

namespace playwave {

struct WaveInfo {
    int sampleRate = 0;
    int channels = 0;
    std::string encoding;  // libsndfile's name, e.g. "Signed 16 bit PCM"
    double seconds = 0;
};

// The file's format, or (in `cause`) why it is no playable wave file:
// "not found", "is a folder", "no read permission", "not a wave file",
// "cut short", an encoding that cannot be decoded, ...
struct Probe {
    std::optional<WaveInfo> info;
    std::string cause;
};

Probe ProbeWave(const std::string& path);

// "NAME: 44100 Hz, 2 channels, Signed 16 bit PCM, 2.000 s"
std::string InfoLine(const std::string& path, const WaveInfo& info);

// The cause to print when PlaySound failed with `errorText` (its text up
// to the first NUL) on a file that ProbeWave found playable.
std::string PlayFailureCause(const std::string& errorText);

}  // namespace playwave
