#pragma once
// A wave file opened for decoding: the file side of a waveaudio device.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform_sound/mci_types.h"
#include "platform_sound/wave_inspection.h"
#include "platform_sound/wave_output.h"

namespace platform_sound {

class WaveFile {
public:
    // Opens `path` when InspectWave finds it playable: a wave file (WAV,
    // WAVE_FORMAT_EXTENSIBLE or RF64; any encoding libsndfile decodes)
    // whose data chunk lies wholly inside the file. On failure returns null
    // and sets `error` to the inspection's OpenResult(): MCIERR_FILE_NOT_
    // FOUND (no such file, or a folder on the path is missing) or
    // MCIERR_INVALID_FILE (anything else: not a regular file, no
    // permission, not a wave file, cut short). Never blocks on a FIFO or
    // device node.
    static std::unique_ptr<WaveFile> Open(const char* path, MCIERROR& error);

    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // The file's rate and channels, and its own sample format: that of its
    // samples for PCM and float encodings, 16-bit for every compressed one
    // (what libsndfile decodes them to).
    WaveFormat Format() const { return format_; }

    // Makes the next Read start at the first frame. Decoders that cannot
    // seek (GSM 6.10, G.721, NMS ADPCM) are not asked to: once anything
    // has been read, the file is opened afresh from the same descriptor.
    // False when that fails.
    bool Restart();

    // Decodes up to `maxFrames` frames into `out` as `as` samples (room for
    // maxFrames * channels samples of that format): libsndfile converts,
    // exactly wherever `as` can hold the file's samples. Returns the
    // number of frames decoded: fewer than asked only at the end of the
    // data or on an error.
    std::size_t Read(void* out, SampleFormat as, std::size_t maxFrames);

    // True when decoding has failed: libsndfile reported an error, or the
    // file no longer holds all of the data it had at the open (it was cut
    // since). Meaningful once Read has returned fewer frames than asked.
    bool Failed() const;

private:
    struct Handles;
    explicit WaveFile(std::unique_ptr<Handles> handles, WaveFormat format);

    std::unique_ptr<Handles> handles_;
    WaveFormat format_;
    std::vector<std::int32_t> scratch_;  // for formats libsndfile does not read into directly
};

}  // namespace platform_sound
