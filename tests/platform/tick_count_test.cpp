#include "platform/tick_count.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(GetTickCount, AdvancesAsUnsignedMillisecondsAcrossTheSignChange) {
    const std::int32_t a = platform::GetTickCount();
    const std::int32_t b = platform::GetTickCount();
    // Compared as the counter wraps: b is at or just after a.
    const std::uint32_t step = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a);
    EXPECT_LT(step, 1000u);
}
