#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_testing.h"
#include "tests/support/dib_header.h"

// Inside a ReadOnceCopies scope a copy from a surface into a memory bitmap
// is made when the bitmap is read. Every case here does the same calls
// inside and outside a scope: the pixels read must be the same, whatever
// was clipped and whatever happened between the copy and the read.

namespace {

using namespace platform;
using test_support::Header32;

constexpr int kW = 6, kH = 4;

// Every pixel different, with the top byte set, as an RGB32 image has it.
std::vector<std::uint32_t> Numbered(std::uint32_t seed) {
    std::vector<std::uint32_t> v(kW * kH);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = 0xFF000000u | (seed * 0x00100000u + static_cast<std::uint32_t>(i) * 0x010203u);
    return v;
}

// A surface DC on memory of its own, which a case may delete early.
struct OwnSurface {
    std::vector<std::uint32_t> pixels = Numbered(1);
    HDC dc = CreateSurfaceDC(pixels.data(), kW, kH, kW * 4);
    ~OwnSurface() { DeleteDC(dc); }
};

struct MemoryDc {
    HDC dc = CreateCompatibleDC(kNullDC);
    HBITMAP bm = CreateCompatibleBitmap(dc, kW, kH);
    HGDIOBJ old = SelectObject(dc, bm);
    ~MemoryDc() {
        DeleteObject(SelectObject(dc, old));
        DeleteDC(dc);
    }
};

// Leaves white memory behind for the next bitmaps to reuse, so a bitmap
// that is not cleared where no copy reached shows it.
void DirtyTheNextBitmaps() {
    std::vector<std::uint32_t> white(kW * kH, 0xFFFFFFFFu);
    const HDC s = CreateSurfaceDC(white.data(), kW, kH, kW * 4);
    MemoryDc a, b;
    BitBlt(a.dc, 0, 0, kW, kH, s, 0, 0, SRCCOPY);
    BitBlt(b.dc, 0, 0, kW, kH, s, 0, 0, SRCCOPY);
    DeleteDC(s);
}

struct Copy {
    const char* name;
    int dx, dy, w, h, sx, sy;
    UINT start, lines;
    bool topDown;
    bool drawnOnFirst = false;  // the bitmap drawn on whole before the copy
};

constexpr Copy kCopies[] = {
    {"whole", 0, 0, kW, kH, 0, 0, 0, kH, false},
    {"whole, read top row first", 0, 0, kW, kH, 0, 0, 0, kH, true},
    {"into part of the bitmap", 1, 1, 3, 2, 0, 0, 0, kH, false},
    {"from off the top left of the surface", 0, 0, kW, kH, -2, -1, 0, kH, false},
    {"from off the bottom right of the surface", 0, 0, kW, kH, 3, 2, 0, kH, false},
    {"to off the bitmap's top left", -2, -1, kW, kH, 0, 0, 0, kH, false},
    {"some rows, bottom first", 1, 0, 4, kH, 1, 1, 1, 2, false},
    {"some rows, top first", 1, 0, 4, kH, 1, 1, 1, 2, true},
    {"past the last row", 0, 0, kW, kH, 0, 0, 2, 9, false},
    {"nothing left after clipping", 0, 0, kW, kH, 50, 0, 0, kH, false},
    {"into part of a bitmap drawn on", 1, 1, 3, 2, 0, 0, 0, kH, false, true},
};

// What each case does between the copy and the read.
struct Between {
    const char* name;
    std::function<void(OwnSurface&, MemoryDc&)> act;
};

const std::vector<Between>& Betweens() {
    static const std::vector<Between> kBetweens = {
        {"nothing", [](OwnSurface&, MemoryDc&) {}},
        {"a write onto the surface",
         [](OwnSurface& s, MemoryDc&) {
             const std::vector<std::uint32_t> dib(kW * kH, 0x00123456u);
             const BITMAPINFO info = Header32(kW, kH);
             SetDIBitsToDevice(s.dc, 0, 0, kW, kH, 0, 0, 0, kH, dib.data(), &info,
                               DIB_RGB_COLORS);
         }},
        {"a copy onto the surface",
         [](OwnSurface& s, MemoryDc&) {
             std::vector<std::uint32_t> other = Numbered(7);
             const HDC o = CreateSurfaceDC(other.data(), kW, kH, kW * 4);
             BitBlt(s.dc, 1, 0, kW, kH, o, 0, 0, SRCCOPY);
             DeleteDC(o);
         }},
        {"the surface's DC deleted, then its memory overwritten",
         [](OwnSurface& s, MemoryDc&) {
             DeleteDC(s.dc);
             s.dc = kNullDC;
             s.pixels.assign(s.pixels.size(), 0xFF00FF00u);
         }},
        {"the bitmap copied out",
         [](OwnSurface&, MemoryDc& m) {
             std::vector<std::uint32_t> other(kW * kH);
             const HDC o = CreateSurfaceDC(other.data(), kW, kH, kW * 4);
             BitBlt(o, 0, 0, kW, kH, m.dc, 0, 0, SRCCOPY);
             DeleteDC(o);
         }},
    };
    return kBetweens;
}

std::vector<std::uint32_t> CopyThenRead(const Copy& c, const Between& between, bool inScope,
                                        int* rows) {
    DirtyTheNextBitmaps();
    OwnSurface surface;
    MemoryDc m;
    std::vector<std::uint32_t> bits(kW * kH, 0x77777777u);
    const BITMAPINFO whole = Header32(kW, kH);
    if (c.drawnOnFirst)
        SetDIBitsToDevice(m.dc, 0, 0, kW, kH, 0, 0, 0, kH, Numbered(9).data(), &whole,
                          DIB_RGB_COLORS);
    {
        std::optional<ReadOnceCopies> scope;
        if (inScope) scope.emplace();
        EXPECT_TRUE(BitBlt(m.dc, c.dx, c.dy, c.w, c.h, surface.dc, c.sx, c.sy, SRCCOPY));
        between.act(surface, m);
        BITMAPINFO info = Header32(kW, c.topDown ? -kH : kH);
        *rows = GetDIBits(m.dc, m.bm, c.start, c.lines, bits.data(), &info, DIB_RGB_COLORS);
    }
    return bits;
}

TEST(ReadOnceCopies, ReadTheSamePixelsAsACopyMadeAtOnce) {
    for (const Copy& c : kCopies)
        for (const Between& between : Betweens()) {
            SCOPED_TRACE(std::string(c.name) + "; between: " + between.name);
            int plainRows = 0, lateRows = 0;
            const auto plain = CopyThenRead(c, between, false, &plainRows);
            const auto late = CopyThenRead(c, between, true, &lateRows);
            EXPECT_EQ(lateRows, plainRows);
            EXPECT_EQ(late, plain);
        }
}

// The case the scope is for: the copy's surface changes after the read,
// and the bitmap is not read again.
TEST(ReadOnceCopies, ABitmapReadOnceInAScopeCannotBeReadAgain) {
    OwnSurface surface;
    MemoryDc m;
    std::vector<std::uint32_t> bits(kW * kH);
    BITMAPINFO info = Header32(kW, kH);
    std::vector<std::uint32_t> other(kW * kH);
    const HDC o = CreateSurfaceDC(other.data(), kW, kH, kW * 4);
    {
        const ReadOnceCopies scope;
        ASSERT_TRUE(BitBlt(m.dc, 0, 0, kW, kH, surface.dc, 0, 0, SRCCOPY));
        ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, kH, bits.data(), &info, DIB_RGB_COLORS), kH);
        surface.pixels.assign(surface.pixels.size(), 0xFF0000FFu);  // as a write-back would
        EXPECT_EQ(GetDIBits(m.dc, m.bm, 0, kH, bits.data(), &info, DIB_RGB_COLORS), 0);
        EXPECT_FALSE(BitBlt(o, 0, 0, kW, kH, m.dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(m.dc, 0, 0, kW, kH, o, 0, 0, SRCCOPY));
    }
    EXPECT_EQ(GetDIBits(m.dc, m.bm, 0, kH, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(other, std::vector<std::uint32_t>(kW * kH, 0u));
    DeleteDC(o);
}

// Outside a scope, and for a copy the scope's end made, a bitmap holds its
// pixels for as many reads as wanted.
TEST(ReadOnceCopies, ABitmapNotReadInTheScopeKeepsItsCopy) {
    OwnSurface surface;
    const std::vector<std::uint32_t> before = surface.pixels;
    MemoryDc m;
    {
        const ReadOnceCopies scope;
        ASSERT_TRUE(BitBlt(m.dc, 0, 0, kW, kH, surface.dc, 0, 0, SRCCOPY));
    }
    surface.pixels.assign(surface.pixels.size(), 0xFF0000FFu);
    BITMAPINFO info = Header32(kW, -kH);  // top row first, as the surface's memory
    for (int read = 0; read < 2; ++read) {
        std::vector<std::uint32_t> bits(kW * kH);
        ASSERT_EQ(GetDIBits(m.dc, m.bm, 0, kH, bits.data(), &info, DIB_RGB_COLORS), kH);
        for (std::size_t i = 0; i < bits.size(); ++i)
            EXPECT_EQ(bits[i], before[i] & 0x00FFFFFFu) << "read " << read << ", pixel " << i;
    }
}

}  // namespace
