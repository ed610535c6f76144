#include "compositing/blend_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/literal_blend.h"

namespace {

using compositing::BlendPath;
using compositing::PixelWord;

class BlendPathTest : public ::testing::TestWithParam<BlendPath> {
protected:
    compositing::BlendRowFn Fn() {
        if (!compositing::PathAvailable(GetParam())) return nullptr;
        return compositing::BlendRowFor(GetParam());
    }
};

// All (a, D, S): each path against the literal double-precision blend. Row
// lengths of 65536 also cover the vector loops' tails at other lengths below.
TEST_P(BlendPathTest, EqualsLiteralDoubleArithmeticForEveryInput) {
    auto fn = Fn();
    if (!fn) GTEST_SKIP() << "not available on this CPU";
    std::vector<PixelWord> src(65536), dst(65536);
    for (int a = 0; a <= 255; ++a) {
        for (std::uint32_t i = 0; i < 65536; ++i) {
            dst[i] = (i >> 8) * 0x010101u;
            src[i] = (i & 0xFF) * 0x010101u;
        }
        fn(dst.data(), src.data(), dst.size(), static_cast<std::uint8_t>(a),
           compositing::kNoMaskKey);
        for (std::uint32_t i = 0; i < 65536; ++i) {
            const auto want = static_cast<PixelWord>(reference::LiteralBlendPixel(
                static_cast<std::int32_t>((i >> 8) * 0x010101u),
                static_cast<std::int32_t>((i & 0xFF) * 0x010101u), static_cast<std::uint8_t>(a)));
            ASSERT_EQ(dst[i], want) << "a=" << a << " D=" << (i >> 8) << " S=" << (i & 0xFF);
        }
    }
}

// Random words, top bytes and row lengths, mask on and off: each path must
// match BlendPixel pixel for pixel, and masked pixels keep dst whole.
TEST_P(BlendPathTest, MatchesBlendPixelOnRandomRowsWithMask) {
    auto fn = Fn();
    if (!fn) GTEST_SKIP() << "not available on this CPU";
    std::mt19937 rng(12345);
    const std::uint32_t keys[] = {0xFF00FF, compositing::kNoMaskKey, 0x01FF00FF, 0x000000};
    for (int round = 0; round < 400; ++round) {
        const std::size_t n = rng() % 67;
        const auto a = static_cast<std::uint8_t>(round < 256 ? round : rng());
        const std::uint32_t key = keys[round % 4];
        std::vector<PixelWord> src(n), dst(n);
        for (std::size_t i = 0; i < n; ++i) {
            src[i] = rng();
            dst[i] = rng();
            if (rng() % 3 == 0) src[i] = (src[i] & 0xFF000000u) | 0xFF00FFu;  // magenta, any top
        }
        std::vector<PixelWord> want = dst;
        for (std::size_t i = 0; i < n; ++i) {
            if ((src[i] & 0xFFFFFFu) == key) continue;
            want[i] = static_cast<PixelWord>(basMarlo::BlendPixel(
                static_cast<std::int32_t>(dst[i]), static_cast<std::int32_t>(src[i]), a));
        }
        fn(dst.data(), src.data(), n, a, key);
        ASSERT_EQ(dst, want) << "round " << round << " a=" << int(a) << " n=" << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, BlendPathTest,
                         ::testing::Values(BlendPath::kScalar, BlendPath::kSse2, BlendPath::kAvx2),
                         [](const auto& info) { return compositing::BlendPathName(info.param); });

TEST(BlendRow, UsesAnAvailablePathAndLeavesRowAloneAtAlphaZero) {
    EXPECT_TRUE(compositing::PathAvailable(compositing::ActiveBlendPath()));
    std::vector<PixelWord> dst = {0x11223344, 0xFF000000, 5}, src = {1, 2, 3};
    const auto before = dst;
    compositing::BlendRow(dst.data(), src.data(), dst.size(), 0, compositing::kNoMaskKey);
    EXPECT_EQ(dst, before);
}

}  // namespace
