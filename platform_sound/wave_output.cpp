/*
 * Routes each open to a replaceable opener kept in one process-wide slot, falling back to ALSA
 * while that slot is empty, and keeps the latest failure text separately for each thread.
 */
#include "platform_sound/wave_output.h"

#include <utility>

namespace platform_sound {
namespace {

thread_local std::string lastFailure;

// Function-local, so the slot is constructed on first use, even from another file's static
// initialiser.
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

void NoteOutputFailure(std::string reason) { lastFailure = std::move(reason); }

std::string LastOutputFailure() { return lastFailure; }

void ForgetOutputFailure() { lastFailure.clear(); }

}  // namespace platform_sound
