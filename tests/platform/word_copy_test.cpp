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

// Every target, every length up to a few vectors, unaligned on both sides;
// the words around the destination stay as they were.
TEST(CopyWords, EveryTargetKeepsAndSetsTheBitsAsked) {
    std::mt19937 rng(7);
    std::vector<std::uint32_t> from(80);
    for (auto& w : from) w = rng();
    for (const platform::SimdTarget& target : platform::RunnableSimdTargets()) {
        const platform::ScopedSimdTarget pin(target);
        for (const Bits& bits : kBits) {
            SCOPED_TRACE(std::string(target.name) + " " + bits.name);
            for (std::size_t n = 0; n <= 70; ++n) {
                std::vector<std::uint32_t> to(n + 4, 0x5A5A5A5Au);
                std::vector<std::uint32_t> want = to;
                for (std::size_t i = 0; i < n; ++i) want[i + 3] = (from[i + 1] & bits.keep) | bits.set;
                platform::CopyWords(to.data() + 3, from.data() + 1, n, bits.keep, bits.set);
                ASSERT_EQ(to, want) << "n=" << n;
            }
        }
    }
}

}  // namespace
