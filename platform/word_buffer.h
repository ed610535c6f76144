#pragma once
// Scratch memory for per-call work (the blit's pixel arrays, work bitmaps),
// recycled within a thread. Fresh pages cost a fault each on first touch,
// which made a 368 x 450 composite spend most of its time in the kernel;
// a recycled buffer is already mapped and usually still in cache.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class WordBuffer {
public:
    WordBuffer() = default;
    // At least `words` 32-bit words, contents unspecified. Throws
    // std::bad_alloc when memory runs out.
    explicit WordBuffer(std::size_t words);
    ~WordBuffer();
    WordBuffer(WordBuffer&& other) noexcept;
    WordBuffer& operator=(WordBuffer&& other) noexcept;
    WordBuffer(const WordBuffer&) = delete;
    WordBuffer& operator=(const WordBuffer&) = delete;

    std::uint32_t* data() const { return words_.get(); }
    std::size_t size() const { return size_; }
    void reset();  // returns the memory to the thread's cache now
    // Hands the memory over for good: its new owner frees it, and it never
    // comes back to a cache.
    std::unique_ptr<std::uint32_t[]> Release();

private:
    std::unique_ptr<std::uint32_t[]> words_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Makes `count` buffers of `words` words ready, their pages already
// touched, for the first WordBuffers of any thread that its own cache
// cannot serve: memory a start-up needs, faulted in by a thread that is
// idle meanwhile. Stocked buffers are taken once and never handed back to
// the stock; the calling thread pays for the pages.
void StockWordBuffers(std::size_t words, int count);

}  // namespace platform
