#include "platform_sound/mci_wave_device.h"

#include <cstddef>
#include <vector>

#include "platform_sound/wave_output.h"

namespace platform_sound {
namespace {

constexpr std::size_t kFramesPerRead = 4096;

// The first output that takes one of the formats offered for the file's
// own, in their order; null when none does.
std::unique_ptr<WaveOutput> OpenOutputFor(WaveFormat& format) {
    for (const SampleFormat sample : DeviceFormatsFor(format.sample)) {
        format.sample = sample;
        if (std::unique_ptr<WaveOutput> output = OpenWaveOutput(format)) return output;
    }
    return nullptr;
}

}  // namespace

MCIERROR WaveDevice::Play() {
    const std::lock_guard<std::mutex> lock(playing_);
    if (!file_->Restart()) return MCIERR_FILE_READ;
    WaveFormat format = file_->Format();
    std::unique_ptr<WaveOutput> output = OpenOutputFor(format);
    if (!output) return MCIERR_HARDWARE;

    // Doubles, so that the buffer is aligned for every sample format.
    std::vector<double> buffer((kFramesPerRead * format.BytesPerFrame() + sizeof(double) - 1) /
                               sizeof(double));
    for (;;) {
        const std::size_t frames = file_->Read(buffer.data(), format.sample, kFramesPerRead);
        // The last read is usually short: write what it decoded, not the
        // whole buffer, or the tail of the previous read would play again.
        if (frames > 0 && !output->Write(buffer.data(), frames)) return MCIERR_HARDWARE;
        if (frames < kFramesPerRead) break;
    }
    if (file_->Failed()) return MCIERR_FILE_READ;
    return output->Drain() ? MMSYSERR_NOERROR : MCIERR_HARDWARE;
}

}  // namespace platform_sound
