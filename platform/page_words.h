#pragma once
// Memory for large pixel buffers of the user-interface thread (persistent
// images, the blit's work memory), mapped whole when it is made. A buffer
// that pages in on first touch takes one fault per 4 KiB page; here a 3 MB
// background took about 3 ms of faults, a third more than mapping the same
// pages in one call. Small buffers come from the ordinary allocator.
// Not for the decoding thread, which works beside Qt's start: there long
// mappings hold the address-space lock that the main thread's library
// loading needs. Decoded pictures mapped this way put the first map 0.9 ms
// later (median of six interleaved runs of 40 starts), and mapping the
// first frame's buffers there ahead of Load put it 3 ms later.

#include <cstddef>
#include <cstdint>

namespace platform {

// One such buffer of 32-bit words, owned.
class PageWords {
public:
    PageWords() = default;
    // At least `words` words, contents unspecified. Throws std::bad_alloc
    // when memory runs out.
    explicit PageWords(std::size_t words);
    ~PageWords();
    PageWords(PageWords&& other) noexcept : words_(other.words_), count_(other.count_) {
        other.words_ = nullptr;
        other.count_ = 0;
    }
    PageWords& operator=(PageWords&& other) noexcept;
    PageWords(const PageWords&) = delete;
    PageWords& operator=(const PageWords&) = delete;

    std::uint32_t* get() const { return words_; }
    std::size_t size() const { return count_; }
    explicit operator bool() const { return words_ != nullptr; }

private:
    std::uint32_t* words_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace platform
