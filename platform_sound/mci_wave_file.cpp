#include "platform_sound/mci_wave_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace platform_sound {
namespace {

// The format that holds every sample of the encoding exactly; compressed
// encodings decode to 16 bits.
SampleFormat OwnSampleFormat(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8: return SampleFormat::kU8;
        case SF_FORMAT_PCM_24: return SampleFormat::kS24;
        case SF_FORMAT_PCM_32: return SampleFormat::kS32;
        case SF_FORMAT_FLOAT: return SampleFormat::kFloat;
        case SF_FORMAT_DOUBLE: return SampleFormat::kDouble;
        default: return SampleFormat::kS16;
    }
}

}  // namespace

struct WaveFile::Handles {
    OpenedWave opened;
    int sndfileFormat;      // what the inspection found, for Restart to compare
    std::uint64_t dataEnd;  // 0 when unknown
    bool atStart = true;    // nothing read since the open
};

std::unique_ptr<WaveFile> WaveFile::Open(const char* path, MCIERROR& error) {
    OpenedWave opened;
    const WaveInspection inspection = InspectWave(path, &opened);
    error = inspection.OpenResult();
    if (error != MMSYSERR_NOERROR) return nullptr;
    auto handles = std::make_unique<Handles>(
        Handles{std::move(opened), inspection.sndfileFormat, inspection.dataEnd, true});
    const WaveFormat format{inspection.sampleRate, inspection.channels,
                            OwnSampleFormat(inspection.sndfileFormat)};
    return std::unique_ptr<WaveFile>(new WaveFile(std::move(handles), format));
}

WaveFile::WaveFile(std::unique_ptr<Handles> handles, WaveFormat format)
    : handles_(std::move(handles)), format_(format) {}

WaveFile::~WaveFile() = default;

bool WaveFile::Restart() {
    Handles& h = *handles_;
    if (h.atStart) return true;
    h.opened.sndfile.reset();
    if (::lseek(h.opened.fd.get(), 0, SEEK_SET) != 0) return false;
    // libsndfile takes the descriptor's position as the start of the file.
    SF_INFO info{};
    h.opened.sndfile.reset(sf_open_fd(h.opened.fd.get(), SFM_READ, &info, SF_FALSE));
    if (!h.opened.sndfile || info.format != h.sndfileFormat || info.channels != format_.channels ||
        info.samplerate != format_.sampleRate)
        return false;
    h.atStart = true;
    return true;
}

std::size_t WaveFile::Read(void* out, SampleFormat as, std::size_t maxFrames) {
    Handles& h = *handles_;
    if (!h.opened.sndfile) return 0;
    h.atStart = false;
    SNDFILE* file = h.opened.sndfile.get();
    const auto frames = static_cast<sf_count_t>(maxFrames);
    const std::size_t samples = maxFrames * static_cast<std::size_t>(format_.channels);
    sf_count_t got = 0;
    switch (as) {
        case SampleFormat::kS16:
            got = sf_readf_short(file, static_cast<short*>(out), frames);
            break;
        case SampleFormat::kS32: got = sf_readf_int(file, static_cast<int*>(out), frames); break;
        case SampleFormat::kFloat:
            got = sf_readf_float(file, static_cast<float*>(out), frames);
            break;
        case SampleFormat::kDouble:
            got = sf_readf_double(file, static_cast<double*>(out), frames);
            break;
        case SampleFormat::kU8:
        case SampleFormat::kS24: {
            // libsndfile has no 8 or 24-bit reads: take 32 bits, whose top
            // bits hold the sample, and pack.
            scratch_.resize(samples);
            got = sf_readf_int(file, scratch_.data(), frames);
            auto* bytes = static_cast<unsigned char*>(out);
            const std::size_t n = got > 0 ? static_cast<std::size_t>(got) * format_.channels : 0;
            for (std::size_t i = 0; i < n; ++i) {
                const auto v = static_cast<std::uint32_t>(scratch_[i]);
                if (as == SampleFormat::kU8) {
                    bytes[i] = static_cast<unsigned char>((v >> 24) ^ 0x80u);
                } else {
                    bytes[3 * i] = static_cast<unsigned char>(v >> 8);
                    bytes[3 * i + 1] = static_cast<unsigned char>(v >> 16);
                    bytes[3 * i + 2] = static_cast<unsigned char>(v >> 24);
                }
            }
            break;
        }
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WaveFile::Failed() const {
    const Handles& h = *handles_;
    if (!h.opened.sndfile || sf_error(h.opened.sndfile.get()) != SF_ERR_NO_ERROR) return true;
    // libsndfile reads a file cut after the open to its new end without
    // complaint (block decoders even fill the last block), so the cut
    // shows only in the file's size.
    struct stat st {};
    return ::fstat(h.opened.fd.get(), &st) != 0 ||
           static_cast<std::uint64_t>(st.st_size) < h.dataEnd;
}

}  // namespace platform_sound
