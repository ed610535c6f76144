#include "platform_sound/wave_layout.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

namespace platform_sound {
namespace {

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

bool Is(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

WaveLayout ReadWaveLayout(int fd, std::uint64_t fileSize) {
    WaveLayout layout;
    std::array<unsigned char, 12> head{};
    if (fileSize < head.size()) {
        // A prefix of a wave header is a wave file cut short.
        const auto n = static_cast<std::size_t>(fileSize);
        layout.wave = n > 0 && ReadAt(fd, 0, head.data(), n) &&
                      std::memcmp(head.data(), "RIFF", std::min<std::size_t>(n, 4)) == 0;
        layout.cutShort = layout.wave;
        return layout;
    }
    if (!ReadAt(fd, 0, head.data(), head.size())) return layout;
    const bool bigEndian = Is(head.data(), "RIFX");
    const bool rf64 = Is(head.data(), "RF64") || Is(head.data(), "BW64");
    layout.wave = (Is(head.data(), "RIFF") || bigEndian || rf64) && Is(head.data() + 8, "WAVE");
    if (!layout.wave) return layout;

    constexpr std::uint64_t kUnknownLength = 0xFFFFFFFFu;
    std::optional<std::uint64_t> ds64DataSize;
    std::uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        std::array<unsigned char, 8> chunk{};
        if (!ReadAt(fd, offset, chunk.data(), chunk.size())) return layout;
        const std::uint64_t size = Unsigned(chunk.data() + 4, 4, bigEndian);
        std::array<unsigned char, 8> field{};
        if (Is(chunk.data(), "fmt ") && ReadAt(fd, offset + 8, field.data(), 2))
            layout.formatTag = static_cast<int>(Unsigned(field.data(), 2, bigEndian));
        // ds64: RIFF size (8 bytes), then the data chunk's size (8 bytes).
        if (rf64 && Is(chunk.data(), "ds64") && ReadAt(fd, offset + 16, field.data(), field.size()))
            ds64DataSize = Unsigned(field.data(), 8, false);
        if (Is(chunk.data(), "data")) {
            std::uint64_t declared = size;
            if (size == kUnknownLength) {
                if (!rf64 || !ds64DataSize) return layout;  // until the end
                declared = *ds64DataSize;
            }
            layout.cutShort = declared > fileSize - (offset + 8);
            if (!layout.cutShort) layout.dataEnd = offset + 8 + declared;
            return layout;
        }
        offset += 8 + size + (size & 1);
    }
    // No data chunk. A chunk header cut in two, or a chunk running past the
    // end, means the file was cut before its data (libsndfile would take a
    // "data" id without its size for an empty sound). Chunks that end with
    // the file are left to the decoder, unless there is not even a fmt chunk.
    layout.cutShort = offset != fileSize || layout.formatTag < 0;
    return layout;
}

}  // namespace platform_sound
