#include "runtime/split_mix64.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using runtime::SplitMix64;

// The generator's published reference outputs for seed 0.
constexpr std::uint64_t kSeedZero[] = {0xe220a8397b1dcdafull, 0x6e789e6aa1b965f4ull,
                                       0x06c45d188009454full};

constexpr std::uint64_t ThirdOutput(std::uint64_t seed) {
    SplitMix64 r(seed);
    r.Next();
    r.Next();
    return r.Next();
}
static_assert(ThirdOutput(0) == kSeedZero[2], "usable where a constant is needed");

TEST(SplitMix64, SeedZeroGivesThePublishedOutputs) {
    SplitMix64 r(0);
    for (const std::uint64_t want : kSeedZero) EXPECT_EQ(r.Next(), want);
}

// The state only advances by the golden-ratio step, so seed s + step is
// seed s one output later; a generator that mixed its state would break it.
TEST(SplitMix64, ASeedOneStepOnIsTheSameSequenceOneOutputLater) {
    SplitMix64 from0(0);
    from0.Next();
    SplitMix64 fromStep(0x9E3779B97F4A7C15ull);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fromStep.Next(), from0.Next()) << "output " << i;
}

}  // namespace
