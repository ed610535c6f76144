#include "platform/word_buffer.h"

#include <new>
#include <utility>
#include <vector>

// Cached memory is poisoned under AddressSanitizer, so a use after reset()
// is still caught even though the memory is not freed.
#if defined(__SANITIZE_ADDRESS__)  // gcc
#define BLEND_ASAN 1
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define BLEND_ASAN 1
#endif
#endif
#if defined(BLEND_ASAN)
#include <sanitizer/asan_interface.h>
#define BLEND_POISON(p, words) ASAN_POISON_MEMORY_REGION((p), (words)*4)
#define BLEND_UNPOISON(p, words) ASAN_UNPOISON_MEMORY_REGION((p), (words)*4)
#else
#define BLEND_POISON(p, words) ((void)(p), (void)(words))
#define BLEND_UNPOISON(p, words) ((void)(p), (void)(words))
#endif

namespace platform {
namespace {

// A few buffers per thread, enough for two composites' worth of work
// memory; anything beyond the caps goes back to the allocator.
constexpr std::size_t kMaxCached = 8;
constexpr std::size_t kMaxCachedWords = std::size_t{64} << 20;  // 256 MiB

struct Cached {
    std::vector<std::uint32_t> words;
};

// A thread's cache is destroyed when the thread ends, and on the main
// thread that happens before any static is destroyed: a buffer released
// later (by a static's destructor, or at the end of a thread that still
// holds bitmaps) finds the cache gone and frees its memory instead.
// `gone` needs no destructor, so it can still be read then.
thread_local constinit bool gone = false;

struct Cache {
    std::vector<Cached> items;
    std::size_t words = 0;
    ~Cache() { gone = true; }
};

// Null once the thread's cache has been destroyed.
Cache* ThreadCache() {
    if (gone) return nullptr;
    thread_local Cache cache;
    return &cache;
}

}  // namespace

WordBuffer::WordBuffer(std::size_t words) : size_(words) {
    if (Cache* const cache = ThreadCache()) {
        // Best fit: the smallest cached buffer that is large enough.
        auto& items = cache->items;
        std::size_t best = items.size();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].words.size() >= words &&
                (best == items.size() || items[i].words.size() < items[best].words.size()))
                best = i;
        if (best < items.size()) {
            words_ = std::move(items[best].words);
            BLEND_UNPOISON(words_.data(), words_.size());
            cache->words -= words_.size();
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(best));
            return;
        }
    }
    if (words > words_.max_size()) throw std::bad_alloc();
    words_.resize(words == 0 ? 1 : words);
}

WordBuffer::~WordBuffer() { reset(); }

WordBuffer::WordBuffer(WordBuffer&& other) noexcept
    : words_(std::move(other.words_)), size_(other.size_) {
    other.size_ = 0;
}

WordBuffer& WordBuffer::operator=(WordBuffer&& other) noexcept {
    if (this != &other) {
        reset();
        words_ = std::move(other.words_);
        size_ = other.size_;
        other.size_ = 0;
    }
    return *this;
}

void WordBuffer::reset() {
    if (words_.empty()) return;
    Cache* const cache = ThreadCache();
    const std::size_t capacity = words_.size();
    if (cache && cache->items.size() < kMaxCached && cache->words + capacity <= kMaxCachedWords) {
        cache->words += capacity;
        BLEND_POISON(words_.data(), capacity);
        cache->items.push_back({std::move(words_)});
    }
    words_ = std::vector<std::uint32_t>();
    size_ = 0;
}

}  // namespace platform
