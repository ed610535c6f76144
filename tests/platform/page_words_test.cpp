#include "platform/page_words.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Every size, from the ordinary allocator or mapped whole, is memory of
// its whole length, and goes back the way it came (under the address
// sanitizer a buffer freed the wrong way shows as a leak).
TEST(PageWords, BuffersOfEverySizeHoldTheirWholeLength) {
    for (std::size_t words : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{12000},
                              std::size_t{16384}, std::size_t{368 * 450}}) {
        SCOPED_TRACE(words);
        platform::PageWords buffer(words);
        ASSERT_TRUE(buffer);
        for (std::size_t i = 0; i < words; ++i) buffer.get()[i] = static_cast<std::uint32_t>(i);
        for (std::size_t i = 0; i < words; i += 4093) ASSERT_EQ(buffer.get()[i], i);
        platform::PageWords moved = std::move(buffer);
        EXPECT_FALSE(buffer);
        EXPECT_EQ(moved.size(), words);
    }
}

}  // namespace
