#include "compositing/channel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "tests/support/literal_blend.h"

namespace {

using compositing::basMarlo::BlendPixel;

struct Worked {
    std::uint32_t d, s;
    int a;
    std::uint32_t expected;
};

// The reference results every implementation must reproduce bit for bit.
// clang-format off
constexpr Worked kWorked[] = {
    {0x000000, 0xFFFFFF, 128, 0x808080},
    {0xFFFFFF, 0x000000, 128, 0x7F7F7F},
    {0x000000, 0x010101, 128, 0x000001},  // red and green truncate, blue rounds
    {0x646464, 0xC9C9C9, 128, 0x969697},
    {0x808080, 0x818181, 128, 0x808081},
    {0x000000, 0xFFFFFF, 1, 0x010101},
    {0x12345678, 0x00FF00FF, 100, 0x008334AD},
    {0x12345678, 0x00FF00FF, 255, 0x00FF00FF},
    {0x12345678, 0x00FF00FF, 0, 0x12345678},
    {0x12345678, 0xAB00FF00, 255, 0xAB00FF00},  // a = 255 copies the top byte too
};
// clang-format on

std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

TEST(BlendPixel, WorkedResults) {
    for (const Worked& w : kWorked) {
        SCOPED_TRACE("d=" + Hex(w.d) + " s=" + Hex(w.s) + " a=" + std::to_string(w.a));
        const auto a = static_cast<std::uint8_t>(w.a);
        EXPECT_EQ(Hex(BlendPixel(w.d, w.s, a)), Hex(w.expected));
        EXPECT_EQ(Hex(test_support::LiteralBlendPixel(w.d, w.s, a)), Hex(w.expected));
    }
}

TEST(BlendPixel, IsUsableAtCompileTime) {
    static_assert(BlendPixel(0x000000, 0x010101, 128) == 0x000001);
    static_assert(BlendPixel(0x12345678, 0x00FF00FF, 100) == 0x008334AD);
}

// Every (a, D, S) with D and S in all three channels at once, so each
// channel's rounding rule is checked against the literal double-precision arithmetic.
TEST(BlendPixel, EqualsLiteralDoubleArithmeticForEveryInput) {
    long mismatches = 0;
    for (int a = 0; a <= 255; ++a) {
        for (std::uint32_t dv = 0; dv <= 255; ++dv) {
            for (std::uint32_t sv = 0; sv <= 255; ++sv) {
                const auto d = static_cast<std::int32_t>(dv * 0x010101u);
                const auto s = static_cast<std::int32_t>(sv * 0x010101u);
                const auto ua = static_cast<std::uint8_t>(a);
                const std::int32_t want = test_support::LiteralBlendPixel(d, s, ua);
                const std::int32_t got = BlendPixel(d, s, ua);
                if (want != got && ++mismatches <= 5) {
                    ADD_FAILURE() << "a=" << a << " D=" << dv << " S=" << sv << " want "
                                  << Hex(want) << " got " << Hex(got);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The top byte is ignored by the blend (a in 1..254) and must not leak in.
TEST(BlendPixel, IgnoresTopByteOfBothWords) {
    for (int a : {1, 77, 128, 254}) {
        for (std::uint32_t top : {0x01000000u, 0x80000000u, 0xFF000000u}) {
            const auto ua = static_cast<std::uint8_t>(a);
            const std::int32_t d = static_cast<std::int32_t>(0x123456u | top);
            const std::int32_t s = static_cast<std::int32_t>(0xFEDCBAu | top);
            EXPECT_EQ(BlendPixel(d, s, ua), BlendPixel(0x123456, 0xFEDCBA, ua));
            EXPECT_EQ(BlendPixel(d, s, ua), test_support::LiteralBlendPixel(d, s, ua));
        }
    }
}

TEST(Div255, FloorAndRoundAreExactOverTheirRanges) {
    for (std::uint32_t n = 0; n <= 65535; ++n) ASSERT_EQ(compositing::FloorDiv255(n), n / 255) << n;
    for (std::uint32_t n = 0; n <= 65025; ++n)
        ASSERT_EQ(compositing::RoundDiv255(n), (2 * n + 255) / 510) << n;
}

}  // namespace
