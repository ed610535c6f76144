#include "compositing/blend_pass.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "compositing/blend_pass_scalar.h"
#include "platform/simd_target.h"
#include "tests/support/literal_blend.h"

namespace {

using compositing::PixelWord;
using platform::SimdTarget;

// One way of running a row: BlendRow pinned to one vector target, or the
// scalar loop called directly (on ARM no dispatch target reaches it).
struct RowKernel {
    std::string name;
    std::function<void(PixelWord*, const PixelWord*, std::size_t, std::uint8_t, std::uint32_t)> run;
};

void PrintTo(const RowKernel& k, std::ostream* os) { *os << k.name; }

std::vector<RowKernel> EveryKernel() {
    std::vector<RowKernel> out;
    for (const SimdTarget& t : platform::RunnableSimdTargets()) {
        out.push_back({t.name, [t](PixelWord* d, const PixelWord* s, std::size_t n, std::uint8_t a,
                                   std::uint32_t key) {
                           const platform::ScopedSimdTarget pin(t);
                           compositing::BlendRow(d, s, n, a, key);
                       }});
    }
    out.push_back({"scalar loop", &compositing::BlendRowScalar});
    return out;
}

// All (a, D, S), D and S in all three channels at once, on every target the
// processor runs, against the literal double-precision blend. Rows of 65536
// pixels; the random rows below cover the tails at other lengths.
TEST(BlendRow, EveryTargetEqualsLiteralDoubleArithmeticForEveryInput) {
    const std::vector<RowKernel> kernels = EveryKernel();
    std::vector<PixelWord> src(65536), dst(65536), want(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) src[i] = (i & 0xFF) * 0x010101u;
    for (int a = 0; a <= 255; ++a) {
        const auto ua = static_cast<std::uint8_t>(a);
        for (std::uint32_t i = 0; i < 65536; ++i)
            want[i] = static_cast<PixelWord>(
                test_support::LiteralBlendPixel(static_cast<std::int32_t>((i >> 8) * 0x010101u),
                                                static_cast<std::int32_t>(src[i]), ua));
        for (const RowKernel& k : kernels) {
            for (std::uint32_t i = 0; i < 65536; ++i) dst[i] = (i >> 8) * 0x010101u;
            k.run(dst.data(), src.data(), dst.size(), ua, compositing::kNoMaskKey);
            for (std::uint32_t i = 0; i < 65536; ++i)
                ASSERT_EQ(dst[i], want[i])
                    << k.name << " a=" << a << " D=" << (i >> 8) << " S=" << (i & 0xFF);
        }
    }
}

class BlendRowOnTarget : public ::testing::TestWithParam<RowKernel> {};

// Random words and top bytes, runs of mask colour long enough to cover
// whole vectors (the surround skip) and short enough to split them, all row
// lengths up to 67, mask on and off: pixel for pixel BlendPixel, masked
// pixels keep dst whole.
TEST_P(BlendRowOnTarget, MatchesBlendPixelOnRandomRowsWithMask) {
    std::mt19937 rng(12345);
    const std::uint32_t keys[] = {0xFF00FF, compositing::kNoMaskKey, 0x01FF00FF, 0x000000};
    for (int round = 0; round < 600; ++round) {
        const std::size_t n = round < 68 ? round : rng() % 68;
        const auto a = static_cast<std::uint8_t>(round < 256 ? round : rng());
        const std::uint32_t key = keys[round % 4];
        std::vector<PixelWord> src(n), dst(n);
        bool magenta = rng() % 2;
        std::size_t runLeft = rng() % 40;
        for (std::size_t i = 0; i < n; ++i) {
            if (runLeft-- == 0) {
                magenta = !magenta;
                runLeft = rng() % 40;
            }
            src[i] = rng();
            dst[i] = rng();
            if (magenta) src[i] = (src[i] & 0xFF000000u) | 0xFF00FFu;  // any top byte
        }
        std::vector<PixelWord> want = dst;
        for (std::size_t i = 0; i < n; ++i) {
            if ((src[i] & 0xFFFFFFu) == key) continue;
            want[i] = static_cast<PixelWord>(compositing::basMarlo::BlendPixel(
                static_cast<std::int32_t>(dst[i]), static_cast<std::int32_t>(src[i]), a));
        }
        GetParam().run(dst.data(), src.data(), n, a, key);
        ASSERT_EQ(dst, want) << "round " << round << " a=" << int(a) << " n=" << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, BlendRowOnTarget, ::testing::ValuesIn(EveryKernel()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(BlendRow, DispatchesToTheBestTargetAndLeavesRowAloneAtAlphaZero) {
    const std::vector<SimdTarget> runnable = platform::RunnableSimdTargets();
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(platform::ActiveSimdTarget().id, runnable.front().id);
    {
        const platform::ScopedSimdTarget pin(runnable.back());
        EXPECT_EQ(platform::ActiveSimdTarget().id, runnable.back().id);
    }
    EXPECT_EQ(platform::ActiveSimdTarget().id, runnable.front().id);

    std::vector<PixelWord> dst = {0x11223344, 0xFF000000, 5}, src = {1, 2, 3};
    const auto before = dst;
    compositing::BlendRow(dst.data(), src.data(), dst.size(), 0, compositing::kNoMaskKey);
    EXPECT_EQ(dst, before);
}

}  // namespace
