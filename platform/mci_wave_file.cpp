#include "platform/mci_wave_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace mci {
namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Reads exactly n bytes at `offset`; false on a short read or an error.
bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::uint64_t Unsigned(const unsigned char* p, int bytes, bool bigEndian) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        v |= static_cast<std::uint64_t>(p[i]) << shift;
    }
    return v;
}

// libsndfile opens a wave file whose data chunk claims more bytes than the
// file holds and quietly plays what is there; a file cut short in a copy
// is damaged, so we refuse it. Walks the RIFF chunks to the data chunk and
// compares its length (from ds64 for RF64) with the file's. Returns false
// only on clear evidence; anything it cannot follow is left to libsndfile.
// Sets `dataEnd` to the offset just past the data when it found them.
bool DataChunkFits(int fd, std::uint64_t fileSize, std::uint64_t& dataEnd) {
    std::array<unsigned char, 12> head{};
    if (!ReadAt(fd, 0, head.data(), head.size())) return true;
    const auto is = [](const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; };
    const bool bigEndian = is(head.data(), "RIFX");
    const bool rf64 = is(head.data(), "RF64") || is(head.data(), "BW64");
    if (!(is(head.data(), "RIFF") || bigEndian || rf64) || !is(head.data() + 8, "WAVE")) return true;

    constexpr std::uint64_t kUnknownLength = 0xFFFFFFFFu;
    std::optional<std::uint64_t> ds64DataSize;
    std::uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        std::array<unsigned char, 8> chunk{};
        if (!ReadAt(fd, offset, chunk.data(), chunk.size())) return true;
        const std::uint64_t size = Unsigned(chunk.data() + 4, 4, bigEndian);
        if (rf64 && is(chunk.data(), "ds64")) {
            // ds64: RIFF size (8 bytes), then the data chunk's size (8 bytes).
            std::array<unsigned char, 8> dataSize{};
            if (ReadAt(fd, offset + 16, dataSize.data(), dataSize.size()))
                ds64DataSize = Unsigned(dataSize.data(), 8, false);
        }
        if (is(chunk.data(), "data")) {
            std::uint64_t declared = size;
            if (size == kUnknownLength) {
                if (!rf64 || !ds64DataSize) return true;  // a streaming writer's "until the end"
                declared = *ds64DataSize;
            }
            if (declared > fileSize - (offset + 8)) return false;
            dataEnd = offset + 8 + declared;
            return true;
        }
        offset += 8 + size + (size & 1);
    }
    // No data chunk: fine only when the chunks end with the file (libsndfile
    // then judges it). A chunk header cut in two, or a chunk running past
    // the end, means the file was cut before its data; libsndfile would take
    // a "data" id without its size for an empty sound.
    return offset == fileSize;
}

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
    UniqueFd fd;
    SF_INFO info;
    std::uint64_t dataEnd;  // 0 when unknown
    std::unique_ptr<SNDFILE, SndfileCloser> sndfile;  // declared last: closed before fd
    bool atStart = true;  // nothing read since the open
};

std::unique_ptr<WaveFile> WaveFile::Open(const char* path, MCIERROR& error) {
    // Non-blocking so that a FIFO cannot hang the open; a regular file
    // ignores the flag.
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        error = (errno == ENOENT || errno == ENOTDIR) ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
        return nullptr;
    }
    error = MCIERR_INVALID_FILE;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::uint64_t dataEnd = 0;
    if (!DataChunkFits(fd.get(), static_cast<std::uint64_t>(st.st_size), dataEnd)) return nullptr;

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
