#pragma once
// Scratch memory for per-call work (the blit's pixel arrays, work bitmaps),
// recycled within a thread. Fresh pages cost a fault each on first touch,
// which made a 368 x 450 composite spend most of its time in the kernel;
// a recycled buffer is already mapped and usually still in cache.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class WordBuffer {
public:
    WordBuffer() = default;
    // At least `words` 32-bit words (one at least), contents arbitrary.
    // Throws std::bad_alloc when memory runs out.
    explicit WordBuffer(std::size_t words);
    ~WordBuffer();
    WordBuffer(WordBuffer&& other) noexcept;
    WordBuffer& operator=(WordBuffer&& other) noexcept;
    WordBuffer(const WordBuffer&) = delete;
    WordBuffer& operator=(const WordBuffer&) = delete;

    std::uint32_t* data() const { return const_cast<std::uint32_t*>(words_.data()); }
    std::size_t size() const { return size_; }
    void reset();  // returns the memory to the thread's cache now

private:
    std::vector<std::uint32_t> words_;  // its size is the capacity
    std::size_t size_ = 0;
};

}  // namespace platform
