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
bool DataChunkFits(int fd, std::uint64_t fileSize) {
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
            return declared <= fileSize - (offset + 8);
        }
        offset += 8 + size + (size & 1);
    }
    return true;
}

bool IsWaveContainer(int format) {
    const int type = format & SF_FORMAT_TYPEMASK;
    return type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
}

}  // namespace

struct WaveFile::Handles {
    UniqueFd fd;
    std::unique_ptr<SNDFILE, SndfileCloser> sndfile;  // declared last: closed before fd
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
    if (!DataChunkFits(fd.get(), static_cast<std::uint64_t>(st.st_size))) return nullptr;

    SF_INFO info{};
    SNDFILE* raw = sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE);
    if (raw == nullptr) return nullptr;
    auto handles = std::make_unique<Handles>(Handles{std::move(fd), {}});
    handles->sndfile.reset(raw);
    if (!IsWaveContainer(info.format) || info.samplerate <= 0 || info.channels <= 0) return nullptr;

    error = MMSYSERR_NOERROR;
    return std::unique_ptr<WaveFile>(
        new WaveFile(std::move(handles), WaveFormat{info.samplerate, info.channels}));
}

WaveFile::WaveFile(std::unique_ptr<Handles> handles, WaveFormat format)
    : handles_(std::move(handles)), format_(format) {}

WaveFile::~WaveFile() = default;

bool WaveFile::Rewind() { return sf_seek(handles_->sndfile.get(), 0, SEEK_SET) == 0; }

std::size_t WaveFile::Read(float* out, std::size_t maxFrames) {
    const sf_count_t got =
        sf_readf_float(handles_->sndfile.get(), out, static_cast<sf_count_t>(maxFrames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WaveFile::Failed() const { return sf_error(handles_->sndfile.get()) != SF_ERR_NO_ERROR; }

}  // namespace mci
