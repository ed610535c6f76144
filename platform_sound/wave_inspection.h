#pragma once
// One look at a file that is to play: is it there and readable, is it a
// wave file, is it whole, what is its format, and does libsndfile decode
// it. The waveaudio device opens what it plays through this look, and
// playwave tells its user why a file cannot play from the same verdict.

#include <cstdint>
#include <memory>
#include <string>

#include "platform_sound/mci_types.h"
#include "platform_sound/unique_fd.h"

struct sf_private_tag;  // libsndfile's handle: SNDFILE in sndfile.h

namespace platform_sound {

enum class WaveVerdict {
    kPlayable,
    kNotFound,             // no such file, or a folder on the path is missing
    kUnreachable,          // the path cannot be followed (errorNumber says why)
    kFolder,               // a folder, not a file
    kNotRegularFile,       // a FIFO, a device node, a socket
    kNoReadPermission,     // there, but this process may not read it
    kCannotOpen,           // any other failure to open (errorNumber says why)
    kNotWave,              // no RIFF, RIFX, RF64 or BW64 header of form WAVE
    kCutShort,             // the file ends before its data does
    kUndecodableEncoding,  // formatTag names an encoding libsndfile has no decoder for
    kDamaged,              // libsndfile refuses it (decoderMessage says why)
    kNotPlayable,          // libsndfile reads it, but not as a wave sound with frames to play
};

struct WaveInspection {
    WaveVerdict verdict = WaveVerdict::kNotFound;
    int errorNumber = 0;         // errno, for kUnreachable and kCannotOpen
    std::uint64_t fileSize = 0;  // once the file could be opened
    int formatTag = -1;          // the fmt chunk's tag; -1 when there is none
    std::string decoderMessage;  // libsndfile's words, for kDamaged

    // What libsndfile makes of a playable file.
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    int sndfileFormat = 0;      // its SF_FORMAT_* value
    std::string encoding;       // its name for the encoding, e.g. "Signed 16 bit PCM"
    std::uint64_t dataEnd = 0;  // the offset just past the sound data; 0 when unknown

    // The open command's result for this verdict: 0 when playable,
    // MCIERR_FILE_NOT_FOUND or MCIERR_INVALID_FILE.
    MCIERROR OpenResult() const;
};

// A playable file as the inspection left it: open, with libsndfile's
// handle at its first frame, for a device to take over.
struct SndfileCloser {
    void operator()(sf_private_tag* file) const;
};
struct OpenedWave {
    UniqueFd fd{-1};
    std::unique_ptr<sf_private_tag, SndfileCloser> sndfile;  // declared last: closed before fd
};

// Looks at `path`. The file is opened without blocking (a FIFO or a device
// node is refused before it is opened). When `opened` is given and the
// verdict is kPlayable, the open file is handed over in it; otherwise
// everything is closed before the call returns.
WaveInspection InspectWave(const char* path, OpenedWave* opened = nullptr);

}  // namespace platform_sound
