#include "compositing/alpha_blend_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compositing/channel_blend.h"
#include "platform/gdi_testing.h"
#include "runtime/run_time_error.h"
#include "tests/support/blit_model.h"
#include "tests/support/surface.h"

namespace {

using compositing::KivAlphaBlend;
using compositing::basMarlo::BlendPixel;
using test_support::Surface;

constexpr std::int32_t kMagenta = 0xFF00FF;

// Fills a surface with a deterministic mix of colours, about a third magenta.
void Scatter(Surface& s, unsigned seed, bool withMagenta) {
    // The fixed seed makes each run see the same pixels, so a reported coordinate can be
    // reproduced.
    std::mt19937 rng(seed);
    for (auto& p : s.pixels()) {
        p = 0xFF000000u | (rng() & 0xFFFFFFu);
        if (withMagenta && rng() % 3 == 0) p = 0xFFFF00FFu;
    }
}

// A surface's pixels as the blit model reads and writes them.
test_support::PixelView Words(Surface& s) {
    // The view points into the surface's own storage, so what ModelBlit writes lands in the
    // surface that is compared afterwards.
    return {s.pixels().data(), s.width(), s.height(), s.width()};
}

// One w and h serve both sides, since the blit does not scale. The source surface in the test is
// 20 x 15, so a larger rectangle or a shifted srcX or srcY also reaches past the source.
struct Placement {
    const char* name;
    int dstX, dstY, w, h, srcX, srcY;
};

// Rectangles inside and hanging off every edge of a 40 x 30 destination.
constexpr Placement kPlacements[] = {
    {"inside", 5, 4, 20, 15, 0, 0},
    {"left", -7, 3, 20, 15, 0, 0},
    {"top", 3, -6, 20, 15, 0, 0},
    {"right", 30, 3, 20, 15, 0, 0},
    {"bottom", 3, 22, 20, 15, 0, 0},
    {"all sides", -5, -5, 50, 40, 0, 0},
    {"far off", -1000, 5000, 20, 15, 0, 0},
    {"source off its left", 2, 2, 20, 15, -4, 0},
    {"source off its bottom", 2, 2, 20, 15, 0, 10},
};

TEST(KivAlphaBlend, BlendsExactlyTheOnSurfacePartWherePlaced) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        Surface dst(40, 30), src(20, 15), want(40, 30);
        Scatter(dst, 1, false);
        Scatter(src, 2, true);
        // Both start from the same background, so pixels the blit must leave alone are compared as
        // well.
        want.pixels() = dst.pixels();
        const auto live = platform::CountLiveObjects();
        int rows = 0;
        EXPECT_EQ(KivAlphaBlend(dst.dc(), p.dstX, p.dstY, p.w, p.h, src.dc(), p.srcX, p.srcY, 100,
                                kMagenta, 1, [&] { ++rows; }),
                  0);
        // Notifications follow the requested height, not the visible part: "far off" touches no
        // destination pixel and still reports 15 rows.
        EXPECT_EQ(rows, p.h);
        EXPECT_EQ(platform::CountLiveObjects(), live);
        test_support::BlitArgs args;
        args.DstX = p.dstX, args.DstY = p.dstY, args.DstW = p.w, args.DstH = p.h;
        args.SrcX = p.srcX, args.SrcY = p.srcY, args.Alpha = 100, args.TransColor = kMagenta;
        test_support::ModelBlit(args, Words(want), Words(src));
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width(); ++x)
                ASSERT_EQ(dst.at(x, y), want.at(x, y)) << "at " << x << "," << y;
    }
}

struct MaskCase {
    std::int32_t flags, transColor;
    std::uint8_t alpha;
    bool masked;  // is a magenta source pixel left out?
};

// Bit zero alone switches the mask: 3 and -1 have it set, 2 does not. The key 0x01FF00FF matches
// nothing, because the pixel's top byte is dropped before the comparison while the key keeps its
// own.
constexpr MaskCase kMaskCases[] = {
    {1, kMagenta, 128, true}, {0, kMagenta, 128, false}, {2, kMagenta, 128, false},
    {3, kMagenta, 128, true}, {-1, kMagenta, 77, true},  {1, 0x01FF00FF, 128, false},
    {1, kMagenta, 255, true}, {0, kMagenta, 255, false},
};

TEST(KivAlphaBlend, MaskTestFollowsBitZeroOfFlagsAndTheWholeKey) {
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE("flags=" + std::to_string(c.flags) + " key=" + std::to_string(c.transColor) +
                     " a=" + std::to_string(c.alpha));
        Surface dst(2, 1, 0xFF204060u), src(2, 1);
        src.at(0, 0) = 0xFFFF00FFu;  // magenta, top byte set: the test ignores it
        src.at(1, 0) = 0xFF10E070u;
        KivAlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, c.alpha, c.transColor, c.flags);
        // The expected word is blended from 24-bit colours, then given the opaque top byte the
        // surface holds. Magenta over 0x204060 at alpha 128 gives red 143.9, green 31.9 and blue
        // 175.8; red and green truncate and blue rounds, so the result is 0x8F1FB0.
        const auto blend = [&](std::uint32_t s) {
            return 0xFF000000u | static_cast<std::uint32_t>(BlendPixel(
                                     0x204060, static_cast<std::int32_t>(s & 0xFFFFFF), c.alpha));
        };
        EXPECT_EQ(dst.at(0, 0), c.masked ? 0xFF204060u : blend(0xFF00FF));
        EXPECT_EQ(dst.at(1, 0), blend(0x10E070));
    }
    // At full opacity with the mask off, magenta lands as magenta.
    Surface dst(1, 1, 0xFF123456u), src(1, 1, 0xFFFF00FFu);
    KivAlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 255, kMagenta, 0);
    EXPECT_EQ(dst.at(0, 0), 0xFFFF00FFu);
}

TEST(KivAlphaBlend, OnePixelBlendsOnceAndNotifiesOnce) {
    Surface dst(1, 1, 0xFF000000u), src(1, 1, 0xFF010101u);
    int rows = 0;
    KivAlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 128, kMagenta, 1, [&] { ++rows; });
    EXPECT_EQ(rows, 1);
    // Each channel works out to 128 / 255, about 0.502. Red and green truncate to 0 and blue
    // rounds up to 1.
    EXPECT_EQ(dst.at(0, 0), 0xFF000001u);
}

// Every notification comes while the work objects are alive and before the
// destination is written: the rows are blended in memory first.
TEST(KivAlphaBlend, NotifiesOncePerRowAllBeforeTheWriteBack) {
    Surface dst(7, 5, 0xFF000000u), src(7, 5, 0xFFFFFFFFu);
    const auto idle = platform::CountLiveObjects();
    int rows = 0;
    KivAlphaBlend(dst.dc(), 0, 0, 7, 5, src.dc(), 0, 0, 128, kMagenta, 1, [&] {
        ++rows;
        // Row 2 is already blended in memory by the later notifications, so an implementation that
        // wrote each row as it went would fail here.
        EXPECT_EQ(dst.at(3, 2), 0xFF000000u) << "written before row " << rows;
        const auto during = platform::CountLiveObjects();
        // One memory DC and one bitmap for each of the two surfaces. The counts are exact, so an
        // extra helper object fails too.
        EXPECT_EQ(during.memoryDCs, idle.memoryDCs + 2);
        EXPECT_EQ(during.bitmaps, idle.bitmaps + 2);
    });
    EXPECT_EQ(rows, 5);
    // White over black at alpha 128 is exactly 128 in each channel, so rounding plays no part.
    EXPECT_EQ(dst.at(3, 2), 0xFF808080u);
    EXPECT_EQ(platform::CountLiveObjects(), idle);
}

struct NoOpCase {
    const char* name;
    std::int32_t w, h;
    std::uint8_t alpha;
};
constexpr NoOpCase kNoOps[] = {
    {"alpha 0", 3, 3, 0},           {"width 0", 0, 3, 128},          {"height 0", 3, 0, 128},
    {"negative width", -3, 3, 128}, {"negative height", 3, -3, 128},
};

TEST(KivAlphaBlend, EarlyChecksCreateReadWriteAndNotifyNothing) {
    for (const NoOpCase& c : kNoOps) {
        SCOPED_TRACE(c.name);
        Surface dst(3, 3, 0xFF112233u), src(3, 3, 0xFFFFFFFFu);
        // Created objects are counted here because a live count would miss an object that was made
        // and then deleted within the call.
        const auto created = platform::CountCreatedObjects();
        int rows = 0;
        EXPECT_EQ(KivAlphaBlend(dst.dc(), 0, 0, c.w, c.h, src.dc(), 0, 0, c.alpha, kMagenta, 1,
                                [&] { ++rows; }),
                  0);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(platform::CountCreatedObjects(), created);
        for (auto p : dst.pixels()) EXPECT_EQ(p, 0xFF112233u);
    }
}

TEST(KivAlphaBlend, PixelCountBeyond32BitsRaisesOverflowAndMakesNothing) {
    Surface dst(2, 2), src(2, 2);
    const auto created = platform::CountCreatedObjects();
    try {
        // The product is 4294967296, one more than 32 unsigned bits can hold; wrapped, it would be
        // 0. Both sides are positive, so the empty-rectangle checks do not catch it first.
        KivAlphaBlend(dst.dc(), 0, 0, 65536, 65536, src.dc(), 0, 0, 128, kMagenta, 1);
        FAIL() << "no error raised";
    } catch (const runtime::RunTimeError& e) {
        EXPECT_EQ(e.number(), runtime::kOverflow);
    }
    EXPECT_EQ(platform::CountCreatedObjects(), created);
}

// A dead or made-up DC must not crash, leak, or paint a black rectangle
// into the live one.
TEST(KivAlphaBlend, DeadOrMadeUpHandlesChangeNothing) {
    Surface dst(4, 4, 0xFF445566u), src(4, 4, 0xFFFFFFFFu);
    platform::HDC dead;
    {
        Surface gone(4, 4);
        // The handle value outlives its surface, which is destroyed at the end of this block.
        dead = gone.dc();
    }
    // A null DC differs from the others: CreateCompatibleDC accepts it, so work objects can exist
    // although there is no source to copy from.
    const platform::HDC madeUp[] = {platform::kNullDC, platform::HDC{0x12345u},
                                    platform::HDC{0xFFFFFFFFu}, dead};
    const auto live = platform::CountLiveObjects();
    for (platform::HDC bad : madeUp) {
        SCOPED_TRACE(static_cast<unsigned>(bad));
        int rows = 0;
        EXPECT_EQ(KivAlphaBlend(dst.dc(), 0, 0, 4, 4, bad, 0, 0, 128, kMagenta, 1, [&] { ++rows; }),
                  0);
        EXPECT_EQ(KivAlphaBlend(bad, 0, 0, 4, 4, src.dc(), 0, 0, 128, kMagenta, 1), 0);
        // Counts the first call only, as the second passes no notification. Rows are still
        // reported when the source cannot be read.
        EXPECT_EQ(rows, 4);
        for (auto p : dst.pixels()) ASSERT_EQ(p, 0xFF445566u);
        for (auto p : src.pixels()) ASSERT_EQ(p, 0xFFFFFFFFu);
        // Checked inside the loop, so a leak is pinned to the handle that caused it.
        EXPECT_EQ(platform::CountLiveObjects(), live);
    }
}

// An error raised by the notification leaves the blit at once and still
// releases every work object.
TEST(KivAlphaBlend, ErrorInNotificationReleasesWorkObjects) {
    Surface dst(4, 4), src(4, 4);
    const auto live = platform::CountLiveObjects();
    // The error leaves from the first row's notification, while the work objects exist. It must
    // reach the caller as a RunTimeError rather than being swallowed by the cleanup.
    EXPECT_THROW(KivAlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 128, kMagenta, 1,
                               [] { runtime::RaiseOverflow(); }),
                 runtime::RunTimeError);
    EXPECT_EQ(platform::CountLiveObjects(), live);
}

}  // namespace
