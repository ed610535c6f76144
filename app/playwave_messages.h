#pragma once
// What playwave says about a file before and after playing it, in words a
// user acts on: its format for the info line, or why it cannot be played.
// The facts come from the sound layer's inspection of the file and from
// the player's result code, never from the text of a result.

#include <cstdint>
#include <string>

#include "platform_sound/wave_inspection.h"

namespace app {

// Why a file the inspection found unplayable cannot play: "not found",
// "is a folder, not a file", "no read permission", "not a wave file",
// "cut short: ...", an encoding that cannot be decoded, ...
std::string InspectionCause(const platform_sound::WaveInspection& inspection);

// "NAME: 44100 Hz, 2 channels, Signed 16 bit PCM, 2.000 s"
std::string InfoLine(const std::string& path, const platform_sound::WaveInspection& inspection);

// The cause to print when PlaySound failed with result `code` (whose text
// is `errorText`, up to its first NUL) on a file the inspection found
// playable; `deviceReason` is the audio output's own words, added when
// the device refused.
std::string PlayFailureCause(std::int32_t code, const std::string& errorText,
                             const std::string& deviceReason);

}  // namespace app
