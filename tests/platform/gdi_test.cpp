#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi_testing.h"
#include "tests/support/dib_header.h"
#include "tests/support/surface.h"

namespace {

using namespace platform;
using test_support::Surface;
using test_support::Header32;

// A memory DC with its own w x h bitmap, released in the usual order:
// the stock bitmap selected back, then the bitmap deleted, then the DC.
struct MemoryDc {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    MemoryDc(HDC like, int w, int h)
        : dc(CreateCompatibleDC(like)),
          bm(CreateCompatibleBitmap(dc, w, h)),
          old(SelectObject(dc, bm)) {}
    ~MemoryDc() {
        DeleteObject(SelectObject(dc, old));
        DeleteDC(dc);
    }
};

TEST(Gdi, MemoryDcLifecycleSelectsAndReleases) {
    const auto idle = CountLiveObjects();
    {
        MemoryDc m(kNullDC, 3, 2);
        ASSERT_NE(m.dc, kNullDC);
        ASSERT_NE(m.bm, kNullBitmap);
        EXPECT_NE(m.old, kNullBitmap);  // the stock bitmap was displaced
        EXPECT_EQ(CountLiveObjects().memoryDCs, idle.memoryDCs + 1);
        EXPECT_EQ(CountLiveObjects().bitmaps, idle.bitmaps + 1);
        // Selected bitmaps cannot be deleted or selected elsewhere.
        EXPECT_FALSE(DeleteObject(m.bm));
        HDC other = CreateCompatibleDC(kNullDC);
        EXPECT_EQ(SelectObject(other, m.bm), kNullBitmap);
        DeleteDC(other);
    }
    EXPECT_EQ(CountLiveObjects(), idle);
}

TEST(Gdi, DeadAndMadeUpHandlesFailWithoutEffect) {
    HDC dc = CreateCompatibleDC(kNullDC);
    HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2);
    ASSERT_TRUE(DeleteObject(bm));
    ASSERT_TRUE(DeleteDC(dc));
    std::vector<std::uint32_t> bits(4, 0xABCDEF);
    BITMAPINFO info = Header32(2, 2);
    for (HDC bad : {kNullDC, dc, HDC{0xDEADBEEFu}, HDC{0x40000001u}}) {
        SCOPED_TRACE(static_cast<unsigned>(bad));
        if (bad != kNullDC) {  // a null DC asks for a memory DC
            EXPECT_EQ(CreateCompatibleDC(bad), kNullDC);
        }
        EXPECT_EQ(CreateCompatibleBitmap(bad, 2, 2), kNullBitmap);
        EXPECT_EQ(SelectObject(bad, bm), kNullBitmap);
        EXPECT_FALSE(BitBlt(bad, 0, 0, 2, 2, bad, 0, 0, SRCCOPY));
        EXPECT_EQ(GetDIBits(bad, bm, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
        EXPECT_EQ(
            SetDIBitsToDevice(bad, 0, 0, 2, 2, 0, 0, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
        EXPECT_FALSE(DeleteDC(bad));
    }
    EXPECT_FALSE(DeleteObject(bm));
    EXPECT_FALSE(DeleteObject(HBITMAP{0x80000001u}));
    for (auto b : bits) EXPECT_EQ(b, 0xABCDEFu);
}

// Made-up handles stay dead even when made from the bits of live ones.
TEST(Gdi, NeverLiveDcIsNeverTakenForALiveOne) {
    Surface a(2, 2), b(2, 2);
    MemoryDc m(kNullDC, 2, 2);
    std::vector<std::uint32_t> seeds = {0xDEADBEEFu, 0x40000001u, 0x80000001u, 0xFFFFFFFFu};
    for (HDC live : {a.dc(), b.dc(), m.dc}) seeds.push_back(static_cast<std::uint32_t>(live));
    const auto before = CountLiveObjects();
    for (std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        const HDC dead = NeverLiveDC(seed);
        ASSERT_NE(dead, kNullDC);
        EXPECT_EQ(CreateCompatibleDC(dead), kNullDC);
        EXPECT_FALSE(DeleteDC(dead));
    }
    EXPECT_EQ(CountLiveObjects(), before);
}

// Row 0 of a positive-height DIB is the bottom row; the top byte reads 0
// and is set again on the way back to an RGB32 surface.
TEST(Gdi, DibRoundTripIsBottomUpWithTopByteClearedThenSet) {
    Surface surf(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) surf.at(x, y) = 0xFF000000u | (y * 16 + x);
    MemoryDc m(surf.dc(), 2, 3);
    ASSERT_TRUE(BitBlt(m.dc, 0, 0, 2, 3, surf.dc(), 0, 0, SRCCOPY));
    std::vector<std::uint32_t> bits(6, 0x77777777u);
    BITMAPINFO info = Header32(2, 3);
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
    EXPECT_EQ(bits, (std::vector<std::uint32_t>{0x20, 0x21, 0x10, 0x11, 0x00, 0x01}));

    BITMAPINFO topDown = Header32(2, -3);
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 3, bits.data(), &topDown, DIB_RGB_COLORS), 3);
    EXPECT_EQ(bits, (std::vector<std::uint32_t>{0x00, 0x01, 0x10, 0x11, 0x20, 0x21}));

    // Part of the scan lines, from the start row given, counted either way;
    // lines past the last are not read.
    std::vector<std::uint32_t> part(6, 0x77777777u);
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 1, 5, part.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(part, (std::vector<std::uint32_t>{0x10, 0x11, 0x00, 0x01, 0x77777777u, 0x77777777u}));
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 2, 1, part.data(), &topDown, DIB_RGB_COLORS), 1);
    EXPECT_EQ(part[0], 0x20u);
    EXPECT_EQ(part[1], 0x21u);

    Surface out(2, 3, 0);
    std::vector<std::uint32_t> up = {0x20, 0x21, 0x10, 0x11, 0x00, 0x01};
    ASSERT_EQ(SetDIBitsToDevice(out.dc(), 0, 0, 2, 3, 0, 0, 0, 3, up.data(), &info, DIB_RGB_COLORS),
              3);
    EXPECT_EQ(out.pixels(), surf.pixels());
}

TEST(Gdi, HeaderThatIsNot32BitRgbIsRefused) {
    MemoryDc m(kNullDC, 2, 2);
    std::vector<std::uint32_t> bits(4, 9);
    BITMAPINFO info = Header32(2, 2);
    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(GetDIBits(m.dc, m.bm, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
    info = Header32(3, 2);  // width differs from the bitmap's
    EXPECT_EQ(GetDIBits(m.dc, m.bm, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
    info = Header32(2, 2);
    info.bmiHeader.biCompression = 3;
    EXPECT_EQ(GetDIBits(m.dc, m.bm, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
    for (auto b : bits) EXPECT_EQ(b, 9u);
}

// A bitmap is black from the start, even on memory that a freed bitmap of
// the same size left white, whatever its first use is.
struct FirstUse {
    const char* name;
    int dx, dy, w, h;  // a copy of the bitmap onto itself; w 0 for none
};
constexpr FirstUse kFirstUses[] = {
    {"read at once", 0, 0, 0, 0},
    {"whole copy onto itself", 0, 0, 6, 4},
    {"part copy onto itself", 1, 1, 5, 3},
};

TEST(Gdi, FreshBitmapIsBlackWhateverItsFirstUse) {
    Surface white(6, 4, 0xFFFFFFFFu);
    for (const FirstUse& use : kFirstUses) {
        SCOPED_TRACE(use.name);
        {
            MemoryDc dirty(kNullDC, 6, 4);  // leaves white memory to be reused
            ASSERT_TRUE(BitBlt(dirty.dc, 0, 0, 6, 4, white.dc(), 0, 0, SRCCOPY));
        }
        MemoryDc m(kNullDC, 6, 4);
        if (use.w != 0) {
            ASSERT_TRUE(BitBlt(m.dc, use.dx, use.dy, use.w, use.h, m.dc, 0, 0, SRCCOPY));
        }
        std::vector<std::uint32_t> bits(24, 0x77777777u);
        BITMAPINFO info = Header32(6, 4);
        ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 4, bits.data(), &info, DIB_RGB_COLORS), 4);
        EXPECT_EQ(bits, std::vector<std::uint32_t>(24, 0u));
    }
}

// A copy into part of a fresh bitmap from elsewhere (a case partly off the
// canvas) leaves the rest black, on memory a freed bitmap left white.
TEST(Gdi, FreshBitmapIsBlackAroundAPartCopyIntoIt) {
    Surface white(6, 4, 0xFFFFFFFFu);
    {
        MemoryDc dirty(kNullDC, 6, 4);
        ASSERT_TRUE(BitBlt(dirty.dc, 0, 0, 6, 4, white.dc(), 0, 0, SRCCOPY));
    }
    MemoryDc m(kNullDC, 6, 4);
    ASSERT_TRUE(BitBlt(m.dc, 1, 1, 3, 2, white.dc(), 0, 0, SRCCOPY));
    std::vector<std::uint32_t> bits(24, 0x77777777u);
    BITMAPINFO info = Header32(6, 4);  // bottom row first
    ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, 4, bits.data(), &info, DIB_RGB_COLORS), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool copied = x >= 1 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(bits[(3 - y) * 6 + x], copied ? 0x00FFFFFFu : 0u) << x << "," << y;
        }
}

// What a copy of a w x h rectangle from (sx, sy) to (dx, dy) leaves when
// both are views of one buffer, `stride` words a row: every pixel as it was
// read before anything was written.
std::vector<std::uint32_t> CopiedAsIfAside(std::vector<std::uint32_t> buffer, int stride,
                                           std::ptrdiff_t srcOffset, std::ptrdiff_t dstOffset,
                                           int w, int h) {
    const std::vector<std::uint32_t> before = buffer;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buffer[dstOffset + y * stride + x] = before[srcOffset + y * stride + x] | 0xFF000000u;
    return buffer;
}

std::vector<std::uint32_t> Numbered(std::size_t n) {
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u);
    return v;
}

struct Shift {
    const char* name;
    int dx, dy;
};
constexpr Shift kShifts[] = {
    {"right", 1, 0}, {"left", -1, 0},      {"down", 0, 1},
    {"up", 0, -1},   {"down right", 2, 1}, {"up left", -1, -2},
};

// A copy within one surface reads every pixel before it overwrites it.
TEST(Gdi, OverlappingCopyWithinOneSurfaceActsAsIfReadFirst) {
    for (const Shift& shift : kShifts) {
        SCOPED_TRACE(shift.name);
        Surface s(7, 5);
        const std::vector<std::uint32_t> numbered = Numbered(35);
        std::copy(numbered.begin(), numbered.end(), s.pixels().begin());  // the DC keeps its buffer
        // The part of the 7 x 5 surface that both source and destination cover.
        const int w = 7 - std::abs(shift.dx), h = 5 - std::abs(shift.dy);
        const int sx = std::max(0, -shift.dx), sy = std::max(0, -shift.dy);
        const int dx = std::max(0, shift.dx), dy = std::max(0, shift.dy);
        const auto want = CopiedAsIfAside(s.pixels(), 7, sy * 7 + sx, dy * 7 + dx, w, h);
        ASSERT_TRUE(BitBlt(s.dc(), shift.dx, shift.dy, 7, 5, s.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(s.pixels(), want);
    }
}

// Two surface DCs may view one buffer from different starting words; a copy
// between them is still a copy of what was there before.
TEST(Gdi, CopyBetweenTwoDcsOnOneBufferActsAsIfReadFirst) {
    struct Views {
        const char* name;
        std::ptrdiff_t src, dst;  // first word of each view
    };
    const Views kViews[] = {
        {"one row down", 0, 8},  {"one row up", 8, 0},      {"one word on", 0, 1},
        {"one word back", 1, 0}, {"rows and words", 3, 17},
    };
    for (const Views& v : kViews) {
        SCOPED_TRACE(v.name);
        std::vector<std::uint32_t> buffer = Numbered(8 * 8);
        const auto want = CopiedAsIfAside(buffer, 8, v.src, v.dst, 6, 5);
        HDC src = CreateSurfaceDC(buffer.data() + v.src, 6, 5, 32);
        HDC dst = CreateSurfaceDC(buffer.data() + v.dst, 6, 5, 32);
        ASSERT_TRUE(BitBlt(dst, 0, 0, 6, 5, src, 0, 0, SRCCOPY));
        DeleteDC(src);
        DeleteDC(dst);
        EXPECT_EQ(buffer, want);
    }
}

struct ClipCase {
    const char* name;
    int x, y;
};
constexpr ClipCase kClips[] = {
    {"left", -2, 0},  {"top", 0, -2},   {"right", 3, 1},
    {"bottom", 1, 3}, {"beyond", 9, 9}, {"extreme", -2147483647, 2147483647},
};

// Writes and copies reaching past any edge touch only what is on the surface.
TEST(Gdi, CopiesAndWritesAreClippedToBothSurfaces) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        Surface dst(4, 4, 0xFF000000u), src(3, 3, 0xFFFFFFFFu);
        ASSERT_TRUE(BitBlt(dst.dc(), c.x, c.y, 3, 3, src.dc(), 0, 0, SRCCOPY));
        std::vector<std::uint32_t> white(9, 0xFFFFFF);
        BITMAPINFO info = Header32(3, 3);
        Surface dst2(4, 4, 0xFF000000u);
        SetDIBitsToDevice(dst2.dc(), c.x, c.y, 3, 3, 0, 0, 0, 3, white.data(), &info,
                          DIB_RGB_COLORS);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool in =
                    static_cast<long long>(x) >= c.x && static_cast<long long>(x) < c.x + 3LL &&
                    static_cast<long long>(y) >= c.y && static_cast<long long>(y) < c.y + 3LL;
                EXPECT_EQ(dst.at(x, y), in ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
                EXPECT_EQ(dst2.at(x, y), in ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
            }
        }
    }
}

TEST(Gdi, SurfaceDcRejectsBadGeometry) {
    std::uint32_t px[4] = {};
    EXPECT_EQ(CreateSurfaceDC(nullptr, 2, 2, 8), kNullDC);
    EXPECT_EQ(CreateSurfaceDC(px, 2, 2, 4), kNullDC);  // stride shorter than a row
    EXPECT_EQ(CreateSurfaceDC(px, 0, 2, 8), kNullDC);
    EXPECT_EQ(CreateSurfaceDC(px, 2, 2, 10), kNullDC);  // not whole words
    // A surface DC has no bitmap to swap.
    HDC s = CreateSurfaceDC(px, 2, 2, 8);
    MemoryDc m(kNullDC, 1, 1);
    HDC other = CreateCompatibleDC(kNullDC);
    HBITMAP bm = CreateCompatibleBitmap(other, 1, 1);
    EXPECT_EQ(SelectObject(s, bm), kNullBitmap);
    DeleteObject(bm);
    DeleteDC(other);
    DeleteDC(s);
}

}  // namespace

namespace {

// Drawing on a surface DC is remembered as one bounding rectangle, clipped
// to the surface, until its owner takes it.
TEST(Gdi, SurfaceRemembersTheBoundsOfWhatWasDrawn) {
    Surface dst(10, 10), src(4, 4);
    int x, y, w, h;
    EXPECT_FALSE(TakeDrawnRect(dst.dc(), &x, &y, &w, &h));
    BitBlt(dst.dc(), 1, 2, 3, 3, src.dc(), 0, 0, SRCCOPY);
    std::vector<std::uint32_t> bits(16, 0);
    BITMAPINFO info = Header32(4, 4);
    SetDIBitsToDevice(dst.dc(), 8, -1, 4, 4, 0, 0, 0, 4, bits.data(), &info, DIB_RGB_COLORS);
    BitBlt(src.dc(), 0, 0, 4, 4, dst.dc(), 0, 0, SRCCOPY);  // reading draws nothing on dst
    ASSERT_TRUE(TakeDrawnRect(dst.dc(), &x, &y, &w, &h));
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({1, 0, 9, 5}));
    EXPECT_FALSE(TakeDrawnRect(dst.dc(), &x, &y, &w, &h));
    MemoryDc m(kNullDC, 2, 2);
    EXPECT_FALSE(TakeDrawnRect(m.dc, &x, &y, &w, &h));
}

}  // namespace
