#pragma once
// A waveaudio device: one open wave file that plays to the wave output.

#include <memory>
#include <mutex>

#include "platform/mci.h"
#include "platform/mci_wave_file.h"

namespace mci {

class WaveDevice {
public:
    explicit WaveDevice(std::unique_ptr<WaveFile> file) : file_(std::move(file)) {}

    // Plays the whole file from its first frame through OpenWaveOutput and
    // returns once the output has played the last frame. Only the frames
    // decoded are written, so the output receives exactly the file's
    // frames. Returns 0, MCIERR_HARDWARE (no output, or it failed) or
    // MCIERR_FILE_READ (decoding failed). Plays from two threads take turns.
    MCIERROR Play();

private:
    std::mutex playing_;
    std::unique_ptr<WaveFile> file_;
};

}  // namespace mci
