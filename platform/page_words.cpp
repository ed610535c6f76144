/*
 * Obtains and releases word buffers by one of two routes, the ordinary allocator or an anonymous
 * mapping, chosen from the byte size alone. No record of the route is kept: the destructor and
 * move assignment hand back the stored count, and the same arithmetic finds the matching release.
 */
#include "platform/page_words.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace platform {
namespace {

// Below this a buffer spans too few pages for the mapping call to pay.
constexpr std::size_t kMappedFromBytes = std::size_t{64} << 10;

// Zero words still take 4 bytes, so null from AllocateWords can only mean failure.
std::size_t Bytes(std::size_t words) { return (words == 0 ? 1 : words) * sizeof(std::uint32_t); }

// Null when memory runs out; freed with the same count.
std::uint32_t* AllocateWords(std::size_t words) {
    // Otherwise the product in Bytes could wrap and a huge request get a tiny buffer.
    if (words > SIZE_MAX / sizeof(std::uint32_t)) return nullptr;
    const std::size_t bytes = Bytes(words);
    // 16383 words make 65532 bytes and come from new; 16384 make 65536 and are mapped.
    if (bytes < kMappedFromBytes) return new (std::nothrow) std::uint32_t[bytes / 4];
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(p);
}

void FreeWords(std::uint32_t* words, std::size_t count) {
    if (!words) return;
    const std::size_t bytes = Bytes(count);
    if (bytes < kMappedFromBytes)
        delete[] words;
    else
        munmap(words, bytes);
}

}  // namespace

PageWords::PageWords(std::size_t words) : words_(AllocateWords(words)), count_(words) {
    if (!words_) throw std::bad_alloc();
}

PageWords::~PageWords() { FreeWords(words_, count_); }

PageWords& PageWords::operator=(PageWords&& other) noexcept {
    if (this != &other) {
        FreeWords(words_, count_);
        words_ = std::exchange(other.words_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

}  // namespace platform
