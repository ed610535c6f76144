#include "platform/mci_wave_device.h"

#include <cstddef>
#include <vector>

#include "platform/wave_output.h"

namespace mci {
namespace {

constexpr std::size_t kFramesPerRead = 4096;

}  // namespace

MCIERROR WaveDevice::Play() {
    const std::lock_guard<std::mutex> lock(playing_);
    if (!file_->Rewind()) return MCIERR_FILE_READ;
    const WaveFormat format = file_->Format();
    std::unique_ptr<WaveOutput> output = OpenWaveOutput(format);
    if (!output) return MCIERR_HARDWARE;

    std::vector<float> samples(kFramesPerRead * static_cast<std::size_t>(format.channels));
    for (;;) {
        const std::size_t frames = file_->Read(samples.data(), kFramesPerRead);
        // The last read is usually short: write what it decoded, not the
        // whole buffer, or the tail of the previous read would play again.
        if (frames > 0 && !output->Write(samples.data(), frames)) return MCIERR_HARDWARE;
        if (frames < kFramesPerRead) break;
    }
    if (file_->Failed()) return MCIERR_FILE_READ;
    return output->Drain() ? MMSYSERR_NOERROR : MCIERR_HARDWARE;
}

}  // namespace mci
