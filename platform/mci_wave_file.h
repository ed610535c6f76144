#pragma once
// A wave file opened for decoding: the file side of a waveaudio device.

#include <cstddef>
#include <memory>

#include "platform/mci.h"
#include "platform/wave_output.h"

namespace mci {

class WaveFile {
public:
    // Opens `path` and checks that it is a wave file (WAV, WAVE_FORMAT_
    // EXTENSIBLE or RF64; any encoding libsndfile decodes) whose data
    // chunk lies wholly inside the file. On failure returns null and sets
    // `error` to MCIERR_FILE_NOT_FOUND (no such file, or a folder on the
    // path is missing) or MCIERR_INVALID_FILE (anything else: not a
    // regular file, no permission, not a wave file, cut short). Never
    // blocks on a FIFO or device node.
    static std::unique_ptr<WaveFile> Open(const char* path, MCIERROR& error);

    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    WaveFormat Format() const { return format_; }

    // Goes back to the first frame; false if the file cannot seek.
    bool Rewind();

    // Decodes up to `maxFrames` frames into `out` (room for maxFrames *
    // channels floats). Returns the number of frames decoded: fewer than
    // asked only at the end of the data or on an error (see Failed).
    std::size_t Read(float* out, std::size_t maxFrames);

    // True when decoding has failed (as opposed to having reached the end).
    bool Failed() const;

private:
    struct Handles;
    explicit WaveFile(std::unique_ptr<Handles> handles, WaveFormat format);

    std::unique_ptr<Handles> handles_;
    WaveFormat format_;
};

}  // namespace mci
