/*
 * Finds out whether a path names a playable wave file and words the answer. ProbeWave goes from
 * the cheapest question to the dearest: what the path is, whether it opens, whether its layout is
 * that of a complete wave file, and last whether libsndfile accepts it. The first check that fails
 * decides the cause, so the order of the checks is also the order of precedence among messages.
 * InfoLine words a successful probe, and PlayFailureCause words a failure that came later, during
 * playing.
 */
#include "playwave_probe.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform_sound/mci.h"
#include "platform_sound/unique_fd.h"
#include "platform_sound/wave_layout.h"

namespace playwave {
namespace {

std::string EncodingName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_SUBMASK;
    // This query needs no open file, hence the null handle; it looks up the subtype alone, so the
    // container bits are masked off first.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) return info.name;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "encoding 0x%04x", info.format);
    return fallback;
}

// The wave format tags libsndfile decodes: PCM, MS ADPCM, IEEE float,
// A-law, mu-law, IMA ADPCM, GSM 6.10, NMS ADPCM, G.721, MPEG, MPEG layer
// III, extensible. Not G.723 (0x0014), which it reads only in AU files.
bool DecodableTag(int tag) {
    constexpr int kTags[] = {0x0001, 0x0002, 0x0003, 0x0006, 0x0007, 0x0011, 0x0031,
                             0x0038, 0x0040, 0x0050, 0x0055, 0xFFFE};
    for (const int known : kTags)
        if (tag == known) return true;
    return false;
}

std::string MciText(mci::MCIERROR code) {
    std::array<char, 256> buffer{};
    mci::mciGetErrorStringA(code, buffer.data(), buffer.size());
    return buffer.data();
}

}  // namespace

Probe ProbeWave(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is a plain file, as in "a.wav/b.wav", so nothing
        // exists there either.
        if (errno == ENOENT || errno == ENOTDIR) return {{}, "not found"};
        return {{}, std::string("cannot be reached: ") + std::strerror(errno)};
    }
    if (S_ISDIR(st.st_mode)) return {{}, "is a folder, not a file"};
    if (!S_ISREG(st.st_mode)) return {{}, "is not a regular file"};
    // With O_NONBLOCK the open does not hang if a FIFO has taken the file's place since the stat.
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == EACCES || errno == EPERM) return {{}, "no read permission"};
        return {{}, std::string("cannot be opened: ") + std::strerror(errno)};
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const mci::WaveLayout layout = mci::ReadWaveLayout(fd.get(), size);
    if (!layout.wave) return {{}, size == 0 ? "not a wave file (it is empty)" : "not a wave file"};
    if (layout.cutShort) return {{}, "cut short: the file ends before its sound data does"};

    SF_INFO info{};
    // SF_FALSE leaves the descriptor with `fd`: sf_close does not close it, and UniqueFd remains
    // its one owner.
    SNDFILE* file = sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE);
    if (file == nullptr) {
        char cause[160];
        // A negative tag names no encoding, so it goes to the damaged message, where sf_strerror
        // with a null handle explains the failed open.
        if (layout.formatTag >= 0 && !DecodableTag(layout.formatTag))
            std::snprintf(cause, sizeof cause, "its encoding (wave format tag 0x%04x) cannot be decoded",
                          static_cast<unsigned>(layout.formatTag));
        else
            std::snprintf(cause, sizeof cause, "damaged wave file: %s", sf_strerror(nullptr));
        return {{}, cause};
    }
    sf_close(file);
    WaveInfo wave;
    wave.sampleRate = info.samplerate;
    wave.channels = info.channels;
    wave.encoding = EncodingName(info.format);
    wave.seconds = info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0;
    return {wave, {}};
}

std::string InfoLine(const std::string& path, const WaveInfo& info) {
    char line[128];
    std::snprintf(line, sizeof line, ": %d Hz, %d channel%s, %s, %.3f s", info.sampleRate, info.channels,
                  info.channels == 1 ? "" : "s", info.encoding.c_str(), info.seconds);
    return path + line;
}

std::string PlayFailureCause(const std::string& errorText) {
    // The result arrives as text, so the code is recovered by comparing it with the message of
    // each known code.
    if (errorText == MciText(mci::MCIERR_HARDWARE))
        return "no audio device could play it (the default output is missing, refused the sound or failed)";
    if (errorText == MciText(mci::MCIERR_FILE_READ)) return "could not be read to its end (did it change?)";
    if (errorText == MciText(mci::MCIERR_INVALID_FILE)) return "not a playable wave file";
    if (errorText == MciText(mci::MCIERR_FILE_NOT_FOUND)) return "not found";
    return errorText;
}

}  // namespace playwave
