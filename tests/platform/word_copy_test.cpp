#include "platform/word_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/simd_target.h"

namespace {

struct Bits {
    const char* name;
    std::uint32_t keep, set;
};
// What the transfers ask for: a plain copy, a read (top byte cleared), a
// write to an RGB32 surface (top byte set) and a copy onto one.
constexpr Bits kBits[] = {
    {"copy", 0xFFFFFFFFu, 0},
    {"read", 0x00FFFFFFu, 0},
    {"write", 0x00FFFFFFu, 0xFF000000u},
    {"copy onto RGB32", 0xFFFFFFFFu, 0xFF000000u},
};

// Every target, every length up to a few vectors, unaligned on both sides,
// rows running either way; the words around the rows stay as they were.
TEST(CopyWordRows, EveryTargetKeepsAndSetsTheBitsAsked) {
    std::mt19937 rng(7);
    std::vector<std::uint32_t> from(3 * 80);
    for (auto& w : from) w = rng();
    for (const platform::SimdTarget& target : platform::RunnableSimdTargets()) {
        const platform::ScopedSimdTarget pin(target);
        for (const Bits& bits : kBits) {
            SCOPED_TRACE(std::string(target.name) + " " + bits.name);
            for (std::size_t n = 0; n <= 70; ++n) {
                // Three rows: read top to bottom (stride 80), written bottom
                // to top (stride -(n + 4)).
                const std::ptrdiff_t toStride = static_cast<std::ptrdiff_t>(n) + 4;
                std::vector<std::uint32_t> to(3 * (n + 4), 0x5A5A5A5Au);
                std::vector<std::uint32_t> want = to;
                for (std::size_t y = 0; y < 3; ++y)
                    for (std::size_t i = 0; i < n; ++i)
                        want[(2 - y) * (n + 4) + i + 3] =
                            (from[y * 80 + i + 1] & bits.keep) | bits.set;
                platform::CopyWordRows(to.data() + 2 * toStride + 3, -toStride, from.data() + 1, 80,
                                       3, n, bits.keep, bits.set);
                ASSERT_EQ(to, want) << "n=" << n;
            }
        }
    }
}

}  // namespace
