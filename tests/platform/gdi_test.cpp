#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/surface.h"

namespace {

using namespace gdi;
using testing_support::Surface;

BITMAPINFO Header32(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory DC with its own w x h bitmap, released in the classic order.
struct MemoryDc {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    MemoryDc(HDC like, int w, int h)
        : dc(CreateCompatibleDC(like)), bm(CreateCompatibleBitmap(dc, w, h)),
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
        EXPECT_EQ(SetDIBitsToDevice(bad, 0, 0, 2, 2, 0, 0, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
        EXPECT_FALSE(DeleteDC(bad));
    }
    EXPECT_FALSE(DeleteObject(bm));
    EXPECT_FALSE(DeleteObject(HBITMAP{0x80000001u}));
    for (auto b : bits) EXPECT_EQ(b, 0xABCDEFu);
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

    Surface out(2, 3, 0);
    std::vector<std::uint32_t> up = {0x20, 0x21, 0x10, 0x11, 0x00, 0x01};
    ASSERT_EQ(SetDIBitsToDevice(out.dc(), 0, 0, 2, 3, 0, 0, 0, 3, up.data(), &info, DIB_RGB_COLORS), 3);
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

struct ClipCase {
    const char* name;
    int x, y;
};
constexpr ClipCase kClips[] = {
    {"left", -2, 0}, {"top", 0, -2}, {"right", 3, 1}, {"bottom", 1, 3},
    {"beyond", 9, 9}, {"extreme", -2147483647, 2147483647},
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
        SetDIBitsToDevice(dst2.dc(), c.x, c.y, 3, 3, 0, 0, 0, 3, white.data(), &info, DIB_RGB_COLORS);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool in = static_cast<long long>(x) >= c.x && static_cast<long long>(x) < c.x + 3LL &&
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
    EXPECT_EQ(CreateSurfaceDC(px, 2, 2, 4), kNullDC);   // stride shorter than a row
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
