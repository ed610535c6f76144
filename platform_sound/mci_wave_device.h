#pragma once
// A waveaudio device: one open wave file that plays to the wave output.

#include <memory>
#include <mutex>

#include "platform_sound/mci_types.h"
#include "platform_sound/mci_wave_file.h"

namespace platform_sound {

class WaveDevice {
public:
    explicit WaveDevice(std::unique_ptr<WaveFile> file) : file_(std::move(file)) {}

    // Plays the whole file from its first frame through OpenWaveOutput and
    // returns once the output has played the last frame. The output is
    // offered the file's own sample format first, then the others in the
    // order of DeviceFormatsFor, so that it gets the file's samples
    // unchanged wherever it can. Only the frames decoded are written, so
    // the output receives exactly the file's frames. Returns 0,
    // MCIERR_HARDWARE (no output took any format, or it failed) or
    // MCIERR_FILE_READ (the file could not be started again, or decoding
    // failed, or the file was cut since the open). Plays from two threads
    // take turns.
    MCIERROR Play();

private:
    std::mutex playing_;
    std::unique_ptr<WaveFile> file_;
};

}  // namespace platform_sound
