#include "platform_sound/mci_wave_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform_sound/unique_fd.h"
#include "platform_sound/wave_layout.h"

namespace mci {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

bool IsWaveContainer(int format) {
    const int type = format & SF_FORMAT_TYPEMASK;
    return type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
}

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

bool SameSound(const SF_INFO& a, const SF_INFO& b) {
    return a.format == b.format && a.channels == b.channels && a.samplerate == b.samplerate;
}

}  // namespace

struct WaveFile::Handles {
    platform::UniqueFd fd;
    SF_INFO info;
    std::uint64_t dataEnd;  // 0 when unknown
    std::unique_ptr<SNDFILE, SndfileCloser> sndfile;  // declared last: closed before fd
    bool atStart = true;  // nothing read since the open
};

std::unique_ptr<WaveFile> WaveFile::Open(const char* path, MCIERROR& error) {
    // Non-blocking so that a FIFO cannot hang the open; a regular file
    // ignores the flag.
    platform::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        error = (errno == ENOENT || errno == ENOTDIR) ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
        return nullptr;
    }
    error = MCIERR_INVALID_FILE;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // libsndfile opens a wave file whose data chunk claims more bytes than
    // the file holds and quietly plays what is there; a file cut short in a
    // copy is damaged, so we refuse it.
    const WaveLayout layout = ReadWaveLayout(fd.get(), static_cast<std::uint64_t>(st.st_size));
    if (layout.cutShort) return nullptr;
    const std::uint64_t dataEnd = layout.dataEnd;

    SF_INFO info{};
    SNDFILE* raw = sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE);
    if (raw == nullptr) return nullptr;
    auto handles = std::make_unique<Handles>(Handles{std::move(fd), info, dataEnd, {}, true});
    handles->sndfile.reset(raw);
    if (!IsWaveContainer(info.format) || info.samplerate <= 0 || info.channels <= 0) return nullptr;

    error = MMSYSERR_NOERROR;
    const WaveFormat format{info.samplerate, info.channels, OwnSampleFormat(info.format)};
    return std::unique_ptr<WaveFile>(new WaveFile(std::move(handles), format));
}

WaveFile::WaveFile(std::unique_ptr<Handles> handles, WaveFormat format)
    : handles_(std::move(handles)), format_(format) {}

WaveFile::~WaveFile() = default;

bool WaveFile::Restart() {
    Handles& h = *handles_;
    if (h.atStart) return true;
    h.sndfile.reset();
    if (::lseek(h.fd.get(), 0, SEEK_SET) != 0) return false;
    // libsndfile takes the descriptor's position as the start of the file.
    SF_INFO info{};
    h.sndfile.reset(sf_open_fd(h.fd.get(), SFM_READ, &info, SF_FALSE));
    if (!h.sndfile || !SameSound(info, h.info)) return false;
    h.atStart = true;
    return true;
}

std::size_t WaveFile::Read(void* out, SampleFormat as, std::size_t maxFrames) {
    Handles& h = *handles_;
    if (!h.sndfile) return 0;
    h.atStart = false;
    SNDFILE* file = h.sndfile.get();
    const auto frames = static_cast<sf_count_t>(maxFrames);
    const std::size_t samples = maxFrames * static_cast<std::size_t>(format_.channels);
    sf_count_t got = 0;
    switch (as) {
        case SampleFormat::kS16:
            got = sf_readf_short(file, static_cast<short*>(out), frames);
            break;
        case SampleFormat::kS32:
            got = sf_readf_int(file, static_cast<int*>(out), frames);
            break;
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
    if (!h.sndfile || sf_error(h.sndfile.get()) != SF_ERR_NO_ERROR) return true;
    // libsndfile reads a file cut after the open to its new end without
    // complaint (block decoders even fill the last block), so the cut
    // shows only in the file's size.
    struct stat st {};
    return ::fstat(h.fd.get(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) < h.dataEnd;
}

}  // namespace mci
