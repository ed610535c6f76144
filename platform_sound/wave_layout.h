#pragma once
// What the RIFF chunks of a wave file say, read without decoding it: the
// inspection of a file (wave_inspection.h) judges from this one reading
// whether it is a wave file and whether it is cut short.

#include <cstdint>

namespace platform_sound {

struct WaveLayout {
    // A RIFF, RIFX, RF64 or BW64 header of form WAVE, or a file shorter
    // than a header that starts like one.
    bool wave = false;
    // The file ends before its data does: inside a chunk header, inside a
    // chunk before the data, or short of the length the data chunk (or for
    // RF64 its ds64 chunk) declares; or it has neither a data nor a fmt
    // chunk. A data chunk of unknown length (a streaming writer's "until
    // the end") is not cut short.
    bool cutShort = false;
    int formatTag = -1;         // the fmt chunk's format tag; -1 when there is none
    std::uint64_t dataEnd = 0;  // the offset just past the data; 0 when unknown
};

// Reads the chunks of the open file `fd` of `fileSize` bytes up to its
// data chunk. Anything it cannot read or follow is left as unknown (not a
// wave file, or not cut short), for the decoder to judge.
WaveLayout ReadWaveLayout(int fd, std::uint64_t fileSize);

}  // namespace platform_sound
