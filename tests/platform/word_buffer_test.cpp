// Buffers stocked by one thread for the first large requests of another:
// each taken once, by a request of at least half its size, never by a
// small one that would strand it. The heap tells: a request the stock
// serves allocates nothing.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <thread>

#include "platform/word_buffer.h"

namespace {

// Under AddressSanitizer its own allocator keeps the books.
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
#endif

constexpr std::size_t kWords = 300'000;  // 1.2 MB

TEST(StockWordBuffers, ServeTheLargeRequestsOfAnotherThreadOnce) {
    std::thread([] { platform::StockWordBuffers(kWords, 2); }).join();

    std::thread([] {  // a thread of its own: nothing in its cache
        const std::size_t before = HeapInUse();
        platform::WordBuffer tiny(1);  // a DC's one-word bitmap
        platform::WordBuffer a(kWords), b(kWords / 2 + 1);
        EXPECT_LT(HeapInUse() - before, kWords) << "a large request was not served by the stock";
        ASSERT_NE(a.data(), b.data());
        for (std::size_t i = 0; i < kWords / 2; i += 1024) EXPECT_EQ(b.data()[i], 0u);

        const std::size_t stockEmpty = HeapInUse();
        platform::WordBuffer c(kWords);
        EXPECT_GE(HeapInUse() - stockEmpty, kWords * 4) << "a stocked buffer was served twice";
    })
        .join();
}

}  // namespace
