#include "platform_sound/wave_output.h"

#include <utility>

namespace mci {
namespace {

WaveOutputOpener& InstalledOpener() {
    static WaveOutputOpener opener;
    return opener;
}

}  // namespace

std::unique_ptr<WaveOutput> OpenWaveOutput(const WaveFormat& format) {
    const WaveOutputOpener& opener = InstalledOpener();
    return opener ? opener(format) : OpenAlsaWaveOutput(format);
}

WaveOutputOpener SetWaveOutputOpener(WaveOutputOpener opener) {
    return std::exchange(InstalledOpener(), std::move(opener));
}

}  // namespace mci
